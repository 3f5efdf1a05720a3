#ifndef pbxproj_PBX_Object_h
#define pbxproj_PBX_Object_h

#include <plist/CompactString.h>
#include <plist/Keys/Seen.h>

#include <memory>
#include <string>
#include <unordered_set>

namespace plist { class Dictionary; }

namespace pbxproj {

class Context;

namespace PBX {

/// The base of every object of a project file: its kind ("isa") and its key
/// in the file's objects table. Objects are created and read only by the
/// parse context during a load and are not changed afterwards.
///
/// Each class reads its dictionary in levels: a class first lets its base
/// class read the base's keys on a shared set of consumed keys, then reads
/// its own, and only the outermost (most derived) level reports keys that
/// nobody read.
class Object {
public:
    typedef std::shared_ptr<Object> shared_ptr;

private:
    char const *_isa;
    plist::CompactString _identifier;

protected:
    explicit Object(char const *isa);
    Object(Object const &) = delete;
    Object &operator=(Object const &) = delete;

public:
    virtual ~Object();

    /// Whether this object's kind is exactly `isa`.
    virtual bool isa(std::string const &isa) const;

    /// Reads this level's keys (after its base's) into the object. `seen`
    /// collects the keys read by every level; with `check`, keys that no
    /// level read are reported on standard error. False when the object
    /// could not be read.
    virtual bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check);

public:
    /// The kind, one of the `pbxproj::ISA` names.
    char const *isaName() const { return _isa; }
    /// The key in the objects table; empty for an object that no load made.
    std::string_view identifier() const { return _identifier.view(); }

public:
    /// Runs `parse` with an empty set of consumed keys and checking on.
    bool parseObject(Context &context, plist::Dictionary const *dictionary);

private:
    friend class pbxproj::Context;
    void setIdentifier(std::string const &identifier) { _identifier.assign(identifier); }
    void setIdentifier(plist::CompactString const &identifier) { _identifier = identifier; }
};

}
}

#endif
