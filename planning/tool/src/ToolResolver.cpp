/*
 * Plans runs of a tool straight from its specification. Create looks the tool up and wraps it in a
 * resolver, and each resolve hands it to PlanToolRun, which appends the planned run to the
 * context. One form passes no outputs and asks for directory dependencies; the other passes its
 * outputs and asks for none.
 */
#include <pbxbuild/Tool/ToolResolver.h>

#include "ToolRun.h"

#include <cstdio>

using pbxbuild::Tool::ToolResolver;

ToolResolver::
ToolResolver(pbxspec::PBX::Tool::shared_ptr const &tool) :
    _tool(tool)
{
}

void ToolResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs, std::string const &outputDirectory, std::string const &logMessage) const
{
    PlanToolRun(toolContext, _tool, environment, inputs, { }, { }, logMessage, true);
}

void ToolResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs, std::vector<std::string> const &outputs, std::string const &logMessage) const
{
    PlanToolRun(toolContext, _tool, environment, inputs, outputs, { }, logMessage, false);
}

std::unique_ptr<ToolResolver> ToolResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains, std::string const &identifier)
{
    pbxspec::PBX::Tool::shared_ptr tool = specManager->tool(identifier, specDomains);
    if (tool == nullptr) {
        // The first kind that knows the identifier wins, so compilers and linkers are looked up
        // only after plain tools.
        tool = specManager->compiler(identifier, specDomains);
    }
    if (tool == nullptr) {
        tool = specManager->linker(identifier, specDomains);
    }
    if (tool == nullptr) {
        // An unknown tool is only a warning here; the null result leaves the decision to the
        // caller.
        fprintf(stderr, "warning: could not find tool %s\n", identifier.c_str());
        return nullptr;
    }
    return std::unique_ptr<ToolResolver>(new ToolResolver(tool));
}
