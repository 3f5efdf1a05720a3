#ifndef pbxbuild_Tool_HeadermapResolver_h
#define pbxbuild_Tool_HeadermapResolver_h

#include <pbxbuild/Tool/Context.h>
#include <pbxproj/PBX/Target.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>
#include <pbxspec/PBX/Compiler.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Writes a target's six header maps (combined, own target, all targets,
/// non-framework targets, generated files, project files) and records which
/// of them its compiles search, so a header is found by its bare name or as
/// "<product>/<name>" without a search path per folder.
class HeadermapResolver {
private:
    pbxspec::PBX::Tool::shared_ptr _tool;
    pbxspec::PBX::Compiler::shared_ptr _compiler;
    pbxspec::Manager::shared_ptr _specManager;

public:
    HeadermapResolver(
        pbxspec::PBX::Tool::shared_ptr const &tool,
        pbxspec::PBX::Compiler::shared_ptr const &compiler,
        pbxspec::Manager::shared_ptr const &specManager);

public:
    /// Nothing when `USE_HEADERMAP` is off. The compiler's option defaults
    /// sit behind the target's settings for every lookup.
    void resolve(Context *toolContext, pbxsetting::Environment const &environment, pbxproj::PBX::Target::shared_ptr const &target) const;

public:
    /// Empty, after a warning, when the catalogue has no header-map tool.
    static std::unique_ptr<HeadermapResolver> Create(
        pbxspec::Manager::shared_ptr const &specManager,
        std::vector<std::string> const &specDomains,
        pbxspec::PBX::Compiler::shared_ptr const &compiler);
};

}
}

#endif
