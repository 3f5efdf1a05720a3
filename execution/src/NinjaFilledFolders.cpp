/*
 * Matches the files that planned steps make against the folders that steps read, report on or
 * produce, and asks whether the making step runs before the reading one. The three public
 * functions share one index, MadeFiles, which hands out the files below a folder as a sorted
 * range, and put those files to RunsBefore with the closure of the target dependencies.
 * FindFilledFolders keeps files that precede every reader; the other two look for files that do
 * not. A target is known by its position in `planned`, so index, readers and closure must come
 * from the same vector.
 */
#include "NinjaFilledFolders.h"
#include "NinjaNames.h"
#include "NinjaStepOrder.h"

#include <dependency/DependencyInfoFormat.h>
#include <libutil/FSUtil.h>
#include <ext/optional.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace xcexecution {

using pbxbuild::Tool::Invocation;

namespace {

/* A file a statement makes, and where its step stands: its target and
 * priority, none for an auxiliary file (written before every step of its
 * target). */
struct Made {
    std::string path;
    size_t target;
    ext::optional<uint32_t> priority;
};

/* A step that reads a path: its target and priority. */
struct Reader {
    size_t target;
    uint32_t priority;

    // RunsBefore sees only these two values, so steps that agree in both get the same answer and
    // count as one reader.
    bool operator==(Reader const &other) const { return target == other.target && priority == other.priority; }
};

/* The files the statements of the build make, sorted by path, with
 * where each step stands. */
class MadeFiles {
private:
    // Sorted once the constructor ends, which below() needs for its binary searches. Two
    // statements naming one path leave two neighbouring entries, as each may stand elsewhere in
    // the order.
    std::vector<Made> _made;
    std::unordered_set<std::string> _produced;

public:
    explicit MadeFiles(std::vector<PlannedTarget> const &planned)
    {
        for (size_t n = 0; n < planned.size(); ++n) {
            PlannedTarget const &entry = planned[n];
            for (pbxbuild::Tool::AuxiliaryFile const &auxiliaryFile : entry.plan.auxiliaryFiles) {
                _made.push_back({ libutil::FSUtil::NormalizePath(auxiliaryFile.path), n, ext::nullopt });
            }
            std::string temporaryDirectory = TargetTemporaryDirectory(entry.environment);
            for (Invocation const &invocation : entry.plan.invocations) {
                // An invocation without an executable adds nothing here, and the functions below
                // skip it as a reader too, so both sides speak of the same steps.
                if (invocation.executable) {
                    for (std::string const &output : NinjaInvocationOutputs(invocation, temporaryDirectory)) {
                        _made.push_back({ output, n, static_cast<uint32_t>(invocation.priority) });
                    }
                }
            }
        }
        for (Made const &file : _made) {
            _produced.insert(file.path);
        }
        std::stable_sort(_made.begin(), _made.end(), [](Made const &a, Made const &b) { return a.path < b.path; });
    }

    bool produced(std::string const &path) const { return _produced.count(path) != 0; }

    /* The files below a folder sort together, from "folder/" up to
     * "folder0" ('0' follows '/'). */
    std::pair<std::vector<Made>::const_iterator, std::vector<Made>::const_iterator> below(std::string const &folder) const
    {
        auto byPath = [](Made const &file, std::string const &path) { return file.path < path; };
        // For "man", the range takes in "man/man1/a.1" but not "man-old/x", as '-' sorts before
        // '/', nor "man1/x", which sorts after "man0". The folder itself is outside it. With
        // nothing below the folder both iterators are equal.
        auto first = std::lower_bound(_made.begin(), _made.end(), folder + "/", byPath);
        return std::make_pair(first, std::lower_bound(first, _made.end(), folder + "0", byPath));
    }
};

/* Whether the step of `file` runs before the step `reader` in any build. */
bool RunsBefore(std::vector<std::vector<bool>> const &dependsOn, Made const &file, Reader const &reader)
{
    // The qualified name picks the function that takes two StepPlaces rather than this wrapper. An
    // auxiliary file passes its empty priority on.
    return xcexecution::RunsBefore(dependsOn, StepPlace { file.target, file.priority }, StepPlace { reader.target, reader.priority });
}

}

std::vector<FilledFolder> FindFilledFolders(
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph)
{
    MadeFiles made(planned);

    /* What reads a folder nothing makes and something fills, by the
     * folder. */
    std::vector<std::string> read;
    std::unordered_map<std::string, std::vector<Reader>> readers;
    for (size_t n = 0; n < planned.size(); ++n) {
        for (Invocation const &invocation : planned[n].plan.invocations) {
            if (!invocation.executable) {
                continue;
            }
            Reader reader = { n, static_cast<uint32_t>(invocation.priority) };
            for (std::vector<std::string> const *paths : { &invocation.inputs, &invocation.inputDependencies, &invocation.phonyInputs, &invocation.orderDependencies }) {
                for (std::string const &path : *paths) {
                    std::string normal = libutil::FSUtil::NormalizePath(path);
                    // A path that some statement makes can be waited for directly. A phony node
                    // for it would be a second statement with the same output, which Ninja
                    // rejects.
                    if (normal.empty() || made.produced(normal)) {
                        continue;
                    }
                    // The first reader of a folder pays for the range search and fixes the
                    // folder's place in `read`; later readers find the entry. A path with nothing
                    // below it, such as a plain source file, gets no entry.
                    auto existing = readers.find(normal);
                    if (existing == readers.end()) {
                        auto files = made.below(normal);
                        if (files.first == files.second) {
                            continue;
                        }
                        existing = readers.emplace(normal, std::vector<Reader>()).first;
                        read.push_back(normal);
                    }
                    std::vector<Reader> &list = existing->second;
                    if (std::find(list.begin(), list.end(), reader) == list.end()) {
                        list.push_back(reader);
                    }
                }
            }
        }
    }
    // Leaving here spares the dependency closure for a build in which no such folder is read.
    if (read.empty()) {
        return {};
    }

    std::vector<std::vector<bool>> dependsOn = DependencyClosure(planned, targetGraph);

    std::vector<FilledFolder> folders;
    for (std::string const &folder : read) {
        auto files = made.below(folder);
        std::vector<Reader> const &folderReaders = readers[folder];
        FilledFolder filled = { folder, {} };
        for (auto file = files.first; file != files.second; ++file) {
            // All readers share the folder's one list of files, so a single reader that a file
            // does not precede rules the file out. With readers in one target at priorities 5 and
            // 2, a file made there at priority 3 precedes the first but not the second, and is
            // dropped.
            bool early = std::all_of(folderReaders.begin(), folderReaders.end(), [&](Reader const &reader) { return RunsBefore(dependsOn, *file, reader); });
            // Entries of one path are neighbours, so a look at the last file kept is enough to
            // list it once.
            if (early && (filled.files.empty() || filled.files.back() != file->path)) {
                filled.files.push_back(file->path);
            }
        }
        if (!filled.files.empty()) {
            folders.push_back(std::move(filled));
        }
    }
    return folders;
}

std::unordered_map<Invocation const *, std::vector<std::string>> FindLateFiles(
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph)
{
    // The keys point into `planned`, so the map is of use only while those invocations are neither
    // moved nor destroyed.
    std::unordered_map<Invocation const *, std::vector<std::string>> late;
    ext::optional<MadeFiles> made;
    std::vector<std::vector<bool>> dependsOn;
    for (size_t n = 0; n < planned.size(); ++n) {
        for (Invocation const &invocation : planned[n].plan.invocations) {
            if (!invocation.executable) {
                continue;
            }
            Reader reader = { n, static_cast<uint32_t>(invocation.priority) };
            std::vector<std::string> files;
            for (Invocation::DependencyInfo const &info : invocation.dependencyInfo) {
                if (info.format != dependency::DependencyInfoFormat::Directory) {
                    continue;
                }
                // Index and closure are filled together at the first folder report, so `dependsOn`
                // is ready whenever `made` is set, and a build without such reports pays for
                // neither.
                if (!made) {
                    made.emplace(planned);
                    dependsOn = DependencyClosure(planned, targetGraph);
                }
                auto range = made->below(libutil::FSUtil::NormalizePath(info.path));
                for (auto file = range.first; file != range.second; ++file) {
                    // One step may report on nested folders, "a" and "a/b", and meet a file in
                    // both ranges. The two meetings need not be adjacent, so the whole list is
                    // searched.
                    if (!RunsBefore(dependsOn, *file, reader) && std::find(files.begin(), files.end(), file->path) == files.end()) {
                        files.push_back(file->path);
                    }
                }
            }
            if (!files.empty()) {
                late.emplace(&invocation, std::move(files));
            }
        }
    }
    return late;
}

std::unordered_set<Invocation const *> FindOutputsWrittenInto(
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph)
{
    std::unordered_set<Invocation const *> written;
    ext::optional<MadeFiles> made;
    std::vector<std::vector<bool>> dependsOn;
    for (size_t n = 0; n < planned.size(); ++n) {
        std::string temporaryDirectory = TargetTemporaryDirectory(planned[n].environment);
        for (Invocation const &invocation : planned[n].plan.invocations) {
            if (!invocation.executable || invocation.dependencyInfo.empty()) {
                continue;
            }
            if (!made) {
                made.emplace(planned);
                dependsOn = DependencyClosure(planned, targetGraph);
            }
            Reader reader = { n, static_cast<uint32_t>(invocation.priority) };
            std::vector<std::string> outputs = NinjaInvocationOutputs(invocation, temporaryDirectory);
            for (std::string const &output : outputs) {
                auto range = made->below(output);
                bool later = std::any_of(range.first, range.second, [&](Made const &file) {
                    // Files below the output folder that the step itself lists as outputs are its
                    // own work and do not count as written into it by others.
                    return !RunsBefore(dependsOn, file, reader) && std::find(outputs.begin(), outputs.end(), file.path) == outputs.end();
                });
                if (later) {
                    // One such file settles the matter for the step, so its other outputs are not
                    // searched.
                    written.insert(&invocation);
                    break;
                }
            }
        }
    }
    return written;
}

}
