/*
 * A static library on Linux takes in the static libraries of its
 * Frameworks phase, as a Mac's libtool does: a tool that links only it
 * links and runs, with each executor. A framework or dynamic library there
 * adds nothing and is nothing the archive waits for, so a second Ninja
 * build has no work to do; a changed library it takes in makes it again.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* merged links only libouter.a, which lists libinner.a, a framework and a
 * dynamic library of the SDK. Both libraries hold a part.o of their own. */
e2e::FixtureProject MergedProject()
{
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";

    e2e::FixtureTarget inner;
    inner.name = "inner";
    inner.product = "libinner.a";
    inner.productType = "com.apple.product-type.library.static";
    inner.sources = { "inner.c", "inner/part.c" };
    inner.settings = "PRODUCT_NAME = \"$(TARGET_NAME)\";";
    project.targets.push_back(inner);

    e2e::FixtureTarget outer = inner;
    outer.name = "outer";
    outer.product = "libouter.a";
    outer.sources = { "outer.c", "part.c" };
    outer.libraries = { "inner" };
    outer.dependencies = { "inner" };
    outer.fileLibraries = { { "System/Library/Frameworks/Accelerate.framework" }, { "System/Library/Frameworks/AudioToolbox.framework" }, { "usr/lib/libz.tbd" } };
    project.targets.push_back(outer);

    e2e::FixtureTarget tool;
    tool.name = "merged";
    tool.product = "merged";
    tool.sources = { "main.c" };
    tool.libraries = { "outer" };
    tool.dependencies = { "outer" };
    tool.settings = "PRODUCT_NAME = \"$(TARGET_NAME)\";";
    project.targets.push_back(tool);
    return project;
}

std::vector<std::pair<std::string, std::string>> const MergedSources = {
    { "inner.c", "int inner_value(void) { return 30; }\n" },
    { "inner/part.c", "int inner_part(void) { return 4; }\n" },
    { "outer.c", "int inner_value(void);\nint inner_part(void);\nint outer_part(void);\n"
                 "int outer_value(void) { return inner_value() + inner_part() + outer_part(); }\n" },
    { "part.c", "int outer_part(void) { return 8; }\n" },
    { "main.c", "#include <stdio.h>\nint outer_value(void);\nint main(void) { printf(\"merged %d\\n\", outer_value()); return 0; }\n" },
};

class LinuxStaticLibraryMembers : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        e2e::WriteFixture(sandbox.root() + "/Merged", "Merged", MergedProject(), MergedSources);
    }

    ProgramResult build() const
    {
        return sandbox.zendrel({ "-target", "merged", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Merged");
    }

    std::string run() const
    {
        std::string product = sandbox.product("Release", "merged");
        if (product.empty()) {
            return std::string();
        }
        ProgramResult result = testsupport::RunProgram("/usr/bin/env", { "-i", product });
        EXPECT_EQ(0, result.status) << result.err;
        return result.out;
    }
};

}

TEST_P(LinuxStaticLibraryMembers, ToolLinkingOnlyTheOuterLibraryRuns)
{
    ProgramResult first = build();
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_EQ("merged 42\n", run());
    /* Two objects of one name and other code: both kept, with a word. */
    std::string log = first.out + first.err;
    EXPECT_NE(std::string::npos, log.find("warning: duplicate member name part.o in ")) << Log(first);
    EXPECT_NE(std::string::npos, log.find("libinner.a: different objects, both kept")) << Log(first);

    if (GetParam() == "ninja") {
        ProgramResult second = build();
        ASSERT_EQ(0, second.status) << Log(second);
        EXPECT_NE(std::string::npos, second.out.find("ninja: no work to do")) << Log(second);
    }

    sandbox.write("../Merged/inner.c", "int inner_value(void) { return 130; }\n");
    ProgramResult changed = build();
    ASSERT_EQ(0, changed.status) << Log(changed);
    EXPECT_EQ("merged 142\n", run());
}

INSTANTIATE_TEST_SUITE_P(Executors, LinuxStaticLibraryMembers, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
