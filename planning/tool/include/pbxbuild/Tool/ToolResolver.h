#ifndef pbxbuild_Tool_ToolResolver_h
#define pbxbuild_Tool_ToolResolver_h

#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/Input.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Runs any tool, compiler or linker specification through its settings,
/// options and command-line template.
class ToolResolver {
private:
    pbxspec::PBX::Tool::shared_ptr _tool;

public:
    explicit ToolResolver(pbxspec::PBX::Tool::shared_ptr const &tool);

public:
    pbxspec::PBX::Tool::shared_ptr const &tool() const { return _tool; }

public:
    /// One run over `inputs` whose outputs are those the specification
    /// names. `outputDirectory` is not used. A non-empty `logMessage`
    /// replaces the specification's log text.
    void resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs, std::string const &outputDirectory, std::string const &logMessage) const;

    /// One run over `inputs` producing `outputs` (unless the specification
    /// names its own outputs).
    void resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs, std::vector<std::string> const &outputs, std::string const &logMessage) const;

public:
    /// The tool, else compiler, else linker specification `identifier`;
    /// empty, after a warning, when there is none.
    static std::unique_ptr<ToolResolver> Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains, std::string const &identifier);
};

}
}

#endif
