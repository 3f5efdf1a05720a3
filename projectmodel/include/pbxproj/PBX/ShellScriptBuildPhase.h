#ifndef pbxproj_PBX_ShellScriptBuildPhase_h
#define pbxproj_PBX_ShellScriptBuildPhase_h

#include <pbxproj/PBX/BuildPhase.h>
#include <pbxsetting/Value.h>

namespace pbxproj {
namespace PBX {

/// Runs a script ("PBXShellScriptBuildPhase").
class ShellScriptBuildPhase : public BuildPhase {
public:
    typedef std::shared_ptr<ShellScriptBuildPhase> shared_ptr;

protected:
    std::string _shellPath;
    std::string _shellScript;
    std::vector<pbxsetting::Value> _inputPaths;
    std::vector<pbxsetting::Value> _outputPaths;
    bool _showEnvVarsInLog;
    bool _alwaysOutOfDate;

public:
    ShellScriptBuildPhase();
    static char const *IsaName();

public:
    std::string const &shellPath() const { return _shellPath; }
    std::string const &shellScript() const { return _shellScript; }
    /// The declared inputs and outputs, each an unexpanded value.
    std::vector<pbxsetting::Value> const &inputPaths() const { return _inputPaths; }
    std::vector<pbxsetting::Value> const &outputPaths() const { return _outputPaths; }
    /// True when the file does not say otherwise.
    bool showEnvVarsInLog() const { return _showEnvVarsInLog; }
    /// Whether the phase runs on every build rather than when its inputs
    /// or outputs say so ("alwaysOutOfDate"); false when the file does not
    /// say.
    bool alwaysOutOfDate() const { return _alwaysOutOfDate; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
