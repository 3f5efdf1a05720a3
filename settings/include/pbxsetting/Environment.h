#ifndef pbxsetting_Environment_h
#define pbxsetting_Environment_h

#include <pbxsetting/Condition.h>
#include <pbxsetting/Level.h>
#include <pbxsetting/Value.h>

#include <ext/optional.h>

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace pbxsetting {

/// A stack of setting levels against which values resolve to text. Levels
/// form two groups: the non-default levels in front, the default levels
/// behind them; the first level that sets a name wins. "$(inherited)", and a
/// setting's reference to its own name, take the value from the levels behind
/// the one that set it, or first, in a configuration file's level, from its
/// earlier lines (`Level::Kind`). Modifiers follow the name after ":"
/// ("$(X:lower)").
///
/// An environment is a plain value: a copy holds its own list of levels (the
/// levels' settings shared), so inserting into a copy leaves the original
/// unchanged. Resolution keeps no cache.
///
/// Lookups that name no condition are made under the environment's own
/// condition (`setCondition`), the empty condition unless set: a target's
/// environment carries its SDK, architecture, variant and configuration, so
/// "NAME[arch=*]" applies to everything resolved for it.
///
/// A reference cycle ("A = $(B)" with "B = $(A)") resolves the reference that
/// closes it to the empty text and prints one warning per setting.
///
/// No resolved text may grow past `MaximumLength` bytes: settings that each
/// repeat the one before would otherwise ask for gigabytes. Nor may
/// references nest deeper than a fixed limit (a chain of hundreds of
/// settings each naming the next; the lines of a configuration file that
/// each add to the one before count as one setting, however many). The
/// calls taking an `error` fail then, naming the setting (and the file and
/// line that set it, where the level knows them); the others print that
/// message as one "error: " line and give the empty text in its place.
class Environment {
private:
    std::list<Level> _levels;
    size_t _nonDefaultCount;
    /* Shared by copies; null for the empty condition. */
    std::shared_ptr<Condition const> _condition;

public:
    /// An environment without levels.
    Environment();

public:
    /// All levels, the highest priority first.
    std::list<Level> const &levels() const { return _levels; }
    /// How many levels at the front of `levels()` are non-default levels.
    size_t nonDefaultCount() const { return _nonDefaultCount; }

    /// The condition of lookups that name none.
    Condition const &condition() const { return _condition != nullptr ? *_condition : Condition::Empty(); }
    /// Makes `condition` the condition of lookups that name none, in this
    /// environment and the copies later made of it.
    void setCondition(Condition const &condition);

public:
    /// Inserts `level` as the highest-priority level of its group: with
    /// `isDefault` false in front of all levels, with true in front of the
    /// default levels and behind every non-default one.
    void insertFront(Level const &level, bool isDefault);
    /// Inserts `level` as the lowest-priority level of its group: with
    /// `isDefault` false behind the non-default levels, with true behind all.
    void insertBack(Level const &level, bool isDefault);

public:
    /// The longest text a resolution may give, far above any real value.
    static constexpr size_t MaximumLength = size_t(16) << 20;
    /// The most that the texts of all settings may hold together, far above
    /// any real build: many settings each naming one long text would
    /// otherwise ask for gigabytes as a whole.
    static constexpr size_t MaximumTotalLength = size_t(256) << 20;

public:
    /// The text of `value` with every reference resolved, under
    /// `condition()` or the given condition. Here "inherited" names an
    /// ordinary setting.
    std::string expand(Value const &value) const;
    std::string expand(Value const &value, Condition const &condition) const;
    /// The same; empty when the text would pass `MaximumLength`, with
    /// `*error` naming the setting, ready to follow "error: ".
    ext::optional<std::string> expand(Value const &value, Condition const &condition, std::string *error) const;

    /// The resolved text of the setting `name` under `condition()` or the
    /// given condition; the empty text when no level sets it.
    std::string resolve(std::string const &name) const;
    std::string resolve(std::string const &name, Condition const &condition) const;
    /// The same; empty when the text would pass `MaximumLength`, with
    /// `*error` naming the setting, ready to follow "error: ".
    ext::optional<std::string> resolve(std::string const &name, Condition const &condition, std::string *error) const;

    /// Every setting name that any level holds, mapped to its resolved text
    /// under `condition()` or the given condition.
    std::unordered_map<std::string, std::string> computeValues() const;
    std::unordered_map<std::string, std::string> computeValues(Condition const &condition) const;
    /// The same; empty when a text would pass `MaximumLength`, or all texts
    /// together `MaximumTotalLength`, with `*error` naming the setting,
    /// ready to follow "error: ".
    ext::optional<std::unordered_map<std::string, std::string>> computeValues(Condition const &condition, std::string *error) const;

    /// Whether every setting name that `levels` hold resolves here within
    /// `MaximumLength`, and the texts of all of them together (each name
    /// once, however many levels or lines set it) within
    /// `MaximumTotalLength`; when not, false with `*error` naming the
    /// setting, ready to follow "error: ". Cheaper than `computeValues` when the
    /// levels hold few of the environment's names.
    bool checkLength(std::vector<Level> const &levels, Condition const &condition, std::string *error) const;

public:
    /// Prints the levels and their settings to standard output.
    void dump() const;
};

}

#endif
