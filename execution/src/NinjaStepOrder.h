#ifndef xcexecution_NinjaStepOrder_h
#define xcexecution_NinjaStepOrder_h

#include <xcexecution/TargetPlan.h>

#include <pbxbuild/DirectedGraph.h>
#include <pbxproj/PBX/Target.h>
#include <ext/optional.h>

#include <cstdint>
#include <vector>

namespace xcexecution {

/// For each target of `planned`, the targets it depends on, directly or
/// not, as flags by their place in `planned`.
std::vector<std::vector<bool>> DependencyClosure(
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph);

/// Where a step stands: its target's place in `planned` and its priority;
/// no priority for an auxiliary file, written before every step of its
/// target.
struct StepPlace {
    size_t target;
    ext::optional<uint32_t> priority;
};

/// Whether the step at `earlier` runs before the step at `later` in any
/// build: it is of a target that `later`'s depends on, directly or not
/// (`dependsOn`, from DependencyClosure), or of the same target at a lower
/// priority.
bool RunsBefore(std::vector<std::vector<bool>> const &dependsOn, StepPlace const &earlier, StepPlace const &later);

}

#endif
