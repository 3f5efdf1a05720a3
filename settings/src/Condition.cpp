#include <pbxsetting/Condition.h>

#include <libutil/Wildcard.h>

namespace pbxsetting {

Condition::Condition()
{
}

Condition::Condition(std::unordered_map<std::string, std::string> values) :
    _values(std::move(values))
{
}

Condition::Condition(std::initializer_list<std::pair<std::string const, std::string>> values) :
    _values(values)
{
}

bool Condition::match(Condition const &lookup) const
{
    for (auto const &entry : _values) {
        auto it = lookup._values.find(entry.first);
        if (it == lookup._values.end() || !libutil::Wildcard::Match(entry.second, it->second)) {
            return false;
        }
    }
    return true;
}

Condition Condition::with(std::string const &key, std::string const &value) const
{
    Condition result = *this;
    result._values[key] = value;
    return result;
}

Condition const &Condition::Empty()
{
    static Condition const *empty = new Condition();
    return *empty;
}

}
