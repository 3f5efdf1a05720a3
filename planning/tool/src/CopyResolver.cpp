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
     * Xcode types a path by its name when it is not there yet, so a folder
     * the build makes ("man") may be typed as a file: such an input's
     * report follows it when it turns out a folder, and names nothing,
     * without a word, when it is a file. */
    std::vector<Invocation::DependencyInfo> reports = DirectoryDependencies(_tool, inputs);
    for (size_t n = 0; n < reports.size(); ++n) {
        pbxspec::PBX::FileType::shared_ptr const &type = inputs[n].fileType;
        reports[n].mayBeFile = type == nullptr || !type->isFolder().value_or(false);
    }
    toolContext->invocations.back().dependencyInfo = std::move(reports);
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
