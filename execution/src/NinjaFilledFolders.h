#ifndef xcexecution_NinjaFilledFolders_h
#define xcexecution_NinjaFilledFolders_h

#include <xcexecution/TargetPlan.h>

#include <pbxbuild/DirectedGraph.h>
#include <pbxproj/PBX/Target.h>

#include <pbxbuild/Tool/Invocation.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace xcexecution {

/// A folder that steps read and no step makes, and the files that steps
/// of the build make below it, both in normal form; the files in path
/// order.
struct FilledFolder {
    std::string path;
    std::vector<std::string> files;
};

/// The folders that steps of `planned` read (as inputs, inputs they wait
/// for, phony inputs or paths they only follow) and no step makes, below
/// which steps of the build make files: a script fills "man/man1/a.1",
/// and a target depending on its target copies "man". Ninja takes such a
/// folder as a phony node of those files, so the readers wait for them
/// and run again when they are made again.
///
/// A file counts only when its step runs before every reader of the
/// folder anyway: a step of a target that the reader's target depends on,
/// directly or not (`targetGraph`), or of the reader's own target at a
/// lower priority, or an auxiliary file of either. Another would have
/// the reader wait for a step that waits for it. A folder without such
/// files is not listed.
///
/// In the order the folders are first read, target by target.
std::vector<FilledFolder> FindFilledFolders(
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph);

/// For each step that reports what the folders it reads hold (a copy of
/// a folder), the files that steps of the build make below those folders
/// without running before it: a later phase of its own target writes into
/// the folder it copied, or a target that does not come first does. Ninja
/// would take such a file, once the report named it, for an input of the
/// step, which would then wait for a step that waits for it; the report
/// names them through links instead. Steps without such files are not
/// listed; the files of each step in path order.
std::unordered_map<pbxbuild::Tool::Invocation const *, std::vector<std::string>> FindLateFiles(
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph);

/// The steps with a report whose output folder steps of the build write
/// into without running before them: a later phase of the step's own
/// target, or a target that does not come first, makes a file below it.
/// The folder's time then moves after the report was stored; Ninja must
/// read such a report again each build rather than keep it in its log,
/// which would otherwise take the moved folder for a change.
std::unordered_set<pbxbuild::Tool::Invocation const *> FindOutputsWrittenInto(
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph);

}

#endif
