#ifndef pbxsetting_Condition_h
#define pbxsetting_Condition_h

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <unordered_map>

namespace pbxsetting {

/// Where a setting applies: condition keys (such as "sdk" or "arch") mapped
/// to wildcard patterns. A lookup condition maps the same keys to plain
/// values. The empty condition applies everywhere.
///
/// Nearly every setting is unconditional, so the map is held only by a
/// condition that has keys: the empty condition is one null pointer.
class Condition {
public:
    using Map = std::unordered_map<std::string, std::string>;

private:
    std::unique_ptr<Map const> _values;

public:
    Condition();
    explicit Condition(Map values);
    explicit Condition(std::initializer_list<std::pair<std::string const, std::string>> values);
    Condition(Condition const &other);
    Condition(Condition &&other) noexcept = default;
    Condition &operator=(Condition const &other);
    Condition &operator=(Condition &&other) noexcept = default;
    ~Condition();

public:
    Map const &values() const;
    bool empty() const { return _values == nullptr; }

public:
    /// Whether every key of this condition is in `lookup` and its pattern
    /// matches the lookup's value. Keys only the lookup has are ignored.
    bool match(Condition const &lookup) const;

    /// This condition with `key` mapped to `value`, replacing its old value.
    Condition with(std::string const &key, std::string const &value) const;

    bool operator==(Condition const &other) const { return values() == other.values(); }
    bool operator!=(Condition const &other) const { return !(*this == other); }

public:
    /// The shared empty condition.
    static Condition const &Empty();
};

}

#endif
