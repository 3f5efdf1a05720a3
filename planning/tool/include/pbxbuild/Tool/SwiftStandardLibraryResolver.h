#ifndef pbxbuild_Tool_SwiftStandardLibraryResolver_h
#define pbxbuild_Tool_SwiftStandardLibraryResolver_h

#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/Input.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Copies the Swift runtime libraries that a product uses into it; the
/// command line is the tool specification's.
class SwiftStandardLibraryResolver {
private:
    pbxspec::PBX::Tool::shared_ptr _tool;

public:
    explicit SwiftStandardLibraryResolver(pbxspec::PBX::Tool::shared_ptr const &tool);

public:
    pbxspec::PBX::Tool::shared_ptr const &tool() const { return _tool; }

public:
    /// Appends one run of the tool over the product's `executable`, scanning
    /// `folders` (`SWIFT_STDLIB_TOOL_FOLDERS_TO_SCAN`); the product path
    /// $(TARGET_BUILD_DIR)/$(FULL_PRODUCT_NAME) is the tool's output.
    void resolve(Context *toolContext, pbxsetting::Environment const &environment, Input const &executable, std::vector<std::string> const &folders) const;

public:
    /// Empty, after a warning, when the catalogue has no such tool.
    static std::unique_ptr<SwiftStandardLibraryResolver> Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains);
};

}
}

#endif
