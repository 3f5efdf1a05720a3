/*
 * Resolution follows references recursively: a reference resolves its
 * setting from the first level that sets it, "$(inherited)" (or a setting's
 * reference to its own name) from the earlier lines of a configuration
 * file's level, or else from the levels behind the one being resolved.
 *
 * The state of the recursion is just the setting and level being resolved
 * (the condition never changes within one resolution), so meeting a pair
 * that is already in progress means a cycle: that reference resolves to the
 * empty text, with one warning. Very long non-cyclic chains are cut the
 * same way at Resolver::MaximumDepth so they cannot exhaust the stack; a
 * name built from references recurses too, so each one being resolved
 * counts toward that depth like a setting does.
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

#include <cstdio>

namespace pbxsetting {

Resolver::Resolver(std::list<Level> const &levels, Condition const &condition, std::unordered_set<std::string> *warned, bool indexed) :
    _levels(levels),
    _condition(condition),
    _warned(warned),
    _indexed(indexed),
    _nesting(0),
    _cuts(0),
    _overlong(false)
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
    for (Value::Entry const &entry : value.entries()) {
        if (_overlong) {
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
    if (_overlong) {
        return;
    }
    for (Modifier const &modifier : name.modifiers) {
        modifier.apply(&text);
    }
    append(result, text);
}

void Resolver::resolveInheritance(InheritanceContext const &context, std::string *result)
{
    /* Only a configuration file's lines chain without bound. */
    if (context.level->kind() != Level::Kind::Sequence) {
        findInherited(context, result);
        return;
    }

    InheritedKey key { context.current, context.ordinal };
    Inherited &known = _inherited[key];
    if (known.resolved) {
        append(result, known.text);
        return;
    }
    bool keep = known.requested;
    known.requested = true;

    size_t start = result->size();
    size_t cuts = _cuts;
    findInherited(context, result);
    if (keep && cuts == _cuts) {
        /* Elements of the map stay where they are as it grows. */
        known.resolved = true;
        known.text.assign(*result, start, std::string::npos);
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
    if (_overlong) {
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

void Resolver::resolveSetting(Setting const &setting, LevelPosition level, uint32_t ordinal, size_t hash, std::string *result)
{
    for (auto const &active : _active) {
        if (active.first == &setting && active.second == level) {
            warnOnce(setting.name(), "warning: build setting '%s' refers to itself through a reference cycle; using the empty text\n");
            return;
        }
    }
    if (_active.size() + _nesting >= MaximumDepth) {
        warnOnce(setting.name(), "warning: build setting '%s' nests references too deeply; using the empty text\n");
        return;
    }

    _active.emplace_back(&setting, level);
    resolveValue(setting.value(), InheritanceContext { true, &setting, &setting.name(), hash, level, ordinal }, result);
    _active.pop_back();
}

void Resolver::append(std::string *result, std::string_view text)
{
    if (_overlong) {
        return;
    }
    if (result->size() > Environment::MaximumLength || text.size() > Environment::MaximumLength - result->size()) {
        _overlong = true;
        _cuts++;
        _overlongSetting = _active.empty() ? std::string() : _active.back().first->name();
        return;
    }
    result->append(text.data(), text.size());
}

std::string Resolver::overlongMessage() const
{
    std::string limit = std::to_string(Environment::MaximumLength);
    if (_overlongSetting.empty()) {
        return "a setting value resolves to more than " + limit + " bytes";
    }
    return "build setting '" + _overlongSetting + "' resolves to more than " + limit + " bytes";
}

void Resolver::warnOnce(std::string const &name, char const *format)
{
    _cuts++;
    if (_warned->insert(name).second) {
        fprintf(stderr, format, name.c_str());
    }
}

}
