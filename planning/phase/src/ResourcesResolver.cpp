#include <pbxbuild/Phase/ResourcesResolver.h>

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>

namespace Phase = pbxbuild::Phase;

Phase::ResourcesResolver::
ResourcesResolver(std::shared_ptr<pbxproj::PBX::ResourcesBuildPhase> const &buildPhase) :
    _buildPhase(buildPhase)
{
}

Phase::ResourcesResolver::
~ResourcesResolver()
{
}

bool Phase::ResourcesResolver::
resolve(Phase::Environment const &, Phase::Context *)
{
    /* Waiting for the compiler and linker resolvers. */
    return false;
}
