#include <pbxbuild/Phase/FrameworksResolver.h>

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>

namespace Phase = pbxbuild::Phase;

Phase::FrameworksResolver::
FrameworksResolver(std::shared_ptr<pbxproj::PBX::FrameworksBuildPhase> const &buildPhase) :
    _buildPhase(buildPhase)
{
}

Phase::FrameworksResolver::
~FrameworksResolver()
{
}

bool Phase::FrameworksResolver::
resolve(Phase::Environment const &, Phase::Context *)
{
    /* Waiting for the compiler and linker resolvers. */
    return false;
}
