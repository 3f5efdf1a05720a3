#include <pbxbuild/Tool/CopyResolver.h>

#include "ToolRun.h"

#include <libutil/FSUtil.h>

#include <cstdio>

using pbxbuild::Tool::CopyResolver;

CopyResolver::
CopyResolver(pbxspec::PBX::Tool::shared_ptr const &tool) :
    _tool(tool)
{
}

void CopyResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs, std::string const &outputDirectory, std::string const &ruleName) const
{
    pbxsetting::Environment settings = environment;
    settings.insertFront(pbxsetting::Level({ pbxsetting::Setting::Create("pbxcp_rule_name", ruleName) }), false);

    /* Folders are joined from settings and phase paths, any of which may
     * be empty or end in a slash: the copy, its log line and the build's
     * outputs name the folder without doubled slashes. */
    std::string directory = libutil::FSUtil::TidyPath(outputDirectory);
    std::string prefix = (directory == "/" ? std::string() : directory) + "/";

    std::vector<std::string> outputs;
    std::vector<std::string> specialArgs;
    for (Input const &input : inputs) {
        outputs.push_back(prefix + libutil::FSUtil::GetBaseName(input.path));
        specialArgs.push_back(input.path);
    }
    specialArgs.push_back(directory);

    PlanToolRun(toolContext, _tool, settings, inputs, outputs, specialArgs, std::string(), false);

    /* A folder is copied as the tree below it, so the copy depends on what
     * the folder holds: its report names every file and folder there, and
     * an edit, a new file or a removed one anywhere below copies it again.
     * A file's copy needs no report, which would only be read to say that
     * its input is not a folder. */
    std::vector<Input> folders;
    for (Input const &input : inputs) {
        if (input.fileType != nullptr && input.fileType->isFolder().value_or(false)) {
            folders.push_back(input);
        }
    }
    toolContext->invocations.back().dependencyInfo = DirectoryDependencies(_tool, folders);
}

std::unique_ptr<CopyResolver> CopyResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains)
{
    pbxspec::PBX::Tool::shared_ptr tool = specManager->tool("com.apple.compilers.pbxcp", specDomains);
    if (tool == nullptr) {
        fprintf(stderr, "warning: could not find copy tool\n");
        return nullptr;
    }
    return std::unique_ptr<CopyResolver>(new CopyResolver(tool));
}
