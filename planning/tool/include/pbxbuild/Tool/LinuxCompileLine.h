#ifndef pbxbuild_Tool_LinuxCompileLine_h
#define pbxbuild_Tool_LinuxCompileLine_h

#include <ext/optional.h>

#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// What the Linux meaning of a project's compiler flags depends on,
/// besides the flags themselves.
struct LinuxCompileFacts {
    /// Named by every warning and error.
    std::string targetName;
    /// The architecture the compile is for (`CURRENT_ARCH`).
    std::string arch;
};

/// A project's compiler flags with their Linux meaning.
struct LinuxCompileFlags {
    std::vector<std::string> arguments;
    /// Whole diagnostic lines, "warning: " included, without a newline.
    std::vector<std::string> warnings;
    /// A whole "error: " line when the flags cannot be given a meaning: a
    /// flag lacks its operand.
    ext::optional<std::string> error;
};

/// Gives each word of `flags` (words a project wrote for the compiler
/// driver, in the order they reach it) that only means something to the
/// compiler driver of a Mac its Linux meaning, or leaves it out with a
/// warning: "-stdlib=", "-m<system>-version-min=", "-arch", "-isysroot" or
/// "--sysroot" naming an SDK, "-Xarch_<arch>". Other words stay as they
/// are. A flag whose operand would be a word after `flags` is an error.
LinuxCompileFlags TranslateCompileFlags(std::vector<std::string> const &flags, LinuxCompileFacts const &facts);

}
}

#endif
