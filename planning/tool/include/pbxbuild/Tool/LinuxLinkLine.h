#ifndef pbxbuild_Tool_LinuxLinkLine_h
#define pbxbuild_Tool_LinuxLinkLine_h

#include <ext/optional.h>

#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// What the Linux meaning of a link line written for Apple's linker
/// depends on, besides the line itself.
struct LinuxLinkFacts {
    /// Named by every warning.
    std::string targetName;
    /// The kind of object the link makes (`CLANG_MACH_O_TYPE`, by
    /// default `MACH_O_TYPE`): dynamic libraries and bundles refuse
    /// undefined symbols.
    std::string machOType;
    /// The suffix of a soname made of an install name (".so").
    std::string executableSuffix;
    /// A sanitizer is on: its runtime comes from the program, so a
    /// library's references to it stay undefined.
    bool sanitizer = false;
    /// `BUNDLE_LOADER` is set: a bundle's undefined symbols are the
    /// program's that loads it.
    bool bundleLoader = false;
    /// Where a link map goes when `LD_MAP_FILE_PATH` is empty.
    std::string defaultMapPath;
    /// The frameworks the build itself makes (by name, "Kit" for
    /// Kit.framework): they keep "-framework".
    std::vector<std::string> builtFrameworks;
    /// The one architecture of the link (`CURRENT_ARCH`): "-arch" and
    /// "-Xarch_" words for it mean what the link does already.
    std::string architecture;
    /// The folder relative paths of the line start from, so that one
    /// archive named two ways is known as one.
    std::string workingDirectory;
    /// The project's own words of the line (its linker flags), read alone
    /// first: a flag whose operands would run past their end takes none of
    /// the words the platform puts after them, and fails the link.
    std::vector<std::string> projectWords;
};

/// A link line with its Linux meaning.
struct LinuxLinkLine {
    std::vector<std::string> arguments;
    /// Whole diagnostic lines, "warning: " included, without a newline.
    std::vector<std::string> warnings;
    /// The symbol lists the link reads (as given): inputs of the link.
    std::vector<std::string> symbolLists;
    /// The archives the flags name by path (as given): inputs of the link.
    std::vector<std::string> archives;
    /// A whole "error: " line, without a newline, when the line cannot be
    /// linked (a flag missing its operand); there is no link then.
    ext::optional<std::string> error;
};

/// Gives each Mach-O linker flag of `arguments` (whether a word of the
/// compiler driver, "-Wl," or "-Xlinker") and each Mac SDK library name its
/// Linux meaning, or leaves it out with a warning; adds what the link of a
/// dynamic library needs so that undefined symbols fail it. Every library
/// named outside the "-Wl,--start-group" group joins it. The symbol lists
/// come out as "-exported_symbols_list FILE" and "-unexported_symbols_list
/// FILE", and the ThinLTO cache as "-cache_path_lto FOLDER", for the
/// platform's link script. Each archive goes in once: whole
/// where any flag keeps it whole. A flag whose operands would run past the
/// end of the project's words (read alone first) or of the line gives
/// `error` instead.
LinuxLinkLine TranslateLinkLine(std::vector<std::string> const &arguments, LinuxLinkFacts const &facts);

/// The library that "-l<name>" of a Mac stands for on Linux: "z" for
/// "z.1.2.11", "stdc++" for "c++"; empty for a part of the C library,
/// which every link has already; `name` itself otherwise.
std::string LinuxLibraryName(std::string const &name);

/// For the file name of a library of a Mac SDK (a ".tbd" or ".dylib"
/// file), the Linux library it stands for (as `LinuxLibraryName`, empty
/// when the C library has it); nothing for any other file.
ext::optional<std::string> LinuxSDKLibrary(std::string const &path);

}
}

#endif
