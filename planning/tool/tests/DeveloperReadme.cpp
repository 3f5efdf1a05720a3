/*
 * Turns the README's bulleted lists into names and patterns that a setting can be looked up in,
 * and builds the specification manager that the Linux checks query. ReadmeSection cuts the text
 * under one heading into items, and IsListed then tries a setting against the names of those items
 * through Matches. LinuxManager stands apart from that path: it registers the default and linux
 * domains from the fixtures' developer folder.
 */
#include "DeveloperReadme.h"

#include <testsupport/Paths.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

std::string const census::DeveloperReadme = "tests/fixtures/developer/README.md";

std::string census::
ReadFile(std::string const &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

std::vector<census::Listed> census::
ReadmeSection(std::string const &readme, std::string const &heading)
{
    std::vector<Listed> items;
    std::istringstream lines(readme);
    std::string line;
    bool inside = false;
    std::vector<std::string> texts;
    while (std::getline(lines, line)) {
        if (line.compare(0, 1, "#") == 0) {
            // The whole line must equal the heading, its "#" marks included, and a deeper heading
            // ends the section too.
            inside = (line == heading);
            continue;
        }
        if (!inside) {
            continue;
        }
        if (line.compare(0, 2, "- ") == 0) {
            texts.push_back(line.substr(2));
        } else if (line.compare(0, 2, "  ") == 0 && !texts.empty()) {
            texts.back() += " " + line.substr(2);
        }
    }

    // The whole item is searched, so a name backquoted within the reason counts as listed too.
    std::regex name("`([A-Za-z_][A-Za-z0-9_]*\\*?)`");
    for (std::string const &text : texts) {
        Listed item { {}, false, text };
        for (auto match = std::sregex_iterator(text.begin(), text.end(), name); match != std::sregex_iterator(); ++match) {
            item.names.push_back((*match)[1]);
        }
        size_t colon = text.find("`: ");
        // The reason has to follow a closing backquote, a colon and a blank: "`A`: unused" has
        // one, while "`A`: " ends with those 3 characters and has none.
        item.hasReason = colon != std::string::npos && colon + 3 < text.size();
        items.push_back(item);
    }
    return items;
}

bool census::
Matches(std::string const &pattern, std::string const &name)
{
    if (!pattern.empty() && pattern.back() == '*') {
        // For "LD_*" the first 3 characters are compared, so LD_MAP matches and the shorter LD
        // does not.
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return pattern == name;
}

bool census::
IsListed(std::vector<Listed> const &listed, std::string const &name)
{
    return std::any_of(listed.begin(), listed.end(), [&](Listed const &item) {
        return std::any_of(item.names.begin(), item.names.end(), [&](std::string const &pattern) { return Matches(pattern, name); });
    });
}

pbxspec::Manager::shared_ptr census::
LinuxManager(libutil::Filesystem *filesystem)
{
    std::string developer = testsupport::FixturesDir() + "/developer";
    pbxspec::Manager::shared_ptr manager = pbxspec::Manager::Create();
    manager->registerDomains(filesystem, {
        { "default", developer + "/Library/Xcode/Specifications" },
        { "linux", developer + "/Platforms/Linux.platform/Developer/Library/Xcode/Specifications" },
    });
    return manager;
}
