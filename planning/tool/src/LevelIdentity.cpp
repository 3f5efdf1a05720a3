/*
 * Identifies an environment by the addresses of its levels' settings, and rebuilds one without its
 * first levels.
 */
#include "LevelIdentity.h"

using pbxbuild::Tool::LevelIdentity;

LevelIdentity LevelIdentity::
Of(pbxsetting::Environment const &environment, size_t skip)
{
    LevelIdentity identity;
    identity.levels.reserve(environment.levels().size() - skip);
    size_t index = 0;
    for (pbxsetting::Level const &level : environment.levels()) {
        if (index++ >= skip) {
            identity.levels.push_back(&level.settings());
        }
    }
    // skip must not exceed the non-default count, or this unsigned subtraction wraps round.
    identity.nonDefaultCount = environment.nonDefaultCount() - skip;
    identity.condition = environment.condition();
    return identity;
}

pbxsetting::Environment LevelIdentity::
Without(pbxsetting::Environment const &environment, size_t skip)
{
    pbxsetting::Environment result;
    result.setCondition(environment.condition());
    size_t index = 0;
    for (pbxsetting::Level const &level : environment.levels()) {
        if (index >= skip) {
            // With five levels, three non-default, and skip 1, levels 1 and 2 go in as non-default
            // and 3 and 4 as defaults, matching the count of 2 that Of gives.
            result.insertBack(level, index >= environment.nonDefaultCount());
        }
        index++;
    }
    return result;
}
