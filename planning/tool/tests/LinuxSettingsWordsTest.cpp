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
 */

#include <pbxspec/PBX/Compiler.h>
#include <pbxspec/PBX/Linker.h>
#include <plist/Array.h>
#include <plist/Dictionary.h>
#include <plist/Scalars.h>
#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include "SettingsCensus.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using namespace census;

std::string const OtherWords = "### Words other than Xcode's";

/* What one value of an option gives. */
struct Words {
    std::string args;
    std::string linker;

    bool operator==(Words const &other) const { return args == other.args && linker == other.linker; }
};

/* An option's words by value ("<any>" where the value itself goes into
 * them, "<<otherwise>>" for the values not listed) and its condition. */
struct Option {
    std::map<std::string, Words> values;
    std::string condition;
};

/* Tool, then setting. */
typedef std::map<std::string, std::map<std::string, Option>> Table;

/* The ten columns of a line of Xcode's tables, empty where it has fewer. */
std::vector<std::string> Columns(std::string const &line)
{
    std::vector<std::string> fields = census::Fields(line);
    fields.resize(std::max<size_t>(fields.size(), 10));
    return fields;
}

/* Xcode's lines: name, value, args, linker, condition, type, default,
 * file types, architectures, tool. */
bool ReadXcodeLines(std::string const &path, Table *table)
{
    std::ifstream stream(path);
    if (!stream) {
        return false;
    }
    std::map<std::string, std::string> tools = {
        { "com.apple.compilers.llvm.clang.1_0", "compiler" },
        { "com.apple.pbx.linkers.ld", "ld" },
        { "com.apple.pbx.linkers.libtool", "libtool" },
    };
    std::string line;
    while (std::getline(stream, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields = Columns(line);
        auto tool = tools.find(fields[9]);
        if (tool == tools.end()) {
            continue;
        }
        Option &option = (*table)[tool->second][fields[0]];
        option.condition = fields[4];
        if (!fields[1].empty()) {
            option.values[fields[1]] = Words { fields[2], fields[3] };
        }
    }
    return true;
}

/* The generic-Unix readings: name, value, args, linker, condition, type;
 * for the linker and the archiver alike. */
bool ReadUnixLines(std::string const &path, std::map<std::string, Option> *options)
{
    std::ifstream stream(path);
    if (!stream) {
        return false;
    }
    std::string line;
    while (std::getline(stream, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields = Columns(line);
        Option &option = (*options)[fields[0]];
        option.condition = fields[4];
        if (!fields[1].empty()) {
            option.values[fields[1]] = Words { fields[2], fields[3] };
        }
    }
    return true;
}

std::string Joined(plist::Array const *array)
{
    std::string words;
    for (size_t n = 0; array != nullptr && n < array->count(); ++n) {
        if (auto string = array->value<plist::String>(n)) {
            words += (words.empty() ? "" : " ") + std::string(string->value());
        }
    }
    return words;
}

void Append(std::string *words, std::string const &more)
{
    if (!more.empty()) {
        *words += (words->empty() ? "" : " ") + more;
    }
}

/* The words of "CommandLineArgs" or "AdditionalLinkerArgs" for a value:
 * an array for every value, or the value's entry of a dictionary, else its
 * "<<otherwise>>" entry. */
std::string Selected(plist::Object const *shape, std::string const &value)
{
    if (auto array = plist::CastTo<plist::Array>(shape)) {
        return Joined(array);
    }
    if (auto dictionary = plist::CastTo<plist::Dictionary>(shape)) {
        if (auto entry = dictionary->value<plist::Array>(value)) {
            return Joined(entry);
        }
        if (dictionary->value(value) == nullptr) {
            return Joined(dictionary->value<plist::Array>("<<otherwise>>"));
        }
    }
    return std::string();
}

void Keys(plist::Object const *shape, std::set<std::string> *keys)
{
    if (plist::CastTo<plist::Array>(shape) != nullptr) {
        keys->insert("<any>");
    } else if (auto dictionary = plist::CastTo<plist::Dictionary>(shape)) {
        for (size_t n = 0; n < dictionary->count(); ++n) {
            keys->insert(std::string(dictionary->key(n)));
        }
    }
}

/* What the Linux option gives for each value it names. */
Option LinuxOption(pbxspec::PBX::PropertyOption const &option)
{
    bool boolean = option.type() == "Boolean" || option.type() == "bool";
    std::set<std::string> keys;
    Keys(option.commandLineArgs(), &keys);
    Keys(option.additionalLinkerArgs(), &keys);
    std::map<std::string, std::string> perValue;
    if (auto values = plist::CastTo<plist::Array>(option.values())) {
        for (size_t n = 0; n < values->count(); ++n) {
            auto value = values->value<plist::Dictionary>(n);
            auto name = value != nullptr ? value->value<plist::String>("Value") : nullptr;
            if (name == nullptr) {
                continue;
            }
            if (auto flag = value->value<plist::String>("CommandLineFlag")) {
                perValue[std::string(name->value())] = std::string(flag->value());
            } else if (auto args = value->value<plist::Array>("CommandLineArgs")) {
                perValue[std::string(name->value())] = Joined(args);
            }
            keys.insert(std::string(name->value()));
        }
    }
    if (boolean && (option.commandLineFlag() || option.commandLineFlagIfFalse())) {
        keys.insert({ "YES", "NO" });
    } else if (option.commandLineFlag() || option.commandLinePrefixFlag()) {
        keys.insert("<any>");
    }
    keys.erase("");

    Option result;
    result.condition = option.condition().value_or(std::string());
    for (std::string const &key : keys) {
        Words words;
        if (boolean && option.commandLineFlag() && key == "YES") {
            words.args = option.commandLineFlag()->raw();
        } else if (boolean && option.commandLineFlagIfFalse() && key == "NO") {
            words.args = option.commandLineFlagIfFalse()->raw();
        } else if (!boolean && option.commandLineFlag() && key == "<any>") {
            words.args = option.commandLineFlag()->raw() + " $(value)";
        }
        if (option.commandLinePrefixFlag() && key == "<any>") {
            Append(&words.args, option.commandLinePrefixFlag()->raw() + "$(value)");
        }
        auto entry = perValue.find(key);
        if (entry != perValue.end()) {
            Append(&words.args, entry->second);
        }
        Append(&words.args, Selected(option.commandLineArgs(), key));
        words.linker = Selected(option.additionalLinkerArgs(), key);
        result.values[key] = words;
    }
    return result;
}

/* A value's words in a table of them: its own, else those of the values not
 * listed, else those of any value, else none. */
Words Lookup(Option const &option, std::string const &value)
{
    for (std::string const &key : { value, std::string("<<otherwise>>"), std::string("<any>") }) {
        auto it = option.values.find(key);
        if (it != option.values.end()) {
            return it->second;
        }
    }
    return Words();
}

/* A condition without blanks, a bare "$(NAME)" written as "$(NAME)==YES"
 * and "!$(NAME)" as "$(NAME)!=YES". */
std::string Normalized(std::string const &condition)
{
    std::string text;
    for (char c : condition) {
        if (c != ' ' && c != '\t') {
            text += c;
        }
    }
    std::smatch match;
    if (std::regex_match(text, match, std::regex("\\$\\(([A-Za-z0-9_]+)\\)"))) {
        return text + "==YES";
    }
    if (std::regex_match(text, match, std::regex("!\\$\\(([A-Za-z0-9_]+)\\)"))) {
        return text.substr(1) + "!=YES";
    }
    return text;
}

/* The differences between the Linux option and one of Xcode's, one line
 * each; empty when they agree. */
std::string Differences(std::string const &name, Option const &ours, Option const &xcode)
{
    std::string differences;
    if (Normalized(ours.condition) != Normalized(xcode.condition)) {
        differences += "  " + name + ": condition \"" + ours.condition + "\" on Linux, \"" + xcode.condition + "\" in Xcode\n";
    }
    std::set<std::string> keys;
    for (Option const *option : { &ours, &xcode }) {
        for (auto const &entry : option->values) {
            keys.insert(entry.first);
        }
    }
    for (std::string const &key : keys) {
        Words here = Lookup(ours, key);
        Words there = Lookup(xcode, key);
        if (here.args != there.args) {
            differences += "  " + name + " " + key + ": \"" + here.args + "\" on Linux, \"" + there.args + "\" in Xcode\n";
        }
        if (here.linker != there.linker) {
            differences += "  " + name + " " + key + ": link \"" + here.linker + "\" on Linux, \"" + there.linker + "\" in Xcode\n";
        }
    }
    return differences;
}

bool GivesWords(Option const &option)
{
    return std::any_of(option.values.begin(), option.values.end(), [](std::pair<std::string const, Words> const &entry) {
        return !entry.second.args.empty() || !entry.second.linker.empty();
    });
}

}

TEST(LinuxSettingsWords, EachValueGivesXcodesWordsUnderXcodesCondition)
{
    std::string folder = testsupport::FixturesDir() + "/../../../shared/xcode-settings";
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

    std::string unexplained;
    std::set<std::string> differing;
    for (auto const &tool : tools) {
        ASSERT_NE(nullptr, tool.second) << tool.first;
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
                differences = Differences(name, ours, theirs->second);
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
