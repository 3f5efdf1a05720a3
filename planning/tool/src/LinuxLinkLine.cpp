#include <pbxbuild/Tool/LinuxLinkLine.h>

#include "FlagPattern.h"

#include <libutil/FSUtil.h>

#include <algorithm>
#include <cctype>
#include <map>

using pbxbuild::Tool::LinuxLinkFacts;
using pbxbuild::Tool::LinuxLinkLine;
using pbxbuild::Tool::FlagRow;
using libutil::FSUtil;

namespace {

/*
 * What a link line written for Apple's linker means on Linux. A flag
 * reaches the link as a word of the compiler driver ("-all_load"), inside
 * "-Wl," ("-Wl,-force_load,libx.a") or after "-Xlinker"; its operands are
 * the words of the same kind that follow it. Each Mach-O flag, and each
 * word only a Mac's compiler driver knows, either takes its Linux meaning
 * or is left out with a warning naming it and the target: GNU ld would
 * fail on it naming something else, or, through clang, ignore it without
 * a word. A flag whose operands would run past the end of the words read
 * fails the link instead. The developer directory's README lists the same
 * rows.
 */
enum class Meaning {
    /* No Linux meaning: left out with a warning saying why. */
    LeftOut,
    /* -force_load ARCHIVE: every member of that archive is linked. */
    EveryMemberOf,
    /* -all_load: every member of every archive of the link. */
    EveryMemberOfAll,
    /* -dead_strip: sections nothing uses are dropped (--gc-sections). */
    DropUnusedSections,
    /* -install_name NAME: the soname, its file name with the platform's
     * suffix, as LD_DYLIB_INSTALL_NAME gives. */
    Soname,
    /* -undefined TREATMENT: dynamic_lookup, suppress and warning allow
     * undefined symbols, as GNU ld does without "-z defs"; error is the
     * default. */
    Undefined,
    /* -flat_namespace: one namespace, symbols resolved at load time; here
     * it allows undefined symbols. */
    AllowUndefined,
    /* -rpath PATH: a run path, a leading @executable_path or @loader_path
     * being $ORIGIN, the folder of the object that holds it. */
    RunPath,
    /* The symbol lists, which the platform's link script turns into a
     * version script. */
    ExportedList,
    UnexportedList,
    /* -cache_path_lto FOLDER: the cache of ThinLTO results, which the
     * platform's link script gives the linker the driver runs in that
     * linker's own option. */
    LTOCache,
    /* -init NAME: a function by its Mach-O name, which has a leading
     * underscore that the ELF name of a C function does not. */
    FunctionName,
    /* -e NAME: the entry point, a function by its Mach-O name. A Mac's is
     * _main, called once the C library is set up, so naming it changes
     * nothing; any other runs first thing, before the C library. */
    EntryPoint,
    /* -arch NAME: the architecture; the link is for one already. */
    Architecture,
    /* -stdlib=NAME: the C++ library here is libstdc++, which clang++
     * links whatever a Mac would have used. */
    CxxLibrary,
    /* -isysroot PATH, --sysroot PATH: the root the system's files are
     * found in. A Mac SDK (a folder named *.sdk) holds nothing for Linux:
     * the link uses this system's own. */
    SystemRoot,
    /* -framework NAME: a framework of a Mac SDK has no Linux counterpart
     * and is left out; one the build makes stays. */
    Framework,
    /* -l NAME: the library as -lNAME names it. */
    Library,
    /* -L FOLDER, -filelist FILE, -weak_library PATH: the words as they
     * are, known here only so that a word the build puts after the
     * project's is never taken for the operand. */
    AsGiven,
};

FlagRow<Meaning> const FlagTable[] = {
    { "-force_load", 1, Meaning::EveryMemberOf, "" },
    { "-all_load", 0, Meaning::EveryMemberOfAll, "" },
    { "-dead_strip", 0, Meaning::DropUnusedSections, "" },
    { "-install_name", 1, Meaning::Soname, "" },
    { "-undefined", 1, Meaning::Undefined, "" },
    { "-flat_namespace", 0, Meaning::AllowUndefined, "" },
    { "-rpath", 1, Meaning::RunPath, "" },
    { "-exported_symbols_list", 1, Meaning::ExportedList, "" },
    { "-unexported_symbols_list", 1, Meaning::UnexportedList, "" },
    { "-cache_path_lto", 1, Meaning::LTOCache, "" },
    { "-e", 1, Meaning::EntryPoint, "" },
    { "-init", 1, Meaning::FunctionName, "" },
    { "-framework", 1, Meaning::Framework, "" },
    { "-weak_framework", 1, Meaning::Framework, "" },
    { "-l", 1, Meaning::Library, "" },
    { "-L", 1, Meaning::AsGiven, "" },
    { "-filelist", 1, Meaning::AsGiven, "" },
    { "-weak_library", 1, Meaning::AsGiven, "" },
    { "-arch", 1, Meaning::Architecture, "" },
    { "-stdlib=?*", 0, Meaning::CxxLibrary, "" },
    { "-isysroot", 1, Meaning::SystemRoot, "" },
    { "--sysroot", 1, Meaning::SystemRoot, "" },
    { "-isysroot?*", 0, Meaning::SystemRoot, "" },
    { "--sysroot=?*", 0, Meaning::SystemRoot, "" },
    { "-m?*-version-min=?*", 0, Meaning::LeftOut, "the oldest version of an Apple system to run on" },
    { "-search_paths_first", 0, Meaning::LeftOut, "GNU ld searches each folder for both kinds of library already" },
    { "-headerpad_max_install_names", 0, Meaning::LeftOut, "an ELF file has no Mach-O load commands to make room for" },
    { "-ObjC", 0, Meaning::LeftOut, "there is no Objective-C runtime here" },
    { "-bind_at_load", 0, Meaning::LeftOut, "a mode of the Mach-O loader" },
    { "-prebind", 0, Meaning::LeftOut, "prebinding is an obsolete Mach-O feature" },
    { "-single_module", 0, Meaning::LeftOut, "a layout of Mach-O dynamic libraries" },
    { "-multiply_defined", 1, Meaning::LeftOut, "an obsolete Mach-O switch of two-level namespaces" },
    { "-no_compact_unwind", 0, Meaning::LeftOut, "compact unwind tables are Mach-O's" },
    { "-?*_version_min", 1, Meaning::LeftOut, "the oldest version of an Apple system to run on" },
    { "-current_version", 1, Meaning::LeftOut, "an ELF shared object has no version fields" },
    { "-compatibility_version", 1, Meaning::LeftOut, "an ELF shared object has no version fields" },
    { "-sectcreate", 3, Meaning::LeftOut, "Mach-O sections made of files have no counterpart here" },
    { "-dead_strip_dylibs", 0, Meaning::LeftOut, "GNU ld's --as-needed acts on the libraries after it, not on the whole link" },
};

/*
 * Mac SDK libraries by their "-l" name, once a version is taken off. A
 * library file of a Mac SDK (".tbd", ".dylib") not listed here is the
 * library of its name without the version (libz.1.2.11.tbd is -lz: on a
 * Mac the versioned names are links to one file). An empty Linux name is a part of the C library, which every link has:
 * such a library is left out without a word.
 */
struct LibraryRow {
    char const *mac;
    char const *onLinux;
};

LibraryRow const LibraryTable[] = {
    /* The C++ standard library the compiles use: libstdc++, as clang++
     * links it. */
    { "c++", "stdc++" },
    { "stdc++", "stdc++" },
    /* libstdc++ holds the C++ ABI's runtime too. */
    { "c++abi", "stdc++" },
    { "System", "" },
    { "System.B", "" },
    { "c", "" },
    /* Linux keeps the maths library out of the C library. */
    { "m", "m" },
    { "pthread", "" },
    { "dl", "" },
    /* glibc has iconv. */
    { "iconv", "" },
};

/* One word of the line: a whole argument of the driver, or one word for
 * the linker out of "-Wl," or "-Xlinker". */
struct Word {
    Word(std::string const &text, size_t argument, bool linker) :
        text(text), argument(argument), linker(linker)
    {
    }

    std::string text;
    size_t argument;
    bool linker;
    /* Taken as the operand of a flag, or left out. */
    bool consumed = false;
    /* What the word stands for, when it is not itself. */
    bool replaced = false;
    std::vector<std::string> replacement;
    /* The replacement joins the group of libraries. */
    bool joinsGroup = false;
    /* The archive (or other library file) the word puts in the link, and
     * whether it puts in every member. */
    std::string archive;
    bool whole = false;
};

bool
IsArchitectureWord(std::string const &argument)
{
    return argument.size() > 7 && argument.compare(0, 7, "-Xarch_") == 0;
}

/* "-Xarch_NAME WORD" is WORD where NAME is the link's architecture, and
 * nothing elsewhere, as on a Mac building one architecture. */
std::vector<Word>
Words(std::vector<std::string> const &arguments, std::vector<bool> *xlinker, std::string const &architecture)
{
    std::vector<Word> words;
    xlinker->assign(arguments.size(), false);
    for (size_t n = 0; n < arguments.size(); ++n) {
        std::string const &argument = arguments[n];
        if (IsArchitectureWord(argument) && n + 1 < arguments.size()) {
            if (argument.substr(7) != architecture) {
                ++n;
            }
            continue;
        }
        if (argument == "-Xlinker" && n + 1 < arguments.size()) {
            (*xlinker)[n + 1] = true;
            words.push_back(Word(arguments[n + 1], n + 1, true));
            ++n;
        } else if (argument.compare(0, 4, "-Wl,") == 0) {
            size_t begin = 4;
            while (begin <= argument.size()) {
                size_t end = argument.find(',', begin);
                if (end == std::string::npos) {
                    end = argument.size();
                }
                words.push_back(Word(argument.substr(begin, end - begin), n, true));
                begin = end + 1;
            }
        } else {
            words.push_back(Word(argument, n, false));
        }
    }
    return words;
}

std::string
RunPath(std::string const &path)
{
    for (char const *prefix : { "@executable_path", "@loader_path" }) {
        size_t length = std::char_traits<char>::length(prefix);
        if (path.compare(0, length, prefix) == 0) {
            return "$ORIGIN" + path.substr(length);
        }
    }
    return path;
}

bool
EndsWith(std::string const &text, std::string const &suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/* The ELF name of a function a Mac names: without the leading underscore. */
std::string
ELFName(std::string const &name)
{
    return name.compare(0, 1, "_") == 0 ? name.substr(1) : name;
}

/* Whether a path names an SDK folder, as a Mac's MacOSX14.2.sdk. */
bool
NamesSDK(std::string const &path)
{
    for (std::string const &component : FSUtil::NormalizePathComponents(path)) {
        if (EndsWith(component, ".sdk")) {
            return true;
        }
    }
    return false;
}

/* The word with its operands again, in the form it came in. */
std::vector<std::string>
Again(Word const &word, std::vector<std::string> const &operands)
{
    std::vector<std::string> texts = { word.text };
    texts.insert(texts.end(), operands.begin(), operands.end());
    if (!word.linker) {
        return texts;
    }
    std::vector<std::string> words;
    for (std::string const &text : texts) {
        words.insert(words.end(), { "-Xlinker", text });
    }
    return words;
}

}

namespace {

/* The name without each trailing ".<digits>". */
std::string
WithoutVersion(std::string const &name)
{
    std::string base = name;
    for (;;) {
        size_t dot = base.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == base.size() ||
            !std::all_of(base.begin() + dot + 1, base.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
            return base;
        }
        base.erase(dot);
    }
}

LibraryRow const *
FindLibrary(std::string const &name)
{
    for (LibraryRow const &row : LibraryTable) {
        if (name == row.mac) {
            return &row;
        }
    }
    return nullptr;
}

}

std::string pbxbuild::Tool::
LinuxLibraryName(std::string const &name)
{
    /* Other versioned names stay: Linux has libraries named with their
     * version ("-lpython3.11"). */
    LibraryRow const *row = FindLibrary(WithoutVersion(name));
    return row != nullptr ? row->onLinux : name;
}

ext::optional<std::string> pbxbuild::Tool::
LinuxSDKLibrary(std::string const &path)
{
    if (!FSUtil::IsFileExtension(path, { "tbd", "dylib" })) {
        return ext::nullopt;
    }
    std::string base = FSUtil::GetBaseNameWithoutExtension(path);
    if (base.compare(0, 3, "lib") == 0) {
        base = base.substr(3);
    }
    base = WithoutVersion(base);
    LibraryRow const *row = FindLibrary(base);
    return row != nullptr ? std::string(row->onLinux) : base;
}

LinuxLinkLine pbxbuild::Tool::
TranslateLinkLine(std::vector<std::string> const &arguments, LinuxLinkFacts const &facts)
{
    /* The project's words alone first: what they leave without an operand
     * must not take the platform's words after them. */
    if (!facts.projectWords.empty()) {
        LinuxLinkFacts alone = facts;
        alone.projectWords.clear();
        LinuxLinkLine own = TranslateLinkLine(facts.projectWords, alone);
        if (own.error) {
            LinuxLinkLine failed;
            failed.error = own.error;
            return failed;
        }
    }

    LinuxLinkLine line;
    auto say = [&](std::string const &warning) {
        if (std::find(line.warnings.begin(), line.warnings.end(), warning) == line.warnings.end()) {
            line.warnings.push_back(warning);
        }
    };
    auto warn = [&](std::string const &what, std::string const &why) {
        say("warning: " + what + " is left out of the link of target '" + facts.targetName + "': " + why);
    };
    auto missing = [&](std::string const &flag) {
        if (!line.error) {
            line.error = "error: argument to '" + flag + "' is missing in the linker flags of target '" + facts.targetName + "'";
        }
    };

    std::vector<bool> xlinker;
    std::vector<Word> words = Words(arguments, &xlinker, facts.architecture);
    bool everyMember = false;
    bool allowUndefined = false;
    bool runPath = false;
    bool insideGroup = false;
    bool hasGroup = false;

    for (size_t n = 0; n < words.size(); ++n) {
        Word &word = words[n];
        if (word.consumed) {
            continue;
        }
        if (word.linker && word.text == "--start-group") {
            insideGroup = hasGroup = true;
            continue;
        }
        if (word.linker && word.text == "--end-group") {
            insideGroup = false;
            continue;
        }
        /* The output is no library, whatever its name. */
        if (!word.linker && word.text == "-o") {
            if (n + 1 < words.size()) {
                words[n + 1].consumed = true;
                words[n + 1].replaced = true;
                words[n + 1].replacement = { words[n + 1].text };
            }
            continue;
        }
        /* An empty map path takes the default one. */
        if (word.linker && word.text == "-Map=") {
            word.replaced = true;
            word.replacement = { "-Xlinker", "-Map=" + facts.defaultMapPath };
            continue;
        }

        /* A word that passes the next one on, with none after it. */
        if (!word.linker && (word.text == "-Xlinker" || IsArchitectureWord(word.text))) {
            missing(word.text);
            continue;
        }
        /* A library of the Frameworks phase. */
        if (!word.linker && insideGroup && !word.text.empty() && word.text[0] != '-') {
            word.archive = word.text;
            continue;
        }

        /* Libraries: Mac SDK names take their Linux one, and a library the
         * flags name joins the group, so archives may come in any order. */
        if (!word.linker && !insideGroup) {
            ext::optional<std::string> library;
            if (word.text.size() > 2 && word.text.compare(0, 2, "-l") == 0) {
                library = LinuxLibraryName(word.text.substr(2));
            } else if (!word.text.empty() && word.text[0] != '-') {
                library = LinuxSDKLibrary(word.text);
                if (!library && EndsWith(word.text, ".a")) {
                    word.replaced = word.joinsGroup = true;
                    word.replacement = { word.text };
                    word.archive = word.text;
                    line.archives.push_back(word.text);
                    continue;
                }
            }
            if (library) {
                word.replaced = true;
                if (!library->empty()) {
                    word.joinsGroup = true;
                    word.replacement = { "-l" + *library };
                }
                continue;
            }
        }

        FlagRow<Meaning> const *row = pbxbuild::Tool::FindFlag(FlagTable, word.text);
        if (row == nullptr) {
            continue;
        }
        std::vector<std::string> operands;
        for (size_t next = n + 1; next < words.size() && operands.size() < row->operands; ++next) {
            if (words[next].linker == word.linker && !words[next].consumed) {
                operands.push_back(words[next].text);
                words[next].consumed = true;
            }
        }
        if (operands.size() < row->operands) {
            missing(word.text);
        }
        operands.resize(row->operands);
        word.replaced = true;

        switch (row->meaning) {
            case Meaning::LeftOut:
                warn(word.text, row->why);
                break;
            case Meaning::EveryMemberOf:
                word.joinsGroup = true;
                word.replacement = { "-Wl,--whole-archive", operands[0], "-Wl,--no-whole-archive" };
                word.archive = operands[0];
                word.whole = true;
                line.archives.push_back(operands[0]);
                break;
            case Meaning::EveryMemberOfAll:
                everyMember = true;
                break;
            case Meaning::DropUnusedSections:
                word.replacement = { "-Wl,--gc-sections" };
                break;
            case Meaning::Soname:
                word.replacement = { "-Xlinker", "-soname=" + FSUtil::GetBaseNameWithoutExtension(operands[0]) + facts.executableSuffix };
                break;
            case Meaning::Undefined:
                if (operands[0] == "dynamic_lookup" || operands[0] == "suppress" || operands[0] == "warning") {
                    allowUndefined = true;
                } else if (operands[0] != "error") {
                    warn(word.text + " " + operands[0], "an unknown treatment of undefined symbols");
                }
                break;
            case Meaning::AllowUndefined:
                allowUndefined = true;
                break;
            case Meaning::RunPath:
                runPath = true;
                word.replacement = { "-Xlinker", "-rpath", "-Xlinker", RunPath(operands[0]) };
                break;
            case Meaning::ExportedList:
            case Meaning::UnexportedList:
                word.replacement = { row->meaning == Meaning::ExportedList ? "-exported_symbols_list" : "-unexported_symbols_list", operands[0] };
                line.symbolLists.push_back(operands[0]);
                break;
            case Meaning::LTOCache:
                word.replacement = { "-cache_path_lto", operands[0] };
                break;
            case Meaning::FunctionName:
                word.replacement = { "-Xlinker", word.text, "-Xlinker", ELFName(operands[0]) };
                break;
            case Meaning::EntryPoint:
                if (operands[0] != "_main") {
                    word.replacement = { "-Xlinker", "-e", "-Xlinker", ELFName(operands[0]) };
                    say("warning: -e " + ELFName(operands[0]) + " in the link of target '" + facts.targetName +
                        "': on Linux the entry function runs before the C library is set up");
                }
                break;
            case Meaning::Architecture:
                if (operands[0] != facts.architecture) {
                    warn(word.text + " " + operands[0], "the link is for " + facts.architecture + " alone, the architecture the build gives");
                }
                break;
            case Meaning::CxxLibrary:
                break;
            case Meaning::SystemRoot: {
                std::string root = row->operands == 1 ? operands[0] : word.text.substr(std::string(row->flag).find_first_of("?*"));
                if (NamesSDK(root)) {
                    warn(row->operands == 1 ? word.text + " " + root : word.text, "an SDK of a Mac holds nothing for Linux: the link uses this system's files");
                } else {
                    word.replacement = Again(word, operands);
                }
                break;
            }
            case Meaning::Framework:
                if (std::find(facts.builtFrameworks.begin(), facts.builtFrameworks.end(), operands[0]) != facts.builtFrameworks.end()) {
                    word.replacement = { "-framework", operands[0] };
                } else {
                    warn("framework " + operands[0], "a framework of a Mac SDK has no counterpart on Linux");
                }
                break;
            case Meaning::Library:
                if (word.linker) {
                    word.replacement = Again(word, operands);
                } else if (!LinuxLibraryName(operands[0]).empty()) {
                    word.joinsGroup = true;
                    word.replacement = { "-l" + LinuxLibraryName(operands[0]) };
                }
                break;
            case Meaning::AsGiven:
                word.replacement = Again(word, operands);
                break;
        }
    }

    /* Each archive goes in once, as Apple's linker takes a library once:
     * whole where a flag keeps it whole, else where it first stands. Two
     * copies of one archive, one of them whole, would define every symbol
     * of that one twice. */
    auto key = [&](std::string const &path) { return FSUtil::NormalizePath(FSUtil::ResolveRelativePath(path, facts.workingDirectory)); };
    std::map<std::string, size_t> chosen;
    for (size_t index = 0; index < words.size(); ++index) {
        if (!words[index].archive.empty()) {
            auto found = chosen.insert({ key(words[index].archive), index }).first;
            if (words[index].whole && !words[found->second].whole) {
                found->second = index;
            }
        }
    }

    /* The line again, each word where it was: words of the driver as they
     * are, untouched words of one "-Wl," together as they came. */
    std::vector<std::string> groupAdditions;
    size_t groupPosition = std::string::npos;
    std::vector<std::string> &out = line.arguments;
    size_t n = 0;
    while (n < words.size()) {
        size_t argument = words[n].argument;
        std::vector<std::string> pending;
        auto flush = [&]() {
            if (!pending.empty()) {
                std::string joined = "-Wl";
                for (std::string const &text : pending) {
                    joined += "," + text;
                }
                out.push_back(joined);
                pending.clear();
            }
        };
        for (; n < words.size() && words[n].argument == argument; ++n) {
            Word const &word = words[n];
            if (!word.archive.empty() && chosen.at(key(word.archive)) != n) {
                continue;
            }
            bool untouched = !word.consumed && !word.replaced;
            if (untouched && !word.linker) {
                out.push_back(word.text);
            } else if (untouched && xlinker[argument]) {
                out.insert(out.end(), { "-Xlinker", word.text });
            } else if (untouched) {
                pending.push_back(word.text);
            } else {
                flush();
                if (word.joinsGroup) {
                    if (groupPosition == std::string::npos) {
                        groupPosition = out.size();
                    }
                    groupAdditions.insert(groupAdditions.end(), word.replacement.begin(), word.replacement.end());
                } else {
                    out.insert(out.end(), word.replacement.begin(), word.replacement.end());
                }
            }
        }
        flush();
    }

    if (everyMember) {
        /* Every archive is whole already: no archive ends it early. */
        for (char const *flag : { "-Wl,--whole-archive", "-Wl,--no-whole-archive" }) {
            groupAdditions.erase(std::remove(groupAdditions.begin(), groupAdditions.end(), flag), groupAdditions.end());
        }
    }
    auto start = std::find(out.begin(), out.end(), "-Wl,--start-group");
    if (hasGroup && start != out.end()) {
        out.insert(std::find(start, out.end(), "-Wl,--end-group"), groupAdditions.begin(), groupAdditions.end());
    } else if (!groupAdditions.empty()) {
        groupAdditions.insert(groupAdditions.begin(), "-Wl,--start-group");
        groupAdditions.push_back("-Wl,--end-group");
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(groupPosition), groupAdditions.begin(), groupAdditions.end());
    }
    if (everyMember) {
        start = std::find(out.begin(), out.end(), "-Wl,--start-group");
        if (start != out.end()) {
            size_t first = static_cast<size_t>(start - out.begin()) + 1;
            out.insert(std::find(start, out.end(), "-Wl,--end-group"), "-Wl,--no-whole-archive");
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(first), "-Wl,--whole-archive");
        }
    }

    /* What the line gains goes before the output that ends it. */
    std::vector<std::string> added;
    if (runPath) {
        /* DT_RPATH rather than DT_RUNPATH: as a Mac's run paths do, those
         * of a program then serve every library it loads as well. */
        added.push_back("-Wl,--disable-new-dtags");
    }
    /* A sanitizer's runtime comes with the program that loads the
     * library, whichever setting asked for it. */
    bool sanitizer = facts.sanitizer || std::any_of(out.begin(), out.end(), [](std::string const &argument) {
        return argument.compare(0, 10, "-fsanitize") == 0;
    });
    bool shared = facts.machOType == "mh_dylib" || facts.machOType == "mh_bundle";
    bool loaderResolves = facts.machOType == "mh_bundle" && facts.bundleLoader;
    if (shared && !allowUndefined && !sanitizer && !loaderResolves) {
        added.push_back("-Wl,-z,defs");
    }
    auto end = out.size() >= 2 && out[out.size() - 2] == "-o" ? out.end() - 2 : out.end();
    out.insert(end, added.begin(), added.end());
    return line;
}
