#ifndef pbxbuild_Tool_ToolRun_h
#define pbxbuild_Tool_ToolRun_h

#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/Input.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/PBX/Tool.h>

#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Every input as a folder whose contents the run depends on, when the tool
/// asks to look into its input folders; nothing otherwise.
std::vector<Invocation::DependencyInfo> DirectoryDependencies(pbxspec::PBX::Tool::shared_ptr const &tool, std::vector<Input> const &inputs);

/// Plans one run of `tool` over `inputs` straight from its specification:
/// its options and command-line template, with `specialArguments` for the
/// template's special arguments; `outputs` unless the specification names
/// its own; the specification's log text unless `logMessage` is given. With
/// `directoryDependencies`, the `DirectoryDependencies` of the inputs.
void PlanToolRun(
    Context *toolContext,
    pbxspec::PBX::Tool::shared_ptr const &tool,
    pbxsetting::Environment const &environment,
    std::vector<Input> const &inputs,
    std::vector<std::string> const &outputs,
    std::vector<std::string> const &specialArguments,
    std::string const &logMessage,
    bool directoryDependencies);

}
}

#endif
