/*
 * Builds settings from a name, a condition and a value; the three factories pass a default-built
 * condition, and differ in whether the value arrives ready, stays one literal text or is parsed
 * for references.
 */
#include <pbxsetting/Setting.h>

namespace pbxsetting {

Setting::Setting(std::string name, Condition condition, Value value) :
    _name(std::move(name)),
    _condition(std::move(condition)),
    _value(std::move(value))
{
}

bool Setting::match(std::string const &name, Condition const &lookup) const
{
    return _name == name && _condition.match(lookup);
}

Setting Setting::Create(std::string const &name, Value const &value)
{
    return Setting(name, Condition(), value);
}

Setting Setting::Create(std::string const &name, std::string const &value)
{
    return Setting(name, Condition(), Value::String(value));
}

Setting Setting::Parse(std::string const &name, std::string const &value)
{
    return Setting(name, Condition(), Value::Parse(value));
}

}
