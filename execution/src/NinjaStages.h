#ifndef xcexecution_NinjaStages_h
#define xcexecution_NinjaStages_h

#include <xcexecution/TargetPlan.h>

#include <pbxbuild/DirectedGraph.h>
#include <pbxproj/PBX/Target.h>

#include <string>
#include <vector>

namespace xcexecution {

/// Whether a step of `target` may write more than it declares: a Run
/// Script phase, or any step of an external build tool's target.
bool WritesUndeclared(pbxproj::PBX::Target const &target, pbxbuild::Tool::Invocation const &invocation);

/// The stages a Ninja build runs in before its last, whole one, and what
/// the steps after them read that nothing declares.
struct NinjaStages {
    /// Each stage's writers, by the first path their statements make, in
    /// normal form, in the order of the plans.
    std::vector<std::vector<std::string>> stages;
    /// The paths that steps after a stage read and that no statement
    /// makes, in normal form, in the order first read: a writer may make
    /// them, so a dry run, which runs no writer, must not take their
    /// absence for an error.
    std::vector<std::string> laterReads;
};

/// The stages of a Ninja build of `planned`. Ninja looks at its files
/// once, when it starts; a step that may write more than it declares
/// changes them after that, so every step that runs after one must be
/// decided by a Ninja started after it ran.
///
/// A step runs after another when its target depends on the other's,
/// directly or not (`targetGraph`), when it is a later phase of the same
/// target, or when it reads a file the other makes. Stage 1 holds the
/// writers that no writer runs before; stage N those with a chain of N-1
/// writers before them. Building a stage builds what its writers wait for
/// too, none of which any writer of that stage or a later one runs before.
///
/// A writer that no step runs after is in no stage: the last build runs
/// it. A build with no such writer has no stage and runs Ninja once.
NinjaStages FindStages(
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph);

}

#endif
