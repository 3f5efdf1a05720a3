/*
 * Resolution follows references recursively: a reference resolves its
 * setting from the first level that sets it, "$(inherited)" (or a setting's
 * reference to its own name) from the earlier lines of a configuration
 * file's level, or else from the levels behind the one being resolved.
 *
 * The state of the recursion is just the setting and level being resolved
 * (the condition never changes within one resolution), so meeting a pair
 * that is already in progress means a cycle: that reference resolves to the
 * empty text, with one warning. Very long non-cyclic chains of references
 * stop the resolution at Resolver::MaximumDepth so they cannot exhaust the
 * stack; a name built from references recurses too, so each one being
 * resolved counts toward that depth like a setting does.
 *
 * The lines of a configuration file that each add to the one before
 * ("OTHER_CFLAGS = $(inherited) -DX", as generated files write thousands)
 * form a chain as long as the file, which is not resolved by recursion:
 * the line that wins walks back to the first line of the chain and then
 * resolves the lines forward, each with the text of the one before it, so
 * the depth stays that of a single line and the time linear in the lines.
 * A line that only adds after what it inherits takes the text over
 * instead of copying it.
 *
 * Settings that each repeat the one before ("A1 = $(A0)$(A0)", ...) double
 * their text at every step, so a few dozen lines could ask for gigabytes.
 * Every append is checked against Environment::MaximumLength before it is
 * made; the first that would pass it stops the whole resolution, so no text
 * ever grows past the limit and the caller learns which setting did it.
 */

#include "Resolver.h"
#include "ReferenceName.h"

#include <pbxsetting/Environment.h>

#include <algorithm>
#include <cstdio>

namespace pbxsetting {

Resolver::Resolver(std::list<Level> const &levels, Condition const &condition, std::unordered_set<std::string> *warned, bool indexed) :
    _levels(levels),
    _condition(condition),
    _warned(warned),
    _indexed(indexed),
    _nesting(0),
    _cuts(0),
    _failed(false)
{
    if (!_indexed) {
        return;
    }

    uint32_t ordinal = 0;
    for (LevelPosition level = _levels.begin(); level != _levels.end(); ++level, ++ordinal) {
        _positions.push_back(level);
        std::vector<Setting> const &settings = level->settings();
        for (size_t i = 0; i < settings.size(); ++i) {
            Name &name = _names[Key { settings[i].name(), level->nameHash(i) }];
            if (name.levels.empty() || name.levels.back() != ordinal) {
                name.levels.push_back(ordinal);
            }
        }
    }
}

void Resolver::resolveValue(Value const &value, InheritanceContext const &context, std::string *result)
{
    resolveEntries(value, 0, value.entries().size(), context, result);
}

void Resolver::resolveEntries(Value const &value, size_t first, size_t last, InheritanceContext const &context, std::string *result)
{
    std::vector<Value::Entry> const &entries = value.entries();
    for (size_t i = first; i < last; ++i) {
        Value::Entry const &entry = entries[i];
        if (_failed) {
            return;
        }
        if (entry.kind() == Value::Entry::Kind::Literal) {
            append(result, *entry.text());
        } else if (ReferenceName const *name = entry.split()) {
            resolveReference(*name, context, true, result);
        } else {
            /* The name holds references: resolve it first, then split it. */
            std::string text;
            _nesting++;
            resolveValue(*entry.name(), context, &text);
            _nesting--;
            resolveReference(ReferenceName::Split(text), context, false, result);
        }
    }
}

void Resolver::resolveReference(ReferenceName const &name, InheritanceContext const &context, bool lasting, std::string *result)
{
    /* Without modifiers the whole name is the setting name, whose hash is
     * at hand; the rare name with modifiers compares its whole text. */
    bool self = context.active && (name.modifiers.empty()
                                       ? (name.hash == context.hash && name.setting == *context.setting)
                                       : name.text == *context.setting);
    if (context.active && (name.inherited || self)) {
        resolveInheritance(context, result);
        return;
    }

    if (name.modifiers.empty()) {
        resolveAssignment(name.setting, name.hash, lasting, result);
        return;
    }

    std::string text;
    resolveAssignment(name.setting, name.hash, lasting, &text);
    if (_failed) {
        return;
    }
    for (Modifier const &modifier : name.modifiers) {
        modifier.apply(&text);
    }
    append(result, text);
}

namespace {

/* How a reference entry may stand for what a setting named `name`
 * inherits: surely (an unmodified "$(inherited)" or "$(name)"), perhaps
 * (a name built from references), or not at all. */
enum class Inherits { Surely, Perhaps, Not };

Inherits EntryInherits(Value::Entry const &entry, std::string const &name)
{
    if (entry.kind() == Value::Entry::Kind::Literal) {
        return Inherits::Not;
    }
    ReferenceName const *reference = entry.split();
    if (reference == nullptr) {
        return Inherits::Perhaps;
    }
    if (reference->inherited || (reference->modifiers.empty() && reference->setting == name)) {
        return Inherits::Surely;
    }
    return Inherits::Not;
}

/* Where the one entry of `value` stands that gives what it inherits, when
 * no other entry may: then its text is the text of the entries before
 * that, the inherited text, and the text of the entries after it. */
ext::optional<size_t> SingleInheritance(Value const &value, std::string const &name)
{
    ext::optional<size_t> single;
    std::vector<Value::Entry> const &entries = value.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        switch (EntryInherits(entries[i], name)) {
        case Inherits::Not:
            break;
        case Inherits::Surely:
            if (single) {
                return ext::nullopt;
            }
            single = i;
            break;
        case Inherits::Perhaps:
            return ext::nullopt;
        }
    }
    return single;
}

}

/*
 * Each line of the chain is resolved with the text of the line before it.
 * That text is kept in pieces: the texts that lines write before what
 * they inherit (the latest last) and the text from the first line's on,
 * to which lines append what they write after it. A line that adds on
 * both sides thus costs what it adds, not the whole text; only a line
 * that names what it inherits more than once (or may, through a built
 * name) needs the whole text, and the lines above it then start anew.
 */
void Resolver::resolveInheritance(InheritanceContext const &context, std::string *result)
{
    /* Only a configuration file's lines chain without bound. */
    if (context.level->kind() != Level::Kind::Sequence) {
        findInherited(context, result);
        return;
    }

    auto known = _inherited.find(InheritedKey { context.current, context.ordinal });
    if (known != _inherited.end()) {
        append(result, known->second);
        return;
    }

    /* The earlier lines of the chain, nearest first, back to the first one
     * or to one whose inherited text is known (an outer chain's line). */
    std::vector<Setting const *> chain;
    bool bottomKnown = false;
    for (Setting const *earlier = context.level->findEarlier(*context.current, _condition); earlier != nullptr;
         earlier = context.level->findEarlier(*earlier, _condition)) {
        chain.push_back(earlier);
        if (_inherited.count(InheritedKey { earlier, context.ordinal }) != 0) {
            bottomKnown = true;
            break;
        }
    }
    if (chain.empty()) {
        findInherited(context, result);
        return;
    }

    std::string body;
    if (bottomKnown) {
        body = _inherited.find(InheritedKey { chain.back(), context.ordinal })->second;
    } else {
        InheritanceContext bottom = context;
        bottom.current = chain.back();
        findInherited(bottom, &body);
    }
    std::vector<std::string> prefixes;
    size_t prefixLength = 0;
    auto whole = [&]() {
        std::string text;
        text.reserve(prefixLength + body.size());
        for (auto prefix = prefixes.rbegin(); prefix != prefixes.rend(); ++prefix) {
            text += *prefix;
        }
        text += body;
        prefixes.clear();
        prefixLength = 0;
        return text;
    };

    for (auto line = chain.rbegin(); line != chain.rend() && !_failed; ++line) {
        Setting const &setting = **line;
        if (!mayEnter(setting, context.level)) {
            prefixes.clear();
            prefixLength = 0;
            body.clear();
            continue;
        }
        InheritanceContext own = context;
        own.current = &setting;
        Value const &value = setting.value();

        _active.emplace_back(&setting, context.level);
        if (ext::optional<size_t> single = SingleInheritance(value, setting.name())) {
            std::string before;
            resolveEntries(value, 0, *single, own, &before);
            resolveEntries(value, *single + 1, value.entries().size(), own, &body);
            if (!before.empty()) {
                prefixLength += before.size();
                prefixes.push_back(std::move(before));
            }
            if (!_failed && prefixLength > Environment::MaximumLength - std::min(Environment::MaximumLength, body.size())) {
                failTooLong();
            }
        } else {
            /* Known while the line resolves, however often it asks. */
            InheritedKey key { &setting, context.ordinal };
            _inherited[key] = whole();
            body.clear();
            resolveValue(value, own, &body);
            _inherited.erase(key);
        }
        _active.pop_back();
    }
    if (!_failed) {
        append(result, whole());
    }
}

void Resolver::findInherited(InheritanceContext const &context, std::string *result)
{
    if (Setting const *earlier = context.level->findEarlier(*context.current, _condition)) {
        resolveSetting(*earlier, context.level, context.ordinal, context.hash, result);
        return;
    }

    if (_indexed) {
        auto found = _names.find(Key { *context.setting, context.hash });
        if (found == _names.end()) {
            return;
        }
        for (uint32_t ordinal : found->second.levels) {
            if (ordinal <= context.ordinal) {
                continue;
            }
            LevelPosition level = _positions[ordinal];
            if (Setting const *setting = level->find(*context.setting, context.hash, _condition)) {
                resolveSetting(*setting, level, ordinal, context.hash, result);
                return;
            }
        }
        return;
    }

    LevelPosition level = context.level;
    uint32_t ordinal = context.ordinal;
    for (++level, ++ordinal; level != _levels.end(); ++level, ++ordinal) {
        if (Setting const *setting = level->find(*context.setting, context.hash, _condition)) {
            resolveSetting(*setting, level, ordinal, context.hash, result);
            return;
        }
    }
}

void Resolver::resolveAssignment(std::string_view name, size_t hash, bool lasting, std::string *result)
{
    resolveName(name, hash, lasting, result, false);
}

void Resolver::resolveInto(std::string_view name, size_t hash, std::string *text)
{
    resolveName(name, hash, true, text, true);
}

/* With `owned`, `result` is the caller's lasting text (see resolveInto). */
void Resolver::resolveName(std::string_view name, size_t hash, bool lasting, std::string *result, bool owned)
{
    if (_failed) {
        return;
    }
    Name *known = nullptr;
    auto found = _names.find(Key { name, hash });
    if (found != _names.end()) {
        known = &found->second;
        if (known->resolved) {
            if (owned && known->kept == nullptr && result->empty()) {
                /* Resolved earlier through a reference: hand the text over. */
                result->swap(known->text);
                std::string().swap(known->text);
                known->kept = result;
            } else {
                append(result, known->value());
            }
            return;
        }
    } else if (_indexed) {
        /* No level holds the name. */
        return;
    }

    size_t start = result->size();
    size_t cuts = _cuts;
    if (_indexed) {
        for (uint32_t ordinal : known->levels) {
            LevelPosition level = _positions[ordinal];
            if (Setting const *setting = level->find(name, hash, _condition)) {
                resolveSetting(*setting, level, ordinal, hash, result);
                break;
            }
        }
    } else {
        uint32_t ordinal = 0;
        for (LevelPosition level = _levels.begin(); level != _levels.end(); ++level, ++ordinal) {
            if (Setting const *setting = level->find(name, hash, _condition)) {
                resolveSetting(*setting, level, ordinal, hash, result);
                break;
            }
        }
    }

    if (cuts != _cuts) {
        return;
    }
    if (known == nullptr && lasting) {
        known = &_names[Key { name, hash }];
    }
    if (known != nullptr) {
        known->resolved = true;
        if (owned && start == 0) {
            known->kept = result;
        } else {
            known->text.assign(*result, start, std::string::npos);
        }
    }
}

bool Resolver::mayEnter(Setting const &setting, LevelPosition level)
{
    for (auto const &active : _active) {
        if (active.first == &setting && active.second == level) {
            warnOnce(setting.name(), "warning: build setting '%s' refers to itself through a reference cycle; using the empty text\n");
            return false;
        }
    }
    if (_active.size() + _nesting >= MaximumDepth) {
        /* Going on would give a text short of what the setting names;
         * the whole resolution fails instead, naming where it stopped. */
        if (!_failed) {
            std::string origin = level->origin(setting);
            _failure = "build setting '" + setting.name() + "'" + (origin.empty() ? std::string() : " (" + origin + ")") +
                " nests references more than " + std::to_string(MaximumDepth) + " deep";
        }
        _failed = true;
        _cuts++;
        return false;
    }
    return true;
}

void Resolver::resolveSetting(Setting const &setting, LevelPosition level, uint32_t ordinal, size_t hash, std::string *result)
{
    if (!mayEnter(setting, level)) {
        return;
    }
    _active.emplace_back(&setting, level);
    resolveValue(setting.value(), InheritanceContext { true, &setting, &setting.name(), hash, level, ordinal }, result);
    _active.pop_back();
}

void Resolver::append(std::string *result, std::string_view text)
{
    if (_failed) {
        return;
    }
    if (result->size() > Environment::MaximumLength || text.size() > Environment::MaximumLength - result->size()) {
        failTooLong();
        return;
    }
    result->append(text.data(), text.size());
}

void Resolver::failTooLong()
{
    _failed = true;
    _cuts++;
    std::string limit = std::to_string(Environment::MaximumLength);
    if (_active.empty()) {
        _failure = "a setting value resolves to more than " + limit + " bytes";
    } else {
        _failure = "build setting '" + _active.back().first->name() + "' resolves to more than " + limit + " bytes";
    }
}

void Resolver::warnOnce(std::string const &name, char const *format)
{
    _cuts++;
    if (_warned->insert(name).second) {
        fprintf(stderr, format, name.c_str());
    }
}

}
