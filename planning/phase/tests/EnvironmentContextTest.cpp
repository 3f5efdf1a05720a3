/*
 * Checks the setting levels made for a variant or an architecture, and how a phase context hands
 * out its tool resolvers. The level tests resolve names against one level alone. The context tests
 * first plan a small one-target project through the shared planner, then build a context from the
 * resulting target environment and ask it for resolvers. Comparing the returned pointers shows
 * whether a resolver was reused or made again.
 */
#include "PhaseTestSupport.h"

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Tool/ClangResolver.h>
#include <pbxbuild/Tool/CopyResolver.h>
#include <pbxsetting/Environment.h>

#include <gtest/gtest.h>

using phasetest::Project;
using phasetest::Target;
using pbxbuild::Phase::Environment;

namespace {

// The environment holds nothing but the given level, so no other definition can supply or hide the
// value.
std::string Resolve(pbxsetting::Level const &level, std::string const &name)
{
    pbxsetting::Environment environment;
    environment.insertFront(level, false);
    return environment.resolve(name);
}

// The project text goes into the shared planner's filesystem under /p/<name>.xcodeproj, so each
// test passes a name of its own. Overrides reach the planner as setting name and value pairs.
pbxbuild::Phase::Environment MakeEnvironment(std::string const &name, std::vector<std::pair<std::string, std::string>> const &overrides = {})
{
    Project project;
    project.targets = { Target("Tool") };
    phasetest::Planner &planner = phasetest::SharedPlanner();
    planner.planning.filesystem.addFile("/p/" + name + ".xcodeproj/project.pbxproj", phasetest::ProjectText(project));
    ext::optional<pbxbuild::Phase::Environment> environment = planner.environment(name, "Tool", overrides);
    // EXPECT is used since the ASSERT macros return without a value and cannot compile in a
    // function that returns one.
    EXPECT_TRUE(environment);
    return *environment;
}

// SDK, toolchains and working directory come from the planned target, while all four search path
// lists start empty.
pbxbuild::Phase::Context MakeContext(pbxbuild::Phase::Environment const &environment)
{
    pbxbuild::Target::Environment const &target = environment.targetEnvironment();
    return pbxbuild::Phase::Context(pbxbuild::Tool::Context(target.sdk(), target.toolchains(), target.workingDirectory(),
        pbxbuild::Tool::SearchPaths({}, {}, {}, {})));
}

}

// Only the exact lower-case "normal" has an empty suffix. Any other variant gets an underscore in
// front, so "Normal" gives "_Normal" and an empty variant gives a lone "_".
TEST(PhaseEnvironment, VariantLevel)
{
    struct Case {
        std::string variant;
        std::string suffix;
    };
    for (Case const &c : std::vector<Case>{
        { "normal", "" },
        { "Normal", "_Normal" },
        { "debug", "_debug" },
        { "", "_" },
        /* References stay literal text. */
        { "$(HOME)", "_$(HOME)" },
    }) {
        pbxsetting::Level level = Environment::VariantLevel(c.variant);
        EXPECT_EQ(c.variant, Resolve(level, "CURRENT_VARIANT")) << c.variant;
        EXPECT_EQ(c.variant, Resolve(level, "variant")) << c.variant;
        EXPECT_EQ(c.suffix, Resolve(level, "EXECUTABLE_VARIANT_SUFFIX")) << c.variant;
    }

    // The same literal rule for architectures: had the reference been expanded, the text
    // "$(ARCHS)" would not come back unchanged.
    pbxsetting::Level arch = Environment::ArchitectureLevel("$(ARCHS)");
    EXPECT_EQ("$(ARCHS)", Resolve(arch, "CURRENT_ARCH"));
    EXPECT_EQ("$(ARCHS)", Resolve(arch, "arch"));
}

TEST(PhaseContext, ResolversAreMadeOnce)
{
    pbxbuild::Phase::Environment environment = MakeEnvironment("Slots");
    pbxbuild::Phase::Context context = MakeContext(environment);

    pbxbuild::Tool::CopyResolver *copy = context.copyResolver(environment);
    ASSERT_NE(nullptr, copy);
    // Equal pointers mean the second request returned the stored resolver instead of building
    // another.
    EXPECT_EQ(copy, context.copyResolver(environment));

    pbxbuild::Tool::ToolResolver *tool = context.toolResolver(environment, "com.apple.tools.dsymutil");
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ(tool, context.toolResolver(environment, "com.apple.tools.dsymutil"));

    /* A missing specification is asked for (and reported) each time. */
    std::string errors = plantest::Stderr([&] {
        // A null result is not remembered, which is why the expected text below holds the same
        // warning twice.
        EXPECT_EQ(nullptr, context.toolResolver(environment, "com.zendrel.missing"));
        EXPECT_EQ(nullptr, context.toolResolver(environment, "com.zendrel.missing"));
    });
    EXPECT_EQ("warning: could not find tool com.zendrel.missing\nwarning: could not find tool com.zendrel.missing\n", errors);

    /* The context moves with its resolvers. */
    pbxbuild::Phase::Context moved = std::move(context);
    // The addresses survive the move, so resolver pointers taken before it can still be used while
    // the new context lives.
    EXPECT_EQ(copy, moved.copyResolver(environment));
    EXPECT_EQ(tool, moved.toolResolver(environment, "com.apple.tools.dsymutil"));
}

TEST(PhaseContext, CompilerFromGccVersion)
{
    /* A compiler that is not installed falls back to the default one. */
    pbxbuild::Phase::Environment environment = MakeEnvironment("GccVersion", { { "GCC_VERSION", "com.zendrel.not-installed" } });
    pbxbuild::Phase::Context context = MakeContext(environment);
    pbxbuild::Tool::ClangResolver *clang = context.clangResolver(environment);
    ASSERT_NE(nullptr, clang);
    EXPECT_EQ("com.apple.compilers.llvm.clang.1_0.compiler", clang->compiler()->identifier());
    // The fallback resolver is kept as well: a second request with the same unknown GCC_VERSION
    // returns the same object.
    EXPECT_EQ(clang, context.clangResolver(environment));
}
