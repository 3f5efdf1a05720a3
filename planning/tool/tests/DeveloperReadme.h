/*
 * What the censuses of the Linux settings read: the developer directory's
 * README, whose lists name settings with the reason for each, and the
 * specifications of the Linux platform.
 */

#ifndef __zendrel_tests_DeveloperReadme_h
#define __zendrel_tests_DeveloperReadme_h

#include <pbxspec/Manager.h>
#include <libutil/Filesystem.h>

#include <string>
#include <vector>

namespace census {

extern std::string const DeveloperReadme;

/* The whole of a file; empty when it cannot be read. */
std::string ReadFile(std::string const &path);

/* One list item of a README section: the setting names in backquotes
 * (a trailing "*" stands for every name beginning with the rest), and
 * whether a reason follows them. */
struct Listed {
    std::vector<std::string> names;
    bool hasReason;
    std::string text;
};

/* The list items of the README section under `heading`, up to the next
 * heading. */
std::vector<Listed> ReadmeSection(std::string const &readme, std::string const &heading);

/* Whether a name or pattern of a list item stands for `name`. */
bool Matches(std::string const &pattern, std::string const &name);

bool IsListed(std::vector<Listed> const &listed, std::string const &name);

/* The specifications of the developer directory, with the Linux
 * platform's. */
pbxspec::Manager::shared_ptr LinuxManager(libutil::Filesystem *filesystem);

}

#endif
