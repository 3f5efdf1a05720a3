#ifndef xcexecution_NinjaScriptReaders_h
#define xcexecution_NinjaScriptReaders_h

#include <xcexecution/TargetPlan.h>

#include <dependency/ScriptMarkList.h>
#include <pbxbuild/DirectedGraph.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxproj/PBX/Target.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace libutil { class Filesystem; }

namespace xcexecution {

/// What the steps of a build in stages follow of the script phases that
/// make marks: a step runs again when the mark of a script it reads moved,
/// which Ninja cannot tell from the outputs' own times once a script put
/// an older file in place.
struct ScriptMarkReaders {
    /// The mark and declared outputs of each script phase with a mark.
    std::unordered_map<pbxbuild::Tool::Invocation const *, dependency::ScriptMark> marks;
    /// For each step that names as an input (or an input it waits for) an
    /// output of a script phase running before it, a folder holding one or
    /// a file below one: the marks of those scripts, which it waits for.
    std::unordered_map<pbxbuild::Tool::Invocation const *, std::vector<std::string>> inputs;
    /// For each step with a report, the marks of every script phase that
    /// runs before it: its report names the mark of any output it read.
    std::unordered_map<pbxbuild::Tool::Invocation const *, std::vector<dependency::ScriptMark>> reports;
};

/// The marks of `scripts` (script phases of `planned`) and what reads
/// them. Only a script that runs before a step counts for it: another
/// would have the step wait for a script that waits for it. A step reads
/// an output by any path that names it through the symbolic links of
/// `filesystem` as they stand.
ScriptMarkReaders FindScriptMarkReaders(
    libutil::Filesystem const *filesystem,
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph,
    std::unordered_set<pbxbuild::Tool::Invocation const *> const &scripts);

}

#endif
