#ifndef pbxsetting_Resolver_h
#define pbxsetting_Resolver_h

#include <pbxsetting/Condition.h>
#include <pbxsetting/Level.h>
#include <pbxsetting/Value.h>

#include <ext/optional.h>

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace pbxsetting {

struct ReferenceName;

/// One resolution against an environment's levels under one condition. It
/// appends into the caller's text instead of returning pieces, and tracks
/// the settings being resolved so that a reference cycle ends in the empty
/// text instead of endless recursion.
///
/// The levels cannot change while a resolver lives, so the text of a named
/// setting is the same every time it is referenced; the resolver keeps it
/// after the first time. Only texts whose resolution cut no cycle are kept:
/// those alone do not depend on what else was being resolved.
///
/// An indexed resolver first records, for every name, which levels hold it,
/// so a lookup visits only those levels instead of probing every level; that
/// pays when most names get resolved, as in `Environment::computeValues`.
class Resolver {
public:
    using LevelPosition = std::list<Level>::const_iterator;

    /// Which setting's own value is being resolved, and in which level it
    /// was found; inactive for a plain expansion.
    struct InheritanceContext {
        bool active;
        /// The setting itself; its name, and that name's hash.
        Setting const *current;
        std::string const *setting;
        size_t hash;
        LevelPosition level;
        /// The level's place in the list, the first level being 0.
        uint32_t ordinal;
    };

    /// How many settings, and names built from references, may be in
    /// resolution inside one another.
    static constexpr size_t MaximumDepth = 512;

private:
    struct Key {
        std::string_view name;
        size_t hash;
        bool operator==(Key const &other) const { return name == other.name; }
    };
    struct KeyHash {
        size_t operator()(Key const &key) const { return key.hash; }
    };
    /* A setting of one level, whose "$(inherited)" is known. */
    struct InheritedKey {
        Setting const *setting;
        uint32_t ordinal;
        bool operator==(InheritedKey const &other) const { return setting == other.setting && ordinal == other.ordinal; }
    };
    struct InheritedKeyHash {
        size_t operator()(InheritedKey const &key) const { return std::hash<Setting const *>()(key.setting) ^ (size_t(key.ordinal) << 1); }
    };
    struct Name {
        /* Ordinals of the levels holding the name (indexed resolvers). */
        std::vector<uint32_t> levels;
        bool resolved = false;
        /* The resolved text: kept here, or in the caller's string that
         * `resolveInto` filled. */
        std::string text;
        std::string const *kept = nullptr;
        std::string const &value() const { return kept != nullptr ? *kept : text; }
    };

private:
    std::list<Level> const &_levels;
    Condition const &_condition;
    std::unordered_set<std::string> *_warned;
    bool _indexed;
    std::vector<LevelPosition> _positions;
    /* By setting name; the names point into the levels' settings and
     * values, which outlive the resolver. */
    std::unordered_map<Key, Name, KeyHash> _names;
    /* What "$(inherited)" gives in the lines of a configuration file
     * whose chain is being resolved (see resolveInheritance): each entry
     * lives only while its line is resolved. */
    std::unordered_map<InheritedKey, std::string, InheritedKeyHash> _inherited;
    std::vector<std::pair<Setting const *, LevelPosition>> _active;
    /* How many built names are being resolved inside one another. */
    size_t _nesting;
    /* How many times a cycle or an overlong chain was cut. */
    size_t _cuts;
    /* Whether a text grew past `Environment::MaximumLength`, or references
     * nested past `MaximumDepth`; from then on nothing more is appended. */
    bool _failed;
    /* Why, ready to follow "error: ". */
    std::string _failure;

public:
    /// `warned` collects the settings already warned about, so a cycle is
    /// reported once per setting across several resolutions.
    Resolver(std::list<Level> const &levels, Condition const &condition, std::unordered_set<std::string> *warned, bool indexed);

public:
    /// Whether some text would have grown past `Environment::MaximumLength`,
    /// or references nested deeper than `MaximumDepth`. Resolution then
    /// stops: the texts it gave are incomplete.
    bool failed() const { return _failed; }
    /// Why `failed()`, naming the setting (and the file and line that set
    /// it, where known), ready to follow "error: ".
    std::string const &failure() const { return _failure; }
    /// Lets resolution go on after `failed()`; the text that stopped stays
    /// incomplete and is not kept.
    void clearFailure() { _failed = false; }

public:
    static InheritanceContext Inactive() { return InheritanceContext { false, nullptr, nullptr, 0, LevelPosition(), 0 }; }

    /// Appends the text of `value`.
    void resolveValue(Value const &value, InheritanceContext const &context, std::string *result);
    /// Appends the value of the context's setting from the settings its own
    /// level has before it (in a `Level::Kind::Sequence` level), or else
    /// from the levels behind the context's level.
    void resolveInheritance(InheritanceContext const &context, std::string *result);
    /// Appends the text of the setting `name` (`hash` is `Level::Hash(name)`)
    /// from the first level that sets it. With `lasting`, `name` outlives the
    /// resolver and the text may be kept for later references.
    void resolveAssignment(std::string_view name, size_t hash, bool lasting, std::string *result);
    /// Resolves the setting `name` as `resolveAssignment` does into `*text`,
    /// which is empty, outlives the resolver and is not changed while it
    /// lives (an entry of a result map): later references to the setting
    /// read that text, so the resolver keeps no copy of it.
    void resolveInto(std::string_view name, size_t hash, std::string *text);

private:
    void resolveName(std::string_view name, size_t hash, bool lasting, std::string *result, bool owned);
    void resolveReference(ReferenceName const &name, InheritanceContext const &context, bool lasting, std::string *result);
    void findInherited(InheritanceContext const &context, std::string *result);
    void resolveSetting(Setting const &setting, LevelPosition level, uint32_t ordinal, size_t hash, std::string *result);
    /* Whether `setting` may be resolved now: false, after a warning or a
     * failure, for one that closes a cycle or nests too deeply. */
    bool mayEnter(Setting const &setting, LevelPosition level);
    /* Appends the text of the entries of `value` from `first` up to, not
     * including, `last`. */
    void resolveEntries(Value const &value, size_t first, size_t last, InheritanceContext const &context, std::string *result);
    void warnOnce(std::string const &name, char const *format);
    /* Appends `text` unless that takes `result` past the maximum length. */
    void append(std::string *result, std::string_view text);
    /* Stops the resolution: the text of the setting being resolved would
     * pass the maximum length. */
    void failTooLong();
};

}

#endif
