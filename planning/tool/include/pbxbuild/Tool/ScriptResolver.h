#ifndef pbxbuild_Tool_ScriptResolver_h
#define pbxbuild_Tool_ScriptResolver_h

#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/Input.h>
#include <pbxproj/PBX/LegacyTarget.h>
#include <pbxproj/PBX/ShellScriptBuildPhase.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Plans scripts: a legacy target's outside build tool, a shell-script
/// phase (its script written as an executable file) and a build rule's
/// script, once per input. Every script gets all build settings as its
/// environment.
class ScriptResolver {
private:
    pbxspec::PBX::Tool::shared_ptr _tool;

public:
    explicit ScriptResolver(pbxspec::PBX::Tool::shared_ptr const &tool);

public:
    pbxspec::PBX::Tool::shared_ptr const &tool() const { return _tool; }

public:
    /// The legacy target's build tool with its arguments, both expanded in
    /// `environment`, run in its expanded build folder.
    void resolve(Context *toolContext, pbxsetting::Environment const &environment, std::shared_ptr<pbxproj::PBX::LegacyTarget> const &legacyTarget) const;

    /// The phase's script, written to
    /// "$(TEMP_FILES_DIR)/Script-<phase identifier>.sh" and run by /bin/sh.
    void resolve(Context *toolContext, pbxsetting::Environment const &environment, std::shared_ptr<pbxproj::PBX::ShellScriptBuildPhase> const &scriptPhase) const;

    /// The script of the input's build rule, run for that input with the
    /// `INPUT_FILE_*` settings. Without a rule that has a script, a warning
    /// and nothing planned.
    void resolve(Context *toolContext, pbxsetting::Environment const &environment, Input const &input) const;

public:
    /// Empty, after a warning, when the catalogue has no shell-script tool.
    static std::unique_ptr<ScriptResolver> Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains);
};

}
}

#endif
