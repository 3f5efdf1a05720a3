#ifndef pbxbuild_Tool_Environment_h
#define pbxbuild_Tool_Environment_h

#include <pbxbuild/Tool/Input.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/PBX/Tool.h>

#include <cstddef>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// The settings of one run of a tool specification: the caller's settings
/// with the tool's option defaults behind them and, in front, the resource
/// and object folders and the settings naming the run's first input and
/// first output; with the run's input and output paths.
class Environment {
private:
    pbxspec::PBX::Tool::shared_ptr _tool;
    pbxsetting::Environment _toolEnvironment;
    std::vector<std::string> _inputs;
    std::vector<std::string> _outputs;
    /* How many levels `Create` put in front of the caller's settings; they
     * define only the names of `RunSettingNames()`. */
    size_t _runLevels;

public:
    Environment(
        pbxspec::PBX::Tool::shared_ptr const &tool,
        pbxsetting::Environment const &toolEnvironment,
        std::vector<std::string> const &inputs,
        std::vector<std::string> const &outputs);

public:
    pbxspec::PBX::Tool::shared_ptr const &tool() const { return _tool; }
    pbxsetting::Environment const &toolEnvironment() const { return _toolEnvironment; }
    /// The input paths as the inputs hold them.
    std::vector<std::string> const &inputs() const { return _inputs; }
    /// The output paths as the run names them.
    std::vector<std::string> const &outputs() const { return _outputs; }
    /// The input paths made absolute against `workingDirectory`.
    std::vector<std::string> inputs(std::string const &workingDirectory) const;
    /// The output paths made absolute against `workingDirectory`.
    std::vector<std::string> outputs(std::string const &workingDirectory) const;

    /// How many levels at the front of `toolEnvironment()` belong to this run
    /// alone; the levels behind them are the caller's and the tool's.
    size_t runLevels() const { return _runLevels; }

public:
    /// The environment of one run of `tool` over `inputs`. `outputs` are
    /// paths the caller already knows; a tool that names its own outputs
    /// ("Outputs", "OutputPath") uses those instead.
    static Environment Create(
        pbxspec::PBX::Tool::shared_ptr const &tool,
        pbxsetting::Environment const &settings,
        std::string const &workingDirectory,
        std::vector<Input> const &inputs,
        std::vector<std::string> const &outputs);

    /// Every setting name that the run levels of `Create` may define.
    static std::vector<std::string> const &RunSettingNames();
    /// The run settings of `tool` whose values refer to other settings, as
    /// `Create` defines them.
    static std::vector<pbxsetting::Setting> RunSettingTemplates(pbxspec::PBX::Tool const &tool);

    /// The tool's option defaults as one level, made once per tool.
    static pbxsetting::Level const &DefaultLevel(pbxspec::PBX::Tool::shared_ptr const &tool);
};

}
}

#endif
