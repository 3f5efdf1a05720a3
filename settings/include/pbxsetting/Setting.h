#ifndef pbxsetting_Setting_h
#define pbxsetting_Setting_h

#include <pbxsetting/Condition.h>
#include <pbxsetting/Value.h>

#include <ext/optional.h>

#include <string>

namespace pbxsetting {

/// A named setting value, optionally restricted by a condition.
class Setting {
private:
    std::string _name;
    Condition _condition;
    Value _value;

public:
    Setting(std::string name, Condition condition, Value value);

public:
    std::string const &name() const { return _name; }
    Condition const &condition() const { return _condition; }
    Value const &value() const { return _value; }

public:
    /// Whether this setting is `name` and its condition matches `lookup`.
    bool match(std::string const &name, Condition const &lookup) const;

public:
    /// An unconditional setting with a ready value.
    static Setting Create(std::string const &name, Value const &value);
    /// An unconditional setting holding `value` as literal text: references
    /// in it are not parsed.
    static Setting Create(std::string const &name, std::string const &value);
    /// An unconditional setting whose value is parsed for references.
    static Setting Parse(std::string const &name, std::string const &value);
    /// One setting line: NAME, condition groups "[key=pattern,...]", "=",
    /// value. Empty when the line has no "=" after the name and conditions.
    static ext::optional<Setting> Parse(std::string const &line);
    /// A setting from a key of a settings dictionary (a project file's or a
    /// specification's): a key with condition groups, "NAME[sdk=macosx*]",
    /// is NAME under that condition, read as in a setting line; a key
    /// without one is the setting's whole name, unconditional.
    static Setting FromKey(std::string const &key, Value const &value);
};

}

#endif
