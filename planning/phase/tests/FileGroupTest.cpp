/*
 * Checks two steps between a build phase's file list and its tools: resolving the entries to
 * inputs, and gathering inputs into the groups that are handled together. The grouping test makes
 * its inputs by hand, with compilers from a test domain, and compares only paths and printed
 * errors. The resolving test instead writes two linked projects into the shared planner's
 * filesystem and resolves the first phase of the App target. Both capture stderr, because the
 * messages are part of the expected result.
 */
#include "PhaseTestSupport.h"

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/File.h>
#include <libutil/Filesystem.h>

#include <gtest/gtest.h>

using phasetest::BuildFile;
using phasetest::Phase;
using phasetest::Project;
using phasetest::Target;
using pbxbuild::Tool::Input;

namespace {

// The specification domain searched for the test compilers; file types are looked up in any domain
// instead.
std::vector<std::string> const Domains = { "phase-tests" };

pbxspec::Manager::shared_ptr const &Manager()
{
    return phasetest::SharedPlanner().planning.buildEnvironment->specManager();
}

/* An input built by the test compiler `compiler`. */
Input Built(std::string const &path, std::string const &compiler, ext::optional<std::string> const &localization = ext::nullopt, ext::optional<std::string> const &group = ext::nullopt, std::string const &fileType = "file")
{
    // The short word completes the identifier, so "tool" looks up com.zendrel.test.grouping.tool.
    // A missing specification is reported with that word.
    pbxspec::PBX::Compiler::shared_ptr tool = Manager()->compiler("com.zendrel.test.grouping." + compiler, Domains);
    EXPECT_NE(nullptr, tool) << compiler;
    // Everything in the rule except the compiler is left empty, so the compiler is the only part
    // of it that differs between cases.
    auto rule = std::make_shared<pbxbuild::Target::BuildRules::BuildRule>(std::string(), pbxspec::PBX::FileType::vector(), tool, std::string(), std::vector<pbxsetting::Value>());
    pbxspec::PBX::FileType::shared_ptr type = Manager()->fileType(fileType, { pbxspec::Manager::AnyDomain() });
    EXPECT_NE(nullptr, type) << fileType;
    return Input(path, type, rule, ext::nullopt, localization, group, ext::nullopt, ext::nullopt);
}

// These inputs carry a null build rule, hence no compiler and no grouping of their own. They end
// up alone unless an input from a Base region takes them in.
Input Strings(std::string const &path, ext::optional<std::string> const &group)
{
    return Input(path, Manager()->fileType("text.plist.strings", { pbxspec::Manager::AnyDomain() }), nullptr, ext::nullopt, ext::nullopt, group, ext::nullopt, ext::nullopt);
}

// Reduces the groups to paths and keeps the order of both levels, so a comparison also catches a
// changed order.
std::vector<std::vector<std::string>> Paths(std::vector<std::vector<Input>> const &groups)
{
    std::vector<std::vector<std::string>> paths;
    for (auto const &group : groups) {
        paths.emplace_back();
        for (Input const &input : group) {
            paths.back().push_back(input.path);
        }
    }
    return paths;
}

}

TEST(Group, GroupingWords)
{
    using Groups = std::vector<std::vector<std::string>>;
    struct Case {
        std::string name;
        std::vector<Input> inputs;
        // Order matters here, both of the groups and of the paths within each one.
        Groups groups;
        // The complete stderr text, so an empty string demands that nothing was printed.
        std::string errors;
    };
    // In "Tool", a and b share a compiler and are joined although x stands between them; x, whose
    // compiler groups nothing, moves behind c. In "Base" the directory and extension are ignored,
    // so /d/a.c joins /e/a.h. "Two" and "Unknown" show that an unusable grouping is reported once
    // per input and the input is still kept, in a group by itself.
    for (Case const &c : std::vector<Case>{
        { "Tool", { Built("a", "tool"), Built("x", "none"), Built("b", "tool"), Built("c", "actool") },
            { { "a", "b" }, { "c" }, { "x" } }, "" },
        { "Base", { Built("/d/a.c", "base"), Built("/e/a.h", "base"), Built("/d/b.c", "base") },
            { { "/d/a.c", "/e/a.h" }, { "/d/b.c" } }, "" },
        /* The Base input takes the strings files of its own variant group;
         * the other region stays alone. */
        { "BaseRegion", {
            Strings("V.strings", std::string("V")),
            Built("Base.xib", "ib", std::string("Base"), std::string("V")),
            Built("de.xib", "ib", std::string("de"), std::string("V")),
            Strings("W.strings", std::string("W")),
            Strings("V2.strings", std::string("V")),
        }, { { "Base.xib", "V.strings", "V2.strings" }, { "de.xib" }, { "W.strings" } }, "" },
        /* Unset group identifiers count as equal. */
        { "Unset", { Built("Base.xib", "ib", std::string("Base")), Strings("a.strings", ext::nullopt) }, { { "Base.xib", "a.strings" } }, "" },
        { "Two", { Built("a", "two"), Built("b", "two") }, { { "a" }, { "b" } },
            "error: more than one input file grouping is not supported\nerror: more than one input file grouping is not supported\n" },
        { "Unknown", { Built("a", "unknown") }, { { "a" } }, "error: unknown grouping 'by-colour'\n" },
        { "Empty", {}, {}, "" },
    }) {
        std::vector<std::vector<Input>> groups;
        std::string errors = plantest::Stderr([&] { groups = pbxbuild::Phase::Context::Group(c.inputs); });
        EXPECT_EQ(c.groups, Paths(groups)) << c.name;
        EXPECT_EQ(c.errors, errors) << c.name;
    }
}

TEST(ResolveBuildFiles, ItemKinds)
{
    // The library project sets its own build directory, /libout, so the path of its product shows
    // whether the settings of Lib or those of App were used.
    Project lib;
    Target libTarget("Lib", "com.apple.product-type.library.static", "CONFIGURATION_BUILD_DIR = /libout;");
    libTarget.product = "libLib.a";
    lib.targets = { libTarget };
    phasetest::SharedPlanner().planning.filesystem.addFile("/p/Lib.xcodeproj/project.pbxproj", phasetest::ProjectText(lib));

    Project project;
    // An empty path with ref set makes the entry point at an object declared by hand in
    // project.objects below.
    BuildFile variant("");
    variant.ref = "V";
    variant.attributes = { "Public" };
    // One string with two flags; it has to come out split, as "-DX" and "-Wall", on every child of
    // the variant group.
    variant.settings = "COMPILER_FLAGS = \"-DX -Wall\"; ";
    BuildFile proxy("");
    proxy.ref = "RP";
    BuildFile missing("");
    // No object has this identifier, so the entry refers to nothing and gives the first expected
    // warning.
    missing.ref = "GONE";
    BuildFile group("");
    group.ref = "G";
    BuildFile otherProject("");
    otherProject.ref = "RP2";
    Target target("App", "com.apple.product-type.tool");
    // The position in this list matters twice: the messages are expected in this order, and the
    // variant group at index 1 of phase 0 shows up in the identifier B_App_0_1 checked below.
    target.phases = { Phase("PBXResourcesBuildPhase", { BuildFile("main.c", "sourcecode.c.c"), variant, missing, proxy, group, otherProject }) };
    project.targets = { target };
    // The proxies differ only in where their chain ends. RP leads through CIP and LIBREF to
    // Lib.xcodeproj, which was added above; RP2 leads through CIP2 and OTHERREF to
    // NotLoaded.xcodeproj, which this test never adds. Both name the same remote object, R_Lib.
    project.objects = {
        "V = {isa = PBXVariantGroup; children = (VE, VN, VG, ); name = Words.txt; sourceTree = \"<group>\"; };",
        "VE = {isa = PBXFileReference; lastKnownFileType = text; name = English; path = en.lproj/Words.txt; sourceTree = \"<group>\"; };",
        "VN = {isa = PBXFileReference; lastKnownFileType = text; path = de.lproj/Words.txt; sourceTree = \"<group>\"; };",
        "VG = {isa = PBXGroup; children = (); name = Inner; sourceTree = \"<group>\"; };",
        "G = {isa = PBXGroup; children = (); name = Folder; sourceTree = \"<group>\"; };",
        "LIBREF = {isa = PBXFileReference; path = Lib.xcodeproj; sourceTree = \"<group>\"; };",
        "OTHERREF = {isa = PBXFileReference; path = NotLoaded.xcodeproj; sourceTree = \"<group>\"; };",
        "CIP = {isa = PBXContainerItemProxy; containerPortal = LIBREF; proxyType = 2; remoteGlobalIDString = R_Lib; remoteInfo = Lib; };",
        "CIP2 = {isa = PBXContainerItemProxy; containerPortal = OTHERREF; proxyType = 2; remoteGlobalIDString = R_Lib; remoteInfo = Lib; };",
        "RP = {isa = PBXReferenceProxy; fileType = archive.ar; path = libLib.a; remoteRef = CIP; sourceTree = BUILT_PRODUCTS_DIR; };",
        "RP2 = {isa = PBXReferenceProxy; fileType = archive.ar; path = libLib.a; remoteRef = CIP2; sourceTree = BUILT_PRODUCTS_DIR; };",
        "PG = {isa = PBXGroup; children = (RP, RP2, ); name = Products; sourceTree = \"<group>\"; };",
    };
    project.body = "projectReferences = ({ProductGroup = PG; ProjectRef = LIBREF; }, {ProductGroup = PG; ProjectRef = OTHERREF; }, ); ";
    phasetest::Planner &planner = phasetest::SharedPlanner();
    planner.planning.filesystem.addFile("/p/Items.xcodeproj/project.pbxproj", phasetest::ProjectText(project));

    // Filled inside the lambda but checked after it, so it has to live outside. The ASSERT in the
    // lambda leaves only the lambda, not the test.
    std::vector<Input> inputs;
    std::string errors = plantest::Stderr([&] {
        ext::optional<pbxbuild::Phase::Environment> environment = planner.environment("Items", "App");
        ASSERT_TRUE(environment);
        inputs = pbxbuild::Phase::File::ResolveBuildFiles(libutil::Filesystem::GetDefaultUNSAFE(), *environment,
            environment->targetEnvironment().environment(), environment->target()->buildPhases().front()->files());
    });

    // Text before the first of these warnings, such as messages from loading the projects, is cut
    // off. The three lines belong, in order, to the missing reference, the plain group and the
    // proxy into the project that is not loaded.
    EXPECT_EQ("warning: build phase input does not reference a file\n"
        "warning: unhandled group item type 0\n"
        "error: unable to find remote target product from proxied reference\n", errors.substr(errors.find("warning: build phase")));

    // One input from main.c, two from the variant group and one from the proxy. The empty group
    // inside the variant group adds none, nor do the three entries reported above.
    ASSERT_EQ(4u, inputs.size());
    EXPECT_EQ("/p/main.c", inputs[0].path);
    ASSERT_NE(nullptr, inputs[0].fileType);
    EXPECT_EQ("sourcecode.c.c", inputs[0].fileType->identifier());
    EXPECT_NE(nullptr, inputs[0].buildRule);
    EXPECT_FALSE(inputs[0].localization);
    // Without attributes in the project the list is set but empty, which is different from unset.
    ASSERT_TRUE(inputs[0].attributes);
    EXPECT_TRUE(inputs[0].attributes->empty());

    /* Variant children: the name, else the path, as the region. */
    EXPECT_EQ("/p/en.lproj/Words.txt", inputs[1].path);
    EXPECT_EQ(ext::optional<std::string>("English"), inputs[1].localization);
    EXPECT_EQ("/p/de.lproj/Words.txt", inputs[2].path);
    // Without a name the whole path becomes the region; it is not shortened to "de".
    EXPECT_EQ(ext::optional<std::string>("de.lproj/Words.txt"), inputs[2].localization);
    // Both children inherit the attributes and flags of their single build file. They also share
    // its identifier rather than that of the group V, and this common value marks them as
    // belonging together.
    for (Input const *input : { &inputs[1], &inputs[2] }) {
        EXPECT_EQ(ext::optional<std::string>("B_App_0_1"), input->localizationGroupIdentifier);
        EXPECT_EQ(ext::optional<std::vector<std::string>>({ "Public" }), input->attributes);
        EXPECT_EQ(ext::optional<std::vector<std::string>>({ "-DX", "-Wall" }), input->compilerFlags);
    }

    /* The other project's product, where its own settings put it. */
    EXPECT_EQ("/libout/libLib.a", inputs[3].path);
    EXPECT_FALSE(inputs[3].localization);
}
