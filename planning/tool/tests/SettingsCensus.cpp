/*
 * Gathers what a census of build settings compares: the names a README lists with their reasons,
 * the settings that the Linux tools' specifications turn into arguments, and the defaults in
 * Xcode's tables. README text goes through ReadmeSection into items that IsListed then searches by
 * name or by prefix. MappedSettings works on a manager from LinuxManager and collects setting
 * names from options and from the references in their texts. Problems with the tools or with table
 * lines are recorded as test failures, so these functions belong inside a running test.
 */
#include "SettingsCensus.h"

#include <testsupport/Paths.h>

#include <pbxspec/PBX/Compiler.h>
#include <pbxspec/PBX/Linker.h>
#include <plist/Array.h>
#include <plist/Dictionary.h>
#include <plist/Scalars.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace census {

namespace {

/* Calls `named` with each string of the arguments of an option, an array
 * or a dictionary of arrays. */
template<typename Named>
void NamedInWords(plist::Object const *words, Named const &named)
{
    // The null check lets the dictionary branch pass on the result of a cast without looking at
    // it: a value that is no array is skipped, as is an element that is no string.
    auto strings = [&](plist::Array const *array) {
        for (size_t n = 0; array != nullptr && n < array->count(); ++n) {
            if (auto string = array->value<plist::String>(n)) {
                named(std::string(string->value()));
            }
        }
    };
    if (auto array = plist::CastTo<plist::Array>(words)) {
        strings(array);
    } else if (auto dictionary = plist::CastTo<plist::Dictionary>(words)) {
        for (size_t n = 0; n < dictionary->count(); ++n) {
            strings(plist::CastTo<plist::Array>(dictionary->value(n)));
        }
    }
}

}

// ReadDeveloperReadme builds its own path from the fixtures folder and does not use this constant,
// so a move of the README touches both.
std::string const DeveloperReadme = "tests/fixtures/developer/README.md";

std::string ReadFile(std::string const &path)
{
    // A file that cannot be opened raises no error here, so a caller that needs the file has to
    // check for empty contents.
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

std::string ReadDeveloperReadme()
{
    return ReadFile(testsupport::FixturesDir() + "/developer/README.md");
}

// Works in two passes: the first joins the lines of each list item into one text and notes its
// category, the second takes names and reason out of the joined text. Names or reasons that wrap
// onto the next line are therefore found too.
std::vector<Listed> ReadmeSection(std::string const &readme, std::string const &heading)
{
    std::vector<Listed> items;
    std::istringstream lines(readme);
    std::string line;
    // The position of the first character that is not "#" is the heading's depth: 2 for "##
    // Settings".
    size_t level = heading.find_first_not_of('#');
    bool inside = false;
    std::string category;
    std::vector<std::pair<std::string, std::string>> texts;
    while (std::getline(lines, line)) {
        if (line.compare(0, 1, "#") == 0) {
            size_t depth = line.find_first_not_of('#');
            // A deeper heading inside the section names a category: "### Linker" has depth 3, and
            // the text from position 4 is "Linker".
            if (inside && depth > level) {
                category = line.substr(std::min(line.size(), depth + 1));
            } else {
                // Any other heading closes the section unless the whole line equals the one
                // sought, so a trailing space would keep it from matching. Outside the section,
                // headings of every depth take this path.
                inside = (line == heading);
                category.clear();
            }
            continue;
        }
        if (!inside) {
            continue;
        }
        if (line.compare(0, 2, "- ") == 0) {
            texts.emplace_back(line.substr(2), category);
        } else if (line.compare(0, 2, "  ") == 0 && !texts.empty()) {
            // A continuation is indented by two spaces and joined with one. An item that breaks
            // right after "`:" thus still holds "`: " for the search below.
            texts.back().first += " " + line.substr(2);
        }
    }

    // The whole text between the backquotes has to be a name with an optional star, so `-Onone` or
    // `NAME=1` gives none.
    std::regex name("`([A-Za-z_][A-Za-z0-9_]*\\*?)`");
    for (auto const &entry : texts) {
        std::string const &text = entry.first;
        Listed item { {}, false, text, entry.second };
        size_t colon = text.find("`: ");
        // At least one character has to follow the colon and its space. For "`A`: x" the match is
        // at 2 and 2 + 3 = 5 is less than the size 6; for "`A`: " the size is 5 and there is no
        // reason.
        item.hasReason = colon != std::string::npos && colon + 3 < text.size();
        /* The names come before the reason, which may name others. */
        auto end = colon != std::string::npos ? text.begin() + static_cast<std::ptrdiff_t>(colon + 1) : text.end();
        // The range ends one past the closing backquote of the last name, because the expression
        // needs that backquote to match. The iterator refers to both the text and the expression,
        // so they must outlive the loop.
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
        // Compares as many characters as stand before the star. "GCC_*" does not match "GCC",
        // which is shorter than the prefix, and a lone "*" matches every name.
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return pattern == name;
}

bool IsListed(std::vector<Listed> const &listed, std::string const &name)
{
    // An item counts whether or not it has a reason; a caller that demands one looks at hasReason
    // itself.
    return std::any_of(listed.begin(), listed.end(), [&](Listed const &item) {
        return std::any_of(item.names.begin(), item.names.end(), [&](std::string const &pattern) { return Matches(pattern, name); });
    });
}

pbxspec::Manager::shared_ptr LinuxManager(libutil::Filesystem *filesystem)
{
    std::string developer = testsupport::FixturesDir() + "/developer";
    pbxspec::Manager::shared_ptr manager = pbxspec::Manager::Create();
    // MappedSettings looks its tools up in the domain "linux", so the name registered here and the
    // one used there must stay the same.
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
    // Two tabs in a row give an empty field, but a tab at the very end gives none: "a\t\tb" has
    // three fields, "a\t" has one.
    while (std::getline(columns, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

bool XcodeDefaults(std::string const &file, std::map<std::string, std::string> *defaults)
{
    std::ifstream stream(testsupport::FixturesDir() + "/../../../shared/xcode-settings/" + file);
    // A missing table is no failure by itself: the map stays untouched and the caller decides what
    // to do.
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
            // A "#" line without tabs is an ordinary remark and leaves the column alone. For "#
            // name\ttype\tXcode default" the column becomes 2; if several titles end in "default",
            // the last one counts.
            for (size_t n = 0; n < fields.size() && fields.size() > 1; ++n) {
                std::string const &title = fields[n];
                if (title.size() >= 7 && title.compare(title.size() - 7, 7, "default") == 0) {
                    column = n;
                }
            }
            continue;
        }
        // Catches a line that comes before the line of titles as well as one with too few fields.
        // The failure is recorded and reading goes on, so one run reports every such line.
        if (column == std::string::npos || fields.size() <= column) {
            ADD_FAILURE() << "a line of " << file << " without a default column: " << line;
            continue;
        }
        /* A setting may have a line per value; one of them gives the
         * default. */
        std::string &value = (*defaults)[fields[0]];
        // The first default that is not empty stays. The lookup above already made the entry, so a
        // setting without any default is still in the map, with an empty value.
        if (value.empty()) {
            value = fields[column];
        }
    }
    return true;
}

// MappedSettings does not add these names, so a census has to consult this set as well as that
// result.
std::set<std::string> const ReadByTheSteps = {
    "WARNING_CFLAGS",
    "OPTIMIZATION_CFLAGS",
    "OTHER_CFLAGS",
    "OTHER_CPLUSPLUSFLAGS",
    "GCC_OTHER_CFLAGS_NOT_USED_IN_PRECOMPS",
    "GCC_PREPROCESSOR_DEFINITIONS_NOT_USED_IN_PRECOMPS",
    "GCC_PREFIX_HEADER",
    "GCC_PRECOMPILE_PREFIX_HEADER",
    "HEADER_SEARCH_PATHS",
    "USER_HEADER_SEARCH_PATHS",
    "ALWAYS_SEARCH_USER_PATHS",
    "USE_HEADERMAP",
    "USE_HEADER_SYMLINKS",
    "CPP_HEADER_SYMLINKS_DIR",
    "CPP_HEADERMAP_FILE",
    "CPP_HEADERMAP_FILE_FOR_GENERATED_FILES",
    "CPP_HEADERMAP_FILE_FOR_OWN_TARGET_HEADERS",
    "CPP_HEADERMAP_FILE_FOR_ALL_TARGET_HEADERS",
    "CPP_HEADERMAP_FILE_FOR_ALL_NON_FRAMEWORK_TARGET_HEADERS",
    "CPP_HEADERMAP_FILE_FOR_PROJECT_FILES",
    "GCC_INPUT_FILETYPE",
    "GCC_PFE_FILE_C_DIALECTS",
    /* The programs that run. */
    "CC",
    "CPLUSPLUS",
    "LDPLUSPLUS",
    "PER_ARCH_LD",
    "PER_ARCH_LDPLUSPLUS",
    "C_COMPILER_LAUNCHER",
};

bool GivesArguments(pbxspec::PBX::PropertyOption const &option)
{
    if (option.commandLineFlag() || option.commandLineFlagIfFalse() || option.commandLinePrefixFlag() || option.commandLineArgs() != nullptr
        || option.additionalLinkerArgs() != nullptr) {
        return true;
    }
    // An option may carry its flags on its possible values instead of on itself; one value with a
    // flag or arguments is enough.
    if (auto values = plist::CastTo<plist::Array>(option.values())) {
        for (size_t n = 0; n < values->count(); ++n) {
            auto value = values->value<plist::Dictionary>(n);
            if (value != nullptr && (value->value("CommandLineFlag") != nullptr || value->value("CommandLineArgs") != nullptr)) {
                return true;
            }
        }
    }
    return false;
}

std::set<std::string> MappedSettings(pbxspec::Manager const &manager)
{
    std::vector<pbxspec::PBX::Tool::shared_ptr> tools = {
        manager.compiler("com.apple.compilers.llvm.clang.1_0.compiler", { "linux" }),
        manager.linker("com.apple.pbx.linkers.ld", { "linux" }),
        manager.linker("com.apple.pbx.linkers.libtool", { "linux" }),
    };
    std::set<std::string> mapped;
    // Matches a plain reference such as $(LD). One with an operator, $(LD:quote), does not match,
    // and of a nested $(A_$(B)) the inner name B is taken.
    std::regex reference("\\$\\(([A-Za-z_][A-Za-z0-9_]*)\\)");
    auto named = [&](std::string const &text) {
        for (auto match = std::sregex_iterator(text.begin(), text.end(), reference); match != std::sregex_iterator(); ++match) {
            mapped.insert((*match)[1]);
        }
    };
    for (auto const &tool : tools) {
        // The failure does not end the function, so the settings of the remaining tools are still
        // collected.
        EXPECT_NE(nullptr, tool);
        if (tool == nullptr) {
            continue;
        }
        for (auto const &value : { tool->execPath(), tool->commandLine() }) {
            if (value) {
                // The raw text is needed, because the references are gone once a value has been
                // expanded.
                named(value->raw());
            }
        }
        for (auto const &option : tool->options().value_or(pbxspec::PBX::PropertyOption::vector())) {
            if (GivesArguments(*option)) {
                mapped.insert(option->name());
            }
            // Conditions, defaults and argument lists are read even for an option that gives no
            // arguments itself, since the settings they name can still decide what others give.
            for (auto const &condition : { option->condition(), option->commandLineCondition() }) {
                if (condition) {
                    named(*condition);
                }
            }
            if (option->defaultValue()) {
                named(option->defaultValue()->raw());
            }
            for (plist::Object const *words : { option->commandLineArgs(), option->additionalLinkerArgs() }) {
                NamedInWords(words, named);
            }
        }
    }
    return mapped;
}

}
