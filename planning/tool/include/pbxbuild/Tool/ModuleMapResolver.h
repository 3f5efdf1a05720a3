#ifndef pbxbuild_Tool_ModuleMapResolver_h
#define pbxbuild_Tool_ModuleMapResolver_h

#include <pbxbuild/Tool/Context.h>
#include <pbxproj/PBX/Target.h>
#include <pbxsetting/Environment.h>

#include <memory>

namespace pbxbuild {
namespace Tool {

/// Decides a target's module maps: the files `MODULEMAP_FILE` and
/// `MODULEMAP_PRIVATE_FILE` name, or a framework module generated around
/// the header named after the module.
class ModuleMapResolver {
public:
    ModuleMapResolver();

public:
    /// Records in the context's `moduleMapInfo` each module map with where
    /// the build writes it and where it goes in the product's Modules
    /// folder.
    void resolve(Context *toolContext, pbxsetting::Environment const &environment, pbxproj::PBX::Target::shared_ptr const &target) const;

public:
    static std::unique_ptr<ModuleMapResolver> Create();
};

}
}

#endif
