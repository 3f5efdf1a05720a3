/*
 * A base configuration file written as CocoaPods writes them: an included
 * file and later lines each adding to OTHER_CFLAGS with "$(inherited)",
 * lines that cannot be used among them, and a project file whose keys
 * carry conditions of different reach. The program prints the defines it
 * was compiled with; they must be what -showBuildSettings lists, with each
 * executor, also after an edit of the included file. A configuration file
 * that cannot be read fails what uses it.
 */

#include "EndToEndSupport.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using testsupport::ProgramResult;

namespace {

std::string const Project = "../Conditions/Conditions.xcodeproj/project.pbxproj";
std::string const ToolConfig = "../Conditions/Tool.xcconfig";
std::string const PodsConfig = "../Conditions/Pods.xcconfig";

/* Every define the program may print, in the order it prints them. */
std::vector<std::string> const Defines = {
    "PROJ", "V", "PODS_SEEN", "A1", "A2", "SPECIFIC", "GENERAL", "AFTER_BAD", "ARCH_ANY", "NEVER", "LINUX_SDK", "X1", "X2",
};

std::string Program()
{
    std::string text = "/* Prints the defines it was compiled with. */\n#include <stdio.h>\n\nint main(void)\n{\n";
    for (std::string const &name : Defines) {
        text += "#ifdef " + name + "\n    printf(\"" + name + "=%d\\n\", " + name + ");\n#endif\n";
    }
    return text + "    return 0;\n}\n";
}

std::string const ToolText =
    "// The base configuration, as CocoaPods writes them.\n"
    "#include \"Pods.xcconfig\"\n"
    "OTHER_CFLAGS = $(inherited) -DPODS_SEEN=1\n"
    "A_FLAGS = -DA1=1\n"
    "A_FLAGS = $(A_FLAGS) -DA2=1\n"
    "OTHER_CFLAGS = $(inherited) $(A_FLAGS) $(LEVEL_FLAG)\n"
    "$(\n"
    "#import \"Pods.xcconfig\"\n"
    "#include \"Tool.xcconfig\"\n"
    "OTHER_CFLAGS = $(OTHER_CFLAGS) -DAFTER_BAD=1\n"
    "OTHER_CFLAGS[arch=*] = $(inherited) -DARCH_ANY=1\n"
    "OTHER_CFLAGS[arch=nonesuch] = $(inherited) -DNEVER=1\n";

/* The Conditions project with the files above. The project's Debug keys
 * are in the sorted order Xcode writes them: the more specific first. */
void Prepare(e2e::Sandbox const &sandbox)
{
    sandbox.copy("Conditions");
    sandbox.write("../Conditions/Sources/main.c", Program());
    sandbox.write(ToolConfig, ToolText);
    sandbox.write(PodsConfig, "OTHER_CFLAGS = $(inherited) -DV=2\n");
    sandbox.replace(Project, "\t\t\t\tGCC_OPTIMIZATION_LEVEL = 0;\n\t\t\t\tGCC_PREPROCESSOR_DEFINITIONS = \"BASE=1\";\n",
        "\t\t\t\tGCC_OPTIMIZATION_LEVEL = 0;\n\t\t\t\tGCC_PREPROCESSOR_DEFINITIONS = \"BASE=1\";\n"
        "\t\t\t\t\"LEVEL_FLAG[config=Debug][sdk=linux*]\" = \"-DSPECIFIC=1\";\n"
        "\t\t\t\t\"LEVEL_FLAG[sdk=linux*]\" = \"-DGENERAL=1\";\n"
        "\t\t\t\tOTHER_CFLAGS = \"-DPROJ=1\";\n");
}

std::vector<std::string> Arguments(std::vector<std::string> const &more)
{
    std::vector<std::string> arguments = { "-target", "flags", "-configuration", "Debug", "-sdk", e2e::BuildSDK };
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

/* The value -showBuildSettings lists for `name`. */
std::string Shown(std::string const &out, std::string const &name)
{
    std::string prefix = "\n    " + name + " = ";
    size_t start = out.find(prefix);
    if (start == std::string::npos) {
        return "(not shown)";
    }
    start += prefix.size();
    return out.substr(start, out.find('\n', start) - start);
}

/* What the program prints for the -D flags of `flags`, in its order. */
std::string Printed(std::string const &flags)
{
    std::string out;
    for (std::string const &name : Defines) {
        std::string flag = "-D" + name + "=";
        size_t found = flags.find(flag);
        if (found != std::string::npos) {
            out += name + "=" + flags.substr(found + flag.size(), flags.find(' ', found) - found - flag.size()) + "\n";
        }
    }
    return out;
}

/* The distinct warning lines of `err`. */
std::vector<std::string> Warnings(std::string const &err)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < err.size();) {
        size_t end = err.find('\n', start);
        std::string line = err.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.compare(0, 9, "warning: ") == 0 && std::find(lines.begin(), lines.end(), line) == lines.end()) {
            lines.push_back(line);
        }
        start = end == std::string::npos ? err.size() : end + 1;
    }
    return lines;
}

class ConfigurationFileInheritance : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang");
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
    }
};

}

TEST_P(ConfigurationFileInheritance, ProgramGetsWhatTheSettingsShow)
{
    e2e::Sandbox sandbox;
    Prepare(sandbox);
    std::string const expected = "-DPROJ=1 -DV=2 -DPODS_SEEN=1 -DA1=1 -DA2=1 -DSPECIFIC=1 -DAFTER_BAD=1 -DARCH_ANY=1 -DLINUX_SDK=1";

    ProgramResult show = sandbox.zendrel(Arguments({ "-showBuildSettings" }), "../Conditions");
    ASSERT_EQ(0, show.status) << e2e::Log(show);
    EXPECT_EQ(expected, Shown(show.out, "OTHER_CFLAGS"));
    std::string const file = sandbox.root() + "/Conditions/Tool.xcconfig";
    EXPECT_EQ((std::vector<std::string> {
        "warning: " + file + ":7: expected a setting assignment (NAME = value), found '$('; ignoring the line",
        "warning: " + file + ":8: unsupported directive '#import \"Pods.xcconfig\"'; ignoring the line",
        "warning: " + file + ":9: include cycle: '" + file + "' includes itself; going on without it",
    }), Warnings(show.err));

    ProgramResult build = sandbox.zendrel(Arguments({ "-executor", GetParam() }), "../Conditions");
    ASSERT_EQ(0, build.status) << e2e::Log(build);
    EXPECT_TRUE(e2e::ErrorLines(build.err).empty()) << build.err;
    ProgramResult run = testsupport::RunProgram(sandbox.product("Debug", "flags"), {});
    EXPECT_EQ(Printed(expected), run.out);

    /* An edit of the included file reaches the next build. */
    sandbox.write(PodsConfig, "OTHER_CFLAGS = $(inherited) -DV=3\n");
    build = sandbox.zendrel(Arguments({ "-executor", GetParam() }), "../Conditions");
    ASSERT_EQ(0, build.status) << e2e::Log(build);
    run = testsupport::RunProgram(sandbox.product("Debug", "flags"), {});
    EXPECT_NE(std::string::npos, run.out.find("\nV=3\n")) << run.out;
}

/* A file given with -xcconfig adds to what it inherits line by line too,
 * also when Ninja regenerates its files after an edit. */
TEST_P(ConfigurationFileInheritance, OptionFileInheritsWithinItself)
{
    e2e::Sandbox sandbox;
    Prepare(sandbox);
    sandbox.write("../Conditions/extra.xcconfig", "OTHER_CFLAGS = $(inherited) -DX1=1\nOTHER_CFLAGS = $(inherited) -DX2=1\n");
    std::string const expected = "-DPROJ=1 -DV=2 -DPODS_SEEN=1 -DA1=1 -DA2=1 -DSPECIFIC=1 -DAFTER_BAD=1 -DARCH_ANY=1 -DLINUX_SDK=1 -DX1=1 -DX2=1";

    ProgramResult show = sandbox.zendrel(Arguments({ "-showBuildSettings", "-xcconfig", "extra.xcconfig" }), "../Conditions");
    ASSERT_EQ(0, show.status) << e2e::Log(show);
    EXPECT_EQ(expected, Shown(show.out, "OTHER_CFLAGS"));

    std::vector<std::string> arguments = Arguments({ "-executor", GetParam(), "-xcconfig", "extra.xcconfig" });
    ProgramResult build = sandbox.zendrel(arguments, "../Conditions");
    ASSERT_EQ(0, build.status) << e2e::Log(build);
    EXPECT_EQ(Printed(expected), testsupport::RunProgram(sandbox.product("Debug", "flags"), {}).out);

    sandbox.write(PodsConfig, "OTHER_CFLAGS = $(inherited) -DV=3\n");
    build = sandbox.zendrel(arguments, "../Conditions");
    ASSERT_EQ(0, build.status) << e2e::Log(build);
    std::string edited = expected;
    edited.replace(edited.find("-DV=2"), 5, "-DV=3");
    EXPECT_EQ(Printed(edited), testsupport::RunProgram(sandbox.product("Debug", "flags"), {}).out);
}

/* A base configuration file that is not there fails its target, with one
 * error line naming it; nothing is built. */
TEST_P(ConfigurationFileInheritance, MissingBaseConfigurationFailsTheTarget)
{
    e2e::Sandbox sandbox;
    Prepare(sandbox);
    std::string const file = sandbox.root() + "/Conditions/Tool.xcconfig";
    ASSERT_EQ(0, std::remove(file.c_str()));

    ProgramResult build = sandbox.zendrel(Arguments({ "-executor", GetParam() }), "../Conditions");
    EXPECT_NE(0, build.status) << e2e::Log(build);
    std::vector<std::string> errors = e2e::ErrorLines(build.err);
    ASSERT_FALSE(errors.empty()) << e2e::Log(build);
    EXPECT_EQ("error: unable to read xcconfig file '" + file + "'", errors.front());
    EXPECT_EQ(1, std::count_if(errors.begin(), errors.end(), [&](std::string const &line) { return line.find(file) != std::string::npos; })) << build.err;
    EXPECT_NE(std::string::npos, build.out.find("Create target environment (in target 'flags' from project 'Conditions')")) << build.out;
    EXPECT_TRUE(sandbox.products("Debug", "flags").empty());

    ProgramResult show = sandbox.zendrel(Arguments({ "-showBuildSettings" }), "../Conditions");
    EXPECT_NE(0, show.status) << e2e::Log(show);
    EXPECT_EQ((std::vector<std::string> { "error: unable to read xcconfig file '" + file + "'", "error: couldn't create target environment for flags" }),
        e2e::ErrorLines(show.err));
}

/* A file named with -xcconfig or by XCODE_XCCONFIG_FILE that cannot be
 * read fails the whole build. */
TEST_P(ConfigurationFileInheritance, MissingOverrideFileFailsTheBuild)
{
    e2e::Sandbox sandbox;
    Prepare(sandbox);
    std::string const missing = sandbox.root() + "/Conditions/missing.xcconfig";

    ProgramResult option = sandbox.zendrel(Arguments({ "-executor", GetParam(), "-xcconfig", "missing.xcconfig" }), "../Conditions");
    EXPECT_NE(0, option.status) << e2e::Log(option);
    EXPECT_EQ(std::vector<std::string> { "error: unable to read xcconfig file '" + missing + "'" }, e2e::ErrorLines(option.err)) << e2e::Log(option);

    ProgramResult environment = sandbox.zendrel(Arguments({ "-executor", GetParam() }), "../Conditions", e2e::DeveloperDir(), { "XCODE_XCCONFIG_FILE=" + missing });
    EXPECT_NE(0, environment.status) << e2e::Log(environment);
    EXPECT_EQ(std::vector<std::string> { "error: unable to read xcconfig file '" + missing + "'" }, e2e::ErrorLines(environment.err)) << e2e::Log(environment);
    EXPECT_TRUE(sandbox.products("Debug", "flags").empty());
}

INSTANTIATE_TEST_SUITE_P(Executors, ConfigurationFileInheritance, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
