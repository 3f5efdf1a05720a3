#ifndef pbxbuild_Tool_CompilerArguments_h
#define pbxbuild_Tool_CompilerArguments_h

#include <pbxbuild/Tool/HeadermapInfo.h>
#include <pbxbuild/Tool/SearchPaths.h>

#include <functional>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// `CompilerCommon::AppendIncludePathFlags` with settings looked up through
/// `resolve`.
void AppendIncludePathFlags(
    std::vector<std::string> *arguments,
    std::function<std::string(std::string const &)> const &resolve,
    SearchPaths const &searchPaths,
    HeadermapInfo const &headermapInfo);

}
}

#endif
