/*
 * Plans the run of the tool that copies the Swift standard libraries into a built product. Create
 * looks up the tool's specification and resolve turns it into one invocation, which it appends to
 * the tool context. The folders to scan reach the tool as a setting, so they have to be in place
 * before the options and the template are expanded.
 */
#include <pbxbuild/Tool/SwiftStandardLibraryResolver.h>

#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>
#include <pbxsetting/Type.h>

#include <cstdio>

using pbxbuild::Tool::Invocation;
using pbxbuild::Tool::SwiftStandardLibraryResolver;

SwiftStandardLibraryResolver::
SwiftStandardLibraryResolver(pbxspec::PBX::Tool::shared_ptr const &tool) :
    _tool(tool)
{
}

void SwiftStandardLibraryResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, Input const &executable, std::vector<std::string> const &folders) const
{
    std::string const &workingDirectory = toolContext->workingDirectory;

    pbxsetting::Environment settings = environment;
    // Put in front, the level wins over a value of the same name further back. It goes into a
    // copy, so the caller's environment does not change.
    settings.insertFront(pbxsetting::Level({ pbxsetting::Setting::Create("SWIFT_STDLIB_TOOL_FOLDERS_TO_SCAN", pbxsetting::Type::FormatList(folders)) }), false);

    // A build folder of /b and a product name of App.app give /b/App.app.
    std::string productPath = settings.resolve("TARGET_BUILD_DIR") + "/" + settings.resolve("FULL_PRODUCT_NAME");

    Environment toolEnvironment = Environment::Create(_tool, settings, workingDirectory, { executable }, { productPath });
    OptionsResult options = OptionsResult::Create(toolEnvironment, workingDirectory, nullptr);
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(toolEnvironment, options, std::string(), { });

    /* The product is only the tool's output for its templates: the copy
     * writes into it but does not make it. */
    Invocation invocation;
    invocation.executable = Invocation::Executable::Determine(expansions.executable());
    invocation.arguments = expansions.arguments();
    invocation.environment = options.environment();
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = toolEnvironment.inputs(workingDirectory);
    invocation.logMessage = expansions.logMessage();
    invocation.priority = toolContext->currentPhaseInvocationPriority;
    toolContext->invocations.push_back(std::move(invocation));
}

// A missing specification prints a warning and gives null, so the result must be tested before
// resolve is called on it.
std::unique_ptr<SwiftStandardLibraryResolver> SwiftStandardLibraryResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains)
{
    pbxspec::PBX::Tool::shared_ptr tool = specManager->tool("com.apple.build-tools.swift-stdlib-tool", specDomains);
    if (tool == nullptr) {
        fprintf(stderr, "warning: could not find swift standard library tool\n");
        return nullptr;
    }
    return std::unique_ptr<SwiftStandardLibraryResolver>(new SwiftStandardLibraryResolver(tool));
}
