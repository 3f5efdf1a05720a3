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
    return temporaryDirectory + "/.ninja-script-ran-" + NinjaHash(firstOutput);
}

std::string NinjaScriptMarkWriter(ScriptMark const &mark)
{
    /* find takes a word that begins with "-", "(" or "!" for part of its
     * expression; a path of its own begins with a folder. */
    std::string outputs;
    for (std::string const &output : mark.outputs) {
        outputs += " " + Escape::Shell(libutil::FSUtil::IsAbsolutePath(output) ? output : "./" + output);
    }
    std::string quoted = Escape::Shell(mark.mark);
    return "set --" + outputs + "\n"
        "state=\n"
        "for output; do\n"
        "    if [ -e \"$output\" ] || [ -h \"$output\" ]; then state=\"${state}1\"; else state=\"${state}0\"; fi\n"
        "done\n"
        "if [ -f " + quoted + " ] && [ \"$(cat " + quoted + ")\" = \"$state\" ] &&\n"
        "    [ -z \"$(find \"$@\" -prune -newer " + quoted + " 2>/dev/null)\" ]; then\n"
        "    exit 0\n"
        "fi\n"
        "printf '%s\\n' \"$state\" > " + quoted + "\n";
}

std::string NinjaScriptFolders(std::vector<std::string> const &outputs)
{
    std::string command = "mkdir -p --";
    std::vector<std::string> folders;
    for (std::string const &output : outputs) {
        std::string folder = libutil::FSUtil::GetDirectoryName(output);
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
            command += " " + Escape::Shell(folder);
        }
    }
    return command;
}

std::string NinjaScriptMarkList(std::vector<ScriptMark> const &marks)
{
    std::string list;
    for (ScriptMark const &mark : marks) {
        list += mark.mark;
        list.push_back('\0');
        for (std::string const &output : mark.outputs) {
            list += output;
            list.push_back('\0');
        }
        list.push_back('\0');
    }
    return list;
}

bool RemoveMarksOfMissingOutputs(libutil::Filesystem *filesystem, std::string const &listPath)
{
    std::vector<uint8_t> contents;
    if (!filesystem->exists(listPath) || !filesystem->read(&contents, listPath)) {
        return true;
    }
    std::string text(contents.begin(), contents.end());
    std::string mark;
    bool missing = false;
    for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
        std::string field = text.substr(start, end - start);
        if (field.empty()) {
            if (missing && filesystem->exists(mark) && !filesystem->removeFile(mark)) {
                fprintf(stderr, "error: unable to remove %s\n", mark.c_str());
                return false;
            }
            mark.clear();
            missing = false;
        } else if (mark.empty()) {
            mark = std::move(field);
        } else if (!missing) {
            missing = !filesystem->exists(field);
        }
    }
    return true;
}

}
