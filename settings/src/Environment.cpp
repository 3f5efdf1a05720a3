#include <pbxsetting/Environment.h>

#include "Resolver.h"

#include <cstdio>
#include <iterator>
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
        _levels.insert(std::next(_levels.begin(), static_cast<std::ptrdiff_t>(_nonDefaultCount)), level);
        _nonDefaultCount++;
    }
}

std::string Environment::expand(Value const &value) const
{
    return expand(value, condition());
}

std::string Environment::expand(Value const &value, Condition const &condition) const
{
    std::unordered_set<std::string> warned;
    Resolver resolver(_levels, condition, &warned, false);
    std::string result;
    resolver.resolveValue(value, Resolver::Inactive(), &result);
    return result;
}

std::string Environment::resolve(std::string const &name) const
{
    return resolve(name, condition());
}

std::string Environment::resolve(std::string const &name, Condition const &condition) const
{
    std::unordered_set<std::string> warned;
    Resolver resolver(_levels, condition, &warned, false);
    std::string result;
    resolver.resolveAssignment(name, Level::Hash(name), false, &result);
    return result;
}

std::unordered_map<std::string, std::string> Environment::computeValues() const
{
    return computeValues(condition());
}

std::unordered_map<std::string, std::string> Environment::computeValues(Condition const &condition) const
{
    size_t count = 0;
    for (Level const &level : _levels) {
        count += level.settings().size();
    }

    std::unordered_map<std::string, std::string> values;
    values.reserve(count);

    std::unordered_set<std::string> warned;
    Resolver resolver(_levels, condition, &warned, true);
    for (Level const &level : _levels) {
        std::vector<Setting> const &settings = level.settings();
        for (size_t i = 0; i < settings.size(); ++i) {
            auto inserted = values.try_emplace(settings[i].name());
            if (inserted.second) {
                resolver.resolveInto(settings[i].name(), level.nameHash(i), &inserted.first->second);
            }
        }
    }
    return values;
}

void Environment::dump() const
{
    size_t index = 0;
    for (Level const &level : _levels) {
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
