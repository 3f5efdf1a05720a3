#include "NinjaFilledFolders.h"
#include "NinjaNames.h"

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

    bool operator==(Reader const &other) const { return target == other.target && priority == other.priority; }
};

/* For each target of `planned`, the targets it depends on, directly or
 * not, as flags by their place in `planned`. */
std::vector<std::vector<bool>> DependencyClosure(
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph)
{
    std::unordered_map<pbxproj::PBX::Target const *, size_t> index;
    for (size_t n = 0; n < planned.size(); ++n) {
        index.emplace(planned[n].target.get(), n);
    }
    std::vector<std::vector<bool>> closure(planned.size(), std::vector<bool>(planned.size(), false));
    for (size_t n = 0; n < planned.size(); ++n) {
        std::vector<pbxproj::PBX::Target::shared_ptr> work = { planned[n].target };
        while (!work.empty()) {
            pbxproj::PBX::Target::shared_ptr target = work.back();
            work.pop_back();
            for (pbxproj::PBX::Target::shared_ptr const &dependency : targetGraph.adjacent(target)) {
                auto found = index.find(dependency.get());
                if (found != index.end() && !closure[n][found->second]) {
                    closure[n][found->second] = true;
                    work.push_back(dependency);
                }
            }
        }
    }
    return closure;
}

}

std::vector<FilledFolder> FindFilledFolders(
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph)
{
    std::vector<Made> made;
    std::unordered_set<std::string> produced;
    for (size_t n = 0; n < planned.size(); ++n) {
        PlannedTarget const &entry = planned[n];
        for (pbxbuild::Tool::AuxiliaryFile const &auxiliaryFile : entry.plan.auxiliaryFiles) {
            made.push_back({ libutil::FSUtil::NormalizePath(auxiliaryFile.path), n, ext::nullopt });
        }
        std::string temporaryDirectory = TargetTemporaryDirectory(entry.environment);
        for (Invocation const &invocation : entry.plan.invocations) {
            if (invocation.executable) {
                for (std::string const &output : NinjaInvocationOutputs(invocation, temporaryDirectory)) {
                    made.push_back({ output, n, static_cast<uint32_t>(invocation.priority) });
                }
            }
        }
    }
    for (Made const &file : made) {
        produced.insert(file.path);
    }
    std::stable_sort(made.begin(), made.end(), [](Made const &a, Made const &b) { return a.path < b.path; });
    /* The files below a folder sort together, from "folder/" up to
     * "folder0" ('0' follows '/'). */
    auto byPath = [](Made const &file, std::string const &path) { return file.path < path; };
    auto below = [&](std::string const &folder) {
        auto first = std::lower_bound(made.begin(), made.end(), folder + "/", byPath);
        return std::make_pair(first, std::lower_bound(first, made.end(), folder + "0", byPath));
    };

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
                    if (normal.empty() || produced.count(normal) != 0) {
                        continue;
                    }
                    auto existing = readers.find(normal);
                    if (existing == readers.end()) {
                        auto files = below(normal);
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
    if (read.empty()) {
        return {};
    }

    std::vector<std::vector<bool>> dependsOn = DependencyClosure(planned, targetGraph);
    auto before = [&](Made const &file, Reader const &reader) {
        if (file.target == reader.target) {
            return !file.priority || *file.priority < reader.priority;
        }
        return bool(dependsOn[reader.target][file.target]);
    };

    std::vector<FilledFolder> folders;
    for (std::string const &folder : read) {
        auto files = below(folder);
        std::vector<Reader> const &folderReaders = readers[folder];
        FilledFolder filled = { folder, {} };
        for (auto file = files.first; file != files.second; ++file) {
            bool early = std::all_of(folderReaders.begin(), folderReaders.end(), [&](Reader const &reader) { return before(*file, reader); });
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

}
