#ifndef pbxbuild_Tool_LinuxArchiveLine_h
#define pbxbuild_Tool_LinuxArchiveLine_h

#include <ext/optional.h>

#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// The librarian's flags with their Linux meaning: what the platform's
/// archive script takes after the archives of the Frameworks phase.
struct LinuxArchiveFlags {
    /// Archive paths (as given), "-l<name>" for an archive lib<name>.a
    /// looked for when the step runs, and the "-L<folder>" folders it is
    /// looked for in (only where a "-l" needs them).
    std::vector<std::string> arguments;
    /// The archive paths alone, as given: inputs of the step.
    std::vector<std::string> archives;
    /// Whole diagnostic lines, "warning: " included, without a newline.
    std::vector<std::string> warnings;
    /// A whole "error: " line when the flags cannot be given a meaning: a
    /// flag lacks its operand.
    ext::optional<std::string> error;
};

/// Gives each word of `flags` (words a project wrote for Apple's libtool
/// making a static library, such as `OTHER_LIBTOOLFLAGS`) its Linux
/// meaning: archives named by path or by "-l" are taken into the static
/// library, as those of the Frameworks phase are; a flag of libtool's alone
/// is left out with a warning naming it and `targetName`, or without one
/// where ar does what it asks already.
LinuxArchiveFlags TranslateArchiveFlags(std::vector<std::string> const &flags, std::string const &targetName);

}
}

#endif
