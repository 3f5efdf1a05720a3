#include <plist/Keys/Unpack.h>

namespace plist {
namespace Keys {

Unpack::Unpack(std::string const &name, Dictionary const *dictionary, Seen *seen) :
    _name(name),
    _dictionary(dictionary),
    _seen(seen)
{
}

Object const *Unpack::value(std::string const &key)
{
    if (_dictionary == nullptr) {
        return nullptr;
    }
    size_t position = _dictionary->position(key);
    Object const *object = _dictionary->value(position);
    if (object != nullptr && _seen != nullptr) {
        _seen->insert(_dictionary, position);
    }
    return object;
}

bool Unpack::complete(bool check)
{
    _unused.clear();
    if (check && _dictionary != nullptr) {
        for (size_t i = 0; i < _dictionary->count(); ++i) {
            if (_seen == nullptr || !_seen->contains(_dictionary, i)) {
                _unused.emplace_back(_dictionary->key(i));
            }
        }
    }
    return _errors.empty() && _unused.empty();
}

std::string Unpack::errorText() const
{
    std::string text;
    for (std::string const &error : _errors) {
        text += "warning: " + error + "\n";
    }
    for (std::string const &key : _unused) {
        text += "warning: " + _name + " key \"" + key + "\" was not read\n";
    }
    return text;
}

}
}
