/*
 * Scripts see every build setting of the target as their environment, plus
 * the numbered paths of their declared inputs and outputs. A legacy
 * target's tool path, arguments and folder are expanded in the target's
 * settings, so "$(PROJECT_DIR)/build.sh" and "$(SRCROOT)" name real paths.
 * Paths the build puts into a setting or a log line (input paths, a phase's
 * name) are literal text, never parsed as references.
 */

#include <pbxbuild/Tool/ScriptResolver.h>

#include <libutil/Escape.h>
#include <libutil/FSUtil.h>
#include <pbxsetting/Type.h>

#include <algorithm>
#include <cstdio>

using pbxbuild::Tool::ScriptResolver;
using pbxbuild::Tool::Invocation;
using pbxsetting::Setting;
using pbxsetting::Value;
using libutil::FSUtil;

namespace {

// Builds the settings that tell a script its files. Numbers start at 0 while the count is the full
// size: outputs "/a" and "/b" give SCRIPT_OUTPUT_FILE_COUNT=2, SCRIPT_OUTPUT_FILE_0=/a and
// SCRIPT_OUTPUT_FILE_1=/b. With no outputs the count is still set, to 0.
pbxsetting::Level
ScriptInputOutputLevel(std::vector<std::string> const &inputs, std::vector<std::string> const &outputs, bool numberedInputs)
{
    std::vector<Setting> settings;
    settings.push_back(Setting::Create("SCRIPT_OUTPUT_FILE_COUNT", pbxsetting::Type::FormatInteger(outputs.size())));
    for (size_t n = 0; n < outputs.size(); n++) {
        settings.push_back(Setting::Create("SCRIPT_OUTPUT_FILE_" + pbxsetting::Type::FormatInteger(n), outputs[n]));
    }
    if (numberedInputs) {
        settings.push_back(Setting::Create("SCRIPT_INPUT_FILE_COUNT", pbxsetting::Type::FormatInteger(inputs.size())));
        for (size_t n = 0; n < inputs.size(); n++) {
            settings.push_back(Setting::Create("SCRIPT_INPUT_FILE_" + pbxsetting::Type::FormatInteger(n), inputs[n]));
        }
    } else if (!inputs.empty()) {
        // The unnumbered form names just the first input; the build rule caller passes exactly
        // one.
        settings.push_back(Setting::Create("SCRIPT_INPUT_FILE", inputs.front()));
    }
    return pbxsetting::Level(settings);
}

// Takes every setting with its computed value, so levels the script should see must be inserted
// before this is called.
std::unordered_map<std::string, std::string>
ScriptEnvironment(pbxsetting::Environment const &settings)
{
    return settings.computeValues();
}

// Expands first and resolves second, because only the expanded text shows whether a path is
// relative. The result has one path for each value, in the same order, which the numbered settings
// rely on.
std::vector<std::string>
ExpandPaths(std::vector<Value> const &values, pbxsetting::Environment const &settings, std::string const &workingDirectory)
{
    std::vector<std::string> paths;
    for (Value const &value : values) {
        paths.push_back(FSUtil::ResolveRelativePath(settings.expand(value), workingDirectory));
    }
    return paths;
}

}

ScriptResolver::
ScriptResolver(pbxspec::PBX::Tool::shared_ptr const &tool) :
    _tool(tool)
{
}

// Plans the legacy target's tool as one invocation, with no inputs or outputs declared on it.
void ScriptResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::shared_ptr<pbxproj::PBX::LegacyTarget> const &legacyTarget) const
{
    Invocation invocation;
    invocation.logMessage = "ExternalBuildToolExecution " + legacyTarget->name();
    // The string is expanded before it is split, so a setting that holds "a b" becomes two
    // arguments rather than one.
    invocation.arguments = pbxsetting::Type::ParseList(environment.expand(legacyTarget->buildArgumentsString()));
    if (legacyTarget->passBuildSettingsInEnvironment()) {
        invocation.environment = ScriptEnvironment(environment);
    }
    // A relative folder is taken from the context's working directory, after its references are
    // expanded.
    std::string workingDirectory = environment.expand(Value::Parse(legacyTarget->buildWorkingDirectory()));
    invocation.workingDirectory = FSUtil::ResolveRelativePath(workingDirectory, toolContext->workingDirectory);
    invocation.executable = Invocation::Executable::Determine(environment.expand(Value::Parse(legacyTarget->buildToolPath())));
    invocation.priority = toolContext->currentPhaseInvocationPriority;
    toolContext->invocations.push_back(invocation);
}

// Plans two things that belong together: an auxiliary file holding the script's text, and an
// invocation that runs that file.
void ScriptResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::shared_ptr<pbxproj::PBX::ShellScriptBuildPhase> const &scriptPhase) const
{
    // The fallback name serves both the log line and the invocation's script phase record, so an
    // unnamed phase reads the same in each.
    std::string phaseName = scriptPhase->name().empty() ? std::string("Run Script") : scriptPhase->name();
    // A separate copy, used only for the script's file name and the log line. The phase's paths
    // and the script's own environment start from `environment`, so they do not see these two
    // settings.
    pbxsetting::Environment phaseEnvironment = environment;
    phaseEnvironment.insertFront(pbxsetting::Level({
        Setting::Create("BuildPhaseName", phaseName),
        Setting::Create("BuildPhaseIdentifier", std::string(scriptPhase->identifier())),
    }), false);

    // The identifier in the file name keeps the scripts of different phases of a target apart in
    // the shared temporary folder.
    Value scriptPathValue = Value::Parse("$(TEMP_FILES_DIR)/Script-$(BuildPhaseIdentifier).sh");
    Value logValue = Value::Parse("PhaseScriptExecution $(BuildPhaseName:quote) ") + scriptPathValue;

    std::vector<std::string> inputPaths = ExpandPaths(scriptPhase->inputPaths(), environment, toolContext->workingDirectory);
    std::vector<std::string> outputPaths = ExpandPaths(scriptPhase->outputPaths(), environment, toolContext->workingDirectory);
    std::string scriptPath = phaseEnvironment.expand(scriptPathValue);

    std::string script;
    // The "#!" line has to come first in the file, since it selects the interpreter: "/bin/bash"
    // gives "#!/bin/bash" and then the script. With an empty shell path the text is written as it
    // stands.
    if (!scriptPhase->shellPath().empty()) {
        script = "#!" + scriptPhase->shellPath() + "\n";
    }
    script += scriptPhase->shellScript();

    pbxsetting::Environment scriptEnvironment = environment;
    scriptEnvironment.insertFront(ScriptInputOutputLevel(inputPaths, outputPaths, true), false);

    Invocation invocation;
    invocation.executable = Invocation::Executable::External("/bin/sh");
    // The shell parses what follows "-c" as a command, so the path is escaped; otherwise a space
    // in the temporary folder's path would split it into two words.
    invocation.arguments = { "-c", libutil::Escape::Shell(scriptPath) };
    invocation.environment = ScriptEnvironment(scriptEnvironment);
    invocation.workingDirectory = toolContext->workingDirectory;
    /* The declared inputs are not passed to the script, but a changed one
     * must run it again, and one that no step makes is a phony input too,
     * so a missing one leaves the script to report it. A file the script
     * both reads and writes, however the phase spells the two, is neither:
     * the script cannot wait for itself. */
    std::vector<std::string> writes;
    // Normalized forms serve only for comparing: an output "/p/x/../a" excludes the input "/p/a".
    // The inputs that remain are recorded with the spelling ExpandPaths gave them.
    for (std::string const &path : outputPaths) {
        writes.push_back(FSUtil::NormalizePath(path));
    }
    for (std::string const &path : inputPaths) {
        if (std::find(writes.begin(), writes.end(), FSUtil::NormalizePath(path)) == writes.end()) {
            invocation.inputDependencies.push_back(path);
        }
    }
    invocation.phonyInputs = invocation.inputDependencies;
    invocation.outputs = outputPaths;
    invocation.logMessage = phaseEnvironment.expand(logValue);
    invocation.showEnvironmentInLog = scriptPhase->showEnvVarsInLog();
    /* Nothing could say such a phase is current. */
    invocation.alwaysOutOfDate = scriptPhase->alwaysOutOfDate() || outputPaths.empty();
    invocation.priority = toolContext->currentPhaseInvocationPriority;
    invocation.scriptPhase = Invocation::ScriptPhase { scriptPhase->shellPath(), phaseName };
    toolContext->invocations.push_back(invocation);
    // Written to the same `scriptPath` that the invocation's command names; the two must stay
    // equal or the shell finds no script.
    toolContext->auxiliaryFiles.push_back(AuxiliaryFile::Data(scriptPath, std::vector<uint8_t>(script.begin(), script.end()), true));
}

// Plans a build rule's script for one input file. Unlike a phase's script, its text is passed
// straight to the shell and no script file is written.
void ScriptResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, Input const &input) const
{
    // Without a rule or script the input gets a warning and no invocation, and planning goes on.
    // The test must precede the dereference below.
    if (input.buildRule == nullptr || input.buildRule->script().empty()) {
        fprintf(stderr, "warning: invalid or missing build rule for script\n");
        return;
    }
    Target::BuildRules::BuildRule const &rule = *input.buildRule;
    std::string const &workingDirectory = toolContext->workingDirectory;

    std::string inputPath = FSUtil::ResolveRelativePath(input.path, workingDirectory);
    Value logValue = Value::String("RuleScriptExecution " + FSUtil::GetRelativePath(inputPath, workingDirectory)) + Value::Parse(" $(variant) $(arch)");

    pbxsetting::Environment settings = environment;
    // The path is set literally and the parsed settings derive from it: for "/p/Foo.y",
    // INPUT_FILE_DIR is "/p", INPUT_FILE_NAME "Foo.y" and INPUT_FILE_BASE "Foo". A file without a
    // localization gets an empty region component.
    settings.insertFront(pbxsetting::Level({
        Setting::Create("INPUT_FILE_PATH", inputPath),
        Setting::Parse("INPUT_FILE_DIR", "$(INPUT_FILE_PATH:dir)"),
        Setting::Parse("INPUT_FILE_NAME", "$(INPUT_FILE_PATH:file)"),
        Setting::Parse("INPUT_FILE_BASE", "$(INPUT_FILE_PATH:base)"),
        Setting::Parse("INPUT_FILE_SUFFIX", "$(INPUT_FILE_PATH:suffix)"),
        Setting::Create("INPUT_FILE_REGION_PATH_COMPONENT", input.localization.value_or(std::string())),
    }), false);

    // The order matters: output paths may use the INPUT_FILE settings, as in
    // "$(INPUT_FILE_BASE).c", so that level goes in first. The output settings are built from the
    // expanded paths and can only follow.
    std::vector<std::string> outputPaths = ExpandPaths(rule.outputFiles(), settings, workingDirectory);
    settings.insertFront(ScriptInputOutputLevel({ inputPath }, outputPaths, false), false);

    Invocation invocation;
    invocation.executable = Invocation::Executable::External("/bin/sh");
    // Not escaped, because here the argument is the command text itself, not a path.
    invocation.arguments = { "-c", rule.script() };
    invocation.environment = ScriptEnvironment(settings);
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = { inputPath };
    invocation.outputs = outputPaths;
    invocation.logMessage = settings.expand(logValue);
    invocation.priority = toolContext->currentPhaseInvocationPriority;
    toolContext->invocations.push_back(invocation);
}

// Returns null, after a warning, when the specifications in these domains have no shell script
// tool; callers must check before resolving.
std::unique_ptr<ScriptResolver> ScriptResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains)
{
    pbxspec::PBX::Tool::shared_ptr tool = specManager->tool("com.apple.commands.shell-script", specDomains);
    if (tool == nullptr) {
        fprintf(stderr, "warning: could not find shell script tool\n");
        return nullptr;
    }
    return std::unique_ptr<ScriptResolver>(new ScriptResolver(tool));
}
