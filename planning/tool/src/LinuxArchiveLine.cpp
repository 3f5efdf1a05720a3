#include <pbxbuild/Tool/LinuxArchiveLine.h>

#include "FlagPattern.h"

#include <libutil/FSUtil.h>

#include <algorithm>

using pbxbuild::Tool::LinuxArchiveFlags;
using pbxbuild::Tool::FlagRow;
using libutil::FSUtil;

namespace {

/*
 * What the flags a project wrote for Apple's libtool mean on Linux, where
 * ar, through the platform's archive script, makes the static library.
 * libtool takes archives into the library it makes, named by path or by
 * "-l" (lib<name>.a, looked for in the "-L" folders); so does the script.
 * Each other flag is left out: with a warning naming it and the target,
 * or without one where ar does what it asks already. Nothing is dropped
 * without a word; the developer directory's README lists the same rows.
 */
enum class Meaning {
    /* What ar does already: left out without a word. */
    AlreadyDone,
    /* No Linux meaning: left out with a warning saying why. */
    LeftOut,
    /* -L FOLDER, -LFOLDER: where "-l" names are looked for. */
    SearchFolder,
    /* -lNAME, -l NAME: the archive lib<NAME>.a of the first folder
     * holding it. */
    Library,
};

FlagRow<Meaning> const FlagTable[] = {
    { "-static", 0, Meaning::AlreadyDone, "" },
    { "-no_warning_for_no_symbols", 0, Meaning::AlreadyDone, "" },
    { "-D", 0, Meaning::AlreadyDone, "" },
    { "-L", 1, Meaning::SearchFolder, "" },
    { "-L?*", 0, Meaning::SearchFolder, "" },
    { "-l", 1, Meaning::Library, "" },
    { "-l?*", 0, Meaning::Library, "" },
    { "-arch_only", 1, Meaning::LeftOut, "the platform builds for the machine's own architecture alone" },
    { "-arch_variant", 1, Meaning::LeftOut, "the platform builds for the machine's own architecture alone" },
    { "-exported_symbols_list", 1, Meaning::LeftOut, "ar keeps every symbol of the members; the link that takes the library in decides what it exports" },
    { "-unexported_symbols_list", 1, Meaning::LeftOut, "ar keeps every symbol of the members; the link that takes the library in decides what it exports" },
    { "-syslibroot", 1, Meaning::LeftOut, "the libraries of an SDK of Apple's systems; \"-l\" names are looked for in the \"-L\" folders" },
    { "-dependency_info", 1, Meaning::LeftOut, "the archive step reports what it takes in at LIBTOOL_DEPENDENCY_INFO_FILE" },
    { "-filelist", 1, Meaning::LeftOut, "the target's Sources phase gives the archive its object files" },
    { "-o", 1, Meaning::LeftOut, "the build names the archive itself" },
    { "-framework", 1, Meaning::LeftOut, "a framework adds nothing to a static library" },
    { "-*_version_min", 1, Meaning::LeftOut, "the oldest version of an Apple system to run on" },
    { "-?*", 0, Meaning::LeftOut, "a flag of Apple's libtool that ar has no counterpart for" },
};

/* A dynamic library, of a Mac (".dylib", ".tbd") or of Linux (".so",
 * ".so.1"): it has no members to take in. */
bool
IsDynamicLibrary(std::string const &path)
{
    std::string name = FSUtil::GetBaseName(path);
    return FSUtil::IsFileExtension(name, { "dylib", "tbd", "so" }) || name.find(".so.") != std::string::npos;
}

void
AddOnce(std::vector<std::string> *list, std::string const &item)
{
    if (std::find(list->begin(), list->end(), item) == list->end()) {
        list->push_back(item);
    }
}

}

LinuxArchiveFlags pbxbuild::Tool::
TranslateArchiveFlags(std::vector<std::string> const &flags, std::string const &targetName)
{
    LinuxArchiveFlags result;
    auto warn = [&](std::string const &what, std::string const &why) {
        AddOnce(&result.warnings, "warning: " + what + " is left out of the archive of target '" + targetName + "': " + why);
    };

    std::vector<std::string> folders;
    std::vector<std::string> libraries;
    for (size_t n = 0; n < flags.size(); ++n) {
        std::string const &word = flags[n];
        FlagRow<Meaning> const *row = pbxbuild::Tool::FindFlag(FlagTable, word);
        if (row == nullptr) {
            /* A file: an archive, whose members the script takes in (it
             * refuses anything else), or a dynamic library. */
            if (IsDynamicLibrary(word)) {
                warn(word, "a dynamic library adds nothing to a static library");
            } else {
                AddOnce(&result.archives, word);
                AddOnce(&libraries, word);
            }
            continue;
        }
        if (n + row->operands >= flags.size()) {
            result.error = "error: argument to '" + word + "' is missing at the end of the archiver flags of target '" + targetName + "'";
            return result;
        }
        std::string what = word;
        for (size_t operand = 1; operand <= row->operands; ++operand) {
            what += " " + flags[n + operand];
        }
        switch (row->meaning) {
            case Meaning::AlreadyDone:
                break;
            case Meaning::LeftOut:
                warn(what, row->why);
                break;
            case Meaning::SearchFolder:
                AddOnce(&folders, "-L" + (row->operands == 1 ? flags[n + 1] : word.substr(2)));
                break;
            case Meaning::Library:
                AddOnce(&libraries, row->operands == 1 ? word + flags[n + 1] : word);
                break;
        }
        n += row->operands;
    }

    bool searched = std::any_of(libraries.begin(), libraries.end(), [](std::string const &library) { return library.compare(0, 2, "-l") == 0; });
    if (searched) {
        result.arguments = folders;
    }
    result.arguments.insert(result.arguments.end(), libraries.begin(), libraries.end());
    return result;
}
