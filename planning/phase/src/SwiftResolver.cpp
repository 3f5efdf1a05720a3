/*
 * Plans nothing: resolving ignores both arguments, leaves the context as it is and reports
 * success.
 */
#include <pbxbuild/Phase/SwiftResolver.h>

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>

namespace Phase = pbxbuild::Phase;

Phase::SwiftResolver::
SwiftResolver()
{
}

Phase::SwiftResolver::
~SwiftResolver()
{
}

bool Phase::SwiftResolver::
resolve(Phase::Environment const &, Phase::Context *) const
{
    return true;
}
