#ifndef pbxbuild_Tool_AssetCatalogResolver_h
#define pbxbuild_Tool_AssetCatalogResolver_h

#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/Input.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>
#include <pbxspec/PBX/Compiler.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Compiles a group of asset catalogues, with the strings files of their
/// sticker packs, into the product's one compiled catalogue.
class AssetCatalogResolver {
private:
    pbxspec::PBX::Compiler::shared_ptr _compiler;

public:
    explicit AssetCatalogResolver(pbxspec::PBX::Compiler::shared_ptr const &compiler);

public:
    pbxspec::PBX::Compiler::shared_ptr const &compiler() const { return _compiler; }

public:
    /// Appends one compile of all `inputs`; the partial Info.plist it writes
    /// is added to the context's for the Info.plist step.
    void resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs) const;

public:
    /// The arguments without "--optimization" and its value, and without
    /// empty arguments (options the target left unset).
    static std::vector<std::string> FilterArguments(std::vector<std::string> const &arguments);

public:
    /// Empty, after a warning, when the catalogue has no asset-catalogue
    /// compiler.
    static std::unique_ptr<AssetCatalogResolver> Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains);
};

}
}

#endif
