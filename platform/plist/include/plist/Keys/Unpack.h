#ifndef plist_Keys_Unpack_h
#define plist_Keys_Unpack_h

#include <plist/Keys/Seen.h>
#include <plist/plist.h>

#include <memory>
#include <string>
#include <vector>

namespace plist {
namespace Keys {

/// Reads the keys of one dictionary with type checks, collecting a message
/// for every value of the wrong type and, on request, for every key nobody
/// read. Several readers of one dictionary (a class and its base classes)
/// share one `seen` set so only the last one reports unread keys.
class Unpack {
private:
    std::string _name;
    Dictionary const *_dictionary;
    Seen *_seen;
    std::vector<std::string> _errors;
    std::vector<std::string> _unused;

public:
    /// `name` begins every message ("Specification", "Property/Option").
    /// `seen` is owned by the caller.
    Unpack(std::string const &name, Dictionary const *dictionary, Seen *seen);

public:
    /// The value under `key`, or null. A present key is marked as read.
    Object const *value(std::string const &key);

    /// The value under `key` when it has `T`'s type code. A value of another
    /// type gives null and the message
    /// "<name> key <key> was type <type>; expected <T>".
    template<typename T>
    T const *cast(std::string const &key);

    /// The value under `key` converted with `T::Coerce`, owned by the caller.
    /// A value that does not convert gives null and the message
    /// "<name> key <key> was type <type>; could not coerce to <T>".
    template<typename T>
    std::unique_ptr<T> coerce(std::string const &key);

public:
    /// False when a message was recorded or, with `check`, when the
    /// dictionary has a key that is not in `seen`.
    bool complete(bool check);
    /// Every recorded message and (after `complete(true)`) every unread key,
    /// one "warning: " line each, each ending in a line end; empty when there
    /// is nothing to report.
    std::string errorText() const;
    /// The recorded messages, in order, without prefix or line end.
    std::vector<std::string> const &errors() const { return _errors; }
};

template<typename T>
T const *Unpack::cast(std::string const &key)
{
    Object const *object = value(key);
    if (object == nullptr) {
        return nullptr;
    }
    if (object->type() == T::Type()) {
        return static_cast<T const *>(object);
    }
    _errors.push_back(_name + " key " + key + " was type " + ObjectTypes::Name(object->type()) + "; expected " + ObjectTypes::Name(T::Type()));
    return nullptr;
}

template<typename T>
std::unique_ptr<T> Unpack::coerce(std::string const &key)
{
    Object const *object = value(key);
    if (object == nullptr) {
        return nullptr;
    }
    std::unique_ptr<T> result = T::Coerce(object);
    if (result == nullptr) {
        _errors.push_back(_name + " key " + key + " was type " + ObjectTypes::Name(object->type()) + "; could not coerce to " + ObjectTypes::Name(T::Type()));
    }
    return result;
}

}
}

#endif
