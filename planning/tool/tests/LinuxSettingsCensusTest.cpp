/*
 * Every setting that real projects set, and every setting of Xcode's own
 * compiler, linker and archiver option lists, either reaches a tool of the
 * linux platform, or the developer directory's README says why it has no
 * effect there, why its words differ there from Xcode's (which may be
 * none), or that it is no setting of a compile or link at all. The names
 * come from the project files and configuration files of the corpus of
 * real projects and from the list of Xcode's settings beside it; a name
 * that is none of these fails, so the next such setting is a decision
 * rather than a silent drop. A compiler setting with a flag has its line in
 * the README's tables, and its default is Xcode's unless the README says
 * why not.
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

#include "SettingsCensus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using namespace census;

std::string const WithoutEffect = "### Without effect on Linux";
std::string const NotCompileOrLink = "### Not settings of a compile or link";
std::string const LinkerWithoutFlag = "### Linker and archiver settings without a Linux flag";
std::string const OtherWords = "### Words other than Xcode's";
std::string const OtherDefaults = "### Defaults other than Xcode's";
std::string const CompilerTables = "### What each compiler setting becomes";

pbxspec::PBX::Tool::shared_ptr LinuxCompiler(pbxspec::Manager const &manager)
{
    return manager.compiler("com.apple.compilers.llvm.clang.1_0.compiler", { "linux" });
}

/* The options of the Linux compiler that give arguments of their own. */
std::map<std::string, pbxspec::PBX::PropertyOption::shared_ptr> CompilerFlagOptions(pbxspec::Manager const &manager)
{
    std::map<std::string, pbxspec::PBX::PropertyOption::shared_ptr> flags;
    if (auto compiler = LinuxCompiler(manager)) {
        for (auto const &option : compiler->options().value_or(pbxspec::PBX::PropertyOption::vector())) {
            if (GivesArguments(*option)) {
                flags.emplace(option->name(), option);
            }
        }
    }
    return flags;
}

/* The setting names that begin a row of a table ("| `NAME` |") in the
 * README section under `heading`. */
std::set<std::string> TableRows(std::string const &readme, std::string const &heading)
{
    std::set<std::string> rows;
    std::istringstream lines(readme);
    std::string line;
    bool inside = false;
    std::regex row("^\\| `([A-Za-z_][A-Za-z0-9_]*)` \\|");
    while (std::getline(lines, line)) {
        if (line.compare(0, 3, "## ") == 0 || line.compare(0, 4, "### ") == 0) {
            inside = (line == heading);
            continue;
        }
        std::smatch match;
        if (inside && std::regex_search(line, match, row)) {
            rows.insert(match[1]);
        }
    }
    return rows;
}

/* The items of the README's lists of settings without a flag, each
 * checked to name settings and give its reason, and none of them a
 * setting that the Linux compiler or linkers give a flag for. */
std::vector<Listed> ListedSettings(std::string const &readme, pbxspec::Manager const &manager)
{
    std::map<std::string, pbxspec::PBX::PropertyOption::shared_ptr> flags = CompilerFlagOptions(manager);
    for (char const *identifier : { "com.apple.pbx.linkers.ld", "com.apple.pbx.linkers.libtool" }) {
        if (auto linker = manager.linker(identifier, { "linux" })) {
            for (auto const &option : linker->options().value_or(pbxspec::PBX::PropertyOption::vector())) {
                if (GivesArguments(*option)) {
                    flags.emplace(option->name(), option);
                }
            }
        }
    }
    std::vector<Listed> listed;
    for (std::string const &heading : { WithoutEffect, NotCompileOrLink, LinkerWithoutFlag }) {
        std::vector<Listed> section = ReadmeSection(readme, heading);
        EXPECT_FALSE(section.empty()) << "no list under \"" << heading << "\" in " << DeveloperReadme;
        listed.insert(listed.end(), section.begin(), section.end());
    }
    for (Listed const &item : listed) {
        EXPECT_FALSE(item.names.empty()) << "an item that names no setting in " << DeveloperReadme << ": " << item.text;
        EXPECT_TRUE(item.hasReason) << "an item without its reason in " << DeveloperReadme << ": " << item.text;
        for (std::string const &name : item.names) {
            EXPECT_TRUE(flags.count(name) == 0 && ReadByTheSteps.count(name) == 0)
                << name << " is listed without a flag in " << DeveloperReadme << ", but the Linux compile or link uses it";
        }
    }
    return listed;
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
    pbxspec::Manager::shared_ptr manager = LinuxManager(&filesystem);
    std::set<std::string> mapped = MappedSettings(*manager);
    ASSERT_TRUE(mapped.count("GCC_OPTIMIZATION_LEVEL") != 0 && mapped.count("OTHER_LDFLAGS") != 0);

    std::string readme = census::ReadDeveloperReadme();
    std::vector<Listed> listed = ListedSettings(readme, *manager);
    std::vector<Listed> otherWords = ReadmeSection(readme, OtherWords);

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
        if (!IsListed(listed, name) && !IsListed(otherWords, name)) {
            unaccounted += "  " + name + " (set in " + entry.second + ")\n";
        }
    }
    EXPECT_EQ("", unaccounted) << "settings that neither reach a tool of the linux platform nor are listed under \"" << WithoutEffect << "\", \""
                               << OtherWords << "\" or \"" << NotCompileOrLink << "\" in " << DeveloperReadme << ", with the reason";
}

/* Xcode's list of the settings its compiler, linker and archiver take, one
 * line each: name, type, default, tool. */
TEST(LinuxSettingsCensus, EveryXcodeCompilerAndLinkerSettingIsDecided)
{
    std::map<std::string, std::string> xcodeDefaults;
    if (!census::XcodeDefaults("compiler-linker.tsv", &xcodeDefaults)) {
        GTEST_SKIP() << "Xcode's settings list ../shared/xcode-settings/compiler-linker.tsv not found beside the checkout";
    }
    ASSERT_TRUE(xcodeDefaults.count("GCC_OPTIMIZATION_LEVEL") != 0 && xcodeDefaults.count("LIBTOOL") != 0) << "too few settings in compiler-linker.tsv";

    libutil::DefaultFilesystem filesystem;
    pbxspec::Manager::shared_ptr manager = LinuxManager(&filesystem);
    std::set<std::string> mapped = MappedSettings(*manager);
    std::string readme = census::ReadDeveloperReadme();
    std::vector<Listed> listed = ListedSettings(readme, *manager);
    std::vector<Listed> otherWords = ReadmeSection(readme, OtherWords);

    std::string unaccounted;
    for (auto const &entry : xcodeDefaults) {
        if (mapped.count(entry.first) == 0 && ReadByTheSteps.count(entry.first) == 0 && !IsListed(listed, entry.first) && !IsListed(otherWords, entry.first)) {
            unaccounted += "  " + entry.first + "\n";
        }
    }
    EXPECT_EQ("", unaccounted) << "Xcode's settings that neither reach a tool of the linux platform nor are listed in " << DeveloperReadme << ", with the reason";

    /* Each compiler setting with a flag has its row in the tables, and
     * Xcode's default unless the README says why not. */
    std::set<std::string> rows = TableRows(readme, CompilerTables);
    std::vector<Listed> otherDefaults = ReadmeSection(readme, OtherDefaults);
    EXPECT_FALSE(otherDefaults.empty()) << "no list under \"" << OtherDefaults << "\" in " << DeveloperReadme;
    std::string withoutRow;
    std::string differing;
    for (auto const &entry : CompilerFlagOptions(*manager)) {
        auto xcode = xcodeDefaults.find(entry.first);
        if (xcode == xcodeDefaults.end()) {
            continue;
        }
        if (rows.count(entry.first) == 0) {
            withoutRow += "  " + entry.first + "\n";
        }
        std::string linuxDefault = entry.second->defaultValue() ? entry.second->defaultValue()->raw() : std::string();
        if (linuxDefault != xcode->second && !IsListed(otherDefaults, entry.first)) {
            differing += "  " + entry.first + ": Xcode " + xcode->second + ", Linux " + linuxDefault + "\n";
        }
    }
    /* So do the linker's and the archiver's settings, whatever they give. */
    for (char const *identifier : { "com.apple.pbx.linkers.ld", "com.apple.pbx.linkers.libtool" }) {
        auto linker = manager->linker(identifier, { "linux" });
        ASSERT_NE(nullptr, linker) << identifier;
        for (auto const &option : linker->options().value_or(pbxspec::PBX::PropertyOption::vector())) {
            auto xcode = xcodeDefaults.find(option->name());
            std::string linuxDefault = option->defaultValue() ? option->defaultValue()->raw() : std::string();
            if (xcode != xcodeDefaults.end() && linuxDefault != xcode->second && !IsListed(otherDefaults, option->name())) {
                differing += "  " + option->name() + ": Xcode " + xcode->second + ", Linux " + linuxDefault + "\n";
            }
        }
    }
    EXPECT_EQ("", withoutRow) << "compiler settings with a Linux flag but no row under \"" << CompilerTables << "\" in " << DeveloperReadme;
    EXPECT_EQ("", differing) << "compiler, linker and archiver settings whose Linux default is not Xcode's, without the reason under \"" << OtherDefaults << "\" in "
                             << DeveloperReadme;
}
