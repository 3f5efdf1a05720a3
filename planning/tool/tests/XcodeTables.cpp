/*
 * Turns lines of text tables and the property options of a specification into one Option shape, so
 * the two can be compared value by value. ReadXcodeLines and ReadUnixLines fill maps from files,
 * and LinuxOption builds the same structure from a parsed option. Differences then sets two of
 * them side by side, passing conditions through Normalized and values through Lookup. The
 * remaining functions sort options by link driver, warning words or file types. The readers add to
 * the map they are given and do not clear it first.
 */
#include "XcodeTables.h"
#include "SettingsCensus.h"

#include <plist/Array.h>
#include <plist/Dictionary.h>
#include <plist/Scalars.h>
#include <testsupport/Paths.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace census {

namespace {

/* The ten columns of a line of Xcode's tables, empty where it has fewer. */
std::vector<std::string> Columns(std::string const &line)
{
    std::vector<std::string> fields = Fields(line);
    // Pads short lines so the readers can index fields[0] to fields[9] unchecked; a longer line
    // keeps its extra columns.
    fields.resize(std::max<size_t>(fields.size(), 10));
    return fields;
}

// A null array gives an empty string, and elements that are not strings are skipped.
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
        // Only a missing key falls back to "<<otherwise>>"; an entry that is there but is not an
        // array gives no words.
        if (dictionary->value(value) == nullptr) {
            return Joined(dictionary->value<plist::Array>("<<otherwise>>"));
        }
    }
    return std::string();
}

// An array applies to whatever the value is, hence "<any>"; a dictionary adds its keys as they
// stand, "<<otherwise>>" included.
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

// Spelled without blanks because Normalized looks for it after removing them.
std::string const ClangDrives = "$(LINKER_DRIVER)==clang";

}

std::string XcodeSettingsFolder()
{
    return testsupport::FixturesDir() + "/../../../shared/xcode-settings";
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
        // Lines of other tools are dropped before the lookup below, which would otherwise create
        // an entry for them.
        if (tool == tools.end()) {
            continue;
        }
        // A setting with several values has several lines that share one Option: the values add
        // up, while condition, type, default and file types are those of the last line read.
        Option &option = (*table)[tool->second][fields[0]];
        option.condition = fields[4];
        option.type = fields[5];
        option.defaultValue = fields[6];
        option.fileTypes = fields[7];
        // A line without a value still records the option and its condition, but no words.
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
        // These lines carry no default or file types, so those two members are left as they were.
        Option &option = (*options)[fields[0]];
        option.condition = fields[4];
        option.type = fields[5];
        if (!fields[1].empty()) {
            option.values[fields[1]] = Words { fields[2], fields[3] };
        }
    }
    return true;
}

void Append(std::string *words, std::string const &more)
{
    if (!more.empty()) {
        *words += (words->empty() ? "" : " ") + more;
    }
}

// First gathers every value named anywhere in the option, then puts together the words for each.
// "$(value)" stays literal text, as nothing is evaluated here.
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
            // A value's own flag takes precedence over its own argument list; a value with neither
            // is still named as a key below.
            if (auto flag = value->value<plist::String>("CommandLineFlag")) {
                perValue[std::string(name->value())] = std::string(flag->value());
            } else if (auto args = value->value<plist::Array>("CommandLineArgs")) {
                perValue[std::string(name->value())] = Joined(args);
            }
            keys.insert(std::string(name->value()));
        }
    }
    // Both values are named even when just one has a flag. With only a true flag "-x", YES gives
    // "-x" and NO gets an entry of its own, so Lookup does not send NO on to a fallback.
    if (boolean && (option.commandLineFlag() || option.commandLineFlagIfFalse())) {
        keys.insert({ "YES", "NO" });
    } else if (option.commandLineFlag() || option.commandLinePrefixFlag()) {
        keys.insert("<any>");
    }
    // The empty value gets no entry, just as the readers store none for an empty value column.
    keys.erase("");

    Option result;
    result.condition = option.condition().value_or(std::string());
    result.type = option.type();
    // The order of the parts is fixed: flag, prefix flag, the value's own entry, then the shared
    // arguments. Differences compares whole strings, so another order would show up as a
    // difference. For "<any>", a flag "-o" gives "-o $(value)" and a prefix flag "-O" gives
    // "-O$(value)".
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

// An entry with empty words ends the search too, so a value listed as giving nothing does not take
// the words of "<<otherwise>>".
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

std::string Normalized(std::string const &condition)
{
    std::string text = WithoutBlanks(condition);
    // The forms with "&&" come first so that the operator goes along with the driver test; the
    // bare form tried first would leave it dangling. "$(A) && $(LINKER_DRIVER) == clang" becomes
    // "$(A)" here and "$(A)==YES" below, and a condition of the driver test alone becomes empty,
    // equal to having none.
    for (std::string const &part : { "&&" + ClangDrives, ClangDrives + "&&", ClangDrives }) {
        size_t at = text.find(part);
        if (at != std::string::npos) {
            text.erase(at, part.size());
            break;
        }
    }
    std::smatch match;
    // The whole text must match, so a compound such as "$(A)&&$(B)" is left as it stands.
    if (std::regex_match(text, match, std::regex("\\$\\(([A-Za-z0-9_]+)\\)"))) {
        return text + "==YES";
    }
    if (std::regex_match(text, match, std::regex("!\\$\\(([A-Za-z0-9_]+)\\)"))) {
        return text.substr(1) + "!=YES";
    }
    return text;
}

std::string Differences(std::string const &name, Option const &ours, Option const &xcode)
{
    std::string differences;
    if (Normalized(ours.condition) != Normalized(xcode.condition)) {
        differences += "  " + name + ": condition \"" + ours.condition + "\" on Linux, \"" + xcode.condition + "\" in Xcode\n";
    }
    // Takes the values of both sides, so one named by a single side is checked against the other's
    // fallback. If one option has "<any>" and the other "<<otherwise>>" with the same words, they
    // agree.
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
        return !entry.second.empty();
    });
}

bool AsksForDriver(std::string const &condition, std::string const &driver)
{
    return WithoutBlanks(condition).find("$(LINKER_DRIVER)==" + driver) != std::string::npos;
}

// Looks at each driver test in the condition: a single one for clang gives false, and so does
// having none. "$(LINKER_DRIVER) == swiftc" gives true.
bool AsksForAnotherDriver(std::string const &condition)
{
    std::string text = WithoutBlanks(condition);
    std::string const asks = "$(LINKER_DRIVER)==";
    for (size_t at = text.find(asks); at != std::string::npos; at = text.find(asks, at + 1)) {
        if (text.compare(at + asks.size(), 5, "clang") == 0) {
            return false;
        }
    }
    return text.find(asks) != std::string::npos;
}

// Returns the first match in name order. The iterator points into `options`, so the map must
// outlive it.
std::map<std::string, Option>::const_iterator ClangCopy(std::map<std::string, Option> const &options, std::string const &name)
{
    for (auto it = options.begin(); it != options.end(); ++it) {
        if (it->first != name && it->second.defaultValue == "$(" + name + ")" && AsksForDriver(it->second.condition, "clang")) {
            return it;
        }
    }
    return options.end();
}

std::vector<std::string> WarningWords(Option const &option)
{
    std::vector<std::string> words;
    for (auto const &entry : option.values) {
        std::istringstream split(entry.second.args + " " + entry.second.linker);
        std::string word;
        while (split >> word) {
            // "-Wl," starts like a warning switch but hands its text to the linker. A single word
            // of another kind discards those already collected.
            if (word.compare(0, 2, "-W") != 0 || word.compare(0, 4, "-Wl,") == 0) {
                return {};
            }
            words.push_back(word);
        }
    }
    return words;
}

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
    // With no types listed the option is for all files; a list that names neither C nor C++ gives
    // false.
    return !any;
}

bool ForCxxAlone(Option const &option)
{
    std::istringstream split(option.fileTypes);
    std::string type;
    bool cxx = false;
    while (split >> type) {
        // C may come after C++ in the list, so the scan goes on to the end before answering true.
        if (type == "sourcecode.c.c") {
            return false;
        }
        cxx = cxx || type == "sourcecode.cpp.cpp";
    }
    return cxx;
}

}
