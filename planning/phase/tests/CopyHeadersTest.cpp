/*
 * Tests how copy files, headers and shell script phases are planned, by comparing the planned
 * invocations with expected paths. Each case builds a small project with one target named Bundle,
 * plans it through the shared planner under a project name of its own, and looks at the outputs,
 * arguments and errors of the plan. Tables of cases vary the destination code, path, settings and
 * product type. In the expected paths /p is the project folder and /build/Debug the products
 * folder. Errors are compared as whole text, or only searched for "error: " where a plan may print
 * other lines.
 */
#include "PhaseTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using phasetest::BuildFile;
using phasetest::Phase;
using phasetest::Plan;
using phasetest::Project;
using phasetest::Target;

namespace {

// Plans one target, always named Bundle, so that the expected paths can be written out in the
// tables. `overrides` are settings for the plan; `objects` are extra project objects in project
// file syntax, needed where a build file refers to something BuildFile does not make itself.
Plan PlanPhases(std::string const &name, std::string const &productType, std::vector<Phase> const &phases, std::vector<std::pair<std::string, std::string>> const &overrides = {}, std::vector<std::string> const &objects = {})
{
    Target target("Bundle", productType);
    target.phases = phases;
    Project project;
    project.targets = { target };
    project.objects = objects;
    return phasetest::SharedPlanner().plan(name, project, "Bundle", overrides);
}

// Joins the outputs in planning order and keeps repeats, so a test can see two copies that land on
// one path.
std::vector<std::string> Outputs(std::vector<pbxbuild::Tool::Invocation const *> const &invocations)
{
    std::vector<std::string> outputs;
    for (auto const *invocation : invocations) {
        outputs.insert(outputs.end(), invocation->outputs.begin(), invocation->outputs.end());
    }
    return outputs;
}

}

TEST(CopyFiles, DestinationCodes)
{
    struct Case {
        int code;
        std::string path;
        std::string output;
    };
    std::string contents = "/build/Debug/Bundle.bundle/Contents";
    // Code 1 counts from the bundle folder, 6 to 13 from folders in Contents, 16 from the products
    // folder and 0 from the file-system root. The last row shows that settings in the path are
    // expanded first: $(SHARE_DIR)/x gives /srv/x.
    for (Case const &c : std::vector<Case>{
        { 1, "Sub", "/build/Debug/Bundle.bundle/Sub/f.txt" },
        { 6, "", contents + "/Executables/f.txt" },
        { 7, "", contents + "/Resources/f.txt" },
        { 8, "", contents + "/Headers/f.txt" },
        { 9, "", contents + "/PrivateHeaders/f.txt" },
        { 10, "", contents + "/Frameworks/f.txt" },
        { 13, "In", contents + "/PlugIns/In/f.txt" },
        { 16, "Extra", "/build/Debug/Extra/f.txt" },
        { 0, "/opt/share", "/opt/share/f.txt" },
        { 0, "$(SHARE_DIR)/x", "/srv/x/f.txt" },
    }) {
        // Code and path length make the project name differ from row to row: code 1 with "Sub"
        // gives Code13, code 13 with "In" gives Code132.
        std::string name = "Code" + std::to_string(c.code) + std::to_string(c.path.size());
        Plan plan = PlanPhases(name, "com.apple.product-type.bundle", {
            Phase("PBXCopyFilesBuildPhase", { BuildFile("f.txt", "text") },
                "dstSubfolderSpec = " + std::to_string(c.code) + "; dstPath = \"" + c.path + "\"; "),
        }, { { "SHARE_DIR", "/srv" } });
        EXPECT_EQ(std::vector<std::string>({ c.output }), Outputs(plan.withLog("PBXCp"))) << c.code << " " << c.path;
        EXPECT_EQ("", plan.errors) << c.code;
    }
}

TEST(CopyFiles, DestinationsInNormalForm)
{
    /* Bases ending in a slash, empty paths and paths with their own
     * slashes: the copy's output, the folder it is given and its log line
     * name the destination without doubled slashes, for a tool (which has
     * no bundle) and an application. */
    struct Case {
        std::string productType;
        int code;
        std::string path;
        std::vector<std::pair<std::string, std::string>> settings;
        std::string output;
    };
    std::string const tool = "com.apple.product-type.tool";
    std::string const app = "com.apple.product-type.application";
    std::string const contents = "/build/Debug/Bundle.app/Contents";
    // The slash at the end of DSTROOT matters: joined to /usr/local/bin as it stands, it would
    // give /stage//usr/local/bin.
    std::vector<std::pair<std::string, std::string>> const deployment = { { "DEPLOYMENT_LOCATION", "YES" }, { "DSTROOT", "/stage/" } };
    int count = 0;
    // A slash at either end of the path makes no difference, and a "." is folded: /Sub/./More/
    // becomes Sub/More. The tool gets the products folder for codes 1, 6, 7 and 16 alike, where
    // the application gets its bundle folders for the first three. The row with
    // $(CONTENTS_FOLDER_PATH) reaches into the bundle from the products folder, as that setting
    // expands to Bundle.app/Contents.
    for (Case const &c : std::vector<Case>{
        { tool, 0, "/usr/local/bin", deployment, "/stage/usr/local/bin/h.txt" },
        { tool, 0, "usr/local/bin/", deployment, "/stage/usr/local/bin/h.txt" },
        { tool, 0, "/usr/local/bin/", {}, "/usr/local/bin/h.txt" },
        { tool, 1, "", {}, "/build/Debug/h.txt" },
        { tool, 1, "Sub/", {}, "/build/Debug/Sub/h.txt" },
        { tool, 6, "", {}, "/build/Debug/h.txt" },
        { tool, 6, "Sub", {}, "/build/Debug/Sub/h.txt" },
        { tool, 6, "/Sub/./More/", {}, "/build/Debug/Sub/More/h.txt" },
        { tool, 7, "", {}, "/build/Debug/h.txt" },
        { tool, 16, "", {}, "/build/Debug/h.txt" },
        { tool, 16, "Sub", {}, "/build/Debug/Sub/h.txt" },
        { tool, 16, "", { { "BUILT_PRODUCTS_DIR", "/build/Debug/" } }, "/build/Debug/h.txt" },
        { app, 0, "/usr/local/bin", deployment, "/stage/usr/local/bin/h.txt" },
        { app, 1, "", {}, "/build/Debug/Bundle.app/h.txt" },
        { app, 1, "Sub", {}, "/build/Debug/Bundle.app/Sub/h.txt" },
        { app, 6, "", {}, contents + "/Executables/h.txt" },
        { app, 6, "Sub/", {}, contents + "/Executables/Sub/h.txt" },
        { app, 7, "", {}, contents + "/Resources/h.txt" },
        { app, 7, "/Sub", {}, contents + "/Resources/Sub/h.txt" },
        { app, 16, "", {}, "/build/Debug/h.txt" },
        { app, 16, "$(CONTENTS_FOLDER_PATH)/XPCServices/", {}, contents + "/XPCServices/h.txt" },
        /* A parent folder is the system's to follow, not ours to fold. */
        { app, 6, "../Helpers", {}, contents + "/Executables/../Helpers/h.txt" },
    }) {
        std::string label = c.productType + " " + std::to_string(c.code) + " '" + c.path + "'";
        SCOPED_TRACE(label);
        Plan plan = PlanPhases("Normal" + std::to_string(count++), c.productType, {
            Phase("PBXCopyFilesBuildPhase", { BuildFile("h.txt", "text") },
                "dstSubfolderSpec = " + std::to_string(c.code) + "; dstPath = \"" + c.path + "\"; "),
        }, c.settings);
        std::vector<pbxbuild::Tool::Invocation const *> copies = plan.withLog("PBXCp");
        // Asserted rather than expected, because copies[0] is read below and must exist.
        ASSERT_EQ(1u, copies.size()) << plan.errors;
        EXPECT_EQ(std::vector<std::string>({ c.output }), copies[0]->outputs);
        ASSERT_FALSE(copies[0]->arguments.empty());
        // The last argument is the folder, not the file: for /build/Debug/Sub/h.txt it is
        // /build/Debug/Sub.
        EXPECT_EQ(c.output.substr(0, c.output.rfind('/')), copies[0]->arguments.back());
        EXPECT_EQ("PBXCp " + c.output + " /p/h.txt", copies[0]->logMessage);
        // Only error lines count; any other text in plan.errors is let through.
        EXPECT_EQ(std::string::npos, plan.errors.find("error: ")) << plan.errors;
    }
}

TEST(CopyFiles, DestinationCodesOfEachProductKind)
{
    /* Only a bundle has folders of its own. A tool, a static library and
     * an aggregate copy to every folder code into the products folder,
     * with the path below it; an application to the folders of its bundle,
     * and to Wrapper into the bundle folder itself (Apple's login item
     * recipe: Wrapper, "Contents/Library/LoginItems"). */
    struct Kind {
        std::string name;
        std::string isa;
        std::string productType;
        // Maps each destination code to the folder the kind copies to, before the phase's path is
        // added.
        std::map<int, std::string> folders;
    };
    std::string const products = "/build/Debug";
    // Six codes lead to one folder for a product without a wrapper. Code 0 is left out, since its
    // base is not a product folder.
    std::map<int, std::string> const flat = {
        { 1, products }, { 6, products }, { 7, products }, { 10, products }, { 13, products }, { 16, products },
    };
    std::string const wrapper = products + "/Bundle.app";
    std::string const contents = wrapper + "/Contents";
    // Four kinds with six codes and three paths each make 72 plans.
    std::vector<Kind> const kinds = {
        { "tool", "PBXNativeTarget", "com.apple.product-type.tool", flat },
        { "static library", "PBXNativeTarget", "com.apple.product-type.library.static", flat },
        { "aggregate", "PBXAggregateTarget", "", flat },
        { "application", "PBXNativeTarget", "com.apple.product-type.application", {
            { 1, wrapper },
            { 6, contents + "/Executables" },
            { 7, contents + "/Resources" },
            { 10, contents + "/Frameworks" },
            { 13, contents + "/PlugIns" },
            { 16, products },
        } },
    };
    int count = 0;
    for (Kind const &kind : kinds) {
        for (auto const &code : kind.folders) {
            for (std::string const &path : { std::string(), std::string("base/share/fish"), std::string("Contents/Library/LoginItems") }) {
                std::string label = kind.name + " " + std::to_string(code.first) + " '" + path + "'";
                SCOPED_TRACE(label);
                Target target("Bundle", kind.productType);
                // An aggregate needs its own isa; its product type is empty.
                target.isa = kind.isa;
                target.phases = {
                    Phase("PBXCopyFilesBuildPhase", { BuildFile("r.txt", "text") },
                        "dstSubfolderSpec = " + std::to_string(code.first) + "; dstPath = \"" + path + "\"; "),
                };
                Project project;
                project.targets = { target };
                Plan plan = phasetest::SharedPlanner().plan("Kind" + std::to_string(count++), project, "Bundle");
                // An empty path adds no slash of its own. For the application, code 13 with
                // base/share/fish gives
                // /build/Debug/Bundle.app/Contents/PlugIns/base/share/fish/r.txt.
                std::string expected = code.second + (path.empty() ? "" : "/" + path) + "/r.txt";
                EXPECT_EQ(std::vector<std::string>({ expected }), Outputs(plan.withLog("PBXCp"))) << plan.errors;
                EXPECT_EQ(std::string::npos, plan.errors.find("error: ")) << plan.errors;
            }
        }
    }
}

TEST(CopyFiles, DestinationsThatWouldWriteBelowTheRoot)
{
    /* An unknown code, or code 0 without a path, plans nothing and fails
     * the phase with its own line. */
    struct Case {
        int code;
        std::string path;
        std::string error;
    };
    // The code is checked before the path: 17 fails despite an absolute path, and -1 with an empty
    // path is reported as an unknown destination. A path counts as empty after expansion, as
    // $(UNSET_SETTING) shows.
    for (Case const &c : std::vector<Case>{
        { 3, "x", "error: unknown destination 3\n" },
        { 17, "/abs", "error: unknown destination 17\n" },
        { -1, "", "error: unknown destination -1\n" },
        { 0, "", "error: copy files destination path is empty\n" },
        { 0, "$(UNSET_SETTING)", "error: copy files destination path is empty\n" },
    }) {
        // Adding 1 keeps the minus sign of code -1 out of the project name, which becomes
        // Refused00.
        std::string name = "Refused" + std::to_string(c.code + 1) + std::to_string(c.path.size());
        Plan plan = PlanPhases(name, "com.apple.product-type.tool", {
            Phase("PBXCopyFilesBuildPhase", { BuildFile("f.txt", "text") },
                "dstSubfolderSpec = " + std::to_string(c.code) + "; dstPath = \"" + c.path + "\"; "),
        });
        EXPECT_EQ(0u, plan.withLog("PBXCp").size()) << c.code;
        // The whole text is compared: the line for the cause, then the phase's own line, and
        // nothing else.
        EXPECT_EQ(c.error + "error: unable to resolve copy files\n", plan.errors) << c.code;
    }
}

TEST(CopyFiles, AbsoluteFolderBelowTheInstallRoot)
{
    /* With DEPLOYMENT_LOCATION on, an absolute folder counts from
     * INSTALL_ROOT (DSTROOT unless set; a relative one the project's);
     * without it, from the file-system root. Other codes stay put. */
    struct Case {
        int code;
        std::vector<std::pair<std::string, std::string>> settings;
        std::string output;
    };
    int count = 0;
    // INSTALL_ROOT wins over DSTROOT where both are set, and may itself refer to DSTROOT. "true"
    // turns the setting on like YES. A relative root counts from /p and has its parent folders
    // folded: stage/../root gives /p/root. The fourth row names no root and expects
    // /tmp/Install3.dst, where Install3 is the project name made from the counter, so a row added
    // above it changes that path.
    for (Case const &c : std::vector<Case>{
        { 0, { { "DEPLOYMENT_LOCATION", "YES" }, { "DSTROOT", "/stage" } }, "/stage/usr/share/man/man1/f.1" },
        { 0, { { "DEPLOYMENT_LOCATION", "true" }, { "DSTROOT", "/stage" }, { "INSTALL_ROOT", "/install" } }, "/install/usr/share/man/man1/f.1" },
        { 0, { { "DEPLOYMENT_LOCATION", "YES" }, { "INSTALL_ROOT", "$(DSTROOT)/sub" }, { "DSTROOT", "/stage" } }, "/stage/sub/usr/share/man/man1/f.1" },
        { 0, { { "DEPLOYMENT_LOCATION", "YES" } }, "/tmp/Install3.dst/usr/share/man/man1/f.1" },
        { 0, { { "DEPLOYMENT_LOCATION", "YES" }, { "DSTROOT", "stage/../root" } }, "/p/root/usr/share/man/man1/f.1" },
        { 0, { { "DEPLOYMENT_LOCATION", "NO" }, { "DSTROOT", "/stage" } }, "/usr/share/man/man1/f.1" },
        { 0, { { "DSTROOT", "/stage" } }, "/usr/share/man/man1/f.1" },
        { 16, { { "DEPLOYMENT_LOCATION", "YES" }, { "DSTROOT", "/stage" } }, "/build/Debug/usr/share/man/man1/f.1" },
    }) {
        // The path is the same in each row, so only the code and the settings can move the output.
        Plan plan = PlanPhases("Install" + std::to_string(count++), "com.apple.product-type.tool", {
            Phase("PBXCopyFilesBuildPhase", { BuildFile("f.1", "text.man") },
                "dstSubfolderSpec = " + std::to_string(c.code) + "; dstPath = /usr/share/man/man1; "),
        }, c.settings);
        EXPECT_EQ(std::vector<std::string>({ c.output }), Outputs(plan.withLog("PBXCp"))) << c.output;
        EXPECT_EQ("", plan.errors) << c.output;
    }

    /* An empty install root would put the copy at the root after all. */
    struct Refused {
        std::string path;
        std::vector<std::pair<std::string, std::string>> settings;
        std::string error;
    };
    // The message quotes the path as the phase gives it, with or without its slash. In the last
    // row the root is fine but the path is empty, so the other error is expected.
    for (Refused const &c : std::vector<Refused>{
        { "/usr/share/man/man1", { { "DEPLOYMENT_LOCATION", "YES" }, { "INSTALL_ROOT", "" } },
            "error: copy files destination '/usr/share/man/man1' goes below INSTALL_ROOT, which is empty\n" },
        { "/usr/share/man/man1", { { "DEPLOYMENT_LOCATION", "YES" }, { "DSTROOT", "$(UNSET_SETTING)" } },
            "error: copy files destination '/usr/share/man/man1' goes below INSTALL_ROOT, which is empty\n" },
        { "usr/share", { { "DEPLOYMENT_LOCATION", "YES" }, { "INSTALL_ROOT", "" } },
            "error: copy files destination 'usr/share' goes below INSTALL_ROOT, which is empty\n" },
        { "", { { "DEPLOYMENT_LOCATION", "YES" }, { "DSTROOT", "/stage" } },
            "error: copy files destination path is empty\n" },
    }) {
        Plan plan = PlanPhases("InstallRefused" + std::to_string(count++), "com.apple.product-type.tool", {
            Phase("PBXCopyFilesBuildPhase", { BuildFile("f.1", "text.man") }, "dstSubfolderSpec = 0; dstPath = \"" + c.path + "\"; "),
        }, c.settings);
        EXPECT_EQ(0u, plan.withLog("PBXCp").size()) << c.error;
        EXPECT_EQ(c.error + "error: unable to resolve copy files\n", plan.errors);
    }
}

TEST(CopyFiles, ExecutablesFolderOfAWrapper)
{
    /* A wrapper's Executables folder, beside its own program's folder; a
     * tool has none and copies into the products folder. */
    struct Case {
        std::string productType;
        std::string output;
    };
    int count = 0;
    // A framework keeps the folder in its versioned contents, Versions/A, and an application or
    // bundle in Contents. A tool has no such folder, so helper lands in /build/Debug.
    for (Case const &c : std::vector<Case>{
        { "com.apple.product-type.application", "/build/Debug/Bundle.app/Contents/Executables/helper" },
        { "com.apple.product-type.bundle", "/build/Debug/Bundle.bundle/Contents/Executables/helper" },
        { "com.apple.product-type.framework", "/build/Debug/Bundle.framework/Versions/A/Executables/helper" },
        { "com.apple.product-type.tool", "/build/Debug/helper" },
    }) {
        Plan plan = PlanPhases("Executables" + std::to_string(count++), c.productType, {
            Phase("PBXCopyFilesBuildPhase", { BuildFile("helper", "compiled.mach-o.executable") }, "dstSubfolderSpec = 6; dstPath = \"\"; "),
        });
        EXPECT_EQ(std::vector<std::string>({ c.output }), Outputs(plan.withLog("PBXCp"))) << c.productType;
        /* An application's registration tool is none of these tests'. */
        EXPECT_EQ(std::string::npos, plan.errors.find("error: ")) << c.productType << ": " << plan.errors;
    }
}

TEST(CopyFiles, CodeZeroPathWithOrWithoutItsSlash)
{
    /* A path without its leading slash counts from the same base as one
     * with it: the install root with DEPLOYMENT_LOCATION on, else the
     * file-system root. */
    struct Case {
        std::string path;
        std::vector<std::pair<std::string, std::string>> settings;
        std::string output;
    };
    int count = 0;
    // The first two rows differ by the slash alone and expect one output. In the fourth the path
    // starts with a setting, so whether a slash leads is known only after expansion: usr/share/man
    // gives /usr/share/man/man1. In the last a relative DSTROOT counts from the project folder,
    // giving /p/stage.
    for (Case const &c : std::vector<Case>{
        { "usr/share/man/man1", {}, "/usr/share/man/man1/f.1" },
        { "/usr/share/man/man1", {}, "/usr/share/man/man1/f.1" },
        { "usr/share/man/man1", { { "DEPLOYMENT_LOCATION", "NO" }, { "DSTROOT", "/stage" } }, "/usr/share/man/man1/f.1" },
        { "$(MAN_FOLDER)/man1", { { "MAN_FOLDER", "usr/share/man" } }, "/usr/share/man/man1/f.1" },
        { "usr/share/man/man1", { { "DEPLOYMENT_LOCATION", "YES" }, { "DSTROOT", "/stage" } }, "/stage/usr/share/man/man1/f.1" },
        { "/usr/share/man/man1", { { "DEPLOYMENT_LOCATION", "YES" }, { "DSTROOT", "/stage" } }, "/stage/usr/share/man/man1/f.1" },
        { "usr/share/man/man1", { { "DEPLOYMENT_LOCATION", "YES" }, { "INSTALL_ROOT", "/install" } }, "/install/usr/share/man/man1/f.1" },
        { "usr/share/man/man1", { { "DEPLOYMENT_LOCATION", "YES" }, { "DSTROOT", "stage" } }, "/p/stage/usr/share/man/man1/f.1" },
    }) {
        Plan plan = PlanPhases("Relative" + std::to_string(count++), "com.apple.product-type.tool", {
            Phase("PBXCopyFilesBuildPhase", { BuildFile("f.1", "text.man") }, "dstSubfolderSpec = 0; dstPath = \"" + c.path + "\"; "),
        }, c.settings);
        EXPECT_EQ(std::vector<std::string>({ c.output }), Outputs(plan.withLog("PBXCp"))) << c.output;
        EXPECT_EQ("", plan.errors) << c.output;
    }
}

TEST(CopyFiles, RulesAndLocalizedFiles)
{
    // A localized file: the group V is named Words.txt and holds one file per region, VE in
    // en.lproj and VD in de.lproj.
    std::vector<std::string> variantGroup = {
        "V = {isa = PBXVariantGroup; children = (VE, VD, ); name = Words.txt; sourceTree = \"<group>\"; };",
        "VE = {isa = PBXFileReference; lastKnownFileType = text; name = en; path = en.lproj/Words.txt; sourceTree = \"<group>\"; };",
        "VD = {isa = PBXFileReference; lastKnownFileType = text; name = de; path = de.lproj/Words.txt; sourceTree = \"<group>\"; };",
    };
    BuildFile localized("");
    // Points the build file at the group V from the extra objects rather than at a file of its
    // own.
    localized.ref = "V";
    Phase phase("PBXCopyFilesBuildPhase", { BuildFile("main.c", "sourcecode.c.c"), localized }, "dstSubfolderSpec = 16; dstPath = Out; ");

    /* Without rules: every file copied straight into the folder; the two
     * localized files collide. */
    Plan copied = PlanPhases("CopiedPlain", "com.apple.product-type.tool", { phase }, {}, variantGroup);
    EXPECT_EQ("", copied.errors);
    // Region folders are not kept here, so both Words.txt files get the same output path.
    EXPECT_EQ(std::vector<std::string>({ "/build/Debug/Out/main.c", "/build/Debug/Out/Words.txt", "/build/Debug/Out/Words.txt" }),
        Outputs(copied.withLog("PBXCp")));
    // main.c is copied as a file, not compiled.
    EXPECT_EQ(0u, copied.withLog("CompileC").size());

    /* With rules: the source is compiled into the folder, the localized
     * files copied into region folders below it. */
    Plan ruled = PlanPhases("CopiedRules", "com.apple.product-type.tool", { phase }, { { "APPLY_RULES_IN_COPY_FILES", "YES" } }, variantGroup);
    // main.c is missing from the copies because its rule compiles it instead; each localized file
    // keeps its region folder.
    EXPECT_EQ(std::vector<std::string>({ "/build/Debug/Out/en.lproj/Words.txt", "/build/Debug/Out/de.lproj/Words.txt" }),
        Outputs(ruled.withLog("PBXCp")));
    // One compile is expected, and its object goes to the copy destination rather than to an
    // object folder.
    ASSERT_EQ(1u, ruled.withLog("CompileC").size());
    EXPECT_EQ(std::vector<std::string>({ "/build/Debug/Out/main.o" }), Outputs(ruled.withLog("CompileC")));
}

TEST(Headers, PublicAndPrivate)
{
    // both.h is marked Private and Public and goes to the public folder only. project.h has no
    // mark, and Weak is not one that places a header, so neither project.h nor other.h is copied.
    Plan plan = PlanPhases("Headers", "com.apple.product-type.bundle", {
        Phase("PBXHeadersBuildPhase", {
            BuildFile("both.h", "sourcecode.c.h", { "Private", "Public" }),
            BuildFile("private.h", "sourcecode.c.h", { "Private" }),
            BuildFile("project.h", "sourcecode.c.h"),
            BuildFile("other.h", "sourcecode.c.h", { "Weak" }),
        }),
    }, { { "TARGET_BUILD_DIR", "/target" } });

    /* Headers go below the target's build folder, not the products folder. */
    EXPECT_EQ(std::vector<std::string>({
        "/target/Bundle.bundle/Contents/Headers/both.h",
        "/target/Bundle.bundle/Contents/PrivateHeaders/private.h",
    }), Outputs(plan.withLog("CpHeader")));
    EXPECT_EQ("", plan.errors);

    /* A tool's header folders are absolute paths below its build folder. */
    Plan tool = PlanPhases("ToolHeaders", "com.apple.product-type.tool", {
        Phase("PBXHeadersBuildPhase", { BuildFile("public.h", "sourcecode.c.h", { "Public" }) }),
    }, { { "TARGET_BUILD_DIR", "/target/" } });
    // The build folder ends in a slash and the header folder begins with one, yet the output has a
    // single slash between them: /target/usr/local/include.
    std::vector<pbxbuild::Tool::Invocation const *> copies = tool.withLog("CpHeader");
    ASSERT_EQ(1u, copies.size()) << tool.errors;
    EXPECT_EQ(std::vector<std::string>({ "/target/usr/local/include/public.h" }), copies[0]->outputs);
    EXPECT_EQ("/target/usr/local/include", copies[0]->arguments.back());

    // A phase with project headers alone is no error: it plans nothing at all.
    Plan none = PlanPhases("ProjectHeaders", "com.apple.product-type.tool", {
        Phase("PBXHeadersBuildPhase", { BuildFile("project.h", "sourcecode.c.h") }),
    });
    EXPECT_EQ(0u, none.invocations.size());
    EXPECT_EQ("", none.errors);
}

TEST(ShellScript, RunsThePhaseScript)
{
    // The output path is given through a setting, and the script refers to it as
    // SCRIPT_OUTPUT_FILE_0.
    Plan plan = PlanPhases("Script", "com.apple.product-type.tool", {
        Phase("PBXShellScriptBuildPhase", {}, "shellScript = \"touch $(SCRIPT_OUTPUT_FILE_0)\"; shellPath = /bin/sh; outputPaths = (\"$(DERIVED_FILE_DIR)/out.txt\", ); "),
    });
    ASSERT_EQ(1u, plan.invocations.size()) << plan.errors;
    // DERIVED_FILE_DIR is expanded with the plan's own names: Script is the project and Bundle the
    // target.
    EXPECT_EQ(std::vector<std::string>({ "/obj/Script.build/Debug/Bundle.build/DerivedSources/out.txt" }), plan.invocations[0].outputs);
    // The plan carries one auxiliary file with the invocation, and it has to be marked executable.
    ASSERT_EQ(1u, plan.auxiliaryFiles.size());
    EXPECT_TRUE(plan.auxiliaryFiles[0].executable);
}
