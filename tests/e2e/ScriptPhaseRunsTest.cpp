/*
 * When shell-script phases run, with either executor: a phase marked to
 * run on every build ("alwaysOutOfDate"), and one that declares no
 * outputs, run on each build; a phase whose build settings make a long
 * environment runs as it does with a short one, and one whose environment
 * the system refuses fails with a line that says so; a phase whose shell
 * cannot start fails with a line naming it; and a script finds Xcode's
 * folders inside the build folders.
 */

#include "EndToEndSupport.h"

#include <algorithm>
#include <fstream>
#include <sstream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

char const ProjectFile[] = "../Stamp/Stamp.xcodeproj/project.pbxproj";

class ScriptPhaseRuns : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang");
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
    }

    ProgramResult build(e2e::Sandbox const &sandbox) const
    {
        return sandbox.zendrel({ "-target", "stamp", "-configuration", "Release", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Stamp");
    }

    /* What the built tool prints, empty when there is none. */
    std::string run(e2e::Sandbox const &sandbox) const
    {
        std::vector<std::string> products = sandbox.products("Release", "stamp");
        return products.size() == 1 ? testsupport::RunProgram(products.front(), {}).out : std::string();
    }

    /* Adds build settings to the stamp target's Release configuration. */
    void addSettings(e2e::Sandbox const &sandbox, std::string const &settings) const
    {
        sandbox.replace(ProjectFile, "\t\t\t\tPRODUCT_NAME = \"$(TARGET_NAME)\";\n\t\t\t};\n\t\t\tname = Release;",
            "\t\t\t\tPRODUCT_NAME = \"$(TARGET_NAME)\";\n" + settings + "\t\t\t};\n\t\t\tname = Release;");
    }
};

size_t Lines(std::string const &text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

}

TEST_P(ScriptPhaseRuns, AlwaysOutOfDatePhaseAndPhaseWithoutOutputsRunOnEveryBuild)
{
    e2e::Sandbox sandbox;
    sandbox.copy("Stamp");
    /* The version phase, marked to run on every build, counts its runs. */
    sandbox.replace(ProjectFile, "\t\t\tshellScript = \"echo \\\"#define VERSION",
        "\t\t\talwaysOutOfDate = 1;\n\t\t\tshellScript = \"echo run >> \\\"$SRCROOT/always.txt\\\"; echo \\\"#define VERSION");
    /* A second phase with inputs but no outputs. */
    sandbox.replace(ProjectFile, "\t\t\t\tDE0000000000000000000053 /* Write version.h */,\n",
        "\t\t\t\tDE0000000000000000000053 /* Write version.h */,\n\t\t\t\tDE0000000000000000000054,\n");
    sandbox.replace(ProjectFile, "/* End PBXShellScriptBuildPhase section */",
        "\t\tDE0000000000000000000054 = {\n\t\t\tisa = PBXShellScriptBuildPhase;\n\t\t\tbuildActionMask = 2147483647;\n\t\t\tfiles = (\n\t\t\t);\n"
        "\t\t\tinputPaths = (\n\t\t\t\t\"$(SRCROOT)/Sources/version.txt\",\n\t\t\t);\n\t\t\tname = Count;\n\t\t\toutputPaths = (\n\t\t\t);\n"
        "\t\t\trunOnlyForDeploymentPostprocessing = 0;\n\t\t\tshellPath = /bin/sh;\n"
        "\t\t\tshellScript = \"echo run >> \\\"$SRCROOT/count.txt\\\"\\n\";\n\t\t};\n"
        "/* End PBXShellScriptBuildPhase section */");

    for (size_t runs = 1; runs <= 3; ++runs) {
        SCOPED_TRACE(runs);
        ProgramResult result = build(sandbox);
        ASSERT_EQ(0, result.status) << Log(result);
        EXPECT_EQ(std::string::npos, result.err.find("alwaysOutOfDate")) << Log(result);
        EXPECT_EQ(runs, Lines(sandbox.read("../Stamp/always.txt"))) << Log(result);
        EXPECT_EQ(runs, Lines(sandbox.read("../Stamp/count.txt"))) << Log(result);
        EXPECT_EQ("version 7 edition 0\n", run(sandbox));
    }
}

/* Build settings that together pass what one argument may hold (128 KiB
 * on Linux), each of them well below it. */
TEST_P(ScriptPhaseRuns, LongEnvironmentBuilds)
{
    e2e::Sandbox sandbox;
    sandbox.copy("Stamp");
    std::string settings;
    for (char name : { 'A', 'B', 'C', 'D' }) {
        settings += "\t\t\t\tLONG_SETTING_" + std::string(1, name) + " = " + std::string(40000, name) + ";\n";
    }
    addSettings(sandbox, settings);
    sandbox.replace(ProjectFile, "echo \\\"#define VERSION $(cat \\\"$SCRIPT_INPUT_FILE_0\\\")\\\"",
        "echo \\\"#define VERSION ${#LONG_SETTING_D}\\\"");

    ProgramResult result = build(sandbox);
    ASSERT_EQ(0, result.status) << Log(result);
    EXPECT_EQ("version 40000 edition 0\n", run(sandbox));
    if (GetParam() == "ninja") {
        ProgramResult again = build(sandbox);
        ASSERT_EQ(0, again.status) << Log(again);
        EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do")) << Log(again);
    }
}

/* One setting longer than one argument or environment entry may be: the
 * system will not start the script, and the build says why. */
TEST_P(ScriptPhaseRuns, EnvironmentTheSystemRefusesFailsWithItsReason)
{
    e2e::Sandbox sandbox;
    sandbox.copy("Stamp");
    addSettings(sandbox, "\t\t\t\tLONG_SETTING = " + std::string(200000, 'x') + ";\n");

    ProgramResult result = build(sandbox);
    EXPECT_NE(0, result.status) << Log(result);
    /* Ninja shows what a command prints on its standard output. */
    std::vector<std::string> errors = e2e::ErrorLines(result.out + result.err);
    ASSERT_EQ(1u, errors.size()) << Log(result);
    EXPECT_NE(std::string::npos, errors.front().find("PhaseScriptExecution")) << errors.front();
    EXPECT_NE(std::string::npos, errors.front().find("argument list too long")) << errors.front();
    if (GetParam() == "simple") {
        EXPECT_NE(std::string::npos, result.out.find("The following build commands failed:\n    PhaseScriptExecution")) << Log(result);
    } else {
        EXPECT_NE(std::string::npos, result.out.find("FAILED: ")) << Log(result);
    }
}

/* A script writes where Xcode's folders say, as scripts of real projects
 * do (fish's version script writes $(SHARED_DERIVED_FILE_DIR)), and finds
 * the folders of the build and of installing in its environment. It
 * refuses to write anywhere but below the products folder. */
TEST_P(ScriptPhaseRuns, XcodesFoldersAreInsideTheBuildFolders)
{
    e2e::Sandbox sandbox;
    sandbox.copy("Stamp");
    sandbox.replace(ProjectFile, "\t\t\t\t\"$(DERIVED_FILE_DIR)/version.h\",\n",
        "\t\t\t\t\"$(DERIVED_FILE_DIR)/version.h\",\n\t\t\t\t\"$(SHARED_DERIVED_FILE_DIR)/FISH-BUILD-VERSION-FILE\",\n");
    std::string script =
        "case \"$SCRIPT_OUTPUT_FILE_1\" in \"$BUILT_PRODUCTS_DIR\"/*) ;; *) echo \"error: $SCRIPT_OUTPUT_FILE_1 is no product\" >&2; exit 1;; esac\n"
        "for name in SHARED_DERIVED_FILE_DIR PER_ARCH_OBJECT_FILE_DIR TEMP_ROOT PROJECT_TEMP_ROOT SHARED_PRECOMPS_DIR UNINSTALLED_PRODUCTS_DIR"
        " INSTALL_DIR INSTALL_MODE_FLAG CURRENT_SLICE SLICES HOST_ARCH; do eval echo \"$name=\\$$name\"; done > \"$SCRIPT_OUTPUT_FILE_1\"\n"
        "echo \"#define VERSION 1\" > \"$SCRIPT_OUTPUT_FILE_0\"\n";
    std::string quoted;
    for (char c : script) {
        quoted += c == '\n' ? std::string("\\n") : c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    }
    sandbox.replace(ProjectFile, "shellScript = \"echo \\\"#define VERSION $(cat \\\"$SCRIPT_INPUT_FILE_0\\\")\\\" > \\\"$SCRIPT_OUTPUT_FILE_0\\\"\\n\";",
        "shellScript = \"" + quoted + "\";");

    ProgramResult result = build(sandbox);
    ASSERT_EQ(0, result.status) << Log(result);
    EXPECT_EQ("version 1 edition 0\n", run(sandbox));

    std::vector<std::string> products = sandbox.products("Release", "stamp");
    ASSERT_EQ(1u, products.size());
    std::string productsFolder = products.front().substr(0, products.front().rfind('/'));
    std::string configuration = productsFolder.substr(productsFolder.rfind('/') + 1);
    std::string derived = productsFolder.substr(0, productsFolder.rfind("/Build/Products/"));
    std::string intermediates = derived + "/Build/Intermediates";
    EXPECT_EQ(0u, derived.find(sandbox.home())) << derived;
    EXPECT_EQ(
        "SHARED_DERIVED_FILE_DIR=" + productsFolder + "/DerivedSources\n"
        "PER_ARCH_OBJECT_FILE_DIR=" + intermediates + "/Stamp.build/" + configuration + "/stamp.build/Objects-normal/x86_64\n"
        "TEMP_ROOT=" + intermediates + "\n"
        "PROJECT_TEMP_ROOT=" + intermediates + "\n"
        "SHARED_PRECOMPS_DIR=" + intermediates + "/SharedPrecompiledHeaders\n"
        "UNINSTALLED_PRODUCTS_DIR=" + intermediates + "/UninstalledProducts\n"
        "INSTALL_DIR=/tmp/Stamp.dst/usr/local/bin\n"
        "INSTALL_MODE_FLAG=u+w,go-w,a+rX\n"
        "CURRENT_SLICE=x86_64\n"
        "SLICES=x86_64\n"
        "HOST_ARCH=x86_64\n",
        e2e::ReadFile(productsFolder + "/DerivedSources/FISH-BUILD-VERSION-FILE"));
}

/* A phase whose shell cannot start fails the build with one line naming
 * the shell, the phase and its target, and the system's reason; a shell
 * that starts runs the script, and a script that fails says only what it
 * says itself. */
TEST_P(ScriptPhaseRuns, AShellThatCannotStartIsNamedWithThePhase)
{
    struct Case {
        std::string shell;
        std::string script;
        /* The line after "error: unable to start the shell ", empty for none. */
        std::string error;
        char const *product;
    };
    std::string phase = " of phase 'Write version.h' in target 'stamp': ";
    std::string write = "echo \\\"#define VERSION 8\\\" > \\\"$SCRIPT_OUTPUT_FILE_0\\\"";
    Case const cases[] = {
        { "/nonexistent/sh", write, "/nonexistent/sh" + phase + "No such file or directory", nullptr },
        { "SHELLS/plain-sh", write, "SHELLS/plain-sh" + phase + "Permission denied", nullptr },
        { "SHELLS", write, "SHELLS" + phase + "Is a directory", nullptr },
        /* The system takes a shell without a folder from the phase's folder. */
        { "bash", write, "bash" + phase + "No such file or directory", nullptr },
        { "/bin/bash", write, "", "version 8 edition 0\n" },
        { "/bin/sh", "exit 3", "", nullptr },
        { "/bin/sh", "no-such-command-anywhere", "", nullptr },
    };
    for (Case const &item : cases) {
        SCOPED_TRACE(item.shell + " " + item.script);
        e2e::Sandbox sandbox;
        sandbox.copy("Stamp");
        std::string shells = sandbox.root() + "/shells";
        ASSERT_EQ(0, testsupport::RunProgram("/bin/mkdir", { "-p", shells }).status);
        std::ofstream(shells + "/plain-sh") << "#!/bin/sh\n";
        auto located = [&](std::string text) {
            size_t at = text.find("SHELLS");
            return at == std::string::npos ? text : text.replace(at, 6, shells);
        };
        sandbox.replace(ProjectFile, "shellPath = /bin/sh;", "shellPath = \"" + located(item.shell) + "\";");
        sandbox.replace(ProjectFile, "shellScript = \"echo \\\"#define VERSION $(cat \\\"$SCRIPT_INPUT_FILE_0\\\")\\\" > \\\"$SCRIPT_OUTPUT_FILE_0\\\"\\n\";",
            "shellScript = \"" + item.script + "\\n\";");

        ProgramResult result = build(sandbox);
        /* Ninja shows what a command prints on its standard output. */
        std::vector<std::string> errors = e2e::ErrorLines(result.out + result.err);
        if (item.product != nullptr) {
            ASSERT_EQ(0, result.status) << Log(result);
            EXPECT_EQ(std::vector<std::string>(), errors) << Log(result);
            EXPECT_EQ(item.product, run(sandbox));
            continue;
        }
        EXPECT_NE(0, result.status) << Log(result);
        EXPECT_EQ(std::string::npos, result.out.find("SUCCEEDED")) << Log(result);
        if (item.error.empty()) {
            EXPECT_EQ(std::vector<std::string>(), errors) << Log(result);
        } else {
            EXPECT_EQ(std::vector<std::string>({ "error: unable to start the shell " + located(item.error) }), errors) << Log(result);
        }
        EXPECT_EQ("", run(sandbox));
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, ScriptPhaseRuns, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
