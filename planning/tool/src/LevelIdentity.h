#ifndef pbxbuild_Tool_LevelIdentity_h
#define pbxbuild_Tool_LevelIdentity_h

#include <pbxsetting/Environment.h>

#include <cstddef>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Which levels an environment is made of, by the identity of each level's
/// shared settings, how many of them are non-default, and the condition its
/// lookups are made under. Two environments
/// of equal identity resolve every name alike. Whoever keeps an identity to
/// compare later also keeps the levels alive, so no identity is reused.
struct LevelIdentity {
    std::vector<void const *> levels;
    size_t nonDefaultCount = 0;
    pbxsetting::Condition condition;

    /// The identity of `environment` without its first `skip` levels, which
    /// must be non-default.
    static LevelIdentity Of(pbxsetting::Environment const &environment, size_t skip = 0);
    /// The environment of those levels alone, under the same condition.
    static pbxsetting::Environment Without(pbxsetting::Environment const &environment, size_t skip);

    bool operator==(LevelIdentity const &other) const { return levels == other.levels && nonDefaultCount == other.nonDefaultCount && condition == other.condition; }
};

}
}

#endif
