/*
 * Turns script outputs into file names and shell text, and deletes run stamps on disk so that
 * scripts with a missing output run again.
 */
#include "NinjaScriptMarks.h"
#include "NinjaNames.h"

#include <libutil/Escape.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>

#include <algorithm>
#include <cstdio>

namespace xcexecution {

using libutil::Escape;

std::string NinjaScriptMarkPath(std::string const &temporaryDirectory, std::string const &firstOutput)
{
    // The first output alone decides the name, so other code can work out the same path again from
    // the script's outputs.
    return temporaryDirectory + "/.ninja-script-ran-" + NinjaHash(firstOutput);
}

std::string NinjaScriptFolders(std::vector<std::string> const &outputs)
{
    std::string command = "mkdir -p --";
    std::vector<std::string> folders;
    for (std::string const &output : outputs) {
        std::string folder = libutil::FSUtil::GetDirectoryName(output);
        // Each folder is named once, in the order first met; an empty folder name is left out.
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
            command += " " + Escape::Shell(folder);
        }
    }
    return command;
}

bool RemoveRunStampsOfMissingOutputs(libutil::Filesystem *filesystem, std::string const &listPath)
{
    std::vector<uint8_t> contents;
    // A list that exists but cannot be read counts as a missing one: success, with no stamp
    // removed.
    if (!filesystem->exists(listPath) || !filesystem->read(&contents, listPath)) {
        return true;
    }
    for (dependency::ScriptMark const &mark : dependency::ParseScriptMarks(std::string(contents.begin(), contents.end()))) {
        bool missing = std::any_of(mark.outputs.begin(), mark.outputs.end(), [&](std::string const &output) { return !filesystem->exists(output); });
        std::string stamp = dependency::ScriptRunStamp(mark.mark);
        // A stamp that is already gone needs no removal. The first one that cannot be removed ends
        // the loop, so later scripts keep theirs.
        if (missing && filesystem->exists(stamp) && !filesystem->removeFile(stamp)) {
            fprintf(stderr, "error: unable to remove %s\n", stamp.c_str());
            return false;
        }
    }
    return true;
}

}
