/*
 * Checks how a build context supplies settings, finds targets and products by identifier, and
 * remembers target environments. Each test puts the same three-target project at
 * /src/App.xcodeproj into a fresh Planning, asks for the project context of that path, and makes a
 * build context from it. The last two tests then ask that context for a target environment and
 * look at the cache it leaves behind.
 */
#include "PlanningTestSupport.h"

#include <gtest/gtest.h>

using plantest::ProjectSpec;
using plantest::TargetSpec;

namespace {

// Gives the lookups different kinds of target to tell apart: a tool with a product, an aggregate
// with no product set, and a static library whose product liblib.a is not named like its target
// lib.
ProjectSpec ThreeTargets()
{
    ProjectSpec spec;
    spec.targets.push_back(TargetSpec("tool"));
    spec.targets.back().product = "tool";
    TargetSpec aggregate("all");
    aggregate.isa = "PBXAggregateTarget";
    spec.targets.push_back(aggregate);
    TargetSpec library("lib");
    library.productType = "com.apple.product-type.library.static";
    library.product = "liblib.a";
    spec.targets.push_back(library);
    return spec;
}

}

TEST(BuildContext, ActionAndBaseSettings)
{
    plantest::Planning planning;
    ASSERT_NE(nullptr, planning.buildEnvironment);
    planning.addProject("/src/App.xcodeproj", ThreeTargets());
    // The two null pointers stand where a scheme and its group would go, so the context rests on
    // the project alone.
    pbxbuild::Build::Context context(planning.projectContext("/src/App.xcodeproj"), nullptr, nullptr, "build", "Release", true, {});

    pbxsetting::Environment environment;
    // Goes in first and so ends up behind the context's own levels, which are inserted in front of
    // it and win. It only supplies the folders those levels refer to.
    environment.insertFront(pbxsetting::Level({
        pbxsetting::Setting::Create("DERIVED_DATA_DIR", std::string("/dd")),
        pbxsetting::Setting::Create("BUILD_DIR", std::string("/b")),
        pbxsetting::Setting::Create("PROJECT_TEMP_DIR", std::string("/t")),
        pbxsetting::Setting::Create("EFFECTIVE_PLATFORM_NAME", std::string("")),
    }), false);
    environment.insertFront(context.baseSettings(), false);
    environment.insertFront(context.actionSettings(), false);

    EXPECT_EQ("build", environment.resolve("ACTION"));
    EXPECT_EQ("Release", environment.resolve("CONFIGURATION"));
    EXPECT_EQ("headers build", environment.resolve("BUILD_COMPONENTS"));
    // Computed from the project path rather than written out, so the test fixes the folder layout
    // and not the hash itself.
    std::string folder = "/dd/" + pbxbuild::DerivedDataHash::Create("/src/App.xcodeproj").derivedDataHash();
    EXPECT_EQ(folder + "/Build/Products", environment.resolve("SYMROOT"));
    EXPECT_EQ(folder + "/Build/Intermediates", environment.resolve("OBJROOT"));
    EXPECT_EQ("/b/Release", environment.resolve("CONFIGURATION_BUILD_DIR"));
    EXPECT_EQ("/t/Release", environment.resolve("CONFIGURATION_TEMP_DIR"));
    EXPECT_TRUE(context.defaultConfiguration());
}

TEST(BuildContext, TargetAndProductIdentifiers)
{
    plantest::Planning planning;
    ASSERT_NE(nullptr, planning.buildEnvironment);
    planning.addProject("/src/App.xcodeproj", ThreeTargets());
    pbxbuild::Build::Context context = planning.buildContext(planning.projectContext("/src/App.xcodeproj"));
    pbxproj::PBX::Project::shared_ptr project = context.workspaceContext().project();

    EXPECT_EQ("all", context.resolveTargetIdentifier(project, "T_all")->name());
    // P_tool exists in the project but names a product, so a lookup among targets must not return
    // it.
    EXPECT_EQ(nullptr, context.resolveTargetIdentifier(project, "P_tool"));
    EXPECT_EQ(nullptr, context.resolveTargetIdentifier(nullptr, "T_all"));

    // The result pairs the owning target (first) with its product reference (second).
    auto product = context.resolveProductIdentifier(project, "P_lib");
    ASSERT_TRUE(product);
    EXPECT_EQ("lib", product->first->name());
    EXPECT_EQ("liblib.a", product->second->path());
    /* An aggregate target is never a product's target. */
    EXPECT_FALSE(context.resolveProductIdentifier(project, "T_all"));
    EXPECT_FALSE(context.resolveProductIdentifier(nullptr, "P_lib"));
}

TEST(BuildContext, CopiesShareTheTargetEnvironmentCache)
{
    plantest::Planning planning;
    ASSERT_NE(nullptr, planning.buildEnvironment);
    planning.addProject("/src/App.xcodeproj", ThreeTargets());
    pbxbuild::Build::Context context = planning.buildContext(planning.projectContext("/src/App.xcodeproj"));
    // Made before anything is cached, so an entry seen through the copy can only come from shared
    // storage.
    pbxbuild::Build::Context copy = context;
    pbxproj::PBX::Target::shared_ptr tool = plantest::FindTarget(context.workspaceContext(), "tool");

    auto first = context.targetEnvironment(*planning.buildEnvironment, tool);
    ASSERT_TRUE(first);
    EXPECT_EQ(1u, copy.targetEnvironments()->size());
    auto second = copy.targetEnvironment(*planning.buildEnvironment, tool);
    ASSERT_TRUE(second);
    /* Served from the cache: the same settings levels, not new ones. */
    EXPECT_EQ(&first->environment().levels().front().settings(), &second->environment().levels().front().settings());
}

TEST(BuildContext, FailuresAreNotCached)
{
    plantest::Planning planning;
    ASSERT_NE(nullptr, planning.buildEnvironment);
    planning.addProject("/src/App.xcodeproj", ThreeTargets());
    // The project has no configuration called Profile, so creating the environment must fail.
    pbxbuild::Build::Context context = planning.buildContext(planning.projectContext("/src/App.xcodeproj"), "Profile");
    pbxproj::PBX::Target::shared_ptr tool = plantest::FindTarget(context.workspaceContext(), "tool");

    // The second pass is the real check: a remembered failure would return without printing the
    // line again.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        std::string errors = plantest::Stderr([&] {
            EXPECT_FALSE(context.targetEnvironment(*planning.buildEnvironment, tool));
        });
        EXPECT_EQ("error: unable to find project configuration Profile\n", errors);
    }
    EXPECT_TRUE(context.targetEnvironments()->empty());
}
