#include "SettingsCensus.h"

#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace census {

std::string const DeveloperReadme = "tests/fixtures/developer/README.md";

std::string ReadFile(std::string const &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

std::string ReadDeveloperReadme()
{
    return ReadFile(testsupport::FixturesDir() + "/developer/README.md");
}

std::vector<Listed> ReadmeSection(std::string const &readme, std::string const &heading)
{
    std::vector<Listed> items;
    std::istringstream lines(readme);
    std::string line;
    bool inside = false;
    std::vector<std::string> texts;
    while (std::getline(lines, line)) {
        if (line.compare(0, 1, "#") == 0) {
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

    std::regex name("`([A-Za-z_][A-Za-z0-9_]*\\*?)`");
    for (std::string const &text : texts) {
        Listed item { {}, false, text };
        size_t colon = text.find("`: ");
        item.hasReason = colon != std::string::npos && colon + 3 < text.size();
        /* The names come before the reason, which may name others. */
        auto end = colon != std::string::npos ? text.begin() + static_cast<std::ptrdiff_t>(colon + 1) : text.end();
        for (auto match = std::sregex_iterator(text.begin(), end, name); match != std::sregex_iterator(); ++match) {
            item.names.push_back((*match)[1]);
        }
        items.push_back(item);
    }
    return items;
}

bool Matches(std::string const &pattern, std::string const &name)
{
    if (!pattern.empty() && pattern.back() == '*') {
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return pattern == name;
}

bool IsListed(std::vector<Listed> const &listed, std::string const &name)
{
    return std::any_of(listed.begin(), listed.end(), [&](Listed const &item) {
        return std::any_of(item.names.begin(), item.names.end(), [&](std::string const &pattern) { return Matches(pattern, name); });
    });
}

pbxspec::Manager::shared_ptr LinuxManager(libutil::Filesystem *filesystem)
{
    std::string developer = testsupport::FixturesDir() + "/developer";
    pbxspec::Manager::shared_ptr manager = pbxspec::Manager::Create();
    manager->registerDomains(filesystem, {
        { "default", developer + "/Library/Xcode/Specifications" },
        { "linux", developer + "/Platforms/Linux.platform/Developer/Library/Xcode/Specifications" },
    });
    return manager;
}

std::vector<std::string> Fields(std::string const &line)
{
    std::vector<std::string> fields;
    std::istringstream columns(line);
    std::string field;
    while (std::getline(columns, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

bool XcodeDefaults(std::string const &file, std::map<std::string, std::string> *defaults)
{
    std::ifstream stream(testsupport::FixturesDir() + "/../../../shared/xcode-settings/" + file);
    if (!stream) {
        return false;
    }
    /* The "#" line that names the columns has tabs; the column of the
     * default is the one whose name ends in "default". */
    size_t column = std::string::npos;
    std::string line;
    while (std::getline(stream, line)) {
        if (line.empty()) {
            continue;
        }
        std::vector<std::string> fields = Fields(line);
        if (line[0] == '#') {
            for (size_t n = 0; n < fields.size() && fields.size() > 1; ++n) {
                std::string const &title = fields[n];
                if (title.size() >= 7 && title.compare(title.size() - 7, 7, "default") == 0) {
                    column = n;
                }
            }
            continue;
        }
        if (column == std::string::npos || fields.size() <= column) {
            ADD_FAILURE() << "a line of " << file << " without a default column: " << line;
            continue;
        }
        /* A setting may have a line per value; one of them gives the
         * default. */
        std::string &value = (*defaults)[fields[0]];
        if (value.empty()) {
            value = fields[column];
        }
    }
    return true;
}

}
