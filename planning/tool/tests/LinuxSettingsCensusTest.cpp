/*
 * Every setting that real projects set either reaches a tool of the linux
 * platform, or the developer directory's README says why it has no effect
 * there or is no setting of a compile or link at all. The names come from
 * the project files and configuration files of the corpus of real
 * projects; a name that is none of these fails, so the next such setting
 * is a decision rather than a silent drop.
 */

#include <pbxspec/Manager.h>
#include <pbxspec/PBX/Compiler.h>
#include <pbxspec/PBX/Linker.h>
#include <plist/Array.h>
#include <plist/Dictionary.h>
#include <plist/Format/Any.h>
#include <plist/Scalars.h>
#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

std::string const DeveloperReadme = "tests/fixtures/developer/README.md";
std::string const WithoutEffect = "### Without effect on Linux";
std::string const NotCompileOrLink = "### Not settings of a compile or link";

/* Settings that the compile and link steps read themselves, not through an
 * option of a specification: the flag settings, the search paths, the
 * header maps and the prefix header of a C-family compile. */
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
};

std::string ReadFile(std::string const &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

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
        for (auto match = std::sregex_iterator(text.begin(), text.end(), name); match != std::sregex_iterator(); ++match) {
            item.names.push_back((*match)[1]);
        }
        size_t colon = text.find("`: ");
        item.hasReason = colon != std::string::npos && colon + 3 < text.size();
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

/* Whether an option gives the tool arguments of its own. */
bool GivesArguments(pbxspec::PBX::PropertyOption const &option)
{
    if (option.commandLineFlag() || option.commandLineFlagIfFalse() || option.commandLinePrefixFlag() || option.commandLineArgs() != nullptr
        || option.additionalLinkerArgs() != nullptr) {
        return true;
    }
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

/* The settings that the Linux compiler and linkers turn into arguments:
 * options that give arguments, and the settings that their conditions and
 * the tools' programs and command lines name (LD, the linker driver). */
std::set<std::string> MappedSettings(pbxspec::Manager const &manager)
{
    std::vector<pbxspec::PBX::Tool::shared_ptr> tools = {
        manager.compiler("com.apple.compilers.llvm.clang.1_0.compiler", { "linux" }),
        manager.linker("com.apple.pbx.linkers.ld", { "linux" }),
        manager.linker("com.apple.pbx.linkers.libtool", { "linux" }),
    };
    std::set<std::string> mapped;
    std::regex reference("\\$\\(([A-Za-z_][A-Za-z0-9_]*)\\)");
    auto named = [&](std::string const &text) {
        for (auto match = std::sregex_iterator(text.begin(), text.end(), reference); match != std::sregex_iterator(); ++match) {
            mapped.insert((*match)[1]);
        }
    };
    for (auto const &tool : tools) {
        EXPECT_NE(nullptr, tool);
        if (tool == nullptr) {
            continue;
        }
        for (auto const &value : { tool->execPath(), tool->commandLine() }) {
            if (value) {
                named(value->raw());
            }
        }
        for (auto const &option : tool->options().value_or(pbxspec::PBX::PropertyOption::vector())) {
            if (GivesArguments(*option)) {
                mapped.insert(option->name());
            }
            for (auto const &condition : { option->condition(), option->commandLineCondition() }) {
                if (condition) {
                    named(*condition);
                }
            }
        }
    }
    return mapped;
}

/* The keys of every build configuration's "buildSettings" in a project
 * file, without their conditions; false when the file is no property list
 * (the corpus holds one in the middle of a merge conflict). */
bool ProjectSettingNames(std::string const &path, std::set<std::string> *names)
{
    std::string text = ReadFile(path);
    std::vector<uint8_t> contents(text.begin(), text.end());
    std::unique_ptr<plist::Format::Any> format = plist::Format::Format<plist::Format::Any>::Identify(contents);
    if (format == nullptr) {
        return false;
    }
    auto root = plist::Format::Format<plist::Format::Any>::Deserialize(contents, *format);
    auto dictionary = plist::CastTo<plist::Dictionary>(root.first.get());
    auto objects = dictionary != nullptr ? dictionary->value<plist::Dictionary>("objects") : nullptr;
    if (objects == nullptr) {
        return false;
    }
    for (size_t n = 0; n < objects->count(); ++n) {
        auto object = plist::CastTo<plist::Dictionary>(objects->value(n));
        auto isa = object != nullptr ? object->value<plist::String>("isa") : nullptr;
        if (isa == nullptr || isa->value() != "XCBuildConfiguration") {
            continue;
        }
        if (auto settings = object->value<plist::Dictionary>("buildSettings")) {
            for (size_t s = 0; s < settings->count(); ++s) {
                std::string key(settings->key(s));
                names->insert(key.substr(0, key.find('[')));
            }
        }
    }
    return true;
}

/* The names assigned in a configuration file: NAME, or NAME[condition...],
 * then "=". Comments and include lines assign nothing. */
void ConfigurationSettingNames(std::string const &path, std::set<std::string> *names)
{
    std::istringstream lines(ReadFile(path));
    std::string line;
    std::regex assignment("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(\\[[^\\]]*\\]\\s*)*=");
    while (std::getline(lines, line)) {
        std::smatch match;
        if (std::regex_search(line, match, assignment)) {
            names->insert(match[1]);
        }
    }
}

}

TEST(LinuxSettingsCensus, EveryCorpusSettingReachesAToolOrIsListed)
{
    ZENDREL_REQUIRE_CORPUS();
    libutil::DefaultFilesystem filesystem;
    std::string developer = testsupport::FixturesDir() + "/developer";
    pbxspec::Manager::shared_ptr manager = pbxspec::Manager::Create();
    manager->registerDomains(&filesystem, {
        { "default", developer + "/Library/Xcode/Specifications" },
        { "linux", developer + "/Platforms/Linux.platform/Developer/Library/Xcode/Specifications" },
    });
    std::set<std::string> mapped = MappedSettings(*manager);
    ASSERT_TRUE(mapped.count("GCC_OPTIMIZATION_LEVEL") != 0 && mapped.count("OTHER_LDFLAGS") != 0);

    std::string readme = ReadFile(testsupport::FixturesDir() + "/developer/README.md");
    std::vector<Listed> listed;
    for (std::string const &heading : { WithoutEffect, NotCompileOrLink }) {
        std::vector<Listed> section = ReadmeSection(readme, heading);
        EXPECT_FALSE(section.empty()) << "no list under \"" << heading << "\" in " << DeveloperReadme;
        listed.insert(listed.end(), section.begin(), section.end());
    }

    /* Each item of the README names settings and says why; none of them
     * reaches a tool after all. */
    for (Listed const &item : listed) {
        EXPECT_FALSE(item.names.empty()) << "an item that names no setting in " << DeveloperReadme << ": " << item.text;
        EXPECT_TRUE(item.hasReason) << "an item without its reason in " << DeveloperReadme << ": " << item.text;
        for (std::string const &name : item.names) {
            EXPECT_TRUE(mapped.count(name) == 0 && ReadByTheSteps.count(name) == 0)
                << name << " is listed without effect in " << DeveloperReadme << ", but it reaches the Linux tools";
        }
    }

    /* Every name set in the corpus, with the first file that sets it. */
    std::map<std::string, std::string> names;
    std::vector<std::string> unreadable;
    std::string corpus = testsupport::CorpusDir();
    for (std::string const &file : testsupport::FilesBelow(corpus, { ".pbxproj", ".xcconfig" })) {
        std::set<std::string> found;
        if (file.size() > 8 && file.compare(file.size() - 8, 8, ".pbxproj") == 0) {
            if (!ProjectSettingNames(file, &found)) {
                unreadable.push_back(file);
            }
        } else {
            ConfigurationSettingNames(file, &found);
        }
        for (std::string const &name : found) {
            names.emplace(name, file.substr(corpus.size() + 1));
        }
    }
    for (std::string const &file : unreadable) {
        std::cerr << "not a property list, no settings read: " << file << "\n";
    }
    ASSERT_TRUE(names.count("LLVM_LTO") != 0 && names.count("OTHER_LDFLAGS") != 0) << "the corpus gave too few settings";

    std::string unaccounted;
    for (auto const &entry : names) {
        std::string const &name = entry.first;
        if (mapped.count(name) != 0 || ReadByTheSteps.count(name) != 0) {
            continue;
        }
        bool isListed = std::any_of(listed.begin(), listed.end(), [&](Listed const &item) {
            return std::any_of(item.names.begin(), item.names.end(), [&](std::string const &pattern) { return Matches(pattern, name); });
        });
        if (!isListed) {
            unaccounted += "  " + name + " (set in " + entry.second + ")\n";
        }
    }
    EXPECT_EQ("", unaccounted) << "settings that neither reach a tool of the linux platform nor are listed under \"" << WithoutEffect << "\" or \""
                               << NotCompileOrLink << "\" in " << DeveloperReadme << ", with the reason";
}
