#ifndef pbxbuild_Tool_InfoPlistResolver_h
#define pbxbuild_Tool_InfoPlistResolver_h

#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/Input.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Processes a target's Info.plist into the product, merging the partial
/// Info.plist files that the resource compiles planned before it write.
class InfoPlistResolver {
private:
    pbxspec::PBX::Tool::shared_ptr _tool;

public:
    explicit InfoPlistResolver(pbxspec::PBX::Tool::shared_ptr const &tool);

public:
    pbxspec::PBX::Tool::shared_ptr const &tool() const { return _tool; }

public:
    /// Appends the processing of `input` into $(TARGET_BUILD_DIR)/$(INFOPLIST_PATH);
    /// the command sees every build setting in its environment.
    void resolve(Context *toolContext, pbxsetting::Environment const &environment, Input const &input) const;

public:
    /// Empty, after a warning, when the catalogue has no Info.plist tool.
    static std::unique_ptr<InfoPlistResolver> Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains);
};

}
}

#endif
