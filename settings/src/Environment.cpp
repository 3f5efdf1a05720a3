/*
 * Keeps the setting levels in one list, highest precedence first, and turns values or setting
 * names into final text by handing that list to a Resolver made for the call. The first
 * _nonDefaultCount levels are the non-default ones and the defaults follow, a split that both
 * insert methods keep up. Overloads that take an error pointer fill it in and return nullopt on
 * failure; the others print the message to stderr and carry on with empty text.
 */
#include <pbxsetting/Environment.h>

#include "Resolver.h"

#include <cstdio>
#include <iterator>
#include <string_view>
#include <unordered_set>

namespace pbxsetting {

Environment::Environment() :
    _nonDefaultCount(0)
{
}

void Environment::setCondition(Condition const &condition)
{
    _condition = condition.empty() ? nullptr : std::make_shared<Condition const>(condition);
}

void Environment::insertFront(Level const &level, bool isDefault)
{
    if (isDefault) {
        // The level goes on the border between the two groups, ahead of the other defaults but
        // behind the non-defaults. With levels N1, N2, D1 and a count of 2 it lands at index 2,
        // giving N1, N2, new, D1.
        _levels.insert(std::next(_levels.begin(), static_cast<std::ptrdiff_t>(_nonDefaultCount)), level);
    } else {
        _levels.push_front(level);
        _nonDefaultCount++;
    }
}

void Environment::insertBack(Level const &level, bool isDefault)
{
    if (isDefault) {
        _levels.push_back(level);
    } else {
        // A non-default level added last must still win over the defaults, so it goes on the
        // border and not at the end. Unless the count then grows, the next insertion there would
        // land in front of it.
        _levels.insert(std::next(_levels.begin(), static_cast<std::ptrdiff_t>(_nonDefaultCount)), level);
        _nonDefaultCount++;
    }
}

namespace {

/* The text of a resolution, or the empty text after printing why there is
 * none. */
std::string TextOrEmpty(ext::optional<std::string> &&text, std::string const &error)
{
    if (!text) {
        fprintf(stderr, "error: %s\n", error.c_str());
        return std::string();
    }
    return std::move(*text);
}

}

std::string Environment::expand(Value const &value) const
{
    return expand(value, condition());
}

std::string Environment::expand(Value const &value, Condition const &condition) const
{
    std::string error;
    return TextOrEmpty(expand(value, condition, &error), error);
}

ext::optional<std::string> Environment::expand(Value const &value, Condition const &condition, std::string *error) const
{
    std::unordered_set<std::string> warned;
    Resolver resolver(_levels, condition, &warned, false);
    std::string result;
    // No setting is being resolved at this point, so $(inherited) has nothing to inherit from and
    // is looked up like an ordinary name.
    resolver.resolveValue(value, Resolver::Inactive(), &result);
    if (resolver.failed()) {
        *error = resolver.failure();
        return ext::nullopt;
    }
    return result;
}

std::string Environment::resolve(std::string const &name) const
{
    return resolve(name, condition());
}

std::string Environment::resolve(std::string const &name, Condition const &condition) const
{
    std::string error;
    return TextOrEmpty(resolve(name, condition, &error), error);
}

ext::optional<std::string> Environment::resolve(std::string const &name, Condition const &condition, std::string *error) const
{
    std::unordered_set<std::string> warned;
    Resolver resolver(_levels, condition, &warned, false);
    std::string result;
    // The name is taken whole, so modifiers after a colon are not split off as in a reference. A
    // name that no level sets gives empty text without a failure.
    resolver.resolveAssignment(name, Level::Hash(name), false, &result);
    if (resolver.failed()) {
        *error = resolver.failure();
        return ext::nullopt;
    }
    return result;
}

std::unordered_map<std::string, std::string> Environment::computeValues() const
{
    return computeValues(condition());
}

namespace {

/* The message of settings whose texts together pass the maximum total
 * length, naming the one that passed it. */
std::string OvertotalMessage(std::string const &name)
{
    return "build settings resolve to more than " + std::to_string(Environment::MaximumTotalLength) + " bytes together (at '" + name + "')";
}

/*
 * Resolves every name the levels hold into `values`. A text that would pass
 * the maximum length, or texts that together would pass the maximum total
 * length, stop here with `*error` set, unless `goOn`: then it prints the
 * message and the setting keeps the empty text (past the total, every
 * setting that follows does).
 */
bool ComputeValues(std::list<Level> const &levels, Condition const &condition, bool goOn, std::unordered_map<std::string, std::string> *values, std::string *error)
{
    size_t count = 0;
    for (Level const &level : levels) {
        count += level.settings().size();
    }
    values->reserve(count);

    std::unordered_set<std::string> warned;
    Resolver resolver(levels, condition, &warned, true);
    size_t total = 0;
    bool overtotal = false;
    for (Level const &level : levels) {
        std::vector<Setting> const &settings = level.settings();
        for (size_t i = 0; i < settings.size(); ++i) {
            // The first sight of a name is enough, because the resolver itself picks the winning
            // level. The entry is made even past the total, so with `goOn` the map still holds
            // every name.
            auto inserted = values->try_emplace(settings[i].name());
            if (!inserted.second || overtotal) {
                continue;
            }
            // The resolver may keep a pointer to this string and answer later references from it.
            // Growth of an unordered_map does not move its elements, but erasing an entry while
            // the resolver is in use would break this.
            resolver.resolveInto(settings[i].name(), level.nameHash(i), &inserted.first->second);
            if (resolver.failed()) {
                *error = resolver.failure();
                if (!goOn) {
                    return false;
                }
                fprintf(stderr, "error: %s\n", error->c_str());
                inserted.first->second.clear();
                // While a failure stands the resolver returns at once from each request, which
                // would leave the settings that follow empty too.
                resolver.clearFailure();
            }
            // With a limit of 10 and texts of 4, 5 and 3 bytes the total goes 4, 9, 12: the third
            // text is dropped and no later name is resolved.
            total += inserted.first->second.size();
            if (total > Environment::MaximumTotalLength) {
                *error = OvertotalMessage(settings[i].name());
                if (!goOn) {
                    return false;
                }
                fprintf(stderr, "error: %s\n", error->c_str());
                inserted.first->second.clear();
                overtotal = true;
            }
        }
    }
    return true;
}

}

std::unordered_map<std::string, std::string> Environment::computeValues(Condition const &condition) const
{
    std::unordered_map<std::string, std::string> values;
    std::string error;
    ComputeValues(_levels, condition, true, &values, &error);
    return values;
}

ext::optional<std::unordered_map<std::string, std::string>> Environment::computeValues(Condition const &condition, std::string *error) const
{
    std::unordered_map<std::string, std::string> values;
    if (!ComputeValues(_levels, condition, false, &values, error)) {
        return ext::nullopt;
    }
    return values;
}

// The given levels supply only the names to check, while the texts come from this environment's
// own levels. A name that none of its own levels sets resolves to empty text and adds nothing to
// the total.
bool Environment::checkLength(std::vector<Level> const &levels, Condition const &condition, std::string *error) const
{
    std::unordered_set<std::string> warned;
    Resolver resolver(_levels, condition, &warned, false);
    std::string text;
    size_t total = 0;
    /* A name the levels set many times (a configuration file's chain of
     * lines adding to one setting) has one text: it is resolved, and
     * counted toward the total, once. */
    std::unordered_set<std::string_view> checked;
    for (Level const &level : levels) {
        std::vector<Setting> const &settings = level.settings();
        for (size_t i = 0; i < settings.size(); ++i) {
            if (!checked.insert(settings[i].name()).second) {
                continue;
            }
            // The resolver appends to `text`, so what the previous name left would be counted
            // again.
            text.clear();
            resolver.resolveAssignment(settings[i].name(), level.nameHash(i), true, &text);
            if (resolver.failed()) {
                *error = resolver.failure();
                return false;
            }
            total += text.size();
            if (total > MaximumTotalLength) {
                *error = OvertotalMessage(settings[i].name());
                return false;
            }
        }
    }
    return true;
}

void Environment::dump() const
{
    size_t index = 0;
    for (Level const &level : _levels) {
        // With three levels and a count of 2, index 0 prints the second heading and index 2 the
        // first. With a count of 0 the default heading wins at index 0 and the other is not
        // printed.
        if (index == _nonDefaultCount) {
            printf("=== Default Levels ===\n");
        } else if (index == 0) {
            printf("=== Remaining Levels ===\n");
        }
        printf("Level:\n");
        for (Setting const &setting : level.settings()) {
            printf("    %s = %s\n", setting.name().c_str(), setting.value().raw().c_str());
        }
        printf("\n");
        index++;
    }
}

}
