#ifndef pbxbuild_Phase_ProductTypeResolver_h
#define pbxbuild_Phase_ProductTypeResolver_h

#include <pbxspec/PBX/ProductType.h>

#include <memory>

namespace pbxbuild {
namespace Phase {

class Context;
class Environment;

/// Lays out the product once the phases are planned: the bundle folders
/// something is written into, a framework's links, the Info.plist file, the
/// touch of a wrapper after everything written into it.
class ProductTypeResolver {
private:
    std::shared_ptr<pbxspec::PBX::ProductType> _productType;

public:
    explicit ProductTypeResolver(std::shared_ptr<pbxspec::PBX::ProductType> const &productType);
    ~ProductTypeResolver();

public:
    std::shared_ptr<pbxspec::PBX::ProductType> const &productType() const { return _productType; }

public:
    /// Plans into the phase context. False when a tool it cannot do
    /// without is missing; what it planned before stays planned.
    bool resolve(Environment const &phaseEnvironment, Context *phaseContext) const;
};

}
}

#endif
