#ifndef execution_tests_PlannedTargetsFixture_h
#define execution_tests_PlannedTargetsFixture_h

/*
 * Four planned targets of one project, A, B, C and D (an external build
 * tool's target), without steps: a test adds the steps and says which
 * target depends on which.
 */

#include <xcexecution/TargetPlan.h>
#include "PlanningTestSupport.h"

#include <pbxbuild/DirectedGraph.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plannedtargets {

using pbxbuild::Tool::Invocation;
using xcexecution::PlannedTarget;

/* A step running /bin/sh at `priority`. */
inline Invocation Step(int priority, std::vector<std::string> const &inputs, std::vector<std::string> const &outputs)
{
    Invocation invocation;
    invocation.executable = Invocation::Executable::External("/bin/sh");
    invocation.priority = priority;
    invocation.inputs = inputs;
    invocation.outputs = outputs;
    return invocation;
}

/* One step of a target: its place among the targets A, B, C and D. */
struct TargetStep {
    size_t target;
    Invocation invocation;
};

class PlannedTargetsTest : public ::testing::Test {
protected:
    plantest::Planning planning;
    /* Holds the project the targets name. */
    ext::optional<pbxbuild::WorkspaceContext> workspaceContext;
    std::vector<PlannedTarget> targets;

    void SetUp() override
    {
        ASSERT_NE(nullptr, planning.buildEnvironment);
        plantest::ProjectSpec spec;
        /* An external build tool's target. */
        plantest::TargetSpec d("D");
        d.isa = "PBXLegacyTarget";
        spec.targets = { plantest::TargetSpec("A"), plantest::TargetSpec("B"), plantest::TargetSpec("C"), d };
        planning.addProject("/work/P.xcodeproj", spec);
        workspaceContext = planning.projectContext("/work/P.xcodeproj");
        pbxbuild::Build::Context buildContext = planning.buildContext(*workspaceContext, "Release", {});
        for (char const *name : { "A", "B", "C", "D" }) {
            pbxproj::PBX::Target::shared_ptr target = plantest::FindTarget(*workspaceContext, name);
            ext::optional<pbxbuild::Target::Environment> environment = buildContext.targetEnvironment(*planning.buildEnvironment, target);
            ASSERT_TRUE(environment);
            targets.push_back({ target, *environment, {} });
        }
    }

    /* The targets with `steps` added. */
    std::vector<PlannedTarget> with(std::vector<TargetStep> const &steps) const
    {
        std::vector<PlannedTarget> planned = targets;
        for (TargetStep const &step : steps) {
            planned[step.target].plan.invocations.push_back(step.invocation);
        }
        return planned;
    }

    /* The graph of `planned`, where `dependencies` gives for each target
     * the targets it depends on directly. */
    static pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> Graph(
        std::vector<PlannedTarget> const &planned,
        std::vector<std::vector<size_t>> const &dependencies)
    {
        pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> graph;
        for (size_t n = 0; n < planned.size(); ++n) {
            pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr>::NodeSet adjacent;
            if (n < dependencies.size()) {
                for (size_t dependency : dependencies[n]) {
                    adjacent.insert(planned[dependency].target);
                }
            }
            graph.insert(planned[n].target, adjacent);
        }
        return graph;
    }
};

}

#endif
