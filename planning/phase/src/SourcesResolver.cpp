#include <pbxbuild/Phase/SourcesResolver.h>

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>

namespace Phase = pbxbuild::Phase;

Phase::SourcesResolver::
SourcesResolver(std::shared_ptr<pbxproj::PBX::SourcesBuildPhase> const &buildPhase) :
    _buildPhase(buildPhase)
{
}

Phase::SourcesResolver::
~SourcesResolver()
{
}

bool Phase::SourcesResolver::
resolve(Phase::Environment const &, Phase::Context *)
{
    /* Waiting for the compiler and linker resolvers. */
    return false;
}
