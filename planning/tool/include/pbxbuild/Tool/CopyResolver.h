#ifndef pbxbuild_Tool_CopyResolver_h
#define pbxbuild_Tool_CopyResolver_h

#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/Input.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Copies files into a folder with the copy tool specification.
class CopyResolver {
private:
    pbxspec::PBX::Tool::shared_ptr _tool;

public:
    explicit CopyResolver(pbxspec::PBX::Tool::shared_ptr const &tool);

public:
    pbxspec::PBX::Tool::shared_ptr const &tool() const { return _tool; }

public:
    /// Appends one copy of every input into `outputDirectory`, each output
    /// named after its input; `ruleName` is the setting `pbxcp_rule_name`
    /// while the specification is expanded.
    void resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs, std::string const &outputDirectory, std::string const &ruleName) const;

public:
    /// Empty, after a warning, when the catalogue has no copy tool.
    static std::unique_ptr<CopyResolver> Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains);
};

}
}

#endif
