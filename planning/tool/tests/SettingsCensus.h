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
/// the rest), and whether a reason follows them after a colon.
struct Listed {
    std::vector<std::string> names;
    bool hasReason;
    std::string text;
};

/// The list items of the README section under `heading`, up to the next
/// heading; none when there is no such heading.
std::vector<Listed> ReadmeSection(std::string const &readme, std::string const &heading);

/// Whether `name` is `pattern`, or begins with it less its trailing "*".
bool Matches(std::string const &pattern, std::string const &name);

/// Whether an item of `listed` names `name`.
bool IsListed(std::vector<Listed> const &listed, std::string const &name);

/// The specification catalogue of the developer directory, with the
/// default and linux domains.
pbxspec::Manager::shared_ptr LinuxManager(libutil::Filesystem *filesystem);

/// Each setting of Xcode's table `file` (of ../shared/xcode-settings) with
/// the default it has in the column of that name; false when the table is
/// not beside the checkout.
bool XcodeDefaults(std::string const &file, std::map<std::string, std::string> *defaults);

}

#endif
