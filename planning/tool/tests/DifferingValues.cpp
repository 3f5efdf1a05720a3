/*
 * Finds the setting values for which Xcode's tables pass words that the Linux specifications do
 * not, and asks clang whether it takes those words. DifferingValues compares the compiler and ld
 * options value by value and gives each difference a probe, whose compile and link arguments have
 * their setting references replaced by defaults or samples. AskClang needs that list, since it
 * sends the probes marked as asked in one batch and writes the answers back into the same entries.
 * Described turns a list of differences into one line of text.
 */
#include "DifferingValues.h"

#include <pbxspec/PBX/Compiler.h>
#include <pbxspec/PBX/Linker.h>

#include <regex>
#include <sstream>

namespace census {

namespace {

/* Values that stand for what a setting would hold, where Xcode's words
 * name it: a folder and a file that exist (the probe's own, where it
 * runs, so that nothing is written elsewhere), the host's root for an SDK,
 * the host's own target triple, a name. Values of an enumeration that the
 * table leaves to "<<otherwise>>" are the one Xcode has besides those it
 * lists. */
struct Samples {
    std::string folder;
    std::string file;
    std::string triple;

    // The first rule that fits decides: a fixed value by name, the triple, the file, the folder,
    // and last the plain word "probe".
    std::string of(std::string const &setting, std::string const &type) const
    {
        static std::map<std::string, std::string> const named = {
            { "CLANG_CXX_LIBRARY", "libc++" },
            { "CLANG_COHORT_ARCHS", "x86_64" },
            { "LD_COHORT_ARCHS", "x86_64" },
            { "CLANG_BOUNDS_SAFETY_BRINGUP_MISSING_CHECKS", "all" },
            { "CLANG_BOUNDS_SAFETY_BRINGUP_MISSING_CHECKS_OPT_OUTS", "all" },
            { "CLANG_BOUNDS_SAFETY_SOFT_TRAPS", "call-minimal" },
            { "CLANG_MODULES_PRUNE_AFTER", "345600" },
            { "CLANG_MODULES_PRUNE_INTERVAL", "86400" },
            { "CLANG_OTHER_PREFIX_MAPPINGS", "/probe=/^probe" },
            { "LD_ENVIRONMENT", "PROBE=1" },
            { "LD_OBJC_ABI_VERSION", "2" },
            { "REEXPORTED_LIBRARY_NAMES", "m" },
            { "LD_ENTRY_POINT_clang", "main" },
            { "PRODUCT_MODULE_NAME", "Probe" },
            { "SDKROOT", "/" },
            { "SYSROOT", "/" },
        };
        auto found = named.find(setting);
        if (found != named.end()) {
            return found->second;
        }
        if (setting.find("TARGET_TRIPLE") != std::string::npos) {
            return triple;
        }
        // The size test keeps the subtraction from wrapping around for names shorter than the
        // ending.
        auto ends = [&](std::string const &end) { return setting.size() > end.size() && setting.compare(setting.size() - end.size(), end.size(), end) == 0; };
        bool path = type.compare(0, 4, "Path") == 0 || ends("_DIR") || ends("_PATH") || ends("_ROOT");
        // Tested before the folder is considered, so LD_MAP_FILE_PATH gets the file although it
        // ends in _PATH.
        if (setting.find("FILE") != std::string::npos || setting.find("LOADER") != std::string::npos || setting.find("INFOPLIST") != std::string::npos) {
            return file;
        }
        return path ? folder : "probe";
    }
};

// Splits at whitespace alone; quotes are not interpreted and stay part of the word.
std::vector<std::string> Split(std::string const &text)
{
    std::vector<std::string> words;
    std::istringstream split(text);
    std::string word;
    while (split >> word) {
        words.push_back(word);
    }
    return words;
}

/* `text` with `value` for "$(value)", and for every other setting it
 * names that setting's default in Xcode's tables, itself expanded, or a
 * sample where it has none; clang drives the link. */
std::string Expanded(std::string const &text, std::string const &value, Table const &xcode, Samples const &samples, int depth = 0)
{
    std::regex reference("\\$\\(([A-Za-z_][A-Za-z0-9_]*)\\)");
    std::string result = text;
    // Further passes resolve nested names: in "$(A_$(B))" the pattern first matches only $(B), and
    // if that gives x, the next pass finds $(A_x). The limit of five ends the loop for text the
    // pattern never matches, such as "$(A:b)", which is left as it stands.
    for (int pass = 0; pass < 5 && result.find("$(") != std::string::npos; ++pass) {
        std::string expanded;
        auto last = result.cbegin();
        for (auto match = std::sregex_iterator(result.begin(), result.end(), reference); match != std::sregex_iterator(); ++match) {
            expanded.append(last, result.cbegin() + match->position());
            std::string name = (*match)[1];
            std::string type;
            std::string defaultValue;
            // A setting may occur in the tables of several tools; the first default that is not
            // empty wins, while the type comes from the last table that has the setting.
            for (auto const &tool : xcode) {
                auto option = tool.second.find(name);
                if (option != tool.second.end()) {
                    type = option->second.type;
                    defaultValue = defaultValue.empty() ? option->second.defaultValue : defaultValue;
                }
            }
            if (name == "value") {
                expanded += value;
            } else if (name == "LINKER_DRIVER") {
                // Fixed here, before defaults are considered, so a default in the tables cannot
                // choose another driver.
                expanded += "clang";
            } else if (!defaultValue.empty() && depth < 5) {
                // The depth limit stops defaults that refer to themselves or to each other; once
                // it is reached, the setting gets a sample instead.
                expanded += Expanded(defaultValue, value, xcode, samples, depth + 1);
            } else {
                expanded += samples.of(name, type);
            }
            last = result.cbegin() + match->position() + match->length();
        }
        expanded.append(last, result.cend());
        // The match iterator and `last` both point into `result`, so it may be replaced only after
        // the pass is over.
        result = expanded;
    }
    return result;
}

/* The settings a condition asks to be YES: "$(NAME)" alone or
 * "$(NAME) == YES", not negated. */
std::vector<std::string> AskedOn(std::string const &condition)
{
    std::vector<std::string> names;
    std::string text = WithoutBlanks(condition);
    // The groups are the negation, the name, the operator, the quote and the value compared with;
    // \5 requires the closing quote to equal the opening one. "!$(A) && $(B) == 'YES' && $(C) !=
    // NO" yields B alone. Names joined by "||" are collected just like those joined by "&&".
    std::regex reference("(!?)\\$\\(([A-Za-z_][A-Za-z0-9_]*)\\)((==|!=)('?)([A-Za-z0-9_]*)\\5)?");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), reference); match != std::sregex_iterator(); ++match) {
        bool negated = (*match)[1].length() != 0;
        std::string comparison = (*match)[4];
        std::string against = (*match)[6];
        if (!negated && (comparison.empty() || (comparison == "==" && against == "YES"))) {
            names.push_back((*match)[2]);
        }
    }
    return names;
}

/* The Linux options of a tool by name. */
std::map<std::string, Option> LinuxOptions(pbxspec::PBX::Tool::shared_ptr const &tool)
{
    std::map<std::string, Option> options;
    // A tool that was not found gives an empty map, so each Xcode value with words then counts as
    // differing for it.
    if (tool != nullptr) {
        for (auto const &option : tool->options().value_or(pbxspec::PBX::PropertyOption::vector())) {
            options[option->name()] = LinuxOption(*option);
        }
    }
    return options;
}

}

std::vector<DifferingValue> DifferingValues(Table const &xcode, pbxspec::Manager const &manager)
{
    // The keys have to be the tool names of Xcode's tables, since they are looked up there and a
    // tool without a table is skipped.
    std::map<std::string, std::map<std::string, Option>> linux = {
        { "compiler", LinuxOptions(manager.compiler("com.apple.compilers.llvm.clang.1_0.compiler", { "linux" })) },
        { "ld", LinuxOptions(manager.linker("com.apple.pbx.linkers.ld", { "linux" })) },
    };
    Samples samples { ".", "probe.c", HostTriple() };

    std::vector<DifferingValue> differing;
    for (auto const &tool : linux) {
        auto table = xcode.find(tool.first);
        if (table == xcode.end()) {
            continue;
        }
        for (auto const &entry : table->second) {
            std::string const &name = entry.first;
            Option const &option = entry.second;
            if (AsksForAnotherDriver(option.condition) || !ForCOrCxx(option)) {
                continue;
            }
            auto ours = tool.second.find(name);
            /* The words of the settings the condition asks to be on come
             * first, as they do where the option applies. */
            Words parents;
            for (std::string const &parent : AskedOn(option.condition)) {
                auto on = table->second.find(parent);
                // An option whose condition names itself must not add its own words a second time.
                // Only parents in the same tool's table count, and their own conditions are not
                // followed.
                if (on != table->second.end() && on->first != name) {
                    Words words = Lookup(on->second, "YES");
                    Append(&parents.args, words.args);
                    Append(&parents.linker, words.linker);
                }
            }
            for (auto const &value : option.values) {
                Words const &words = value.second;
                // A value for which Xcode passes nothing is no difference, whatever the Linux
                // option passes for it.
                if (words.empty()) {
                    continue;
                }
                // The words are compared before expansion, so "$(value)" and other references
                // count as written.
                if (ours != tool.second.end() && Lookup(ours->second, value.first) == words) {
                    continue;
                }
                // These two entries stand for values the table does not spell out, so a sample
                // takes their place: for CLANG_CXX_LIBRARY, words of "-stdlib=$(value)" would
                // become "-stdlib=libc++".
                bool sampled = value.first == "<any>" || value.first == "<<otherwise>>";
                std::string given = sampled ? samples.of(name, option.type) : value.first;
                DifferingValue found;
                found.tool = tool.first;
                found.setting = name;
                found.value = value.first;
                found.xcode = words;
                // Words that are nothing but "$(value)" would only hand clang the sample itself,
                // so there is no option to ask about. "-I$(value)" is asked, "$(value)" with no
                // linker words is not.
                found.asked = !(words.args.empty() || words.args == "$(value)") || !(words.linker.empty() || words.linker == "$(value)");
                found.probe.cplusplus = ForCxxAlone(option);
                // A compiler option has separate words for compiling and for linking, whereas the
                // args of an ld option are themselves the link's, which leaves its compile part
                // empty.
                std::string compile = tool.first == "compiler" ? parents.args : std::string();
                std::string link = tool.first == "compiler" ? parents.linker : parents.args;
                Append(&compile, tool.first == "compiler" ? words.args : std::string());
                Append(&link, tool.first == "compiler" ? words.linker : words.args);
                found.probe.compile = Split(Expanded(compile, given, xcode, samples));
                found.probe.link = Split(Expanded(link, given, xcode, samples));
                differing.push_back(found);
            }
        }
    }

    return differing;
}

// Takes pointers so that the answers land in the caller's own entries; those not asked keep their
// `taken` as it was.
void AskClang(std::vector<DifferingValue *> const &values)
{
    std::vector<Probe> probes;
    for (DifferingValue const *value : values) {
        if (value->asked) {
            probes.push_back(value->probe);
        }
    }
    std::vector<bool> taken = ClangTakes(probes);
    size_t next = 0;
    for (DifferingValue *value : values) {
        if (value->asked) {
            // Answers are matched by position among the asked entries only: with asked, not asked,
            // asked, the third entry reads taken[1]. Both loops must therefore see the same order
            // and the same `asked` flags.
            value->taken = taken[next++];
        }
    }
}

// An empty list gives an empty string. Entries are joined by "; ", as in: A YES: "-x"; B NO: "-y",
// with the references still unexpanded.
std::string Described(std::vector<DifferingValue> const &values)
{
    std::string text;
    for (DifferingValue const &value : values) {
        std::string words = value.xcode.args;
        if (!value.xcode.linker.empty()) {
            Append(&words, "(link) " + value.xcode.linker);
        }
        text += (text.empty() ? "" : "; ") + value.setting + " " + value.value + ": \"" + words + "\"";
    }
    return text;
}

}
