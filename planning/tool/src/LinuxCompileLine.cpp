#include <pbxbuild/Tool/LinuxCompileLine.h>

#include "FlagPattern.h"

#include <algorithm>

using pbxbuild::Tool::LinuxCompileFacts;
using pbxbuild::Tool::LinuxCompileFlags;
using pbxbuild::Tool::FlagRow;

namespace {

/*
 * What the words of a project's compiler flags that only the compiler
 * driver of a Mac knows mean on Linux. clang on Linux would refuse some of
 * them, take others without a word and compile for another system, or
 * look for a C++ library the platform does not have. Each either takes its
 * Linux meaning or is left out with a warning naming it and the target;
 * the developer directory's README lists the same rows.
 */
enum class Meaning {
    /* No Linux meaning: left out with a warning saying why. */
    LeftOut,
    /* -stdlib=LIBRARY: the C++ library of the platform, libstdc++, is
     * used whichever is named, as with CLANG_CXX_LIBRARY. */
    PlatformLibrary,
    /* -isysroot PATH, --sysroot PATH: an SDK folder stands for the host's
     * own headers; another folder stays the root it names. */
    SystemRoot,
    /* -Xarch_ARCH WORD: WORD for the compiles of ARCH alone. */
    ArchitectureOnly,
};

FlagRow<Meaning> const FlagTable[] = {
    { "-stdlib=*", 0, Meaning::PlatformLibrary, "" },
    { "-m*-version-min=*", 0, Meaning::LeftOut, "the oldest version of an Apple system to run on" },
    { "-arch", 1, Meaning::LeftOut, "the platform builds for the machine's own architecture alone" },
    { "-isysroot", 1, Meaning::SystemRoot, "" },
    { "--sysroot", 1, Meaning::SystemRoot, "" },
    { "--sysroot=?*", 0, Meaning::SystemRoot, "" },
    { "-isysroot?*", 0, Meaning::SystemRoot, "" },
    { "-Xarch_?*", 1, Meaning::ArchitectureOnly, "" },
};

/* Whether a folder is an SDK: a Mac's (MacOSX.sdk, iPhoneOS14.2.sdk) or
 * the platform's own, which stands for the host's headers. */
bool
IsSDK(std::string path)
{
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    static std::string const extension = ".sdk";
    return path.size() > extension.size() && path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

std::string
Joined(std::vector<std::string> const &words)
{
    std::string text;
    for (std::string const &word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

}

LinuxCompileFlags pbxbuild::Tool::
TranslateCompileFlags(std::vector<std::string> const &flags, LinuxCompileFacts const &facts)
{
    LinuxCompileFlags result;
    auto warn = [&](std::string const &what, std::string const &why) {
        std::string warning = "warning: " + what + " is left out of the compiles of target '" + facts.targetName + "': " + why;
        if (std::find(result.warnings.begin(), result.warnings.end(), warning) == result.warnings.end()) {
            result.warnings.push_back(warning);
        }
    };

    for (size_t n = 0; n < flags.size(); ++n) {
        std::string const &word = flags[n];
        FlagRow<Meaning> const *row = pbxbuild::Tool::FindFlag(FlagTable, word);
        if (row == nullptr) {
            result.arguments.push_back(word);
            continue;
        }
        if (n + row->operands >= flags.size()) {
            result.error = "error: argument to '" + word + "' is missing at the end of the compiler flags of target '" + facts.targetName + "'";
            return result;
        }
        std::vector<std::string> whole(flags.begin() + static_cast<std::ptrdiff_t>(n), flags.begin() + static_cast<std::ptrdiff_t>(n + row->operands + 1));
        n += row->operands;

        switch (row->meaning) {
            case Meaning::LeftOut:
                warn(Joined(whole), row->why);
                break;
            case Meaning::PlatformLibrary:
                break;
            case Meaning::SystemRoot: {
                /* The path is the operand, or what follows the flag's
                 * own text in one word ("--sysroot=PATH"). */
                std::string path = row->operands == 1 ? whole[1] : word.substr(std::string(row->flag).find_first_of("*?"));
                if (IsSDK(path)) {
                    warn(Joined(whole), "an SDK's headers; the host's own are used");
                } else {
                    result.arguments.insert(result.arguments.end(), whole.begin(), whole.end());
                }
                break;
            }
            case Meaning::ArchitectureOnly: {
                std::string arch = word.substr(7);
                if (arch != facts.arch) {
                    warn(Joined(whole), "for the architecture " + arch + ", which the platform does not build (it builds " + facts.arch + ")");
                    break;
                }
                /* The word alone, with its own Linux meaning. */
                LinuxCompileFlags inner = TranslateCompileFlags({ whole[1] }, facts);
                if (inner.error) {
                    result.error = inner.error;
                    return result;
                }
                result.arguments.insert(result.arguments.end(), inner.arguments.begin(), inner.arguments.end());
                for (std::string const &warning : inner.warnings) {
                    if (std::find(result.warnings.begin(), result.warnings.end(), warning) == result.warnings.end()) {
                        result.warnings.push_back(warning);
                    }
                }
                break;
            }
        }
    }
    return result;
}
