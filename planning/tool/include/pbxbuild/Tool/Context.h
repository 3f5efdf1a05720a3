#ifndef pbxbuild_Tool_Context_h
#define pbxbuild_Tool_Context_h

#include <pbxbuild/Tool/AuxiliaryFile.h>
#include <pbxbuild/Tool/CompilationInfo.h>
#include <pbxbuild/Tool/HeadermapInfo.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxbuild/Tool/ModuleMapInfo.h>
#include <pbxbuild/Tool/SearchPaths.h>
#include <pbxbuild/Tool/SwiftModuleInfo.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace xcsdk { namespace SDK { class Target; class Toolchain; } }

namespace pbxbuild {
namespace Tool {

/// What the planning of one target gathers: the shared facts resolvers pass
/// on to one another, and the invocations and auxiliary files they plan.
class Context {
public:
    std::shared_ptr<xcsdk::SDK::Target> sdk;
    std::vector<std::shared_ptr<xcsdk::SDK::Toolchain>> toolchains;
    /// Where the target's commands run; relative paths resolve against it.
    std::string workingDirectory;
    SearchPaths searchPaths;
    HeadermapInfo headermapInfo;
    ModuleMapInfo moduleMapInfo;
    CompilationInfo compilationInfo;
    std::vector<SwiftModuleInfo> swiftModuleInfo;
    /// Partial Info.plist files that the Info.plist step merges.
    std::vector<std::string> additionalInfoPlistContents;
    std::vector<Invocation> invocations;
    /// Compiles filed again under their (variant, architecture).
    std::map<std::pair<std::string, std::string>, std::vector<Invocation>> variantArchitectureInvocations;
    std::vector<AuxiliaryFile> auxiliaryFiles;
    /// The priority every invocation planned now gets.
    int currentPhaseInvocationPriority;

public:
    Context(
        std::shared_ptr<xcsdk::SDK::Target> const &sdk,
        std::vector<std::shared_ptr<xcsdk::SDK::Toolchain>> const &toolchains,
        std::string const &workingDirectory,
        SearchPaths const &searchPaths);
};

}
}

#endif
