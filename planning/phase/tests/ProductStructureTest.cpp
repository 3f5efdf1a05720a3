/*
 * Plans one-target projects named Foo and checks the steps that give a product its shape: folders,
 * the symbolic links of a versioned framework, the final touch and the handling of Info.plist.
 * Phases and settings go through PlanProduct into the shared planner, and the Plan that comes back
 * is searched by log message or, for links, by arguments. The assertions compare planned
 * invocations, so nothing needs to exist under /out. One test leaves the planner out and gives
 * hand-made invocations to ProductTypeResolver.
 */
#include "PhaseTestSupport.h"

#include <pbxbuild/Phase/ProductTypeResolver.h>

#include <gtest/gtest.h>

#include <tuple>

using phasetest::BuildFile;
using phasetest::Phase;
using phasetest::Plan;
using phasetest::Project;
using phasetest::Target;
using pbxbuild::Phase::ProductTypeResolver;

namespace {

// The target carries no settings of its own: whatever a case needs arrives in `overrides` as
// command-line settings. `name` becomes the project's file name, and the planner is shared by the
// whole binary, so each call here uses a different one.
Plan PlanProduct(std::string const &name, std::string const &productType, std::vector<Phase> const &phases, std::vector<std::pair<std::string, std::string>> const &overrides = {})
{
    Target target("Foo", productType);
    target.phases = phases;
    Project project;
    project.targets = { target };
    return phasetest::SharedPlanner().plan(name, project, "Foo", overrides);
}

/* (working directory, link, target) of every planned link, in order. */
std::vector<std::tuple<std::string, std::string, std::string>> Links(Plan const &plan)
{
    std::vector<std::tuple<std::string, std::string, std::string>> links;
    for (pbxbuild::Tool::Invocation const &invocation : plan.invocations) {
        // The size is tested before front() and arguments[1] are read, so an invocation with few
        // or no arguments is passed over. The flag and "-sfn" together separate links from the
        // folder and touch steps.
        if (invocation.createsProductStructure && invocation.arguments.size() >= 2 && invocation.arguments.front() == "-sfn") {
            // A non-fatal check, because the fatal ASSERT macros of GoogleTest return without a
            // value and cannot be used in a function that returns one.
            EXPECT_EQ(3u, invocation.arguments.size());
            // The target is kept as the text given to the command, so a relative target stays
            // relative and can be compared with the working directory beside it.
            links.emplace_back(invocation.workingDirectory, invocation.outputs.front(), invocation.arguments[1]);
        }
    }
    return links;
}

std::vector<std::string> Folders(Plan const &plan)
{
    std::vector<std::string> folders;
    // withLog gives pointers into the plan's own invocations, so they are good only while `plan`
    // lives.
    for (auto const *invocation : plan.withLog("MkDir")) {
        EXPECT_TRUE(invocation->createsProductStructure);
        folders.push_back(invocation->outputs.front());
    }
    // Sorting frees the expected lists from planning order. Duplicates are kept, so a folder
    // planned twice would make a comparison fail.
    std::sort(folders.begin(), folders.end());
    return folders;
}

Phase PublicHeader()
{
    return Phase("PBXHeadersBuildPhase", { BuildFile("Foo.h", "sourcecode.c.h", { "Public" }) });
}

Phase Sources()
{
    return Phase("PBXSourcesBuildPhase", { BuildFile("Foo.c", "sourcecode.c.c") });
}

// Both settings name the same folder, which keeps expected paths short and without a configuration
// name. Tests that need more settings copy this list and append to the copy.
std::vector<std::pair<std::string, std::string>> const Out = { { "TARGET_BUILD_DIR", "/out" }, { "BUILT_PRODUCTS_DIR", "/out" } };

}

TEST(ProductStructure, FrameworkLinks)
{
    /* The worked example: a public header and sources give the headers and
     * executable links, then the version link. */
    Plan plan = PlanProduct("FrameworkLinks", "com.apple.product-type.framework", { PublicHeader(), Sources() }, Out);
    using Link = std::tuple<std::string, std::string, std::string>;
    // Two hops lead to the real file: Foo.framework/Headers points to Versions/Current/Headers,
    // and Current points to A. The version link has Versions as its working directory, which is
    // why its target is the bare "A". The vectors compare in order, so the version link has to be
    // planned last.
    EXPECT_EQ(std::vector<Link>({
        Link("/out/Foo.framework", "/out/Foo.framework/Headers", "Versions/Current/Headers"),
        Link("/out/Foo.framework", "/out/Foo.framework/Foo", "Versions/Current/Foo"),
        Link("/out/Foo.framework/Versions", "/out/Foo.framework/Versions/Current", "A"),
    }), Links(plan));
    // Folders are made under the real Versions/A and not through Current, so making them does not
    // depend on the links.
    EXPECT_EQ(std::vector<std::string>({ "/out/Foo.framework/Versions/A", "/out/Foo.framework/Versions/A/Headers" }), Folders(plan));

    /* The links come with the product structure, before the touch. */
    ASSERT_EQ(1u, plan.withLog("Touch").size());
    // This compares addresses: the touch must be the very last element of the plan's invocations,
    // not just an equal one.
    EXPECT_EQ(plan.withLog("Touch").front(), &plan.invocations.back());
    EXPECT_EQ("", plan.errors);
}

TEST(ProductStructure, FrameworkLinkKinds)
{
    // `links` holds only the paths of the links, in planned order; their targets and working
    // directories are covered by FrameworkLinks.
    struct Case {
        std::string name;
        std::string productType;
        std::vector<Phase> phases;
        std::vector<std::pair<std::string, std::string>> settings;
        std::vector<std::string> links;
    };
    // This phase and the next have the same file and dstPath and differ only in dstSubfolderSpec.
    // With 16 the XPCServices link is expected, with 1 it is not, so the path alone does not
    // decide.
    Phase xpc("PBXCopyFilesBuildPhase", { BuildFile("Helper.xpc", "wrapper") }, "dstSubfolderSpec = 16; dstPath = \"$(CONTENTS_FOLDER_PATH)/XPCServices\"; ");
    Phase xpcOtherCode("PBXCopyFilesBuildPhase", { BuildFile("Helper.xpc", "wrapper") }, "dstSubfolderSpec = 1; dstPath = \"$(CONTENTS_FOLDER_PATH)/XPCServices\"; ");
    // The empty dstPath puts the bundle straight into the plug-ins folder, which the "PlugIns"
    // case sets to $(CONTENTS_FOLDER_PATH)/PlugIns.
    Phase plugIn("PBXCopyFilesBuildPhase", { BuildFile("P.bundle", "wrapper") }, "dstSubfolderSpec = 13; dstPath = \"\"; ");
    std::string v = "/out/Foo.framework/Versions/Current";
    for (Case const &c : std::vector<Case>{
        /* Nothing needed: the version link alone. */
        { "Empty", "com.apple.product-type.framework", {}, {}, { v } },
        /* A framework by inheritance only. */
        { "Derived", "com.zendrel.test.product-type.derived-framework", { Sources() }, {}, { "/out/Foo.framework/Foo", v } },
        { "Shallow", "com.apple.product-type.framework", { PublicHeader(), Sources() }, { { "SHALLOW_BUNDLE", "YES" } }, {} },
        { "NotShallow", "com.apple.product-type.framework", {}, { { "SHALLOW_BUNDLE", "NO" } }, { v } },
        { "Module", "com.apple.product-type.framework", {}, { { "DEFINES_MODULE", "YES" }, { "MODULEMAP_FILE", "/p/module.modulemap" } },
            { "/out/Foo.framework/Modules", v } },
        { "InfoPlist", "com.apple.product-type.framework", {}, { { "INFOPLIST_FILE", "Info.plist" } },
            { "/out/Foo.framework/Resources", "/out/Foo.framework/Info.plist", v } },
        { "XPC", "com.apple.product-type.framework", { xpc }, {}, { "/out/Foo.framework/XPCServices", v } },
        { "XPCOtherCode", "com.apple.product-type.framework", { xpcOtherCode }, {}, { v } },
        { "PlugIns", "com.apple.product-type.framework", { plugIn }, { { "PLUGINS_FOLDER_PATH", "$(CONTENTS_FOLDER_PATH)/PlugIns" } },
            { "/out/Foo.framework/PlugIns", v } },
        /* Only the first headers phase with a marked file counts. */
        { "TwoHeaders", "com.apple.product-type.framework", {
            Phase("PBXHeadersBuildPhase", { BuildFile("A.h", "sourcecode.c.h", { "Public" }) }),
            Phase("PBXHeadersBuildPhase", { BuildFile("B.h", "sourcecode.c.h", { "Private" }) }),
        }, {}, { "/out/Foo.framework/Headers", v } },
        /* A plain bundle gets no links. */
        { "Bundle", "com.apple.product-type.bundle", { PublicHeader(), Sources() }, {}, {} },
    }) {
        // A fresh copy for each case keeps one case's settings out of the next.
        auto settings = Out;
        settings.insert(settings.end(), c.settings.begin(), c.settings.end());
        Plan plan = PlanProduct("Kinds" + c.name, c.productType, c.phases, settings);
        std::vector<std::string> links;
        for (auto const &link : Links(plan)) {
            links.push_back(std::get<1>(link));
        }
        // Order matters here too: in the cases with several links the version link `v` stands
        // last.
        EXPECT_EQ(c.links, links) << c.name;
    }
}

TEST(ProductStructure, BundleFolders)
{
    /* Only folders that receive a file; never the product folder itself. */
    Plan executableOnly = PlanProduct("FoldersExecutable", "com.apple.product-type.bundle", { Sources() }, Out);
    // Contents is expected although no file lies directly in it, because the executable is below
    // it in MacOS. Foo.bundle also has the executable below it but is left out as the product
    // folder.
    EXPECT_EQ(std::vector<std::string>({ "/out/Foo.bundle/Contents", "/out/Foo.bundle/Contents/MacOS" }), Folders(executableOnly));

    Plan nothing = PlanProduct("FoldersNothing", "com.apple.product-type.bundle", {}, Out);
    EXPECT_EQ(std::vector<std::string>(), Folders(nothing));

    /* A shallow bundle whose contents folder is the product folder. */
    auto shallow = Out;
    // With both settings on $(WRAPPER_NAME), the executable lands directly in the product folder.
    // That is the one folder to receive a file, and it is never planned, so the list is empty.
    shallow.push_back({ "CONTENTS_FOLDER_PATH", "$(WRAPPER_NAME)" });
    shallow.push_back({ "EXECUTABLE_FOLDER_PATH", "$(WRAPPER_NAME)" });
    Plan flat = PlanProduct("FoldersShallow", "com.apple.product-type.bundle", { Sources() }, shallow);
    EXPECT_EQ(std::vector<std::string>(), Folders(flat));

    /* Tools and libraries get no folders and no touch. */
    Plan tool = PlanProduct("FoldersTool", "com.apple.product-type.tool", { Sources() }, Out);
    EXPECT_EQ(std::vector<std::string>(), Folders(tool));
    EXPECT_EQ(0u, tool.withLog("Touch").size());
}

TEST(ProductStructure, DirectoriesContainingOutputs)
{
    pbxbuild::Tool::Invocation a;
    // The first output counts for each folder above it, here both Contents and Contents/MacOS. The
    // second is a folder that is an output itself, which does not make it a container.
    a.outputs = { "/out/App.app/Contents/MacOS/App", "/out/App.app/Contents/Resources" };
    pbxbuild::Tool::Invocation b;
    b.outputs = { "/out/app.app/Contents/PlugIns/x" };
    // Contents/Mac is the boundary case: its text begins "/out/App.app/Contents/MacOS/App", yet it
    // is no folder of that path. A match has to end at a slash.
    std::set<std::string> folders = {
        "/out/App.app/Contents",
        "/out/App.app/Contents/MacOS",
        /* Itself an output, nothing below it. */
        "/out/App.app/Contents/Resources",
        /* Letter case counts. */
        "/out/App.app/Contents/PlugIns",
        "/out/App.app/Contents/Mac",
    };
    EXPECT_EQ(std::set<std::string>({ "/out/App.app/Contents", "/out/App.app/Contents/MacOS" }),
        ProductTypeResolver::DirectoriesContainingOutputs({ a, b }, folders));
}

TEST(ProductStructure, TouchWaitsForEverythingInTheProduct)
{
    /* Plain prefix: the dSYM beside the product counts too. */
    auto settings = Out;
    // These three settings place the debug symbols at /out/Foo.bundle.dSYM, beside the bundle.
    // That path still begins with the text "/out/Foo.bundle", which is what makes the touch wait
    // for it.
    settings.push_back({ "DEBUG_INFORMATION_FORMAT", "dwarf-with-dsym" });
    settings.push_back({ "DWARF_DSYM_FOLDER_PATH", "/out" });
    settings.push_back({ "DWARF_DSYM_FILE_NAME", "Foo.bundle.dSYM" });
    Plan plan = PlanProduct("Touch", "com.apple.product-type.bundle", { Sources() }, settings);
    // Fatal, since front() on the next line needs an element.
    ASSERT_EQ(1u, plan.withLog("Touch").size());
    pbxbuild::Tool::Invocation const *touch = plan.withLog("Touch").front();
    EXPECT_EQ(std::vector<std::string>({ "/out/Foo.bundle" }), touch->outputs);
    // The comparison is exact and ordered: the executable and the dSYM come first, then the two
    // folders. A further step that writes into the bundle would add an entry here.
    EXPECT_EQ(std::vector<std::string>({
        "/out/Foo.bundle/Contents/MacOS/Foo",
        "/out/Foo.bundle.dSYM",
        "/out/Foo.bundle/Contents",
        "/out/Foo.bundle/Contents/MacOS",
    }), touch->inputDependencies);
}

TEST(ProductStructure, InfoPlistChecks)
{
    struct Case {
        std::string name;
        std::string productType;
        std::vector<std::pair<std::string, std::string>> settings;
        size_t preprocessed;
        std::string errors;
    };
    for (Case const &c : std::vector<Case>{
        /* No Info.plist file: nothing planned, nothing said. */
        { "NoFile", "com.apple.product-type.bundle", {}, 0, "" },
        { "Preprocess", "com.apple.product-type.bundle", { { "INFOPLIST_FILE", "Info.plist" }, { "INFOPLIST_PREPROCESS", "YES" }, { "TEMP_DIR", "/tmp/t" } }, 1, "" },
        /* A present validation tool plans nothing and says nothing. */
        { "Validation", "com.apple.product-type.framework", { { "VALIDATE_PRODUCT", "YES" } }, 0, "" },
        /* The register tool is looked for on macOS applications only. */
        { "Register", "com.apple.product-type.application", {}, 0, "warning: could not find tool com.apple.build-tasks.ls-register-url\nwarning: could not find register tool\n" },
    }) {
        auto settings = Out;
        settings.insert(settings.end(), c.settings.begin(), c.settings.end());
        Plan plan = PlanProduct("InfoPlist" + c.name, c.productType, {}, settings);
        EXPECT_EQ(c.preprocessed, plan.withLog("Preprocess").size()) << c.name;
        // Only the case that expects a preprocess step has an output to look at. Its path is
        // TEMP_DIR, set to /tmp/t in that case, followed by Preprocessed-Info.plist.
        if (c.preprocessed > 0) {
            pbxbuild::Tool::Invocation const *preprocess = plan.withLog("Preprocess").front();
            EXPECT_EQ(std::vector<std::string>({ "/tmp/t/Preprocessed-Info.plist" }), preprocess->outputs);
        }
        // The "|" added to both strings marks the end, so the expected text has to be the last
        // thing written, while other messages may come before it. For "Register", the two warnings
        // must close the output.
        EXPECT_NE(std::string::npos, (plan.errors + "|").find(c.errors + "|")) << c.name << ": " << plan.errors;
    }
}
