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
 * driver of the link (`CLANG_LD_SUPPRESS_WARNINGS`, `LD_ENTRY_POINT_clang`:
 * default the setting itself) passes the words, the Linux option is held
 * to the copy, as clang drives every link here. And a warning Xcode
 * passes to a C or C++ compile that the Linux compiler has no option for
 * is a difference like any other when the host's clang has that warning:
 * only a warning clang lacks, or one Xcode gives to Objective-C alone, is
 * without effect as such.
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

#include <cstdlib>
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
 * them, "<<otherwise>>" for the values not listed) and its condition; in
 * Xcode's tables also its default and the file types it is for. */
struct Option {
    std::map<std::string, Words> values;
    std::string condition;
    std::string defaultValue;
    std::string fileTypes;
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
        option.defaultValue = fields[6];
        option.fileTypes = fields[7];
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

std::string const ClangDrives = "$(LINKER_DRIVER)==clang";

std::string WithoutBlanks(std::string const &condition)
{
    std::string text;
    for (char c : condition) {
        if (c != ' ' && c != '\t') {
            text += c;
        }
    }
    return text;
}

/* A condition without blanks, a bare "$(NAME)" written as "$(NAME)==YES"
 * and "!$(NAME)" as "$(NAME)!=YES". Clang drives every link here, so
 * Xcode's asking for that driver is no condition. */
std::string Normalized(std::string const &condition)
{
    std::string text = WithoutBlanks(condition);
    for (std::string const &part : { "&&" + ClangDrives, ClangDrives + "&&", ClangDrives }) {
        size_t at = text.find(part);
        if (at != std::string::npos) {
            text.erase(at, part.size());
            break;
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

/* Whether a condition of Xcode's asks for the link's `driver`. */
bool AsksForDriver(std::string const &condition, std::string const &driver)
{
    return WithoutBlanks(condition).find("$(LINKER_DRIVER)==" + driver) != std::string::npos;
}

/* Xcode's copy of `name` for the clang driver of the link: an option of
 * the same tool whose default is the setting itself and whose condition
 * asks for that driver. */
std::map<std::string, Option>::const_iterator ClangCopy(std::map<std::string, Option> const &options, std::string const &name)
{
    for (auto it = options.begin(); it != options.end(); ++it) {
        if (it->first != name && it->second.defaultValue == "$(" + name + ")" && AsksForDriver(it->second.condition, "clang")) {
            return it;
        }
    }
    return options.end();
}

/* The words of every value of an option when all of them are warning
 * switches; none otherwise. */
std::vector<std::string> WarningWords(Option const &option)
{
    std::vector<std::string> words;
    for (auto const &entry : option.values) {
        std::istringstream split(entry.second.args + " " + entry.second.linker);
        std::string word;
        while (split >> word) {
            if (word.compare(0, 2, "-W") != 0 || word.compare(0, 4, "-Wl,") == 0) {
                return {};
            }
            words.push_back(word);
        }
    }
    return words;
}

/* Whether the host's clang knows the warning switch `word` on a C and a
 * C++ compile. */
bool ClangKnowsWarning(std::string const &word)
{
    for (char const *language : { "c", "c++" }) {
        std::string command = "clang -x " + std::string(language) + " -fsyntax-only -Werror=unknown-warning-option '" + word + "' /dev/null >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            return false;
        }
    }
    return true;
}

bool HostHasClang()
{
    return std::system("clang --version >/dev/null 2>&1") == 0;
}

/* Whether Xcode gives the option to a compile of C or C++: it names no file
 * types, or one of them. */
bool ForCOrCxx(Option const &option)
{
    std::istringstream split(option.fileTypes);
    std::string type;
    bool any = false;
    while (split >> type) {
        any = true;
        if (type == "sourcecode.c.c" || type == "sourcecode.cpp.cpp") {
            return true;
        }
    }
    return !any;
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
    /* A warning Xcode passes to a C or C++ compile that the host's clang
     * has is a difference where the Linux compiler has no option for it. */
    if (HostHasClang()) {
        for (auto const &entry : xcode["compiler"]) {
            std::string const &name = entry.first;
            std::vector<std::string> words = WarningWords(entry.second);
            if (defined.count(name) != 0 || words.empty() || !ForCOrCxx(entry.second)
                || !std::all_of(words.begin(), words.end(), [](std::string const &word) { return ClangKnowsWarning(word); })) {
                continue;
            }
            differing.insert(name);
            if (!IsListed(listed, name)) {
                std::string joined;
                for (std::string const &word : words) {
                    Append(&joined, word);
                }
                unexplained += "  " + name + ": Xcode gives \"" + joined + "\", warnings the host's clang has; the Linux compiler has no such option\n";
            }
        }
    } else {
        ADD_FAILURE() << "no clang on this machine to ask which warnings it has";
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
