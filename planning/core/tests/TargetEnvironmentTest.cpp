/*
 * Checks what a target's build environment comes out as: its SDK, spec domains, toolchains,
 * architectures and variants, and above all the values its settings resolve to. The fixture's
 * helper writes a generated project into an in-memory filesystem, opens it, asks the build context
 * for the environment of one target and captures what that prints; the tests then compare resolved
 * settings with literal values or with a baseline environment. Because the helper puts the project
 * at /src/App.xcodeproj and builds Debug, expected paths start at /src and contain App.build and
 * Debug. The domain test at TargetEnvironmentDomains stands apart and builds a small developer
 * directory of its own in memory.
 */
#include "PlanningTestSupport.h"

#include <pbxbuild/Target/Environment.h>
#include <testsupport/Paths.h>
#include <xcsdk/SDK/Platform.h>

#include <gtest/gtest.h>

#include <map>

using plantest::ProjectSpec;
using plantest::TargetSpec;

namespace {

// GoogleTest makes a new fixture object for each test, so files added to the in-memory filesystem
// do not reach other tests. Within one test they stay: a configuration file added before a loop is
// there for each case of the loop.
class TargetEnvironment : public ::testing::Test {
protected:
    // Holds the filesystem, user and process context together with the build environment, so they
    // live as long as the test that uses them.
    plantest::Planning planning;

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, which matters because create()
        // dereferences the build environment without looking at it again.
        ASSERT_NE(nullptr, planning.buildEnvironment);
    }

    /* The environment of `name` in a project made of `spec`, and what its
     * creation printed. */
    ext::optional<pbxbuild::Target::Environment> create(
        ProjectSpec const &spec,
        std::string const &name,
        std::vector<pbxsetting::Level> const &overrides = {},
        std::string *errors = nullptr)
    {
        // The bundle path is the same for each call, so a test that calls create() in a loop
        // relies on the new project text taking the place of the previous one. The path also feeds
        // the derived data hash that some expected values are built from.
        planning.addProject("/src/App.xcodeproj", spec);
        // The configuration is fixed to Debug here. Specs whose configurations lack Debug
        // therefore fail, which FailuresPrintOneLine uses.
        pbxbuild::Build::Context context = planning.buildContext(planning.projectContext("/src/App.xcodeproj"), "Debug", overrides);
        // FindTarget gives null for an unknown name, so `name` has to be one of the targets in
        // `spec`.
        pbxproj::PBX::Target::shared_ptr target = plantest::FindTarget(context.workspaceContext(), name);
        ext::optional<pbxbuild::Target::Environment> environment;
        // Only the creation of the environment runs inside the capture; writing and opening the
        // project happen before it. The lambda assigns to the outer variable by reference because
        // Stderr returns the printed text and not the result of the body.
        std::string printed = plantest::Stderr([&] {
            environment = context.targetEnvironment(*planning.buildEnvironment, target);
        });
        // A caller that passes no `errors` also asserts silence: a stray warning fails its test.
        // Tests that expect a warning or an error must pass the pointer and compare the text
        // themselves.
        if (errors != nullptr) {
            *errors = printed;
        } else {
            // A non-fatal check is needed, since GoogleTest's ASSERT macros return without a value
            // and so do not compile in a function that returns one.
            EXPECT_EQ("", printed);
        }
        // Empty when the environment could not be created, so callers test it before they
        // dereference it.
        return environment;
    }
};

// A project with the single target "hello", a command line tool by the defaults of TargetSpec.
// Both arguments are settings text as it stands in a project file, such as "A = B; C = D;", so
// each setting needs its semicolon, and values with spaces or special characters need quotes.
ProjectSpec OneTool(std::string const &targetSettings, std::string const &projectSettings = "")
{
    ProjectSpec spec;
    spec.settings = projectSettings;
    TargetSpec tool("hello");
    tool.product = "hello";
    tool.settings = targetSettings;
    spec.targets.push_back(tool);
    return spec;
}

// Packs name and value pairs into one level, in the order given, to be passed as the overrides of
// a build. An empty list gives a level without settings, which WhichLevelWins and
// ConditionalSettingsApply pass for cases that override nothing.
pbxsetting::Level Overrides(std::vector<std::pair<std::string, std::string>> const &settings)
{
    std::vector<pbxsetting::Setting> list;
    for (auto const &setting : settings) {
        list.push_back(pbxsetting::Setting::Create(setting.first, setting.second));
    }
    return pbxsetting::Level(list);
}

}

// Covers the plain case from end to end: no settings in project or target, so the values come from
// the defaults, the developer directory and the names of the project and target.
TEST_F(TargetEnvironment, CommandLineToolOnOurDeveloperDirectory)
{
    auto environment = create(OneTool(""), "hello");
    ASSERT_TRUE(environment);
    // A reference into the optional above, valid only while that local lives.
    pbxsetting::Environment const &settings = environment->environment();

    // The order matters as well as the content: the platform's own domain comes first, then the
    // one shared by its family, and the default domain last.
    EXPECT_EQ(std::vector<std::string>({ "macosx", "macosx-shared", "default" }), environment->specDomains());
    EXPECT_EQ("com.apple.build-system.native", environment->buildSystem()->identifier());
    ASSERT_NE(nullptr, environment->productType());
    EXPECT_EQ("com.apple.product-type.tool", environment->productType()->identifier());
    ASSERT_NE(nullptr, environment->packageType());
    EXPECT_EQ("com.apple.package-type.mach-o-executable", environment->packageType()->identifier());
    EXPECT_EQ(std::vector<std::string>({ "normal" }), environment->variants());
    EXPECT_EQ(std::vector<std::string>({ "x86_64" }), environment->architectures());
    EXPECT_EQ("/src", environment->workingDirectory());
    ASSERT_EQ(1u, environment->toolchains().size());
    EXPECT_FALSE(environment->buildRules().rules().empty());

    // The derived data folder is read from the settings and the project's subfolder computed with
    // the same hash class, so no expected path depends on a literal hash. Products and
    // intermediates both hang below it.
    std::string derived = settings.resolve("DERIVED_DATA_DIR") + "/" +
        pbxbuild::DerivedDataHash::Create("/src/App.xcodeproj").derivedDataHash();
    std::string products = derived + "/Build/Products/Debug";
    std::string temp = derived + "/Build/Intermediates/App.build/Debug/hello.build";
    struct Case {
        std::string name;
        std::string value;
    };
    // SDKROOT is expected as the path of the SDK found, not as a name. The last group shows that a
    // tool has no Info.plist, resources or contents folder: those settings resolve to empty text.
    std::vector<Case> cases = {
        { "SDKROOT", environment->sdk()->path() },
        { "PRODUCT_TYPE", "com.apple.product-type.tool" },
        { "PACKAGE_TYPE", "com.apple.package-type.mach-o-executable" },
        { "GCC_VERSION", "com.apple.compilers.llvm.clang.1_0" },
        { "CONFIGURATION", "Debug" },
        { "ACTION", "build" },
        { "CURRENT_ARCH", "x86_64" },
        { "arch", "x86_64" },
        { "CURRENT_VARIANT", "normal" },
        { "variant", "normal" },
        { "VALID_ARCHS", "x86_64 arm64" },
        { "ARCHS_STANDARD", "x86_64" },
        { "PRODUCT_NAME", "hello" },
        { "EXECUTABLE_NAME", "hello" },
        { "FULL_PRODUCT_NAME", "hello" },
        { "SOURCE_ROOT", "/src" },
        { "SRCROOT", "/src" },
        { "BUILT_PRODUCTS_DIR", products },
        { "TARGET_BUILD_DIR", products },
        { "TARGET_TEMP_DIR", temp },
        { "TEMP_DIR", temp },
        { "TEMP_FILES_DIR", temp },
        { "OBJECT_FILE_DIR", temp + "/Objects" },
        { "OBJECT_FILE_DIR_normal", temp + "/Objects-normal" },
        { "LINK_FILE_LIST_normal_x86_64", temp + "/Objects-normal/x86_64/hello.LinkFileList" },
        { "DERIVED_FILE_DIR", temp + "/DerivedSources" },
        { "DERIVED_FILES_DIR", temp + "/DerivedSources" },
        { "PRECOMP_DESTINATION_DIR", temp + "/PrefixHeaders" },
        { "CPP_HEADERMAP_FILE", temp + "/hello.hmap" },
        { "INFOPLIST_PATH", "" },
        { "UNLOCALIZED_RESOURCES_FOLDER_PATH", "" },
        { "CONTENTS_FOLDER_PATH", "" },
        { "DEPLOYMENT_TARGET_CLANG_ENV_NAME", "MACOSX_DEPLOYMENT_TARGET" },
    };
    // The trace puts the setting's name into a failure message; without it a failing row could be
    // told only by its values.
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value, settings.resolve(c.name));
    }

    // Rebuilds the search path from the folder list, with a colon before each folder but the
    // first, to prove that the PATH given to tools and executablePaths() agree in content and
    // order.
    std::string path;
    for (std::string const &folder : environment->executablePaths()) {
        path += (path.empty() ? "" : ":") + folder;
    }
    EXPECT_EQ(path, settings.resolve("PATH"));
    std::vector<std::string> const &folders = environment->executablePaths();
    // Must be fatal: with fewer than three folders, `end() - 3` below would point before the start
    // of the vector.
    ASSERT_GE(folders.size(), 3u);
    // The general system folders come last, so folders listed earlier are searched before them.
    EXPECT_EQ(std::vector<std::string>({ "/usr/local/bin", "/usr/bin", "/bin" }), std::vector<std::string>(folders.end() - 3, folders.end()));
}

/* The folders and installation settings that scripts name, from the
 * defaults of the developer directory's build system: each inside the
 * build's own folders, none empty. */
TEST_F(TargetEnvironment, FoldersThatScriptsUse)
{
    auto environment = create(OneTool(""), "hello");
    ASSERT_TRUE(environment);
    pbxsetting::Environment const &settings = environment->environment();

    // Computed as in the test above; each expected folder is then spelled out from these few
    // bases, so a wrong base shows up in many rows at once.
    std::string derived = settings.resolve("DERIVED_DATA_DIR") + "/" +
        pbxbuild::DerivedDataHash::Create("/src/App.xcodeproj").derivedDataHash();
    std::string products = derived + "/Build/Products/Debug";
    std::string intermediates = derived + "/Build/Intermediates";
    std::string temp = intermediates + "/App.build/Debug/hello.build";
    struct Case {
        std::string name;
        std::string value;
    };
    // The per-architecture folders follow the current variant and architecture: Objects, then
    // "-normal", then "/x86_64". The link map's file name carries the same two parts after the
    // product name.
    std::vector<Case> cases = {
        { "SHARED_DERIVED_FILE_DIR", products + "/DerivedSources" },
        { "PER_ARCH_OBJECT_FILE_DIR", temp + "/Objects-normal/x86_64" },
        { "PER_SLICE_OBJECT_FILE_DIR", temp + "/Objects-normal/x86_64" },
        { "TEMP_ROOT", intermediates },
        { "PROJECT_TEMP_ROOT", intermediates },
        { "PROJECT_TEMP_DIR", intermediates + "/App.build" },
        { "SHARED_PRECOMPS_DIR", intermediates + "/SharedPrecompiledHeaders" },
        { "UNINSTALLED_PRODUCTS_DIR", intermediates + "/UninstalledProducts" },
        { "INSTALL_DIR", "/tmp/App.dst/usr/local/bin" },
        { "INSTALL_OWNER", "tester" },
        { "INSTALL_GROUP", "staff" },
        { "INSTALL_MODE_FLAG", "u+w,go-w,a+rX" },
        { "ALTERNATE_OWNER", "tester" },
        { "CURRENT_SLICE", "x86_64" },
        { "SLICES", "x86_64" },
        { "HOST_ARCH", "x86_64" },
        { "PRODUCT_MODULE_NAME", "hello" },
        { "LD_MAP_FILE_PATH", temp + "/hello-LinkMap-normal-x86_64.txt" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value, settings.resolve(c.name));
    }

    /* A project that moves the temporary folder moves what is inside. */
    auto moved = create(OneTool("TEMP_DIR = /t;"), "hello");
    // The second environment comes from the same bundle path with new settings, and the first one
    // stays usable beside it.
    ASSERT_TRUE(moved);
    // Only TEMP_DIR was set, to /t, so the three values can start with /t only if their defaults
    // are expressed through TEMP_DIR and resolved after the target's setting applies.
    EXPECT_EQ("/t/Objects-normal/x86_64", moved->environment().resolve("PER_ARCH_OBJECT_FILE_DIR"));
    EXPECT_EQ("/t/DerivedSources", moved->environment().resolve("DERIVED_FILE_DIR"));
    EXPECT_EQ("/t/PrefixHeaders", moved->environment().resolve("PRECOMP_DESTINATION_DIR"));
}

/* A build folder written relative is the project's folder's, for the
 * build's own files as for the tools; the folders inside it follow. */
TEST_F(TargetEnvironment, RelativeBuildFoldersAreTheProjectFolders)
{
    // `targetTemp` and `products` are the two ends a case can move: the temporary folder of the
    // target and the folder of built products. A case that moves one expects the other at its
    // baseline value.
    struct Case {
        std::string settings;
        std::vector<pbxsetting::Level> overrides;
        std::string targetTemp;
        std::string products;
    };
    // The untouched project supplies the values that a case should leave alone, which avoids
    // repeating the derived data path here.
    auto baseline = create(OneTool(""), "hello");
    ASSERT_TRUE(baseline);
    std::string products = baseline->environment().resolve("BUILT_PRODUCTS_DIR");
    std::string temp = baseline->environment().resolve("TARGET_TEMP_DIR");
    // Relative text is joined to /src and then normalized: "./build/../tmp" gives /src/tmp, and
    // "../bin" climbs out of the project's folder to /bin. What follows the moved folder depends
    // on its level: PROJECT_TEMP_ROOT still gets App.build/Debug/hello.build after it,
    // CONFIGURATION_TEMP_DIR only hello.build, and TARGET_TEMP_DIR nothing. The last two cases do
    // the same through overrides.
    std::vector<Case> cases = {
        { "CONFIGURATION_TEMP_DIR = build/tmp;", {}, "/src/build/tmp/hello.build", products },
        { "CONFIGURATION_TEMP_DIR = ./build/../tmp;", {}, "/src/tmp/hello.build", products },
        { "PROJECT_TEMP_ROOT = build/tmp;", {}, "/src/build/tmp/App.build/Debug/hello.build", products },
        { "PROJECT_TEMP_DIR = \"$(PROJECT_NAME)-tmp\";", {}, "/src/App-tmp/Debug/hello.build", products },
        { "TARGET_TEMP_DIR = t;", {}, "/src/t", products },
        { "CONFIGURATION_BUILD_DIR = ../bin;", {}, temp, "/bin" },
        { "BUILT_PRODUCTS_DIR = out; TARGET_BUILD_DIR = out;", {}, temp, "/src/out" },
        { "", { Overrides({ { "OBJROOT", "obj" } }) }, "/src/obj/App.build/Debug/hello.build", products },
        { "", { Overrides({ { "SYMROOT", "sym" } }) }, temp, "/src/sym/Debug" },
    };
    for (Case const &c : cases) {
        // Cases with overrides have empty settings text, so the trace uses the name of the
        // overridden setting. Taking the front of both lists requires that a case with overrides
        // puts at least one setting into its first level.
        SCOPED_TRACE(c.settings + (c.overrides.empty() ? "" : c.overrides.front().settings().front().name()));
        auto environment = create(OneTool(c.settings), "hello", c.overrides);
        ASSERT_TRUE(environment);
        pbxsetting::Environment const &settings = environment->environment();
        EXPECT_EQ(c.targetTemp, settings.resolve("TARGET_TEMP_DIR"));
        // The header map and the link file list are checked too, since they sit inside the
        // temporary folder and must move with it.
        EXPECT_EQ(c.targetTemp + "/hello.hmap", settings.resolve("CPP_HEADERMAP_FILE"));
        EXPECT_EQ(c.targetTemp + "/Objects-normal/x86_64/hello.LinkFileList", settings.resolve("LINK_FILE_LIST_normal_x86_64"));
        EXPECT_EQ(c.products, settings.resolve("BUILT_PRODUCTS_DIR"));
        EXPECT_EQ(c.products, settings.resolve("TARGET_BUILD_DIR"));
    }
}

/* A build folder that comes out empty (or as the root folder) takes its
 * default, with a warning naming it, rather than putting the build at the
 * root of the file system. */
TEST_F(TargetEnvironment, EmptyBuildFoldersTakeTheirDefaults)
{
    auto baseline = create(OneTool(""), "hello");
    ASSERT_TRUE(baseline);
    // Each case compares the whole list with the baseline, not just the folder that was emptied,
    // because an empty parent would otherwise show up in the folders derived from it.
    std::vector<std::string> const folders = {
        "SYMROOT", "OBJROOT", "TEMP_ROOT", "PROJECT_TEMP_ROOT", "PROJECT_TEMP_DIR", "CONFIGURATION_TEMP_DIR",
        "TARGET_TEMP_DIR", "TEMP_DIR", "OBJECT_FILE_DIR", "LINK_FILE_LIST_normal_x86_64", "CPP_HEADERMAP_FILE",
        "UNINSTALLED_PRODUCTS_DIR", "CONFIGURATION_BUILD_DIR", "BUILT_PRODUCTS_DIR", "TARGET_BUILD_DIR", "DWARF_DSYM_FOLDER_PATH",
    };

    // `commandLine` tells where the value is set: as an override level of the build, or in the
    // target's settings.
    struct Case {
        std::string name;
        std::string value;
        bool commandLine;
    };
    // Three ways to name no folder: a reference to an undefined setting, which resolves to empty
    // text; the same followed by a slash, which leaves "/"; and "/./", which is the root folder
    // once normalized. SYMROOT and OBJROOT are emptied directly, through the overrides.
    std::vector<Case> cases = {
        { "CONFIGURATION_TEMP_DIR", "$(A_NAME_NOBODY_SET)", false },
        { "TEMP_ROOT", "$(A_NAME_NOBODY_SET)", false },
        { "PROJECT_TEMP_ROOT", "$(A_NAME_NOBODY_SET)", false },
        { "PROJECT_TEMP_DIR", "$(A_NAME_NOBODY_SET)", false },
        { "TARGET_TEMP_DIR", "$(A_NAME_NOBODY_SET)", false },
        { "CONFIGURATION_BUILD_DIR", "$(A_NAME_NOBODY_SET)", false },
        { "BUILT_PRODUCTS_DIR", "$(A_NAME_NOBODY_SET)", false },
        { "TEMP_DIR", "$(A_NAME_NOBODY_SET)/", false },
        { "OBJECT_FILE_DIR", "/./", false },
        { "SYMROOT", "", true },
        { "OBJROOT", "", true },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name + " = " + c.value);
        std::vector<pbxsetting::Level> overrides;
        std::string settings;
        if (c.commandLine) {
            overrides.push_back(Overrides({ { c.name, c.value } }));
        } else {
            // The quotes are needed because the value holds characters such as $ and parentheses,
            // which a bare word in the project file's syntax cannot carry.
            settings = c.name + " = \"" + c.value + "\";";
        }
        std::string errors;
        // Passing `errors` keeps create() from treating the expected warning as a failure.
        auto environment = create(OneTool(settings), "hello", overrides, &errors);
        ASSERT_TRUE(environment);
        // The whole text is compared, so there must be exactly one warning, for the setting that
        // was emptied and not for those derived from it. With TEMP_ROOT emptied, for example,
        // PROJECT_TEMP_DIR must not be reported as well.
        EXPECT_EQ("warning: " + c.name + " of target hello names no folder; using " + baseline->environment().resolve(c.name) + "\n", errors);
        for (std::string const &folder : folders) {
            SCOPED_TRACE(folder);
            EXPECT_EQ(baseline->environment().resolve(folder), environment->environment().resolve(folder));
        }
    }
}

// The layout follows from the product type and the target's name: "Viewer" gives the wrapper
// Viewer.app, and the other paths are relative to the products folder and start with that wrapper.
TEST_F(TargetEnvironment, ApplicationBundleLayout)
{
    ProjectSpec spec;
    TargetSpec app("Viewer");
    app.productType = "com.apple.product-type.application";
    app.product = "Viewer.app";
    spec.targets.push_back(app);
    auto environment = create(spec, "Viewer");
    ASSERT_TRUE(environment);
    pbxsetting::Environment const &settings = environment->environment();
    EXPECT_EQ("Viewer.app", settings.resolve("WRAPPER_NAME"));
    EXPECT_EQ("Viewer.app/Contents", settings.resolve("CONTENTS_FOLDER_PATH"));
    EXPECT_EQ("Viewer.app/Contents/Info.plist", settings.resolve("INFOPLIST_PATH"));
    EXPECT_EQ("Viewer.app/Contents/Resources", settings.resolve("UNLOCALIZED_RESOURCES_FOLDER_PATH"));
    EXPECT_EQ("Viewer.app/Contents/MacOS/Viewer", settings.resolve("EXECUTABLE_PATH"));
}

// The spec sets no product path, so the file name has to come from the target's name with the
// prefix and suffix of the package type: "core" becomes libcore.a or libcore.dylib. A library has
// no wrapper, which is why the executable's name and the full product name are equal.
TEST_F(TargetEnvironment, LibrariesNameTheirProducts)
{
    struct Case {
        std::string productType;
        std::string packageType;
        std::string executable;
    };
    std::vector<Case> cases = {
        { "com.apple.product-type.library.static", "com.apple.package-type.static-library", "libcore.a" },
        { "com.apple.product-type.library.dynamic", "com.apple.package-type.mach-o-dylib", "libcore.dylib" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.productType);
        ProjectSpec spec;
        TargetSpec library("core");
        library.productType = c.productType;
        spec.targets.push_back(library);
        auto environment = create(spec, "core");
        ASSERT_TRUE(environment);
        EXPECT_EQ(c.packageType, environment->packageType()->identifier());
        EXPECT_EQ(c.executable, environment->environment().resolve("EXECUTABLE_NAME"));
        EXPECT_EQ(c.executable, environment->environment().resolve("FULL_PRODUCT_NAME"));
    }
}

TEST_F(TargetEnvironment, ArchitecturesAndVariants)
{
    struct Case {
        std::string settings;
        std::vector<std::string> architectures;
        std::vector<std::string> variants;
        std::string currentArch;
        std::string currentVariant;
    };
    // Architectures are sorted and freed of duplicates: "x86_64 arm64 x86_64" gives arm64 and
    // x86_64, and the first becomes CURRENT_ARCH. ppc is not among VALID_ARCHS, so nothing remains
    // and CURRENT_ARCH is empty. Variants keep their written order, as "normal debug" shows, where
    // sorting would put debug first; an empty list leaves CURRENT_VARIANT empty.
    std::vector<Case> cases = {
        /* Sorted, not in the order of ARCHS. */
        { "ARCHS = \"x86_64 arm64 x86_64\";", { "arm64", "x86_64" }, { "normal" }, "arm64", "normal" },
        { "ARCHS = ppc;", {}, { "normal" }, "", "normal" },
        { "BUILD_VARIANTS = \"normal debug\";", { "x86_64" }, { "normal", "debug" }, "x86_64", "normal" },
        { "BUILD_VARIANTS = \"\";", { "x86_64" }, {}, "x86_64", "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.settings);
        auto environment = create(OneTool(c.settings), "hello");
        ASSERT_TRUE(environment);
        EXPECT_EQ(c.architectures, environment->architectures());
        EXPECT_EQ(c.variants, environment->variants());
        EXPECT_EQ(c.currentArch, environment->environment().resolve("CURRENT_ARCH"));
        EXPECT_EQ(c.currentVariant, environment->environment().resolve("CURRENT_VARIANT"));
    }

    // Per-variant folders append the variant to OBJECT_FILE_DIR: /o and debug give /o-debug, and
    // the link file list for x86_64 lies below that. Settings exist for each variant, not only for
    // the current one.
    auto environment = create(OneTool("BUILD_VARIANTS = \"normal debug\"; OBJECT_FILE_DIR = /o;"), "hello");
    ASSERT_TRUE(environment);
    EXPECT_EQ("/o-debug", environment->environment().resolve("OBJECT_FILE_DIR_debug"));
    EXPECT_EQ("/o-debug/x86_64/hello.LinkFileList", environment->environment().resolve("LINK_FILE_LIST_debug_x86_64"));
}

// Each case sets the same name at two places, or at one place against a default, and checks which
// value is seen. Overrides stand above the target and the target above the project, but values the
// build works out itself, such as the search path and the current architecture, stand above the
// overrides.
TEST_F(TargetEnvironment, WhichLevelWins)
{
    // SDKROOT is given as a name but resolves to a path, so the expected value is looked up
    // through the SDK manager.
    std::string canonical = planning.buildEnvironment->sdkManager()->findTarget(nullptr, "macosx10.15")->path();
    struct Case {
        std::string name;
        std::string targetSettings;
        std::string projectSettings;
        std::vector<std::pair<std::string, std::string>> overrides;
        std::string setting;
        std::string value;
    };
    std::vector<Case> cases = {
        { "target beats project", "SDKROOT = macosx10.15;", "SDKROOT = macosx14.2;", {}, "SDKROOT", canonical },
        { "override selects the SDK", "SDKROOT = macosx14.2;", "", { { "SDKROOT", "macosx10.15" } }, "SDKROOT", canonical },
        { "search path beats overrides", "", "", { { "PATH", "/mine" } }, "PATH", "" },
        { "current arch beats overrides", "", "", { { "CURRENT_ARCH", "ppc" } }, "CURRENT_ARCH", "x86_64" },
        { "project beats platform overrides", "", "DEPLOYMENT_TARGET_CLANG_ENV_NAME = MINE;", {}, "DEPLOYMENT_TARGET_CLANG_ENV_NAME", "MINE" },
        { "override beats target", "GCC_OPTIMIZATION_LEVEL = 0;", "", { { "GCC_OPTIMIZATION_LEVEL", "3" } }, "GCC_OPTIMIZATION_LEVEL", "3" },
        { "unknown toolchains are skipped", "TOOLCHAINS = \"none com.apple.dt.toolchain.XcodeDefault\";", "", {},
          "EFFECTIVE_TOOLCHAINS_DIRS", testsupport::FixturesDir() + "/developer/Toolchains/XcodeDefault.xctoolchain" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // One override level is passed in each case, even if it is empty, so the cases differ only
        // in their settings.
        auto environment = create(OneTool(c.targetSettings, c.projectSettings), "hello", { Overrides(c.overrides) });
        ASSERT_TRUE(environment);
        std::string expected = c.value;
        // The search path depends on the developer directory, so this case checks only that the
        // override did not replace it, and skips the common comparison.
        if (c.setting == "PATH") {
            EXPECT_NE("/mine", environment->environment().resolve("PATH"));
            continue;
        }
        // The toolchain list names an unknown toolchain first. Exactly one toolchain must remain,
        // and the setting must hold the path of that one, which shows that the unknown name adds
        // neither an entry nor an error.
        if (c.setting == "EFFECTIVE_TOOLCHAINS_DIRS") {
            ASSERT_EQ(1u, environment->toolchains().size());
            expected = environment->toolchains().front()->path();
        }
        EXPECT_EQ(expected, environment->environment().resolve(c.setting));
    }
}

/* A target's "productName" attribute names its product only where no
 * project, configuration file or target setting does. */
TEST_F(TargetEnvironment, ProductNameAttributeIsOnlyADefault)
{
    // Added once for the whole loop; it takes effect only in the case whose spec names it as base
    // configuration.
    planning.filesystem.addFile("/src/Base.xcconfig", "PRODUCT_NAME = from_file\n");
    struct Case {
        std::string name;
        ext::optional<std::string> productName;
        std::string projectSettings;
        std::string targetSettings;
        bool baseConfiguration;
        std::string value;
    };
    // An empty string is not the same as an unset optional: TargetSpec writes no attribute for the
    // empty one, and would write the target's name for the unset one. In the third case the
    // project's $(TARGET_NAME) resolves to hello and beats the attribute file_cmds.
    std::vector<Case> cases = {
        { "attribute alone", std::string("file_cmds"), "", "", false, "file_cmds" },
        { "no attribute: the target's name", std::string(), "", "", false, "hello" },
        { "project configuration", std::string("file_cmds"), "PRODUCT_NAME = \"$(TARGET_NAME)\";", "", false, "hello" },
        { "project's configuration file", std::string("file_cmds"), "", "", true, "from_file" },
        { "target configuration", std::string("file_cmds"), "", "PRODUCT_NAME = own;", false, "own" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectSpec spec = OneTool(c.targetSettings, c.projectSettings);
        // OneTool leaves the optional unset, so the attribute is put in afterwards, on its only
        // target.
        spec.targets.front().productName = c.productName;
        if (c.baseConfiguration) {
            spec.baseConfiguration = "Base.xcconfig";
        }
        auto environment = create(spec, "hello");
        ASSERT_TRUE(environment);
        EXPECT_EQ(c.value, environment->environment().resolve("PRODUCT_NAME"));
        // The attribute may change the product's name but never the target's, so this holds in all
        // cases.
        EXPECT_EQ("hello", environment->environment().resolve("TARGET_NAME"));
    }
}

TEST_F(TargetEnvironment, BaseConfigurationFileSitsBelowTheConfiguration)
{
    // FROM_FILE is set only in the file and proves that the file is read; BOTH is set in the file
    // and in the project configuration and shows which of the two wins.
    planning.filesystem.addFile("/src/Base.xcconfig", "FROM_FILE = file\nBOTH = file\n");
    ProjectSpec spec = OneTool("");
    spec.settings = "BOTH = configuration;";
    spec.baseConfiguration = "Base.xcconfig";
    auto environment = create(spec, "hello");
    ASSERT_TRUE(environment);
    EXPECT_EQ("file", environment->environment().resolve("FROM_FILE"));
    EXPECT_EQ("configuration", environment->environment().resolve("BOTH"));
}

TEST_F(TargetEnvironment, ConditionalSettingsApply)
{
    struct Case {
        std::string name;
        std::string targetSettings;
        std::vector<std::pair<std::string, std::string>> overrides;
        std::string setting;
        std::string value;
    };
    // In the first case $(inherited) reaches the project's DEFS, giving "PROJECT DEBUG=1"; the
    // unconditional BASE in the same level is replaced, not inherited. In the second, arm64 is the
    // current architecture because the list is sorted, although x86_64 is written first. The last
    // two show that conditions already count while the architectures and the SDK are being chosen,
    // not just in settings resolved later.
    std::vector<Case> cases = {
        { "any arch", "DEFS = BASE; \"DEFS[arch=*]\" = \"$(inherited) DEBUG=1\";", {}, "DEFS", "PROJECT DEBUG=1" },
        { "the target's first arch", "ARCHS = \"x86_64 arm64\"; \"A[arch=arm64]\" = arm; \"A[arch=x86_64]\" = intel;", {}, "A", "arm" },
        { "sdk by canonical name", "\"A[sdk=macosx14*]\" = mac; \"A[sdk=iphoneos*]\" = ios;", {}, "A", "mac" },
        { "linux is not iphoneos", "A = plain; \"A[sdk=iphoneos*]\" = ios;", { { "SDKROOT", "linux" } }, "A", "plain" },
        { "linux by name", "A = plain; \"A[sdk=linux]\" = linux;", { { "SDKROOT", "linux" } }, "A", "linux" },
        { "configuration", "\"A[config=Debug]\" = debug; \"B[config=Release]\" = release;", {}, "A", "debug" },
        { "other configuration", "\"B[config=Release]\" = release;", {}, "B", "" },
        { "first variant", "\"A[variant=normal]\" = n; \"A[variant=debug]\" = d;", {}, "A", "n" },
        { "conditional archs", "\"ARCHS[sdk=macosx*]\" = arm64;", {}, "CURRENT_ARCH", "arm64" },
        { "conditional sdkroot by configuration", "\"SDKROOT[config=Debug]\" = linux;", {}, "PLATFORM_NAME", "linux" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // The project-level DEFS is there for the case that inherits it; the other cases do not
        // read it.
        auto environment = create(OneTool(c.targetSettings, "DEFS = PROJECT;"), "hello", { Overrides(c.overrides) });
        ASSERT_TRUE(environment);
        EXPECT_EQ(c.value, environment->environment().resolve(c.setting));
        /* Every name is listed plainly, never with its brackets. */
        for (auto const &entry : environment->environment().computeValues()) {
            // A conditional setting must appear under its bare name in the full listing:
            // "A[sdk=linux]" is listed as A. A bracket in a key would mean that the condition had
            // leaked into the name.
            EXPECT_EQ(std::string::npos, entry.first.find('[')) << entry.first;
        }
    }
}

TEST_F(TargetEnvironment, ConditionalLinesOfAConfigurationFileApply)
{
    // The two lines differ only in their condition. The iphoneos line comes second, so it would
    // win if its condition were ignored; on the default macOS SDK only -DANY may remain.
    planning.filesystem.addFile("/src/Base.xcconfig", "OTHER_CFLAGS[arch=*] = -DANY\nOTHER_CFLAGS[sdk=iphoneos*] = -DIOS\n");
    ProjectSpec spec = OneTool("");
    spec.baseConfiguration = "Base.xcconfig";
    auto environment = create(spec, "hello");
    ASSERT_TRUE(environment);
    EXPECT_EQ("-DANY", environment->environment().resolve("OTHER_CFLAGS"));
}

TEST_F(TargetEnvironment, LegacyTargetUsesTheExternalBuildSystem)
{
    ProjectSpec spec;
    // The product type of the spec stays at its default, the tool's. The environment must still
    // have neither product type nor package type, since the kind of target decides this.
    TargetSpec legacy("make");
    legacy.isa = "PBXLegacyTarget";
    spec.targets.push_back(legacy);
    auto environment = create(spec, "make");
    ASSERT_TRUE(environment);
    EXPECT_EQ("com.apple.build-system.external", environment->buildSystem()->identifier());
    EXPECT_EQ(nullptr, environment->productType());
    EXPECT_EQ(nullptr, environment->packageType());
    EXPECT_EQ("", environment->environment().resolve("PRODUCT_TYPE"));
}

// Each failure must leave the optional empty and print exactly one line, compared in full, so a
// second message caused by the first would fail the test.
TEST_F(TargetEnvironment, FailuresPrintOneLine)
{
    struct Case {
        std::string name;
        ProjectSpec spec;
        std::string error;
    };
    // The first two specs remove Debug on one level each, so the project's and the target's
    // configuration lookups are told apart by their messages.
    ProjectSpec noProjectDebug = OneTool("");
    noProjectDebug.configurations = { "Release" };
    ProjectSpec noTargetDebug = OneTool("");
    noTargetDebug.targets.front().configurations = { "Release" };
    ProjectSpec unknownProduct = OneTool("");
    unknownProduct.targets.front().productType = "com.example.product-type.none";
    ProjectSpec missingFile = OneTool("");
    missingFile.baseConfiguration = "Missing.xcconfig";
    ProjectSpec binaryFile = OneTool("");
    binaryFile.baseConfiguration = "Binary.xcconfig";
    planning.filesystem.addFile("/src/Binary.xcconfig", std::string("A = 1\n") + '\0');

    std::vector<Case> cases = {
        { "project configuration", noProjectDebug, "error: unable to find project configuration Debug\n" },
        { "target configuration", noTargetDebug, "error: unable to find target configuration Debug\n" },
        { "sdk", OneTool("SDKROOT = iphoneos;"), "error: unable to find sdkroot iphoneos\n" },
        { "product type", unknownProduct, "error: unable to find product type com.example.product-type.none\n" },
        { "base configuration file missing", missingFile, "error: unable to read xcconfig file '/src/Missing.xcconfig'\n" },
        { "base configuration file not text", binaryFile, "error: /src/Binary.xcconfig:2: not a text file: it holds a NUL byte\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        std::string errors;
        // The result is only tested for being empty; the pointer collects the message for the
        // comparison below.
        EXPECT_FALSE(create(c.spec, "hello", {}, &errors));
        EXPECT_EQ(c.error, errors);
    }
}

TEST_F(TargetEnvironment, CollidingSourceNamesGetUniqueObjectNames)
{
    ProjectSpec spec = OneTool("");
    // Names collide when they match without folder, extension and letter case: Foo.m, foo.c and
    // sub/FOO.cpp share one name, while Bar.m stands alone. On a file system that ignores case
    // their object files would overwrite one another.
    spec.targets.front().sources = { "Foo.m", "foo.c", "Bar.m", "sub/FOO.cpp" };
    auto environment = create(spec, "hello");
    ASSERT_TRUE(environment);

    // The environment's map is keyed by build file objects. Turning the keys into identifiers
    // makes the comparison independent of object addresses.
    std::map<std::string, std::string> names;
    for (auto const &entry : environment->buildFileDisambiguation()) {
        names[std::string(entry.first->identifier())] = entry.second;
    }
    // Each name is the source's own base name, a dash and the build file's identifier, whose
    // number is the position in the source list. B_hello_2, which is Bar.m, is absent because only
    // colliding files get an entry.
    std::map<std::string, std::string> expected = {
        { "B_hello_0", "Foo-B_hello_0" },
        { "B_hello_1", "foo-B_hello_1" },
        { "B_hello_3", "FOO-B_hello_3" },
    };
    EXPECT_EQ(expected, names);
}

// Uses no fixture, since it needs platforms that it defines itself.
TEST(TargetEnvironmentDomains, FollowThePlatformName)
{
    /* A developer directory in memory with four platforms of one SDK each;
     * the default domain holds the build systems and the product type. */
    libutil::MemoryFilesystem filesystem;
    process::MemoryUser user("501", "tester", "20", "staff", std::string("/home/tester"));
    // DEVELOPER_DIR points the lookup at /Dev, so only the files added below are found.
    process::MemoryContext processContext("/usr/bin/zendrel", "/", {}, { { "DEVELOPER_DIR", "/Dev" }, { "PATH", "/usr/bin" } });
    filesystem.addFile("/Dev/Library/Xcode/Specifications/Core.xcspec",
        "(\n"
        "  { Type = BuildSystem; Identifier = com.apple.build-system.core; },\n"
        "  { Type = BuildSystem; Identifier = com.apple.build-system.native; BasedOn = com.apple.build-system.core; },\n"
        "  { Type = ProductType; Identifier = com.apple.product-type.tool; },\n"
        ")\n");
    // Each platform gets the two property lists needed to find it and its SDK. The SDK's canonical
    // name is the platform's name with "1.0" appended, so an SDK can be asked for as macosx or as
    // macosx1.0.
    std::vector<std::string> platforms = { "macosx", "iphoneos", "iphonesimulator", "watchsimulator" };
    for (std::string const &platform : platforms) {
        std::string folder = "/Dev/Platforms/" + platform + ".platform";
        filesystem.addFile(folder + "/Info.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
            "<key>Name</key><string>" + platform + "</string><key>Identifier</key><string>com.apple.platform." + platform + "</string>"
            "</dict></plist>");
        filesystem.addFile(folder + "/Developer/SDKs/" + platform + ".sdk/SDKSettings.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
            "<key>CanonicalName</key><string>" + platform + "1.0</string><key>Version</key><string>1.0</string>"
            "</dict></plist>");
    }
    // The user, the process context and the filesystem are passed by address. They are declared
    // earlier in this function, so they are destroyed after the build environment.
    ext::optional<pbxbuild::Build::Environment> buildEnvironment = pbxbuild::Build::Environment::Default(&user, &processContext, &filesystem);
    ASSERT_TRUE(buildEnvironment);

    struct Case {
        std::string sdkroot;
        std::vector<std::string> domains;
    };
    // The list goes from the particular to the general. A simulator shares its device family's
    // domain, so iphonesimulator gets iphoneos-shared, but has embedded-simulator where a device
    // has embedded. For watchsimulator the domain watchos-shared is listed although no watchos
    // platform is defined here. That case also names the SDK by its canonical name with version,
    // and still gets the domains of the platform.
    std::vector<Case> cases = {
        { "macosx", { "macosx", "macosx-shared", "default" } },
        { "iphoneos", { "iphoneos", "iphoneos-shared", "embedded", "embedded-shared", "default" } },
        { "iphonesimulator", { "iphonesimulator", "iphoneos-shared", "embedded-simulator", "embedded-shared", "default" } },
        { "watchsimulator1.0", { "watchsimulator", "watchos-shared", "embedded-simulator", "embedded-shared", "default" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.sdkroot);
        ProjectSpec spec = OneTool("SDKROOT = " + c.sdkroot + ";");
        // Rewritten and opened again in each round, because the SDK choice stands in the project's
        // own text.
        filesystem.addFile("/src/App.xcodeproj/project.pbxproj", plantest::ProjectText(spec));
        auto project = pbxproj::PBX::Project::Open(&filesystem, "/src/App.xcodeproj");
        ASSERT_NE(nullptr, project);
        // Built by hand instead of through the fixture's helper, with the same action and
        // configuration: "build" and "Debug".
        pbxbuild::Build::Context context(
            pbxbuild::WorkspaceContext::Project(&filesystem, "tester", buildEnvironment->baseEnvironment(), project),
            nullptr, nullptr, "build", "Debug", false, {});
        auto environment = context.targetEnvironment(*buildEnvironment, project->targets().front());
        ASSERT_TRUE(environment);
        EXPECT_EQ(c.domains, environment->specDomains());
        // Whether SDKROOT was given with or without a version, it ends up as the path of the SDK
        // that was found.
        EXPECT_EQ(environment->sdk()->path(), environment->environment().resolve("SDKROOT"));
    }
}

/* Only a bundle has a wrapper and folders inside it: a tool, a static or
 * dynamic library and a target without a product type (an aggregate, a
 * legacy target) leave each folder setting empty, as Xcode does, while
 * their products keep their names. An application keeps its layout. */
TEST_F(TargetEnvironment, BundleFoldersOfEachProductKind)
{
    // The names checked for each kind of target. A name added here also needs an entry in the map
    // below, because the lookup for the application throws when the key is missing.
    std::vector<std::string> const folders = {
        "WRAPPER_NAME", "CONTENTS_FOLDER_PATH", "EXECUTABLE_FOLDER_PATH", "EXECUTABLES_FOLDER_PATH",
        "UNLOCALIZED_RESOURCES_FOLDER_PATH", "LOCALIZED_RESOURCES_FOLDER_PATH", "JAVA_FOLDER_PATH",
        "FRAMEWORKS_FOLDER_PATH", "SHARED_FRAMEWORKS_FOLDER_PATH", "SHARED_SUPPORT_FOLDER_PATH",
        "PLUGINS_FOLDER_PATH", "XPCSERVICES_FOLDER_PATH", "SCRIPTS_FOLDER_PATH",
        "INFOPLIST_PATH", "INFOSTRINGS_PATH", "PKGINFO_PATH",
    };
    // Paths are relative to the products folder. Files and folders kept in one language, such as
    // InfoPlist.strings, lie in English.lproj inside Resources.
    std::map<std::string, std::string> const application = {
        { "WRAPPER_NAME", "ap.app" },
        { "CONTENTS_FOLDER_PATH", "ap.app/Contents" },
        { "EXECUTABLE_FOLDER_PATH", "ap.app/Contents/MacOS" },
        { "EXECUTABLES_FOLDER_PATH", "ap.app/Contents/Executables" },
        { "UNLOCALIZED_RESOURCES_FOLDER_PATH", "ap.app/Contents/Resources" },
        { "LOCALIZED_RESOURCES_FOLDER_PATH", "ap.app/Contents/Resources/English.lproj" },
        { "JAVA_FOLDER_PATH", "ap.app/Contents/Resources/Java" },
        { "FRAMEWORKS_FOLDER_PATH", "ap.app/Contents/Frameworks" },
        { "SHARED_FRAMEWORKS_FOLDER_PATH", "ap.app/Contents/SharedFrameworks" },
        { "SHARED_SUPPORT_FOLDER_PATH", "ap.app/Contents/SharedSupport" },
        { "PLUGINS_FOLDER_PATH", "ap.app/Contents/PlugIns" },
        { "XPCSERVICES_FOLDER_PATH", "ap.app/Contents/XPCServices" },
        { "SCRIPTS_FOLDER_PATH", "ap.app/Contents/Resources/Scripts" },
        { "INFOPLIST_PATH", "ap.app/Contents/Info.plist" },
        { "INFOSTRINGS_PATH", "ap.app/Contents/Resources/English.lproj/InfoPlist.strings" },
        { "PKGINFO_PATH", "ap.app/Contents/PkgInfo" },
    };
    // `product` serves twice: as the path of the product reference in the project, and as the
    // expected FULL_PRODUCT_NAME. An empty one means that the target has no product reference.
    struct Kind {
        std::string name;
        std::string isa;
        std::string productType;
        std::string product;
        /* The product's own path, which must not change. */
        std::string executablePath;
        // Chooses the expectation: the application's map when true, empty text for each folder
        // when false.
        bool bundle;
    };
    // The library rows show the point best: their wrapper and folder settings are empty while the
    // executable path is still libsl.a or libdl.dylib. For the aggregate and the legacy target the
    // product's name and path are empty as well.
    for (Kind const &kind : std::vector<Kind>{
        { "tl", "PBXNativeTarget", "com.apple.product-type.tool", "tl", "tl", false },
        { "sl", "PBXNativeTarget", "com.apple.product-type.library.static", "libsl.a", "libsl.a", false },
        { "dl", "PBXNativeTarget", "com.apple.product-type.library.dynamic", "libdl.dylib", "libdl.dylib", false },
        { "base", "PBXAggregateTarget", "", "", "", false },
        { "old", "PBXLegacyTarget", "", "", "", false },
        { "ap", "PBXNativeTarget", "com.apple.product-type.application", "ap.app", "ap.app/Contents/MacOS/ap", true },
    }) {
        SCOPED_TRACE(kind.name);
        ProjectSpec spec;
        TargetSpec target(kind.name);
        target.isa = kind.isa;
        target.productType = kind.productType;
        target.product = kind.product;
        spec.targets.push_back(target);
        auto environment = create(spec, kind.name);
        ASSERT_TRUE(environment);
        pbxsetting::Environment const &settings = environment->environment();
        for (std::string const &folder : folders) {
            SCOPED_TRACE(folder);
            // The map is consulted only for the bundle, since the conditional operator evaluates
            // just the chosen side.
            EXPECT_EQ(kind.bundle ? application.at(folder) : std::string(), settings.resolve(folder));
        }
        // Checked for every kind, so that emptying the bundle folders cannot take the product's
        // own name or path with it. For a tool the path is just "tl", without a leading slash from
        // an empty folder before it.
        EXPECT_EQ(kind.executablePath, settings.resolve("EXECUTABLE_PATH"));
        EXPECT_EQ(kind.product, settings.resolve("FULL_PRODUCT_NAME"));
    }
}
