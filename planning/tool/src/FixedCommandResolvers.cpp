/*
 * The plain file steps run fixed programs and read neither settings nor
 * their specification, which is looked up only so that a developer folder
 * without it plans no such steps. Arguments keep the paths as given; the
 * recorded inputs and outputs are made absolute.
 *
 * Links and ditto copies differ by system. GNU ln has no "-h"; its "-n"
 * (treat a link to a folder as a file) means the same. Linux has no ditto:
 * its copy there is cp keeping links, modes and times, with "-T" so that a
 * folder merges into an existing destination folder instead of landing
 * inside it, after creating the destination's parents as ditto does. The
 * paths reach the shell as positional parameters, never as script text.
 */

#include <pbxbuild/Tool/DittoResolver.h>
#include <pbxbuild/Tool/MakeDirectoryResolver.h>
#include <pbxbuild/Tool/SymlinkResolver.h>
#include <pbxbuild/Tool/TouchResolver.h>

#include <libutil/FSUtil.h>

#include <cstdio>

using namespace pbxbuild::Tool;
using libutil::FSUtil;

namespace {

pbxspec::PBX::Tool::shared_ptr
FindTool(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains, char const *identifier, char const *warning)
{
    pbxspec::PBX::Tool::shared_ptr tool = specManager->tool(identifier, specDomains);
    if (tool == nullptr) {
        fprintf(stderr, "%s", warning);
    }
    return tool;
}

Invocation
FixedInvocation(Context const *toolContext, char const *program, std::vector<std::string> const &arguments)
{
    Invocation invocation;
    invocation.executable = Invocation::Executable::External(program);
    invocation.arguments = arguments;
    invocation.workingDirectory = toolContext->workingDirectory;
    invocation.priority = toolContext->currentPhaseInvocationPriority;
    return invocation;
}

/* Programs by absolute path: fixed commands run with an empty environment. */
char const LinuxDittoScript[] =
    "d=\"${2%/*}\"; "
    "if [ -n \"$d\" ] && [ \"$d\" != \"$2\" ]; then /bin/mkdir -p -- \"$d\" || exit 1; fi; "
    "exec /bin/cp -RPp -T -- \"$1\" \"$2\"";

}

DittoResolver::
DittoResolver(pbxspec::PBX::Tool::shared_ptr const &tool, CommandPlatform platform) :
    _tool    (tool),
    _platform(platform)
{
}

void DittoResolver::
resolve(Context *toolContext, std::string const &sourcePath, std::string const &destinationPath) const
{
    Invocation invocation = (_platform == CommandPlatform::MacOS)
        ? FixedInvocation(toolContext, "/usr/bin/ditto", { "-rsrc", sourcePath, destinationPath })
        : FixedInvocation(toolContext, "/bin/sh", { "-c", LinuxDittoScript, "ditto", sourcePath, destinationPath });
    invocation.inputs = { FSUtil::ResolveRelativePath(sourcePath, toolContext->workingDirectory) };
    invocation.outputs = { FSUtil::ResolveRelativePath(destinationPath, toolContext->workingDirectory) };
    invocation.logMessage = "Ditto " + destinationPath + " " + sourcePath;
    toolContext->invocations.push_back(invocation);
}

std::unique_ptr<DittoResolver> DittoResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains, CommandPlatform platform)
{
    auto tool = FindTool(specManager, specDomains, "com.apple.tools.ditto", "warning: could not find ditto tool\n");
    return tool != nullptr ? std::unique_ptr<DittoResolver>(new DittoResolver(tool, platform)) : nullptr;
}

SymlinkResolver::
SymlinkResolver(pbxspec::PBX::Tool::shared_ptr const &tool, CommandPlatform platform) :
    _tool    (tool),
    _platform(platform)
{
}

void SymlinkResolver::
resolve(Context *toolContext, std::string const &workingDirectory, std::string const &symlinkPath, std::string const &symlinkTarget, bool productStructure) const
{
    char const *flags = (_platform == CommandPlatform::MacOS) ? "-sfh" : "-sfn";
    Invocation invocation = FixedInvocation(toolContext, "/bin/ln", { flags, symlinkTarget, symlinkPath });
    invocation.workingDirectory = workingDirectory;
    invocation.phonyInputs = { FSUtil::ResolveRelativePath(symlinkTarget, workingDirectory) };
    invocation.outputs = { FSUtil::ResolveRelativePath(symlinkPath, workingDirectory) };
    invocation.logMessage = "SymLink " + symlinkTarget + " " + symlinkPath;
    invocation.createsProductStructure = productStructure;
    toolContext->invocations.push_back(invocation);
}

std::unique_ptr<SymlinkResolver> SymlinkResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains, CommandPlatform platform)
{
    auto tool = FindTool(specManager, specDomains, "com.apple.tools.symlink", "warning: could not find symlink tool\n");
    return tool != nullptr ? std::unique_ptr<SymlinkResolver>(new SymlinkResolver(tool, platform)) : nullptr;
}

MakeDirectoryResolver::
MakeDirectoryResolver(pbxspec::PBX::Tool::shared_ptr const &tool) :
    _tool(tool)
{
}

void MakeDirectoryResolver::
resolve(Context *toolContext, std::string const &directory, bool productStructure) const
{
    Invocation invocation = FixedInvocation(toolContext, "/bin/mkdir", { "-p", directory });
    invocation.outputs = { FSUtil::ResolveRelativePath(directory, toolContext->workingDirectory) };
    invocation.logMessage = "MkDir " + directory;
    invocation.outputWrite = Invocation::OutputWrite::FolderOnly;
    invocation.createsProductStructure = productStructure;
    toolContext->invocations.push_back(invocation);
}

std::unique_ptr<MakeDirectoryResolver> MakeDirectoryResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains)
{
    auto tool = FindTool(specManager, specDomains, "com.apple.tools.mkdir", "warning: could not find mkdir tool\n");
    return tool != nullptr ? std::unique_ptr<MakeDirectoryResolver>(new MakeDirectoryResolver(tool)) : nullptr;
}

TouchResolver::
TouchResolver(pbxspec::PBX::Tool::shared_ptr const &tool) :
    _tool(tool)
{
}

void TouchResolver::
resolve(Context *toolContext, std::string const &path, std::vector<std::string> const &dependencies) const
{
    Invocation invocation = FixedInvocation(toolContext, "/usr/bin/touch", { "-c", path });
    invocation.outputs = { FSUtil::ResolveRelativePath(path, toolContext->workingDirectory) };
    for (std::string const &dependency : dependencies) {
        invocation.inputDependencies.push_back(FSUtil::ResolveRelativePath(dependency, toolContext->workingDirectory));
    }
    invocation.logMessage = "Touch " + path;
    invocation.outputWrite = Invocation::OutputWrite::InPlace;
    toolContext->invocations.push_back(invocation);
}

std::unique_ptr<TouchResolver> TouchResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains)
{
    auto tool = FindTool(specManager, specDomains, "com.apple.tools.touch", "warning: could not find touch tool\n");
    return tool != nullptr ? std::unique_ptr<TouchResolver>(new TouchResolver(tool)) : nullptr;
}
