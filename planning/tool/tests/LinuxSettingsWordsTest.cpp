/*
 * What each value of each setting gives on Linux, next to what Xcode's own
 * compiler, linker and archiver give for it: for every option of the Linux
 * compiler, linker and archiver, each value's words on the tool's command
 * line, the words it adds to the link of what the compiler made, and the
 * condition under which the option applies at all must be Xcode's (for
 * the linker and archiver, Xcode's or those of its specifications for
 * generic-Unix platforms), or the developer directory's README says why
 * they differ on Linux. An option that gives words and that Xcode's tool
 * does not have needs its reason too. A README entry for a setting that
 * does not differ fails as well, so the list stays true.
 *
 * A reason may not rest on a claim the tables or the host's clang refute.
 * Where Xcode's own option passes nothing and its copy for the clang
 * driver of the link, which the Linux tools do not have
 * (`CLANG_LD_DYLIB_INSTALL_NAME`: default the setting itself), passes the
 * words, the Linux option is held to the copy, as clang drives every link
 * here. A value for which Xcode
 * gives words that the Linux tool does not give, where the Linux tool has
 * no option of that name, differs too and may be listed; whether a reason
 * for leaving such words out holds the host's clang decides, in
 * LinuxSettingsReasonsTest.cpp.
 */

#include <pbxspec/PBX/Compiler.h>
#include <pbxspec/PBX/Linker.h>
#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include "DifferingValues.h"
#include "SettingsCensus.h"
#include "XcodeTables.h"

#include <map>
#include <regex>
#include <set>

namespace {

using namespace census;

std::string const OtherWords = "### Words other than Xcode's";

}

TEST(LinuxSettingsWords, EachValueGivesXcodesWordsUnderXcodesCondition)
{
    std::string folder = XcodeSettingsFolder();
    Table xcode;
    std::map<std::string, Option> generic;
    if (!ReadXcodeLines(folder + "/command-lines.tsv", &xcode) || !ReadUnixLines(folder + "/unix-linker.tsv", &generic)) {
        GTEST_SKIP() << "Xcode's command lines ../shared/xcode-settings/command-lines.tsv and unix-linker.tsv not found beside the checkout";
    }
    ASSERT_TRUE(xcode["compiler"].count("GCC_OPTIMIZATION_LEVEL") != 0 && xcode["ld"].count("LD_RUNPATH_SEARCH_PATHS") != 0
        && xcode["libtool"].count("LIBTOOL") != 0) << "too few lines in " << folder << "/command-lines.tsv";

    libutil::DefaultFilesystem filesystem;
    pbxspec::Manager::shared_ptr manager = LinuxManager(&filesystem);
    std::vector<std::pair<std::string, pbxspec::PBX::Tool::shared_ptr>> tools = {
        { "compiler", manager->compiler("com.apple.compilers.llvm.clang.1_0.compiler", { "linux" }) },
        { "ld", manager->linker("com.apple.pbx.linkers.ld", { "linux" }) },
        { "libtool", manager->linker("com.apple.pbx.linkers.libtool", { "linux" }) },
    };
    std::string readme = ReadFile(testsupport::FixturesDir() + "/developer/README.md");
    std::vector<Listed> listed = ReadmeSection(readme, OtherWords);
    EXPECT_FALSE(listed.empty()) << "no list under \"" << OtherWords << "\" in " << DeveloperReadme;
    std::regex quoted("`([A-Za-z_][A-Za-z0-9_]*\\*?)`");
    for (Listed &item : listed) {
        EXPECT_TRUE(item.hasReason) << "an item without its reason in " << DeveloperReadme << ": " << item.text;
        /* The names the item is about are those before its reason. */
        std::string head = item.text.substr(0, item.text.find("`: ") + 1);
        item.names.clear();
        for (auto match = std::sregex_iterator(head.begin(), head.end(), quoted); match != std::sregex_iterator(); ++match) {
            item.names.push_back((*match)[1]);
        }
    }

    std::set<std::string> defined;
    for (auto const &tool : tools) {
        ASSERT_NE(nullptr, tool.second) << tool.first;
        for (auto const &option : tool.second->options().value_or(pbxspec::PBX::PropertyOption::vector())) {
            defined.insert(option->name());
        }
    }

    std::string unexplained;
    std::set<std::string> differing;
    for (auto const &tool : tools) {
        for (auto const &option : tool.second->options().value_or(pbxspec::PBX::PropertyOption::vector())) {
            std::string const &name = option->name();
            Option ours = LinuxOption(*option);
            std::string differences;
            auto theirs = xcode[tool.first].find(name);
            if (theirs == xcode[tool.first].end()) {
                if (GivesWords(ours)) {
                    differences = "  " + name + ": gives words on Linux; Xcode's " + tool.first + " has no such option\n";
                }
            } else {
                /* Where Xcode's option passes nothing, its copy for the
                 * clang driver passes the words. */
                Option const *reference = &theirs->second;
                auto copy = ClangCopy(xcode[tool.first], name);
                if (!GivesWords(theirs->second) && copy != xcode[tool.first].end() && defined.count(copy->first) == 0) {
                    reference = &copy->second;
                }
                differences = Differences(name, ours, *reference);
                auto reading = generic.find(name);
                if (!differences.empty() && tool.first != "compiler" && reading != generic.end() && Differences(name, ours, reading->second).empty()) {
                    differences.clear();
                }
            }
            if (differences.empty()) {
                continue;
            }
            differing.insert(name);
            if (!IsListed(listed, name)) {
                unexplained += differences;
            }
        }
    }
    /* A value for which Xcode gives words that the Linux tool does not
     * give differs too, whether or not the Linux tool has the option;
     * LinuxSettingsReasons holds the reasons to the host's clang. */
    for (DifferingValue const &value : DifferingValues(xcode, *manager)) {
        differing.insert(value.setting);
    }
    EXPECT_EQ("", unexplained) << "settings whose Linux words or condition are not Xcode's, without the reason under \"" << OtherWords << "\" in "
                               << DeveloperReadme;

    std::string needless;
    for (Listed const &item : listed) {
        for (std::string const &name : item.names) {
            bool differs = std::any_of(differing.begin(), differing.end(), [&](std::string const &other) { return Matches(name, other); });
            if (!differs) {
                needless += "  " + name + "\n";
            }
        }
    }
    EXPECT_EQ("", needless) << "settings listed under \"" << OtherWords << "\" in " << DeveloperReadme << " whose Linux words and condition are Xcode's";
}
