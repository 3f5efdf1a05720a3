/*
 * Checks how shell script phases, script build rules, legacy targets and generic tools are planned
 * as invocations, and finally runs two of the plans for real. Phases and targets are parsed from a
 * small project text in a memory filesystem, which the helpers assemble from the fields a test
 * supplies. A phase's script body goes into the Context as an auxiliary file and the invocation
 * only names its path, so Execute writes the auxiliary files before it launches anything. A rule's
 * script is instead passed directly to the shell as an argument.
 */
#include <pbxbuild/Tool/ScriptResolver.h>
#include <pbxbuild/Tool/ToolResolver.h>

#include <libutil/DefaultFilesystem.h>
#include <libutil/FSUtil.h>
#include <libutil/MemoryFilesystem.h>
#include <pbxproj/pbxproj.h>
#include <process/DefaultLauncher.h>
#include <process/MemoryContext.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include "ToolTestSupport.h"

using namespace pbxbuild::Tool;
using pbxsetting::Setting;

namespace {

/* A project holding `objects` besides its root, main group and target list. */
pbxproj::PBX::Project::shared_ptr
OpenProject(std::string const &targets, std::string const &objects)
{
    // The memory filesystem lives only for this call, so the project has to be read completely by
    // Open. The objects text is pasted into the objects dictionary, so each entry needs the form
    // "ID = {...};" with its closing semicolon.
    libutil::MemoryFilesystem filesystem;
    std::string bundle = "/p/App.xcodeproj";
    filesystem.addFile(bundle + "/project.pbxproj",
        "// !$*UTF8*$!\n{ archiveVersion = 1; classes = { }; objectVersion = 46; objects = {\n"
        "ROOT = {isa = PBXProject; mainGroup = MAIN; targets = (" + targets + "); };\n"
        "MAIN = {isa = PBXGroup; children = (); sourceTree = \"<group>\"; };\n" + objects + "\n}; rootObject = ROOT; }\n");
    return pbxproj::PBX::Project::Open(&filesystem, bundle);
}

// Finds an object by its key and casts it to the wanted type. The result is null if the project
// did not open, the key is missing or the object has another type, so callers check it before use.
template<typename T>
std::shared_ptr<T>
Object(pbxproj::PBX::Project::shared_ptr const &project, std::string const &identifier)
{
    EXPECT_NE(nullptr, project);
    // EXPECT records a failure but carries on, so this return is what keeps the next lines from
    // dereferencing null.
    if (project == nullptr) {
        return nullptr;
    }
    auto it = project->objects().find(identifier);
    EXPECT_NE(it, project->objects().end()) << identifier;
    return it != project->objects().end() ? std::dynamic_pointer_cast<T>(it->second) : nullptr;
}

// Wraps the fields in a phase that belongs to a target. The identifier matters beyond the lookup,
// because the planned script file is named after it: "0123" gives Script-0123.sh. No name is
// added, so a test that omits one sees the default "Run Script".
std::shared_ptr<pbxproj::PBX::ShellScriptBuildPhase>
Phase(std::string const &identifier, std::string const &fields)
{
    auto project = OpenProject("T", "T = {isa = PBXNativeTarget; name = App; buildPhases = (" + identifier + "); };\n" +
        identifier + " = {isa = PBXShellScriptBuildPhase; files = (); " + fields + " };\n");
    return Object<pbxproj::PBX::ShellScriptBuildPhase>(project, identifier);
}

// The target is named Ext, which is the name the log message is expected to show.
std::shared_ptr<pbxproj::PBX::LegacyTarget>
Legacy(std::string const &fields)
{
    return Object<pbxproj::PBX::LegacyTarget>(OpenProject("L", "L = {isa = PBXLegacyTarget; name = Ext; buildPhases = (); " + fields + " };\n"), "L");
}

// Takes the working directory as a parameter because relative inputs, outputs and folders are
// resolved against it, and the last test needs a real one.
Context
NewContext(std::string const &workingDirectory)
{
    Context context(nullptr, {}, workingDirectory, SearchPaths({}, {}, {}, {}));
    context.currentPhaseInvocationPriority = 5;
    return context;
}

// Creates a resolver for one use. Tests may call this for each resolve, since the results collect
// in the Context and not in the resolver.
std::unique_ptr<ScriptResolver>
Scripts()
{
    auto resolver = ScriptResolver::Create(tooltest::Manager(), tooltest::Domains());
    EXPECT_NE(nullptr, resolver);
    return resolver;
}

/* Writes the auxiliary files the way an executor does, then runs the
 * invocation with the process launcher. */
ext::optional<int>
Execute(Context const &context, Invocation const &invocation)
{
    libutil::DefaultFilesystem filesystem;
    for (AuxiliaryFile const &file : context.auxiliaryFiles) {
        std::vector<uint8_t> contents;
        // A file's contents are its chunks joined in order. The data of each chunk is dereferenced
        // without a check, so this helper suits only files made of literal data.
        for (AuxiliaryFile::Chunk const &chunk : file.chunks) {
            contents.insert(contents.end(), chunk.data->begin(), chunk.data->end());
        }
        // The folder may not exist yet: the last test plans its script into "temp files", which
        // nothing else creates.
        EXPECT_TRUE(filesystem.createDirectory(libutil::FSUtil::GetDirectoryName(file.path), true));
        EXPECT_TRUE(filesystem.write(contents, file.path));
        // The shell is given the script's path as a command to run, so without the execute
        // permission the launch of a phase script would fail.
        if (file.executable) {
            EXPECT_TRUE(filesystem.writeFileMode(file.path, libutil::Permissions::Operation::Set, libutil::Permissions(0755)));
        }
    }
    // The executable must be set and have a path. The process receives the environment planned in
    // the invocation, so a variable the script needs has to come from the settings.
    process::MemoryContext processContext(*invocation.executable->path, invocation.workingDirectory, invocation.arguments, invocation.environment);
    process::DefaultLauncher launcher;
    return launcher.launch(&filesystem, &processContext);
}

// A failed read is recorded as a test failure with the path, and whatever was read is still
// returned.
std::string
ReadText(std::string const &path)
{
    libutil::DefaultFilesystem filesystem;
    std::vector<uint8_t> contents;
    EXPECT_TRUE(filesystem.read(&contents, path)) << path;
    return std::string(contents.begin(), contents.end());
}

}

// A failed creation gives null and one warning. The script resolver's message is fixed, while the
// generic resolver's message names the identifier that was not found.
TEST(ToolScripts, MissingSpecificationsWarn)
{
    auto empty = pbxspec::Manager::Create();
    EXPECT_EQ("warning: could not find shell script tool\n", tooltest::Stderr([&] {
        EXPECT_EQ(nullptr, ScriptResolver::Create(empty, { "default" }));
    }));
    EXPECT_EQ("warning: could not find tool com.example.none\n", tooltest::Stderr([&] {
        EXPECT_EQ(nullptr, ToolResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.example.none"));
    }));
}

/* A file the script both reads and writes is not something it waits for,
 * however the phase spells the two. */
TEST(ToolScripts, ShellScriptPhaseInputItAlsoWrites)
{
    // All three spellings mean /d/stamp once the setting is expanded and the path is normalized,
    // so inputs and outputs must be compared in that form and not as written.
    for (char const *input : { "$(DERIVED_FILE_DIR)/stamp", "$(DERIVED_FILE_DIR)/./stamp", "$(DERIVED_FILE_DIR)//stamp" }) {
        SCOPED_TRACE(input);
        auto phase = Phase("0124",
            "shellPath = /bin/sh; shellScript = \"touch x\"; "
            "inputPaths = (\"$(SRCROOT)/a.txt\", \"" + std::string(input) + "\"); outputPaths = (\"$(DERIVED_FILE_DIR)/stamp\");");
        ASSERT_NE(nullptr, phase);
        pbxsetting::Environment settings = tooltest::Settings({ { "TEMP_FILES_DIR", "/t" }, { "SRCROOT", "/p" }, { "DERIVED_FILE_DIR", "/d" } });

        Context context = NewContext("/p");
        Scripts()->resolve(&context, settings, phase);
        ASSERT_EQ(1u, context.invocations.size());
        // Only a.txt is left. If the stamp stayed in the list, the invocation would wait for a
        // file that it produces itself.
        EXPECT_EQ((std::vector<std::string>{ "/p/a.txt" }), context.invocations[0].inputDependencies);
        EXPECT_EQ((std::vector<std::string>{ "/p/a.txt" }), context.invocations[0].phonyInputs);
    }
}

// Checks the full plan of a script phase: the command, the paths, the environment and the script
// file.
TEST(ToolScripts, ShellScriptPhase)
{
    // The second input refers to BuildPhaseName, which is not defined for the phase's own paths.
    // It expands to nothing, so "rel/$(BuildPhaseName).txt" is expected as /p/rel/.txt.
    auto phase = Phase("0123",
        "shellPath = /bin/bash; shellScript = \"echo hi\"; showEnvVarsInLog = 0; "
        "inputPaths = (\"$(SRCROOT)/in one.txt\", \"rel/$(BuildPhaseName).txt\"); outputPaths = (\"$(DERIVED_FILE_DIR)/out.h\");");
    ASSERT_NE(nullptr, phase);
    pbxsetting::Environment settings = tooltest::Settings({
        { "TEMP_FILES_DIR", "/t" }, { "SRCROOT", "/p" }, { "DERIVED_FILE_DIR", "/d" }, { "TARGET_NAME", "App" },
    });

    Context context = NewContext("/p");
    Scripts()->resolve(&context, settings, phase);
    ASSERT_EQ(1u, context.invocations.size());
    ASSERT_EQ(1u, context.auxiliaryFiles.size());
    Invocation const &invocation = context.invocations[0];
    // The command is run by /bin/sh, whatever shell the phase asks for. The phase's /bin/bash
    // takes effect through the first line of the script file.
    EXPECT_EQ(Invocation::Executable::External("/bin/sh"), invocation.executable);
    EXPECT_EQ((std::vector<std::string>{ "-c", "/t/Script-0123.sh" }), invocation.arguments);
    EXPECT_EQ("/p", invocation.workingDirectory);
    // Declared inputs are made absolute and listed as phony inputs and as dependencies, while the
    // plain inputs stay empty.
    EXPECT_EQ((std::vector<std::string>{ "/p/in one.txt", "/p/rel/.txt" }), invocation.phonyInputs);
    EXPECT_EQ(invocation.phonyInputs, invocation.inputDependencies);
    EXPECT_TRUE(invocation.inputs.empty());
    EXPECT_EQ(std::vector<std::string>{ "/d/out.h" }, invocation.outputs);
    EXPECT_EQ("PhaseScriptExecution 'Run Script' /t/Script-0123.sh", invocation.logMessage);
    EXPECT_FALSE(invocation.showEnvironmentInLog);
    EXPECT_EQ(5, invocation.priority);
    ASSERT_TRUE(invocation.scriptPhase);
    EXPECT_EQ("/bin/bash", invocation.scriptPhase->shell);
    EXPECT_EQ("Run Script", invocation.scriptPhase->name);

    std::unordered_map<std::string, std::string> const &environment = invocation.environment;
    // Paths are handed to the script as a count and numbered variables starting at 0, so a blank
    // in "in one.txt" causes no splitting.
    EXPECT_EQ("2", environment.at("SCRIPT_INPUT_FILE_COUNT"));
    EXPECT_EQ("/p/in one.txt", environment.at("SCRIPT_INPUT_FILE_0"));
    EXPECT_EQ("/p/rel/.txt", environment.at("SCRIPT_INPUT_FILE_1"));
    EXPECT_EQ("1", environment.at("SCRIPT_OUTPUT_FILE_COUNT"));
    EXPECT_EQ("/d/out.h", environment.at("SCRIPT_OUTPUT_FILE_0"));
    EXPECT_EQ("App", environment.at("TARGET_NAME"));
    // Names used only while planning the step must not leak into the script's environment.
    EXPECT_EQ(0u, environment.count("BuildPhaseName"));
    EXPECT_EQ(0u, environment.count("BuildPhaseIdentifier"));
    EXPECT_EQ(0u, environment.count("SCRIPT_INPUT_FILE"));

    AuxiliaryFile const &script = context.auxiliaryFiles[0];
    EXPECT_EQ("/t/Script-0123.sh", script.path);
    EXPECT_TRUE(script.executable);
    ASSERT_EQ(1u, script.chunks.size());
    // The file starts with "#!" and the phase's shell, followed by the script body exactly as
    // written, with no line break added at the end.
    std::string text = "#!/bin/bash\necho hi";
    EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.end()), script.chunks[0].data);
}

// Checks that a phase name is not expanded and that blanks and quotes are escaped where a shell
// will read them.
TEST(ToolScripts, ShellScriptPhaseNamesStayLiteral)
{
    // The settings define X as WRONG, so an expanded name would be visible at once. The empty
    // shell path checks the script file without a first line for the shell.
    auto phase = Phase("P1", "name = \"Gen $(X) 'q'\"; shellPath = \"\"; shellScript = \"true\";");
    ASSERT_NE(nullptr, phase);
    Context context = NewContext("/p");
    Scripts()->resolve(&context, tooltest::Settings({ { "TEMP_FILES_DIR", "/t mp" }, { "X", "WRONG" } }), phase);
    ASSERT_EQ(1u, context.invocations.size());
    // The argument after -c is parsed by the shell again, so the path needs its own quotes.
    // Without them the shell would try to run "/t" with "mp/Script-P1.sh" as an argument.
    EXPECT_EQ((std::vector<std::string>{ "-c", "'/t mp/Script-P1.sh'" }), context.invocations[0].arguments);
    // A single quote cannot be escaped inside single quotes. Each one is written by closing the
    // quotes, adding the quote in double quotes and opening them again. The path in the log line
    // stays unquoted.
    EXPECT_EQ("PhaseScriptExecution 'Gen $(X) '\"'\"'q'\"'\"'' /t mp/Script-P1.sh", context.invocations[0].logMessage);
    EXPECT_EQ((std::vector<uint8_t>{ 't', 'r', 'u', 'e' }), context.auxiliaryFiles[0].chunks[0].data);
    EXPECT_EQ("0", context.invocations[0].environment.at("SCRIPT_INPUT_FILE_COUNT"));
    ASSERT_TRUE(context.invocations[0].scriptPhase);
    EXPECT_EQ("", context.invocations[0].scriptPhase->shell);
    EXPECT_EQ("Gen $(X) 'q'", context.invocations[0].scriptPhase->name);
}

// One rule is resolved for two inputs, which must give two independent invocations.
TEST(ToolScripts, RuleScriptPerInput)
{
    // The rule has a script and no tool. Its two outputs depend on the input: one uses the base
    // name, the other the region, and the second is relative.
    auto rule = std::make_shared<pbxbuild::Target::BuildRules::BuildRule>(
        "*.y", pbxspec::PBX::FileType::vector(), nullptr, "yacc -o \"$SCRIPT_OUTPUT_FILE_0\" \"$INPUT_FILE_PATH\"",
        std::vector<pbxsetting::Value>{ pbxsetting::Value::Parse("$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE).c"), pbxsetting::Value::Parse("gen/$(INPUT_FILE_REGION_PATH_COMPONENT)") });
    pbxsetting::Environment settings = tooltest::Settings({ { "DERIVED_FILE_DIR", "/d" }, { "variant", "normal" }, { "arch", "x86_64" } });

    Context context = NewContext("/p");
    // The dollar sign in the file name must survive in paths and variables and not be read as the
    // start of a reference.
    Input input("src/a$b.y", nullptr, rule, ext::nullopt, std::string("fr"), ext::nullopt, ext::nullopt, ext::nullopt);
    Scripts()->resolve(&context, settings, input);
    Scripts()->resolve(&context, settings, Input("/q/other.y", nullptr, rule, ext::nullopt, ext::nullopt, ext::nullopt, ext::nullopt, ext::nullopt));
    ASSERT_EQ(2u, context.invocations.size());

    Invocation const &first = context.invocations[0];
    EXPECT_EQ(Invocation::Executable::External("/bin/sh"), first.executable);
    // The script is passed on word for word. Its variables are left for the shell to fill in from
    // the environment, which also keeps odd file names out of the script text.
    EXPECT_EQ((std::vector<std::string>{ "-c", "yacc -o \"$SCRIPT_OUTPUT_FILE_0\" \"$INPUT_FILE_PATH\"" }), first.arguments);
    EXPECT_EQ(std::vector<std::string>{ "/p/src/a$b.y" }, first.inputs);
    // The absolute output stays as it is, and the relative "gen/fr" is placed under the working
    // directory /p.
    EXPECT_EQ((std::vector<std::string>{ "/d/a$b.c", "/p/gen/fr" }), first.outputs);
    EXPECT_EQ("RuleScriptExecution src/a$b.y normal x86_64", first.logMessage);
    EXPECT_EQ(5, first.priority);
    std::vector<std::pair<std::string, std::string>> expected = {
        { "INPUT_FILE_PATH", "/p/src/a$b.y" }, { "INPUT_FILE_DIR", "/p/src" }, { "INPUT_FILE_NAME", "a$b.y" },
        { "INPUT_FILE_BASE", "a$b" }, { "INPUT_FILE_SUFFIX", ".y" }, { "INPUT_FILE_REGION_PATH_COMPONENT", "fr" },
        { "SCRIPT_INPUT_FILE", "/p/src/a$b.y" }, { "SCRIPT_OUTPUT_FILE_COUNT", "2" }, { "SCRIPT_OUTPUT_FILE_0", "/d/a$b.c" },
    };
    for (auto const &setting : expected) {
        EXPECT_EQ(setting.second, first.environment.at(setting.first)) << setting.first;
    }
    // A rule script has exactly one input and gets it as SCRIPT_INPUT_FILE, so the counted form
    // used for phases must be missing.
    EXPECT_EQ(0u, first.environment.count("SCRIPT_INPUT_FILE_COUNT"));
    EXPECT_FALSE(first.scriptPhase);

    Invocation const &second = context.invocations[1];
    // Without a region "gen/$(INPUT_FILE_REGION_PATH_COMPONENT)" ends in a slash, which is
    // removed, giving /p/gen.
    EXPECT_EQ((std::vector<std::string>{ "/d/other.c", "/p/gen" }), second.outputs);
    // The log shows the input relative to the working directory, so a file outside /p gets a
    // leading "..".
    EXPECT_EQ("RuleScriptExecution ../q/other.y normal x86_64", second.logMessage);
    EXPECT_EQ("", second.environment.at("INPUT_FILE_REGION_PATH_COMPONENT"));
}

// The first input has no rule at all and the second has a rule that names a tool but holds no
// script. Both give the same warning and add no invocation.
TEST(ToolScripts, RuleScriptWithoutScriptWarns)
{
    auto toolRule = std::make_shared<pbxbuild::Target::BuildRules::BuildRule>("", pbxspec::PBX::FileType::vector(), tooltest::Tool("com.zendrel.test.plain"), "", std::vector<pbxsetting::Value>());
    Context context = NewContext("/p");
    std::string errors = tooltest::Stderr([&] {
        Scripts()->resolve(&context, pbxsetting::Environment(), Input("a.y", nullptr));
        Scripts()->resolve(&context, pbxsetting::Environment(), Input("a.y", nullptr, toolRule, ext::nullopt, ext::nullopt, ext::nullopt, ext::nullopt, ext::nullopt));
    });
    EXPECT_EQ("warning: invalid or missing build rule for script\nwarning: invalid or missing build rule for script\n", errors);
    EXPECT_TRUE(context.invocations.empty());
}

// Covers a legacy target twice: with expanded tool, arguments and folder, and then with an empty
// tool path and a relative folder.
TEST(ToolScripts, LegacyTargetExpandsToolAndFolder)
{
    // The argument string is expanded and split as a shell would do it. The quoted part stays
    // together as "build two", and the undefined $(EMPTY) leaves no empty argument behind.
    auto target = Legacy("buildToolPath = \"$(PROJECT_DIR)/build.sh\"; buildArgumentsString = \"-j 4 \\\"$(ACTION) two\\\" $(EMPTY)\"; "
        "buildWorkingDirectory = \"$(SRCROOT)/sub\"; passBuildSettingsInEnvironment = 0;");
    ASSERT_NE(nullptr, target);
    pbxsetting::Environment settings = tooltest::Settings({ { "PROJECT_DIR", "/p" }, { "SRCROOT", "/src" }, { "ACTION", "build" } });
    Context context = NewContext("/p");
    Scripts()->resolve(&context, settings, target);
    ASSERT_EQ(1u, context.invocations.size());
    Invocation const &invocation = context.invocations[0];
    EXPECT_EQ(Invocation::Executable::External("/p/build.sh"), invocation.executable);
    EXPECT_EQ((std::vector<std::string>{ "-j", "4", "build two" }), invocation.arguments);
    EXPECT_EQ("/src/sub", invocation.workingDirectory);
    // With passBuildSettingsInEnvironment at 0 none of the settings are passed on; the second
    // target below sets it to 1 and finds SRCROOT.
    EXPECT_TRUE(invocation.environment.empty());
    EXPECT_TRUE(invocation.inputs.empty() && invocation.outputs.empty());
    EXPECT_EQ("ExternalBuildToolExecution Ext", invocation.logMessage);
    EXPECT_EQ(5, invocation.priority);
    EXPECT_FALSE(invocation.scriptPhase);

    auto relative = Legacy("buildToolPath = \"\"; buildWorkingDirectory = sub; passBuildSettingsInEnvironment = 1;");
    Context second = NewContext("/p");
    Scripts()->resolve(&second, settings, relative);
    // An empty tool path gives an invocation without an executable, so code that uses the plan has
    // to check for one. The relative folder "sub" is placed under /p.
    EXPECT_FALSE(second.invocations[0].executable.has_value());
    EXPECT_EQ("/p/sub", second.invocations[0].workingDirectory);
    EXPECT_TRUE(second.invocations[0].arguments.empty());
    EXPECT_EQ("/src", second.invocations[0].environment.at("SRCROOT"));
}

// Resolves a tool by identifier and compares the two forms of resolve, one taking a single string
// and one taking a list of outputs.
TEST(ToolScripts, GenericTool)
{
    auto compiler = ToolResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.zendrel.test.compiler");
    ASSERT_NE(nullptr, compiler);
    EXPECT_EQ("com.zendrel.test.compiler", compiler->tool()->identifier());

    auto outputs = ToolResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.zendrel.test.outputs");
    ASSERT_NE(nullptr, outputs);
    pbxsetting::Environment settings = tooltest::Settings({ { "DERIVED_FILE_DIR", "d" } });
    Context context = NewContext("/p");
    // An empty log message means that the tool's own message is used. Neither "/ignored" nor
    // "/given" turns up in the results, because this tool derives its outputs itself.
    outputs->resolve(&context, settings, { Input("x/a.def", nullptr), Input("b.def", nullptr) }, std::string("/ignored"), "");
    outputs->resolve(&context, settings, { Input("x/a.def", nullptr) }, std::vector<std::string>{ "/given" }, "Custom log");
    ASSERT_EQ(2u, context.invocations.size());

    Invocation const &first = context.invocations[0];
    EXPECT_EQ(Invocation::Executable::External("/usr/bin/outputs"), first.executable);
    EXPECT_EQ((std::vector<std::string>{ "/p/x/a.def", "/p/b.def" }), first.inputs);
    // The outputs are named after the first input only; b.def adds none. They are absolute here,
    // while the log message keeps the relative form d/a.h.
    EXPECT_EQ((std::vector<std::string>{ "/p/d/a.h", "/p/d/a.m" }), first.outputs);
    EXPECT_EQ("Outputs d/a.h", first.logMessage);
    // With a single string, dependency info is recorded for each of the two inputs. With a list of
    // outputs, as in the second call, there is none.
    ASSERT_EQ(2u, first.dependencyInfo.size());
    EXPECT_EQ(Invocation::DependencyInfo(dependency::DependencyInfoFormat::Directory, "x/a.def"), first.dependencyInfo[0]);
    EXPECT_EQ(5, first.priority);

    Invocation const &second = context.invocations[1];
    EXPECT_EQ("Custom log", second.logMessage);
    EXPECT_TRUE(second.dependencyInfo.empty());
    EXPECT_EQ((std::vector<std::string>{ "/p/d/a.h", "/p/d/a.m" }), second.outputs);
}

/*
 * End to end: the planned shell-script phase runs with the process launcher
 * and sees its settings; the planned legacy target runs make with an
 * argument that holds spaces.
 */
TEST(ToolScripts, PlannedScriptsRun)
{
    testsupport::TemporaryDirectory temporary;
    std::string root = temporary.path();
    libutil::DefaultFilesystem filesystem;
    // Only the output folder is made in advance; the folder for the script file is left to
    // Execute.
    ASSERT_TRUE(filesystem.createDirectory(root + "/derived", true));

    // The script prints its input path, a setting and its current folder to the declared output.
    // The input file need not exist, as only its path is printed. The blank in "temp files" also
    // tests the quoting of the script path with a real shell.
    auto phase = Phase("ABC", "shellPath = /bin/sh; shellScript = \"printf '%s|%s|%s' \\\"$SCRIPT_INPUT_FILE_0\\\" \\\"$PRODUCT_NAME\\\" \\\"$(pwd)\\\" > \\\"$SCRIPT_OUTPUT_FILE_0\\\"\"; "
        "inputPaths = (\"in$(SUFFIX)\"); outputPaths = (\"$(DERIVED_FILE_DIR)/out.txt\");");
    ASSERT_NE(nullptr, phase);
    pbxsetting::Environment settings = tooltest::Settings({
        { "TEMP_FILES_DIR", root + "/temp files" }, { "DERIVED_FILE_DIR", root + "/derived" }, { "PRODUCT_NAME", "My App" }, { "SUFFIX", ".txt" },
    });
    Context context = NewContext(root);
    Scripts()->resolve(&context, settings, phase);
    ASSERT_EQ(1u, context.invocations.size());
    EXPECT_EQ(ext::optional<int>(0), Execute(context, context.invocations[0]));
    EXPECT_EQ(root + "/in.txt|My App|" + root, ReadText(root + "/derived/out.txt"));

    // The skip comes after the phase has been run and checked, so that half of the test still
    // counts on a machine without make.
    std::string make = testsupport::FindProgram("make");
    if (make.empty()) {
        GTEST_SKIP() << "make is not installed";
    }
    ASSERT_TRUE(filesystem.createDirectory(root + "/ext", true));
    // Make replaces $(MESSAGE) itself, from the command line argument, and turns $$ into a single
    // $, so CONFIGURATION is read by the shell from the environment. The recipe line has to start
    // with a tab.
    std::string makefile = "all:\n\t@printf '%s|%s' \"$(MESSAGE)\" \"$$CONFIGURATION\" > result.txt\n";
    ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(makefile.begin(), makefile.end()), root + "/ext/Makefile"));
    // The quotes keep MESSAGE and its text together as one argument, and the double blank shows
    // that the text is not split and joined again.
    auto target = Legacy("buildToolPath = \"$(MAKE_PROGRAM)\"; buildArgumentsString = \"\\\"MESSAGE=hello  spaced world\\\" all\"; "
        "buildWorkingDirectory = \"$(SRCROOT)/ext\"; passBuildSettingsInEnvironment = 1;");
    ASSERT_NE(nullptr, target);
    // The settings also become the environment of make, so PATH is supplied here along with
    // CONFIGURATION.
    pbxsetting::Environment legacySettings = tooltest::Settings({ { "MAKE_PROGRAM", make }, { "SRCROOT", root }, { "CONFIGURATION", "Debug" }, { "PATH", "/usr/bin:/bin" } });
    Context legacyContext = NewContext(root);
    Scripts()->resolve(&legacyContext, legacySettings, target);
    ASSERT_EQ(1u, legacyContext.invocations.size());
    EXPECT_EQ((std::vector<std::string>{ "MESSAGE=hello  spaced world", "all" }), legacyContext.invocations[0].arguments);
    EXPECT_EQ(ext::optional<int>(0), Execute(legacyContext, legacyContext.invocations[0]));
    // The first half of the result arrived through the arguments and the second through the
    // environment, so both ways are proven.
    EXPECT_EQ("hello  spaced world|Debug", ReadText(root + "/ext/result.txt"));
}
