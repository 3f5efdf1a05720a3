/*
 * Keeps a condition as a map of keys to patterns and tests it against a lookup condition. Having
 * no keys is held as a null pointer, which Held ensures for each map passed to a constructor. A
 * held map is const, so a changed condition is built from a copy.
 */
#include <pbxsetting/Condition.h>

#include <libutil/Wildcard.h>

namespace pbxsetting {

namespace {

std::unique_ptr<Condition::Map const> Held(Condition::Map &&values)
{
    if (values.empty()) {
        return nullptr;
    }
    return std::make_unique<Condition::Map const>(std::move(values));
}

}

Condition::Condition()
{
}

Condition::Condition(Map values) :
    _values(Held(std::move(values)))
{
}

Condition::Condition(std::initializer_list<std::pair<std::string const, std::string>> values) :
    _values(Held(Map(values)))
{
}

Condition::Condition(Condition const &other) :
    _values(other._values != nullptr ? std::make_unique<Map const>(*other._values) : nullptr)
{
}

Condition &Condition::operator=(Condition const &other)
{
    if (this != &other) {
        _values = other._values != nullptr ? std::make_unique<Map const>(*other._values) : nullptr;
    }
    return *this;
}

Condition::~Condition()
{
}

Condition::Map const &Condition::values() const
{
    // Never deleted, so the reference stays valid even while other static objects are destroyed.
    static Map const *none = new Map();
    return _values != nullptr ? *_values : *none;
}

bool Condition::match(Condition const &lookup) const
{
    if (_values == nullptr) {
        return true;
    }
    Map const &values = lookup.values();
    // Every key must be present in the lookup: "arch=*" matches a lookup with arch=x86_64 but
    // fails when the lookup names no arch.
    for (auto const &entry : *_values) {
        auto it = values.find(entry.first);
        if (it == values.end() || !libutil::Wildcard::Match(entry.second, it->second)) {
            return false;
        }
    }
    return true;
}

Condition Condition::with(std::string const &key, std::string const &value) const
{
    Map values = this->values();
    values[key] = value;
    return Condition(std::move(values));
}

Condition const &Condition::Empty()
{
    static Condition const *empty = new Condition();
    return *empty;
}

}
