#ifndef pbxsetting_Condition_h
#define pbxsetting_Condition_h

#include <initializer_list>
#include <string>
#include <utility>
#include <unordered_map>

namespace pbxsetting {

/// Where a setting applies: condition keys (such as "sdk" or "arch") mapped
/// to wildcard patterns. A lookup condition maps the same keys to plain
/// values. The empty condition applies everywhere.
class Condition {
private:
    std::unordered_map<std::string, std::string> _values;

public:
    Condition();
    explicit Condition(std::unordered_map<std::string, std::string> values);
    explicit Condition(std::initializer_list<std::pair<std::string const, std::string>> values);

public:
    std::unordered_map<std::string, std::string> const &values() const { return _values; }
    bool empty() const { return _values.empty(); }

public:
    /// Whether every key of this condition is in `lookup` and its pattern
    /// matches the lookup's value. Keys only the lookup has are ignored.
    bool match(Condition const &lookup) const;

    /// This condition with `key` mapped to `value`, replacing its old value.
    Condition with(std::string const &key, std::string const &value) const;

    bool operator==(Condition const &other) const { return _values == other._values; }
    bool operator!=(Condition const &other) const { return !(*this == other); }

public:
    /// The shared empty condition.
    static Condition const &Empty();
};

}

#endif
