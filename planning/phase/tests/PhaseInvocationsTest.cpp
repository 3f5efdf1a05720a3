#include "PhaseTestSupport.h"

#include <gtest/gtest.h>

using phasetest::BuildFile;
using phasetest::Phase;
using phasetest::Plan;
using phasetest::Project;
using phasetest::Target;

TEST(Explore, Dump)
{
    Project project;
    Target target("App");
    target.phases = {
        Phase("PBXSourcesBuildPhase", { BuildFile("main.c", "sourcecode.c.c"), BuildFile("x.c", "sourcecode.c.c") }),
        Phase("PBXHeadersBuildPhase", { BuildFile("a.h", "sourcecode.c.h", { "Public" }) }),
        Phase("PBXShellScriptBuildPhase", {}, "shellScript = \"echo 1\"; shellPath = /bin/sh; "),
        Phase("PBXCopyFilesBuildPhase", { BuildFile("b.txt", "text") }, "dstSubfolderSpec = 16; dstPath = x; "),
    };
    project.targets = { target };
    Plan plan = phasetest::SharedPlanner().plan("Explore", project, "App", { { "ARCHS", "x86_64 arm64" }, { "VALID_ARCHS", "x86_64 arm64" }, { "DEBUG_INFORMATION_FORMAT", "dwarf-with-dsym" }, { "BUILD_VARIANTS", "normal debug" } });
    std::cerr << plan.errors;
    for (auto const &i : plan.invocations) {
        std::cerr << i.priority << " " << i.logMessage << "\n";
        for (auto const &o : i.outputs) std::cerr << "   > " << o << "\n";
    }
}
