/*
 * Constructors of the plain records that planning passes around; they store what they are given
 * and do no work of their own.
 */
#include <pbxbuild/Tool/CompilationInfo.h>
#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/HeadermapInfo.h>
#include <pbxbuild/Tool/ModuleMapInfo.h>
#include <pbxbuild/Tool/SwiftModuleInfo.h>

using namespace pbxbuild::Tool;

HeadermapInfo::
HeadermapInfo()
{
}

ModuleMapInfo::Entry::
Entry(AuxiliaryFile::Chunk const &contents, std::string const &intermediatePath, std::string const &finalPath) :
    contents        (contents),
    intermediatePath(intermediatePath),
    finalPath       (finalPath)
{
}

ModuleMapInfo::
ModuleMapInfo()
{
}

CompilationInfo::
CompilationInfo()
{
}

SwiftModuleInfo::
SwiftModuleInfo(
    std::string const &architecture,
    std::string const &moduleName,
    std::string const &modulePath,
    std::string const &docPath,
    std::string const &headerPath,
    bool installHeader) :
    architecture (architecture),
    moduleName   (moduleName),
    modulePath   (modulePath),
    docPath      (docPath),
    headerPath   (headerPath),
    installHeader(installHeader)
{
}

// The priority starts at 0 and is copied into each invocation as ScriptResolver adds it, so a
// change affects later invocations only. The invocation and auxiliary file lists are not arguments
// here; the resolvers append to them while they plan.
Context::
Context(
    std::shared_ptr<xcsdk::SDK::Target> const &sdk,
    std::vector<std::shared_ptr<xcsdk::SDK::Toolchain>> const &toolchains,
    std::string const &workingDirectory,
    SearchPaths const &searchPaths) :
    sdk                           (sdk),
    toolchains                    (toolchains),
    workingDirectory              (workingDirectory),
    searchPaths                   (searchPaths),
    currentPhaseInvocationPriority(0)
{
}
