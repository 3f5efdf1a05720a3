/*
 * Whether the developer directory's README tells the truth where it leaves
 * out words that Xcode gives a compile or a link. For every value of an
 * option of Xcode's compiler and linker (../shared/xcode-settings) that
 * gives words which the Linux compiler or linker does not give, the host's
 * clang is asked: it builds a small C program (C++ for a C++ option) with
 * Xcode's words, strictly, and runs it. Each README item that lists such a
 * setting must give a reason that holds for that answer:
 *
 * - under "Words other than Xcode's", any reason: a difference made on
 *   purpose;
 * - under "Without effect on Linux", a reason of one of its parts:
 *   "Words the host's clang refuses" (clang refuses every such value of
 *   the item's settings, at least one of which has such words: the only
 *   place where a reason may say that clang or Linux lacks them), "For
 *   Apple's systems alone" (at least one of the item's settings has such
 *   words, which clang may take, and the reason names the Apple thing
 *   they serve; never a warning clang has, which belongs under "Words
 *   other than Xcode's"), "Objective-C alone" and "No words of Xcode's
 *   for a compile or link" (Xcode gives such a setting no words for a C
 *   or C++ compile or a link at all);
 * - under "Linker and archiver settings without a Linux flag", which says
 *   that GNU ld and clang's driver have nothing for them, as for "Words
 *   the host's clang refuses";
 * - under "Not settings of a compile or link", for a setting whose words
 *   Xcode gives, that it is Xcode's copy of another setting for the clang
 *   driver of the link, and that the Linux tools read that setting.
 *
 * And a setting whose words clang takes must be listed with such a reason.
 * An item that names a setting exactly is the one that speaks for it; one
 * that names it by a pattern ("CLANG_WARN_OBJC_*") speaks for it only
 * where no item names it exactly.
 */

#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include "DifferingValues.h"
#include "SettingsCensus.h"
#include "XcodeTables.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using namespace census;

std::string const OtherWords = "### Words other than Xcode's";
std::string const WithoutEffect = "### Without effect on Linux";
std::string const LinkerWithoutFlag = "### Linker and archiver settings without a Linux flag";
std::string const NotCompileOrLink = "### Not settings of a compile or link";

std::string const Refused = "Words the host's clang refuses";
std::string const AppleAlone = "For Apple's systems alone";
std::string const ObjectiveCAlone = "Objective-C alone";
std::string const NoWords = "No words of Xcode's for a compile or link";

/* One item of the README that lists a setting, and the section it is in. */
struct Listing {
    std::string section;
    Listed const *item;
};

/* The items of the README's sections that speak for `name`: those that
 * name it exactly, else those that name it by a pattern. */
std::vector<Listing> ListingsOf(std::map<std::string, std::vector<Listed>> const &sections, std::string const &name)
{
    std::vector<Listing> exact;
    std::vector<Listing> patterns;
    for (auto const &section : sections) {
        for (Listed const &item : section.second) {
            for (std::string const &pattern : item.names) {
                if (pattern == name) {
                    exact.push_back({ section.first, &item });
                    break;
                }
                if (Matches(pattern, name)) {
                    patterns.push_back({ section.first, &item });
                    break;
                }
            }
        }
    }
    return exact.empty() ? patterns : exact;
}

/* Whether `setting` is Xcode's copy, for the clang driver of the link, of
 * a setting the Linux tools read: its condition asks for that driver and
 * its default, followed through Xcode's defaults, names such a setting. */
bool CopyOfARead(Table const &xcode, std::string const &tool, std::string const &setting, std::set<std::string> const &read)
{
    auto const &options = xcode.at(tool);
    auto copy = options.find(setting);
    if (copy == options.end() || !AsksForDriver(copy->second.condition, "clang")) {
        return false;
    }
    std::string name = setting;
    for (int step = 0; step < 5; ++step) {
        std::string defaultValue;
        for (auto const &table : xcode) {
            auto option = table.second.find(name);
            if (option != table.second.end() && !option->second.defaultValue.empty()) {
                defaultValue = option->second.defaultValue;
            }
        }
        if (defaultValue.size() < 4 || defaultValue.compare(0, 2, "$(") != 0 || defaultValue.back() != ')'
            || defaultValue.find_first_of("$()", 2) != defaultValue.size() - 1) {
            return false;
        }
        name = defaultValue.substr(2, defaultValue.size() - 3);
        if (read.count(name) != 0) {
            return true;
        }
    }
    return false;
}

bool AllWarnings(std::vector<DifferingValue> const &values)
{
    Option option;
    for (DifferingValue const &value : values) {
        option.values[value.value] = value.xcode;
    }
    return !WarningWords(option).empty();
}

}

TEST(LinuxSettingsReasons, EachReasonHoldsForXcodesWords)
{
    Table xcode;
    if (!ReadXcodeLines(XcodeSettingsFolder() + "/command-lines.tsv", &xcode)) {
        GTEST_SKIP() << "Xcode's command lines ../shared/xcode-settings/command-lines.tsv not found beside the checkout";
    }
    if (!HostHasClang()) {
        GTEST_SKIP() << "no clang and clang++ on this machine to ask whether they take Xcode's words";
    }
    ASSERT_TRUE(xcode["compiler"].count("GCC_OPTIMIZATION_LEVEL") != 0 && xcode["ld"].count("LD_RUNPATH_SEARCH_PATHS") != 0) << "too few lines in command-lines.tsv";

    libutil::DefaultFilesystem filesystem;
    pbxspec::Manager::shared_ptr manager = LinuxManager(&filesystem);
    std::set<std::string> read = MappedSettings(*manager);
    read.insert(ReadByTheSteps.begin(), ReadByTheSteps.end());

    std::string readme = ReadDeveloperReadme();
    std::map<std::string, std::vector<Listed>> sections;
    for (std::string const &heading : { OtherWords, WithoutEffect, LinkerWithoutFlag, NotCompileOrLink }) {
        sections[heading] = ReadmeSection(readme, heading);
        EXPECT_FALSE(sections[heading].empty()) << "no list under \"" << heading << "\" in " << DeveloperReadme;
    }

    /* Clang is asked where its answer decides: about the settings listed
     * as refused or as warnings of Apple's, and those no item explains
     * whatever clang says (a difference made on purpose, words for Apple's
     * systems, a copy of a setting the link reads). */
    std::vector<DifferingValue> differing = DifferingValues(xcode, *manager);
    std::map<std::string, std::vector<DifferingValue *>> pending;
    for (DifferingValue &value : differing) {
        pending[value.setting].push_back(&value);
    }
    std::vector<DifferingValue *> ask;
    for (auto const &entry : pending) {
        std::vector<DifferingValue> values;
        for (DifferingValue const *value : entry.second) {
            values.push_back(*value);
        }
        bool explained = false;
        bool claims = false;
        for (Listing const &listing : ListingsOf(sections, entry.first)) {
            bool refused = listing.section == LinkerWithoutFlag || (listing.section == WithoutEffect && listing.item->category == Refused);
            bool apple = listing.section == WithoutEffect && listing.item->category == AppleAlone;
            claims = claims || refused || (apple && AllWarnings(values));
            explained = explained || listing.section == OtherWords || apple
                || (listing.section == NotCompileOrLink && CopyOfARead(xcode, values.front().tool, entry.first, read));
        }
        if (claims || !explained) {
            ask.insert(ask.end(), entry.second.begin(), entry.second.end());
        }
    }
    AskClang(ask);
    std::map<std::string, std::vector<DifferingValue>> bySetting;
    for (DifferingValue const &value : differing) {
        bySetting[value.setting].push_back(value);
    }
    /* The host's clang says yes and no: a probe of nothing but a program
     * builds, and one of an unknown argument does not. */
    std::vector<bool> sanity = ClangTakes({ Probe(), Probe { false, { "-fno-such-flag-anywhere" }, {} } });
    ASSERT_TRUE(sanity[0]) << "the host's clang does not build a small program";
    ASSERT_FALSE(sanity[1]) << "the host's clang takes an argument it cannot know";
    std::set<std::string> const categories = { Refused, AppleAlone, ObjectiveCAlone, NoWords };
    for (Listed const &item : sections[WithoutEffect]) {
        EXPECT_TRUE(categories.count(item.category) != 0) << "an item under \"" << WithoutEffect << "\" in " << DeveloperReadme
                                                          << " outside its parts (" << Refused << "; " << AppleAlone << "; " << ObjectiveCAlone
                                                          << "; " << NoWords << "): " << item.text;
    }

    /* Every setting an item speaks for, and every setting with such
     * words. */
    std::set<std::string> names;
    for (auto const &entry : bySetting) {
        names.insert(entry.first);
    }
    for (auto const &section : sections) {
        for (Listed const &item : section.second) {
            for (std::string const &name : item.names) {
                if (name.back() != '*') {
                    names.insert(name);
                }
            }
        }
    }

    std::string untrue;
    std::string unlisted;
    /* The settings each item speaks for that Xcode gives such words. */
    std::map<Listed const *, std::vector<std::string>> withWords;
    for (std::string const &name : names) {
        auto found = bySetting.find(name);
        std::vector<DifferingValue> const values = found != bySetting.end() ? found->second : std::vector<DifferingValue>();
        std::vector<DifferingValue> taken;
        std::copy_if(values.begin(), values.end(), std::back_inserter(taken), [](DifferingValue const &value) { return value.taken; });
        bool explained = false;
        for (Listing const &listing : ListingsOf(sections, name)) {
            if (!values.empty()) {
                withWords[listing.item].push_back(name);
            }
            std::string where = "\"" + listing.section.substr(4) + (listing.item->category.empty() ? "" : " / " + listing.item->category) + "\"";
            std::string claim;
            bool refused = listing.section == LinkerWithoutFlag || (listing.section == WithoutEffect && listing.item->category == Refused);
            if (listing.section == OtherWords) {
                explained = true;
            } else if (refused) {
                if (!taken.empty()) {
                    claim = "the host's clang takes " + Described(taken);
                } else if (std::any_of(values.begin(), values.end(), [](DifferingValue const &value) { return !value.asked; })) {
                    claim = "Xcode's words are the value itself (" + Described(values) + "), nothing of Xcode's to ask clang about";
                }
            } else if (listing.section == WithoutEffect && listing.item->category == AppleAlone) {
                if (!taken.empty() && AllWarnings(values)) {
                    claim = "warnings the host's clang has (" + Described(taken) + "), a difference to give under \"" + OtherWords.substr(4) + "\"";
                }
                explained = claim.empty();
            } else if (listing.section == WithoutEffect) {
                if (!values.empty()) {
                    claim = "Xcode gives " + Described(values);
                }
            } else if (listing.section == NotCompileOrLink && !values.empty()) {
                if (!CopyOfARead(xcode, values.front().tool, name, read)) {
                    claim = "Xcode gives " + Described(values) + ", and it is no copy for clang's link driver of a setting the Linux tools read";
                }
                explained = claim.empty();
            }
            if (!claim.empty()) {
                untrue += "  " + name + " under " + where + ": " + claim + "\n";
            }
        }
        if (!taken.empty() && !explained) {
            unlisted += "  " + name + ": Xcode gives " + Described(taken) + ", which the host's clang takes\n";
        }
    }
    /* An item that says clang refuses words, or that they serve Apple's
     * systems, speaks for a setting that Xcode gives words. */
    for (auto const &section : sections) {
        for (Listed const &item : section.second) {
            bool refused = section.first == LinkerWithoutFlag || (section.first == WithoutEffect && item.category == Refused);
            bool apple = section.first == WithoutEffect && item.category == AppleAlone;
            if ((refused || apple) && withWords.count(&item) == 0) {
                untrue += "  under \"" + section.first.substr(4) + (item.category.empty() ? "" : " / " + item.category)
                    + "\": Xcode gives none of these settings words for a C or C++ compile or a link: " + item.text + "\n";
            }
        }
    }
    EXPECT_EQ("", untrue) << "reasons in " << DeveloperReadme << " that the host's clang or Xcode's tables refute";
    EXPECT_EQ("", unlisted) << "settings whose Xcode words the host's clang takes, neither given on Linux nor listed in " << DeveloperReadme
                            << " under \"" << OtherWords.substr(4) << "\", \"" << WithoutEffect.substr(4) << " / " << AppleAlone
                            << "\" or, for a copy of a setting the Linux tools read, \"" << NotCompileOrLink.substr(4) << "\"";
}
