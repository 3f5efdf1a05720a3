/*
 * Every setting that Xcode's core build system gives a default is either
 * defined by the developer directory's build system with that default, or
 * the developer directory's README says why it is not: the build sets it
 * itself, it has another value here, or it is left undefined because what
 * it serves does not exist here. A script that names a folder of the build
 * then finds it, and the next such setting is a decision rather than an
 * empty value. The names and defaults come from Xcode's table beside the
 * checkout.
 */

#include <pbxspec/PBX/BuildSystem.h>
#include <pbxspec/PBX/Tool.h>
#include <pbxspec/PBX/Compiler.h>
#include <pbxspec/PBX/Linker.h>
#include <libutil/DefaultFilesystem.h>

#include "SettingsCensus.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using census::DeveloperReadme;
using census::IsListed;
using census::Listed;

std::string const SetByTheBuild = "### Core settings the build sets itself";
std::string const OtherCoreDefaults = "### Core defaults other than Xcode's";
std::string const LeftUndefined = "### Core settings left undefined";

/* The defaults of the native build system's properties and options, its
 * base's included: the lowest level of a native target's settings. */
std::map<std::string, std::string> DeveloperDefaults(pbxspec::Manager const &manager)
{
    std::map<std::string, std::string> defaults;
    auto buildSystem = manager.buildSystem("com.apple.build-system.native", { "default" });
    EXPECT_NE(nullptr, buildSystem);
    if (buildSystem == nullptr) {
        return defaults;
    }
    for (auto const *list : { &buildSystem->properties(), &buildSystem->options() }) {
        for (auto const &option : list->value_or(pbxspec::PBX::PropertyOption::vector())) {
            if (option->defaultValue()) {
                defaults[option->name()] = option->defaultValue()->raw();
            }
        }
    }
    return defaults;
}

std::vector<Listed> Section(std::string const &readme, std::string const &heading)
{
    std::vector<Listed> section = census::ReadmeSection(readme, heading);
    EXPECT_FALSE(section.empty()) << "no list under \"" << heading << "\" in " << DeveloperReadme;
    for (Listed const &item : section) {
        EXPECT_FALSE(item.names.empty()) << "an item that names no setting in " << DeveloperReadme << ": " << item.text;
        EXPECT_TRUE(item.hasReason) << "an item without its reason in " << DeveloperReadme << ": " << item.text;
    }
    return section;
}

}

TEST(CoreSettingsCensus, EveryXcodeCoreDefaultIsDefinedOrListed)
{
    std::map<std::string, std::string> xcode;
    if (!census::XcodeDefaults("core-settings.tsv", &xcode)) {
        GTEST_SKIP() << "Xcode's settings list ../shared/xcode-settings/core-settings.tsv not found beside the checkout";
    }
    ASSERT_EQ("$(BUILT_PRODUCTS_DIR)/DerivedSources", xcode["SHARED_DERIVED_FILE_DIR"]) << "core-settings.tsv is not the table it was";

    libutil::DefaultFilesystem filesystem;
    pbxspec::Manager::shared_ptr manager = census::LinuxManager(&filesystem);
    std::map<std::string, std::string> ours = DeveloperDefaults(*manager);
    ASSERT_EQ("$(PROJECT_DIR)/build", ours["SYMROOT"]);

    std::string readme = census::ReadDeveloperReadme();
    std::vector<Listed> setByTheBuild = Section(readme, SetByTheBuild);
    std::vector<Listed> otherDefaults = Section(readme, OtherCoreDefaults);
    std::vector<Listed> undefined = Section(readme, LeftUndefined);

    std::string unaccounted;
    std::string differing;
    for (auto const &entry : xcode) {
        std::string const &name = entry.first;
        if (entry.second.empty() || IsListed(setByTheBuild, name)) {
            continue;
        }
        auto defined = ours.find(name);
        if (defined == ours.end()) {
            if (!IsListed(undefined, name)) {
                unaccounted += "  " + name + " = " + entry.second + "\n";
            }
        } else if (defined->second != entry.second && !IsListed(otherDefaults, name)) {
            differing += "  " + name + ": Xcode " + entry.second + ", here " + defined->second + "\n";
        }
    }
    EXPECT_EQ("", unaccounted) << "Xcode's core settings with a default that the developer directory's build system does not define, and that are not listed under \""
                               << LeftUndefined << "\" or \"" << SetByTheBuild << "\" in " << DeveloperReadme << ", with the reason";
    EXPECT_EQ("", differing) << "core settings whose default here is not Xcode's, without the reason under \"" << OtherCoreDefaults << "\" in " << DeveloperReadme;

    /* The lists stay true: what they call undefined is, and what they call
     * another default is one. */
    std::string stale;
    for (auto const &entry : ours) {
        if (IsListed(undefined, entry.first)) {
            stale += "  " + entry.first + " is defined, but listed under \"" + LeftUndefined + "\"\n";
        }
    }
    for (Listed const &item : otherDefaults) {
        for (std::string const &name : item.names) {
            auto defined = ours.find(name);
            if (defined == ours.end() || defined->second == xcode[name]) {
                stale += "  " + name + " is listed under \"" + OtherCoreDefaults + "\", but has Xcode's default or none\n";
            }
        }
    }
    EXPECT_EQ("", stale) << DeveloperReadme;
}

/* A setting that the build system and a tool of the linux platform both
 * define has one default: what a script sees is what the tool uses. */
TEST(CoreSettingsCensus, LinuxToolsAgreeWithTheBuildSystem)
{
    libutil::DefaultFilesystem filesystem;
    pbxspec::Manager::shared_ptr manager = census::LinuxManager(&filesystem);
    std::map<std::string, std::string> ours = DeveloperDefaults(*manager);

    std::vector<pbxspec::PBX::Tool::shared_ptr> tools = {
        manager->compiler("com.apple.compilers.llvm.clang.1_0.compiler", { "linux" }),
        manager->linker("com.apple.pbx.linkers.ld", { "linux" }),
        manager->linker("com.apple.pbx.linkers.libtool", { "linux" }),
        manager->tool("com.apple.compilers.pbxcp", { "linux", "default" }),
    };
    std::string differing;
    size_t shared = 0;
    for (auto const &tool : tools) {
        ASSERT_NE(nullptr, tool);
        for (auto const &option : tool->options().value_or(pbxspec::PBX::PropertyOption::vector())) {
            auto defined = ours.find(option->name());
            if (defined == ours.end() || !option->defaultValue()) {
                continue;
            }
            ++shared;
            if (option->defaultValue()->raw() != defined->second) {
                differing += "  " + option->name() + ": " + tool->identifier() + " " + option->defaultValue()->raw() + ", build system " + defined->second + "\n";
            }
        }
    }
    EXPECT_NE(0u, shared);
    EXPECT_EQ("", differing);
}
