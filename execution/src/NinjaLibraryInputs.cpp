/*
 * Settles which library files on the host a planned link waits for, and warns about libraries
 * whose paths hold line breaks. ResolveLinkedLibraries replaces phony library inputs that neither
 * exist nor get made with the file a search by name finds. LeaveOutLineBreakLibraries takes paths
 * with a line break out of the steps' inputs; it looks only at phonyInputs, where the former also
 * puts what it finds, so it covers those files when it runs second. UnreportedLibraryWarnings
 * matches the returned entries by position, so targets and invocations must keep their order in
 * between.
 */
#include "NinjaLibraryInputs.h"
#include "NinjaNames.h"

#include <pbxbuild/Tool/LinuxLinkLine.h>
#include <dependency/MakefileDependencyInfo.h>
#include <libutil/Escape.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <process/Context.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace xcexecution {

using pbxbuild::Tool::Invocation;

namespace {

/* What `program -print-search-dirs` lists after "libraries: =". */
std::vector<std::string> ReportedLibraryFolders(std::string const &program)
{
    // Escaping keeps the program one shell word whatever its path holds. Error output is dropped,
    // so a compiler that rejects the option just yields no folders.
    std::string command = libutil::Escape::Shell(program) + " -print-search-dirs 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string output;
    char buffer[4096];
    size_t count;
    // Reading stops once 1 MiB (1 << 20 bytes) is gathered, so a program that prints without end
    // cannot fill memory. The size is tested before each append, so the text may pass that mark by
    // less than one buffer.
    while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0 && output.size() < (size_t(1) << 20)) {
        output.append(buffer, count);
    }
    pclose(pipe);

    std::string const prefix = "libraries: =";
    size_t start = output.find(prefix);
    // The prefix has to open a line; the same words in the middle of one do not count as the list.
    if (start == std::string::npos || (start > 0 && output[start - 1] != '\n')) {
        return {};
    }
    start += prefix.size();
    // When no line feed follows, find gives npos and the large count makes substr take all that is
    // left.
    std::string line = output.substr(start, output.find('\n', start) - start);

    std::vector<std::string> folders;
    size_t begin = 0;
    // "/usr/lib:rel:/lib" gives "/usr/lib" and "/lib": relative pieces are dropped, and so are
    // empty ones between two colons. The last piece has no colon after it, so `end` becomes the
    // line's size and `begin` passes it, which ends the loop.
    while (begin <= line.size()) {
        size_t end = line.find(':', begin);
        if (end == std::string::npos) {
            end = line.size();
        }
        std::string folder = line.substr(begin, end - begin);
        if (libutil::FSUtil::IsAbsolutePath(folder)) {
            folders.push_back(libutil::FSUtil::NormalizePath(folder));
        }
        begin = end + 1;
    }
    return folders;
}

/* The names a link's `-l` argument gives for a library path: "z" for
 * .../libz.tbd, "curses" for .../libcurses.dylib; for a Linux link, the
 * library of the same purpose ("stdc++" for .../libc++.tbd, "z" for
 * .../libz.1.2.11.tbd) first. */
std::vector<std::string> LibraryNames(std::string const &path)
{
    std::vector<std::string> names;
    if (ext::optional<std::string> sdkLibrary = pbxbuild::Tool::LinuxSDKLibrary(path)) {
        // The result may be set and still be empty; it then adds no name, and the one taken from
        // the file itself stands alone.
        if (!sdkLibrary->empty()) {
            names.push_back(*sdkLibrary);
        }
    }
    std::string base = libutil::FSUtil::GetBaseNameWithoutExtension(path);
    // A file called just "lib" before its extension gives an empty name, so a caller has to pass
    // over empty ones.
    names.push_back(base.compare(0, 3, "lib") == 0 ? base.substr(3) : base);
    return names;
}

/* A link or archive step: its report of what it read only tracks. */
bool TracksLibraries(Invocation const &invocation)
{
    return invocation.executable && invocation.dependencyInfoOnlyTracks;
}

// A carriage return counts as well as a line feed. Steps with a report are later asked about '\n'
// alone.
bool HoldsLineBreak(std::string const &path)
{
    return path.find_first_of("\r\n") != std::string::npos;
}

/* The line the report's converter gives a path it leaves out. */
std::string LeftOutWarning(std::string const &path, std::string const &made)
{
    // The warning needs a position within the path. Where MakefileUnreadable finds none, the first
    // line break serves, so a path left out for a carriage return alone has one too.
    size_t unreadable = libutil::Escape::MakefileUnreadable(path);
    if (unreadable == std::string::npos) {
        unreadable = path.find_first_of("\r\n");
    }
    return dependency::MakefileDependencyInfo::LeftOutWarning(path, unreadable, made);
}

/* The files holding a line feed that the step's "-l" words find in its
 * "-L" folders: lib<name>.a for a step that makes a static library, as
 * its script looks for no other; for a link what the linker takes, and
 * the file itself for "-l:<file>". */
std::vector<std::string> LineFeedLibrariesFound(libutil::Filesystem const *filesystem, Invocation const &invocation, bool archive)
{
    std::vector<std::string> folders;
    std::vector<std::string> names;
    std::vector<std::string> const &arguments = invocation.arguments;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string const &argument = arguments[i];
        // Takes both spellings, "-L/x" as one word and "-L" followed by "/x". `argument` stays
        // bound to the flag after ++i, so the value just taken is not tried again as a "-l" word.
        // A bare flag at the very end has no value and is ignored.
        for (auto kind : { std::make_pair("-L", &folders), std::make_pair("-l", &names) }) {
            if (argument == kind.first && i + 1 < arguments.size()) {
                kind.second->push_back(arguments[++i]);
            } else if (argument.size() > 2 && argument.compare(0, 2, kind.first) == 0) {
                kind.second->push_back(argument.substr(2));
            }
        }
    }

    std::vector<std::string> found;
    auto holdsLineFeed = [](std::string const &text) { return text.find('\n') != std::string::npos; };
    // A path found below is put together from one folder and one name, so when none of them holds
    // a line feed the files need not be looked up at all.
    if (std::none_of(folders.begin(), folders.end(), holdsLineFeed) && std::none_of(names.begin(), names.end(), holdsLineFeed)) {
        return found;
    }
    for (std::string const &name : names) {
        std::string path;
        if (archive || (!name.empty() && name[0] == ':')) {
            // For a static library a leading colon has no special meaning: the name ":x" looks for
            // "lib:x.a", while a link looks for "x".
            std::string file = archive ? "lib" + name + ".a" : name.substr(1);
            for (std::string const &folder : folders) {
                // The first folder holding the file wins; once `path` is filled the remaining
                // folders are passed over.
                if (path.empty() && filesystem->exists(folder + "/" + file)) {
                    path = libutil::FSUtil::NormalizePath(folder + "/" + file);
                }
            }
        } else {
            path = FindLinkedLibrary(filesystem, name, folders);
        }
        // A library that was not found leaves `path` empty, which holds no line feed and so drops
        // out here.
        if (holdsLineFeed(path)) {
            found.push_back(path);
        }
    }
    return found;
}

}

std::vector<std::string> HostLibraryFolders(process::Context const *processContext, libutil::Filesystem const *filesystem)
{
    // cc is asked only when clang is missing or lists no folders. The fixed pair at the end serves
    // when neither gives any, so the result is never empty.
    for (char const *name : { "clang", "cc" }) {
        if (ext::optional<std::string> program = filesystem->findExecutable(name, processContext->executableSearchPaths())) {
            std::vector<std::string> folders = ReportedLibraryFolders(*program);
            if (!folders.empty()) {
                return folders;
            }
        }
    }
    return { "/lib", "/usr/lib" };
}

std::string FindLinkedLibrary(libutil::Filesystem const *filesystem, std::string const &name, std::vector<std::string> const &folders)
{
    // Folders make the outer loop, so an earlier folder beats a preferred extension: with folders
    // /a and /b holding /a/libz.a and /b/libz.so, the answer is /a/libz.a. Within one folder the
    // shared library is tried first, as linkers do by default. An empty string means nothing was
    // found.
    for (std::string const &folder : folders) {
        for (char const *extension : { ".so", ".a" }) {
            std::string path = libutil::FSUtil::NormalizePath(folder + "/lib" + name + extension);
            if (filesystem->exists(path)) {
                return path;
            }
        }
    }
    return std::string();
}

/* The paths some command of `planned` makes or the build writes, in their
 * normal form. */
static std::unordered_set<std::string> ProducedPaths(std::vector<PlannedTarget> const &planned)
{
    std::unordered_set<std::string> produced;
    for (PlannedTarget const &entry : planned) {
        std::string temporaryDirectory = TargetTemporaryDirectory(entry.environment);
        for (Invocation const &invocation : entry.plan.invocations) {
            if (invocation.executable) {
                for (std::string const &output : NinjaInvocationOutputs(invocation, temporaryDirectory)) {
                    produced.insert(libutil::FSUtil::NormalizePath(output));
                }
            }
        }
        for (pbxbuild::Tool::AuxiliaryFile const &file : entry.plan.auxiliaryFiles) {
            produced.insert(libutil::FSUtil::NormalizePath(file.path));
        }
    }
    return produced;
}

void ResolveLinkedLibraries(process::Context const *processContext, libutil::Filesystem const *filesystem, std::vector<PlannedTarget> *planned)
{
    /* Both are worked out only for a build that links such a library. */
    ext::optional<std::unordered_set<std::string>> produced;
    ext::optional<std::vector<std::string>> hostFolders;
    for (PlannedTarget &entry : *planned) {
        for (Invocation &invocation : entry.plan.invocations) {
            // Only a path that is also a phony input can be replaced, so a step without any would
            // come out as it went in.
            if (!invocation.executable || invocation.phonyInputs.empty()) {
                continue;
            }
            std::vector<std::string> dependencies;
            // The changes gather in separate lists, because the loop walks inputDependencies and
            // keeps testing against the original phonyInputs; both are replaced after it ends.
            std::vector<std::string> phonyInputs = invocation.phonyInputs;
            for (std::string const &path : invocation.inputDependencies) {
                bool phony = std::find(invocation.phonyInputs.begin(), invocation.phonyInputs.end(), path) != invocation.phonyInputs.end();
                /* The link names such a library by -l<name>, or by its path, which the link script turns
                 * into -l<name> as there is no file there. */
                std::string name;
                for (std::string const &candidate : phony ? LibraryNames(path) : std::vector<std::string>()) {
                    // The first candidate that fits is kept. When the arguments hold the path
                    // itself, every non-empty candidate fits, so the order from LibraryNames
                    // decides and the Linux name goes before the file's own.
                    if (name.empty() && !candidate.empty() &&
                        (std::find(invocation.arguments.begin(), invocation.arguments.end(), "-l" + candidate) != invocation.arguments.end() ||
                            std::find(invocation.arguments.begin(), invocation.arguments.end(), path) != invocation.arguments.end())) {
                        name = candidate;
                    }
                }
                bool named = !name.empty();
                if (named && !produced) {
                    produced = ProducedPaths(*planned);
                }
                // The path stays when the link does not name it, when the build makes it or when
                // the file is there. `named` must be tested first: `produced` is filled only for a
                // named library, and reading it otherwise would touch an empty optional.
                if (!named || produced->count(libutil::FSUtil::NormalizePath(path)) != 0 || filesystem->exists(path)) {
                    dependencies.push_back(path);
                    continue;
                }

                std::vector<std::string> folders;
                for (std::string const &argument : invocation.arguments) {
                    if (argument.size() > 2 && argument.compare(0, 2, "-L") == 0) {
                        folders.push_back(argument.substr(2));
                    }
                }
                if (!hostFolders) {
                    hostFolders = HostLibraryFolders(processContext, filesystem);
                }
                // The host's folders follow the link's own "-L" folders, so a library in one of
                // those is preferred.
                folders.insert(folders.end(), hostFolders->begin(), hostFolders->end());

                std::string found = FindLinkedLibrary(filesystem, name, folders);
                // The old path goes whether or not a file was found. For a missing libz.tbd linked
                // as -lz, a libz.so in a host folder takes its place in both lists; with no such
                // file the step waits for nothing in its stead.
                phonyInputs.erase(std::remove(phonyInputs.begin(), phonyInputs.end(), path), phonyInputs.end());
                // Two library paths may lead to the same file, which is then listed once.
                if (!found.empty() && std::find(dependencies.begin(), dependencies.end(), found) == dependencies.end()) {
                    dependencies.push_back(found);
                    phonyInputs.push_back(found);
                }
            }
            invocation.inputDependencies = std::move(dependencies);
            invocation.phonyInputs = std::move(phonyInputs);
        }
    }
}

std::vector<LineBreakLibrary> LeaveOutLineBreakLibraries(std::vector<PlannedTarget> *planned)
{
    std::vector<LineBreakLibrary> leftOut;
    for (size_t t = 0; t < planned->size(); ++t) {
        std::vector<Invocation> &invocations = (*planned)[t].plan.invocations;
        for (size_t i = 0; i < invocations.size(); ++i) {
            Invocation &invocation = invocations[i];
            if (!TracksLibraries(invocation)) {
                continue;
            }
            std::vector<std::string> phonyInputs;
            // Only phony inputs are examined, so another input with a line break in its path stays
            // as it is.
            for (std::string const &path : invocation.phonyInputs) {
                if (!HoldsLineBreak(path)) {
                    phonyInputs.push_back(path);
                    continue;
                }
                auto &dependencies = invocation.inputDependencies;
                // The path has to leave this list too, or the step would go on waiting for it.
                dependencies.erase(std::remove(dependencies.begin(), dependencies.end(), path), dependencies.end());
                // The entry holds positions rather than pointers: target `t`, and invocation `i`
                // counted over all invocations of the target, including those skipped above.
                leftOut.push_back({ t, i, path });
            }
            invocation.phonyInputs = std::move(phonyInputs);
        }
    }
    return leftOut;
}

std::vector<std::string> UnreportedLibraryWarnings(
    libutil::Filesystem const *filesystem,
    std::vector<PlannedTarget> const &planned,
    std::vector<LineBreakLibrary> const &leftOut)
{
    std::vector<std::string> warnings;
    for (size_t t = 0; t < planned.size(); ++t) {
        std::string temporaryDirectory = TargetTemporaryDirectory(planned[t].environment);
        std::vector<Invocation> const &invocations = planned[t].plan.invocations;
        for (size_t i = 0; i < invocations.size(); ++i) {
            Invocation const &invocation = invocations[i];
            if (!TracksLibraries(invocation)) {
                continue;
            }
            /* The report names a library with any other character itself. */
            bool reported = !invocation.dependencyInfo.empty();
            std::vector<std::string> paths;
            for (LineBreakLibrary const &library : leftOut) {
                // A step without a report names none of its libraries, so each path left out gets
                // a warning. With a report, only a path holding a line feed does; one with just a
                // carriage return is passed over.
                if (library.target == t && library.invocation == i && (!reported || library.path.find('\n') != std::string::npos)) {
                    paths.push_back(library.path);
                }
            }
            // The step must have at least one output; the first stands for it in the warning.
            std::string made = NinjaInvocationOutputs(invocation, temporaryDirectory).front();
            if (reported) {
                /* A step that makes a static library makes a ".a" file. */
                bool archive = libutil::FSUtil::GetFileExtension(made) == "a";
                // The arguments are searched as well, since a "-l" word can lead to a file that
                // was never among the step's inputs and so is not in `leftOut`.
                std::vector<std::string> found = LineFeedLibrariesFound(filesystem, invocation, archive);
                paths.insert(paths.end(), found.begin(), found.end());
            }

            std::unordered_set<std::string> warned;
            for (std::string const &path : paths) {
                // A library may be both left out and found by the search, and is then warned about
                // once. The set starts afresh for each step, so a library that two steps use gets
                // a warning for each, naming what that step makes.
                if (warned.insert(path).second) {
                    warnings.push_back(LeftOutWarning(path, made));
                }
            }
        }
    }
    return warnings;
}

}
