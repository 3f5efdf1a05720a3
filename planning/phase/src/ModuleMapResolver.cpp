#include <pbxbuild/Phase/ModuleMapResolver.h>

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>

namespace Phase = pbxbuild::Phase;

Phase::ModuleMapResolver::
ModuleMapResolver()
{
}

Phase::ModuleMapResolver::
~ModuleMapResolver()
{
}

bool Phase::ModuleMapResolver::
resolve(Phase::Environment const &, Phase::Context *) const
{
    return true;
}
