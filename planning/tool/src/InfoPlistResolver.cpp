/*
 * Plans the single invocation that writes a product's Info.plist. Create finds the tool's
 * specification and gives null, after a warning, when there is none. resolve lays its own settings
 * over the caller's environment, expands the tool's options and command line from the result, and
 * appends one invocation to the context. It reads the partial property lists from
 * additionalInfoPlistContents, so steps that add to that list have to be planned first.
 */
#include <pbxbuild/Tool/InfoPlistResolver.h>

#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>
#include <pbxsetting/Type.h>

#include <cstdio>

using pbxbuild::Tool::InfoPlistResolver;
using pbxbuild::Tool::Invocation;
using pbxsetting::Setting;

InfoPlistResolver::
InfoPlistResolver(pbxspec::PBX::Tool::shared_ptr const &tool) :
    _tool(tool)
{
}

void InfoPlistResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, Input const &input) const
{
    std::string const &workingDirectory = toolContext->workingDirectory;

    bool pkgInfo = pbxsetting::Type::ParseBoolean(environment.resolve("GENERATE_PKGINFO_FILE"));
    // These go in front of the caller's levels, so they win over settings of the same name there.
    // GeneratedPkgInfoFile stays empty unless GENERATE_PKGINFO_FILE is true.
    pbxsetting::Level level({
        pkgInfo ? Setting::Parse("GeneratedPkgInfoFile", "$(TARGET_BUILD_DIR)/$(PKGINFO_PATH)") : Setting::Create("GeneratedPkgInfoFile", pbxsetting::Value::Empty()),
        Setting::Parse("ExpandBuildSettings", "$(INFOPLIST_EXPAND_BUILD_SETTINGS)"),
        Setting::Parse("OutputFormat", "$(INFOPLIST_OUTPUT_FORMAT)"),
        Setting::Create("AdditionalContentFilePaths", pbxsetting::Type::FormatList(toolContext->additionalInfoPlistContents)),
        Setting::Create("RequiredArchitectures", std::string()),
        Setting::Create("AdditionalInfoFileKeys", std::string()),
        Setting::Create("AdditionalInfoFileValues", std::string()),
    });
    pbxsetting::Environment settings = environment;
    settings.insertFront(level, false);

    // TARGET_BUILD_DIR "/b" and INFOPLIST_PATH "App.app/Info.plist" give "/b/App.app/Info.plist".
    std::string output = environment.resolve("TARGET_BUILD_DIR") + "/" + environment.resolve("INFOPLIST_PATH");

    Environment toolEnvironment = Environment::Create(_tool, settings, workingDirectory, { input }, { output });
    OptionsResult options = OptionsResult::Create(toolEnvironment, workingDirectory, nullptr);
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(toolEnvironment, options, std::string(), { });

    /* The tool expands build settings in the file from its environment;
     * the variables of the tool's own options win. */
    std::unordered_map<std::string, std::string> variables = options.environment();
    // insert skips a key that is already present, so the options' variables must be in the map
    // before this loop. The values come from the caller's environment, so the loop does not copy
    // the level added above.
    for (auto const &entry : environment.computeValues()) {
        variables.insert(entry);
    }

    Invocation invocation;
    invocation.executable = Invocation::Executable::Determine(expansions.executable());
    invocation.arguments = expansions.arguments();
    invocation.environment = std::move(variables);
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = toolEnvironment.inputs(workingDirectory);
    invocation.outputs = toolEnvironment.outputs(workingDirectory);
    // The partial lists reach the tool through a setting, not as inputs; listing them here ties
    // the step to them.
    invocation.inputDependencies = toolContext->additionalInfoPlistContents;
    invocation.logMessage = expansions.logMessage();
    invocation.showEnvironmentInLog = false;
    invocation.priority = toolContext->currentPhaseInvocationPriority;
    toolContext->invocations.push_back(std::move(invocation));
}

std::unique_ptr<InfoPlistResolver> InfoPlistResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains)
{
    pbxspec::PBX::Tool::shared_ptr tool = specManager->tool("com.apple.tools.info-plist-utility", specDomains);
    if (tool == nullptr) {
        fprintf(stderr, "warning: could not find info plist tool\n");
        return nullptr;
    }
    return std::unique_ptr<InfoPlistResolver>(new InfoPlistResolver(tool));
}
