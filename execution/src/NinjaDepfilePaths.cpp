/*
 * Ninja keeps the dependencies that a compile reports (its depfile) in its
 * own log and compares them with the disk on every build. A path that its
 * depfile reader cannot read back comes out cut or changed, names a file
 * that never exists, and so makes the step and all that follows it run on
 * every build. Such paths are refused when the Ninja files are written.
 *
 * Ninja 1.11 reads a depfile path as a run of letters, digits, bytes from
 * 0x80 up and the characters + , / _ : . ~ ( ) { } % = @ [ ] ! -, with
 * "\ " for a blank, "\#" for "#" and "$$" for "$". Any other byte ends the
 * path: " & ' * ; < > ? ^ ` | and the control bytes (tab, 0x01 to 0x1f,
 * 0x7f). A backslash never arrives: the compiler writes it as a slash.
 * Each of these was tried with the real Ninja and clang.
 *
 * A compile names in its depfile every header it reads, not only those
 * its invocation lists: the headers of the target's Headers phases and
 * those its header maps lead to are held to the same.
 *
 * The depfile that Ninja reads is written by prereqconv, in the makefile
 * form, where a colon ends the name of what is made: no path of it, the
 * name included, may hold one.
 */

#include "NinjaDepfilePaths.h"

#include <pbxbuild/HeaderMap.h>
#include <pbxproj/PBX/BuildFile.h>
#include <pbxproj/PBX/BuildPhase.h>
#include <pbxproj/PBX/GroupItem.h>
#include <libutil/Escape.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <process/Context.h>

#include <cstdio>
#include <unordered_set>

namespace xcexecution {

namespace {

std::string const Ninja111Unreadable = std::string("\"&'*;<>?\\^`|\x7f") +
    "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f" +
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f";


}

std::string NinjaVersion(process::Context const *processContext, libutil::Filesystem const *filesystem)
{
    ext::optional<std::string> program = filesystem->findExecutable("ninja", processContext->executableSearchPaths());
    if (!program) {
        return std::string();
    }
    std::string command = libutil::Escape::Shell(*program) + " --version 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::string();
    }
    std::string version;
    char buffer[64];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0 && version.size() < 256) {
        version.append(buffer, count);
    }
    pclose(pipe);
    size_t end = version.find_first_of("\r\n");
    return version.substr(0, end);
}

std::string NinjaDepfileUnreadable(std::string const &version)
{
    /* Only 1.11 has been tried; other versions are held to what it reads,
     * which at worst refuses a path that a later one could carry. */
    (void)version;
    return Ninja111Unreadable;
}

ext::optional<UnreadableDepfilePath> FindUnreadableDepfilePath(
    pbxbuild::Tool::Invocation const &invocation,
    std::vector<std::string> const &outputs,
    std::string const &unreadable)
{
    if (invocation.dependencyInfo.empty()) {
        return ext::nullopt;
    }

    std::vector<std::string const *> paths;
    for (std::string const &path : invocation.inputs) {
        paths.push_back(&path);
    }
    /* A compiler names the headers it read, the prefix header among them,
     * but neither a header map nor a precompiled header. */
    for (std::string const &path : invocation.inputDependencies) {
        std::string extension = libutil::FSUtil::GetFileExtension(path);
        if (extension != "hmap" && extension != "pch") {
            paths.push_back(&path);
        }
    }
    /* Ninja keeps the dependencies of a statement with one output in its
     * log and never looks at the output named in the depfile; with several
     * outputs it reads the depfile each time, and wants the first named. */
    if (outputs.size() > 1) {
        paths.push_back(&outputs.front());
    }

    for (std::string const *path : paths) {
        size_t found = path->find_first_of(unreadable);
        if (found != std::string::npos) {
            return UnreadableDepfilePath { *path, (*path)[found] };
        }
    }
    if (outputs.size() == 1) {
        paths.push_back(&outputs.front());
    }
    for (std::string const *path : paths) {
        if (path->find(':') != std::string::npos) {
            return UnreadableDepfilePath { *path, ':' };
        }
    }
    return ext::nullopt;
}

std::vector<std::string> TargetHeaderPaths(
    pbxproj::PBX::Target const &target,
    pbxsetting::Environment const &settings,
    std::vector<pbxbuild::Tool::Invocation> const &invocations,
    std::vector<pbxbuild::Tool::AuxiliaryFile> const &auxiliaryFiles)
{
    std::vector<std::string> paths;
    std::unordered_set<std::string> maps;
    bool tracked = false;
    for (pbxbuild::Tool::Invocation const &invocation : invocations) {
        if (!invocation.executable || invocation.dependencyInfo.empty()) {
            continue;
        }
        tracked = true;
        for (std::string const &path : invocation.inputDependencies) {
            if (libutil::FSUtil::GetFileExtension(path) == "hmap") {
                maps.insert(path);
            }
        }
    }
    if (!tracked) {
        return paths;
    }

    for (pbxproj::PBX::BuildPhase::shared_ptr const &phase : target.buildPhases()) {
        if (phase->type() != pbxproj::PBX::BuildPhase::Type::Headers) {
            continue;
        }
        for (pbxproj::PBX::BuildFile::shared_ptr const &file : phase->files()) {
            if (file->fileRef() != nullptr) {
                paths.push_back(settings.expand(file->fileRef()->resolve()));
            }
        }
    }

    /* The header maps are written from literal chunks; a map made of
     * another file's contents is not known yet, and its headers are the
     * compiler's to find. */
    for (pbxbuild::Tool::AuxiliaryFile const &auxiliaryFile : auxiliaryFiles) {
        if (maps.count(auxiliaryFile.path) == 0) {
            continue;
        }
        std::vector<uint8_t> contents;
        for (pbxbuild::Tool::AuxiliaryFile::Chunk const &chunk : auxiliaryFile.chunks) {
            if (chunk.data) {
                contents.insert(contents.end(), chunk.data->begin(), chunk.data->end());
            }
        }
        pbxbuild::HeaderMap map;
        if (map.read(contents)) {
            std::vector<std::string> entries = map.paths();
            paths.insert(paths.end(), entries.begin(), entries.end());
        }
    }
    return paths;
}

ext::optional<UnreadableDepfilePath> FindUnreadablePath(std::vector<std::string> const &paths, std::string const &unreadable)
{
    for (std::string const &path : paths) {
        size_t found = path.find_first_of(unreadable);
        if (found != std::string::npos) {
            return UnreadableDepfilePath { path, path[found] };
        }
    }
    for (std::string const &path : paths) {
        if (path.find(':') != std::string::npos) {
            return UnreadableDepfilePath { path, ':' };
        }
    }
    return ext::nullopt;
}

std::string UnreadableDepfilePathMessage(std::string const &targetName, std::string const &version, UnreadableDepfilePath const &found)
{
    if (found.character == ':') {
        return "error: a depfile cannot hold the character ':' of the path '" + libutil::Escape::Printable(found.path) + "'; build target '" + targetName +
            "' with -executor simple\n";
    }
    std::string ninja = version.empty() ? std::string("ninja") : "ninja " + version;
    return "error: " + ninja + " cannot read the character '" + libutil::Escape::Printable(std::string(1, found.character)) + "' of the path '" + libutil::Escape::Printable(found.path) +
        "' back from a depfile; build target '" + targetName + "' with -executor simple\n";
}

}
