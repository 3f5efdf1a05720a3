#include <pbxbuild/Phase/ProductTypeResolver.h>

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>

namespace Phase = pbxbuild::Phase;

Phase::ProductTypeResolver::
ProductTypeResolver(std::shared_ptr<pbxspec::PBX::ProductType> const &productType) :
    _productType(productType)
{
}

Phase::ProductTypeResolver::
~ProductTypeResolver()
{
}

bool Phase::ProductTypeResolver::
resolve(Phase::Environment const &, Phase::Context *) const
{
    /* Waiting for the compiler and linker resolvers. */
    return false;
}
