#ifndef pbxbuild_Tool_InterfaceBuilderRun_h
#define pbxbuild_Tool_InterfaceBuilderRun_h

#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/Input.h>
#include <pbxsetting/Environment.h>
#include <pbxsetting/Setting.h>
#include <pbxspec/PBX/Compiler.h>

#include <functional>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// What an Interface Builder tool's outputs are, from the tool's
/// environment.
typedef std::function<std::vector<std::string>(Environment const &toolEnvironment)> InterfaceBuilderOutputs;

/// Plans one run of an Interface Builder tool on `inputs`: the settings with
/// the targeted devices and then `settings` in front, the tool's arguments
/// followed by the minimum deployment target, and the outputs `outputs`
/// gives.
void PlanInterfaceBuilderRun(
    Context *toolContext,
    pbxspec::PBX::Compiler::shared_ptr const &compiler,
    pbxsetting::Environment const &environment,
    std::vector<pbxsetting::Setting> const &settings,
    std::vector<Input> const &inputs,
    InterfaceBuilderOutputs const &outputs);

}
}

#endif
