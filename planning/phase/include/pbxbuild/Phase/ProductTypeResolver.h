#ifndef pbxbuild_Phase_ProductTypeResolver_h
#define pbxbuild_Phase_ProductTypeResolver_h

#include <pbxspec/PBX/ProductType.h>

#include <pbxbuild/Tool/Invocation.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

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
    /// The top-level links a framework can need into its current version.
    enum class Symlink {
        PublicHeaders = 0,
        PrivateHeaders = 1,
        XPCServices = 2,
        Resources = 3,
        PlugIns = 4,
        Modules = 5,
        InfoPlist = 6,
        Executable = 7,
    };

public:
    /// The folders of `directories` below which some invocation writes an
    /// output (plain text prefix: the folder and "/").
    static std::set<std::string> DirectoriesContainingOutputs(std::vector<Tool::Invocation> const &invocations, std::set<std::string> const &directories);

public:
    /// Plans into the phase context. False when a tool it cannot do
    /// without is missing; what it planned before stays planned.
    bool resolve(Environment const &phaseEnvironment, Context *phaseContext) const;
};

}
}

#endif
