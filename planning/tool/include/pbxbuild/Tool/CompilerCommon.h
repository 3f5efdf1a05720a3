#ifndef pbxbuild_Tool_CompilerCommon_h
#define pbxbuild_Tool_CompilerCommon_h

#include <pbxbuild/Tool/HeadermapInfo.h>
#include <pbxbuild/Tool/SearchPaths.h>
#include <pbxsetting/Environment.h>

#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Arguments every compiler of C-family or Swift sources gets alike.
class CompilerCommon {
public:
    CompilerCommon() = delete;

public:
    /// `prefix` before each of `values`: joined into one argument when
    /// `concatenate` ("-I/a"), else as two ("-I", "/a"). An empty value
    /// adds nothing.
    static void AppendCompoundFlags(
        std::vector<std::string> *arguments,
        std::string const &prefix,
        bool concatenate,
        std::vector<std::string> const &values);

    /// Where headers are searched, in this order: the header maps ("-I" for
    /// system ones, "-iquote" for user ones), the header-symlink folder when
    /// `USE_HEADER_SYMLINKS` is "YES", the built products' include folder,
    /// the user header search paths, the header search paths, and the
    /// derived-files folder of the architecture and the one above it. A
    /// folder setting that is empty adds no flag.
    static void AppendIncludePathFlags(
        std::vector<std::string> *arguments,
        pbxsetting::Environment const &environment,
        SearchPaths const &searchPaths,
        HeadermapInfo const &headermapInfo);
};

}
}

#endif
