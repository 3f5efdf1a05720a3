#ifndef pbxbuild_Tool_tests_SettingsCensus_h
#define pbxbuild_Tool_tests_SettingsCensus_h

/*
 * What the settings censuses read: the developer directory's README, whose
 * lists say why a setting is left alone, the developer directory's
 * specifications for Linux, and Xcode's tables of settings beside the
 * checkout.
 */

#include <pbxspec/Manager.h>
#include <libutil/Filesystem.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace census {

extern std::string const DeveloperReadme;

/// The whole contents of the file at `path`; empty when it cannot be read.
std::string ReadFile(std::string const &path);

/// The tab-separated fields of a line of one of Xcode's tables.
std::vector<std::string> Fields(std::string const &line);

/// The developer directory's README.
std::string ReadDeveloperReadme();

/// One list item of a README section: the setting names in backquotes
/// before its reason (a trailing "*" stands for every name beginning with
/// the rest), whether a reason follows them after a colon, and the
/// heading of the part of the section it is in (empty before the first).
struct Listed {
    std::vector<std::string> names;
    bool hasReason;
    std::string text;
    std::string category;
};

/// The list items of the README section under `heading`, up to the next
/// heading of its level or a higher one; none when there is no such
/// heading. A heading of a lower level inside names the category of the
/// items after it.
std::vector<Listed> ReadmeSection(std::string const &readme, std::string const &heading);

/// Whether `name` is `pattern`, or begins with it less its trailing "*".
bool Matches(std::string const &pattern, std::string const &name);

/// Whether an item of `listed` names `name`.
bool IsListed(std::vector<Listed> const &listed, std::string const &name);

/// The specification catalogue of the developer directory, with the
/// default and linux domains.
pbxspec::Manager::shared_ptr LinuxManager(libutil::Filesystem *filesystem);

/// Settings that the compile and link steps read themselves, not through
/// an option of a specification: the flag settings, the search paths, the
/// header maps and the prefix header of a C-family compile.
extern std::set<std::string> const ReadByTheSteps;

/// Whether an option gives the tool arguments of its own.
bool GivesArguments(pbxspec::PBX::PropertyOption const &option);

/// The settings that the Linux compiler and linkers turn into arguments:
/// options that give arguments, and the settings that their conditions,
/// their defaults, their arguments and the tools' programs and command
/// lines name (LD, the linker driver; ENABLE_ADDRESS_SANITIZER, the default
/// of the compile's CLANG_ADDRESS_SANITIZER).
std::set<std::string> MappedSettings(pbxspec::Manager const &manager);

/// Each setting of Xcode's table `file` (of ../shared/xcode-settings) with
/// the default it has in the column of that name; false when the table is
/// not beside the checkout.
bool XcodeDefaults(std::string const &file, std::map<std::string, std::string> *defaults);

}

#endif
