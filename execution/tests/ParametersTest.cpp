/*
 * Checks the path of a build request through Parameters: into canonical arguments and a hash, and
 * from a folder or workspace to a build context and a target graph. The first tests need no
 * filesystem; they parse the arguments back into settings and compare the results. The
 * ParametersPlanning tests put projects in an in-memory filesystem and go through loadWorkspace,
 * createBuildContext and resolveDependencies in that order, as each step takes the result of the
 * one before. Failures are expected as an empty result together with a message on stderr.
 */
#include <xcexecution/Parameters.h>

#include "PlanningTestSupport.h"

#include <pbxsetting/Environment.h>
#include <pbxsetting/Setting.h>

#include <gtest/gtest.h>

using plantest::Planning;
using plantest::ProjectSpec;
using plantest::Stderr;
using plantest::TargetSpec;
using xcexecution::Parameters;

namespace {

// Fills in a project, two targets and a configuration, so that tests vary only levels and actions.
// environmentLevels counts the levels at the end of the list that came from the environment; zero
// means that none did.
Parameters Request(std::vector<pbxsetting::Level> const &levels, std::vector<std::string> const &actions = { "build" }, std::size_t environmentLevels = 0)
{
    return Parameters(ext::nullopt, std::string("P.xcodeproj"), ext::nullopt, std::vector<std::string>{ "A", "B" }, false, actions, std::string("Release"), levels, environmentLevels);
}

pbxsetting::Level LevelOf(std::vector<pbxsetting::Setting> const &settings)
{
    return pbxsetting::Level(settings);
}

}

TEST(Parameters, CanonicalArgumentsInFixedOrder)
{
    Parameters parameters = Request({ LevelOf({ pbxsetting::Setting::Create("SDKROOT", "macosx") }) });
    EXPECT_EQ(std::vector<std::string>({ "-project", "P.xcodeproj", "-target", "A", "-target", "B", "-configuration", "Release", "build", "SDKROOT=macosx" }),
              parameters.canonicalArguments());

    // Sets every kind of option at once to fix their order: workspace, project, scheme, targets,
    // -alltargets, configuration, then the actions in the order given. The request above shows
    // that settings follow the actions.
    Parameters everything(std::string("W.xcworkspace"), std::string("P.xcodeproj"), std::string("S"), std::vector<std::string>{ "T" }, true, { "clean", "build" }, std::string("Debug"), {});
    EXPECT_EQ(std::vector<std::string>({ "-workspace", "W.xcworkspace", "-project", "P.xcodeproj", "-scheme", "S", "-target", "T", "-alltargets", "-configuration", "Debug", "clean", "build" }),
              everything.canonicalArguments());
}

/* Every override must come back from the command line as the same setting:
 * same condition, and the same text once expanded. */
TEST(Parameters, OverrideSettingsReadBackAsTheSameSetting)
{
    struct Case {
        char const *label;
        pbxsetting::Setting setting;
        char const *argument;
    };
    // Parse reads "$(BASE)" as a reference while Create takes it as plain text, so the two must be
    // written differently. A literal dollar that would open a reference becomes "$$()", whereas
    // one before "-" or at the end of the text stays as it is. "${A)}" keeps its braces because
    // "$(A))" would end the name at the first parenthesis. Conditions come out with arch before
    // sdk, whichever was written first.
    Case const cases[] = {
        { "reference keeps its written form", *pbxsetting::Setting::Parse("OTHER=$(BASE)/x"), "OTHER=$(BASE)/x" },
        { "braced and bare references", *pbxsetting::Setting::Parse("OTHER=${BASE}$BASE"), "OTHER=$(BASE)$(BASE)" },
        { "condition", *pbxsetting::Setting::Parse("CFLAGS[sdk=macosx*,arch=x86_64]=-O2"), "CFLAGS[arch=x86_64,sdk=macosx*]=-O2" },
        { "literal reference text", pbxsetting::Setting::Create("PATHLIKE", "$(BASE)/lib"), "PATHLIKE=$$()(BASE)/lib" },
        { "literal dollar before a name", pbxsetting::Setting::Create("PRICE", "$5 and $HOME"), "PRICE=$$()5 and $$()HOME" },
        { "literal dollar that opens nothing", *pbxsetting::Setting::Parse("ODD=a$-b$"), "ODD=a$-b$" },
        { "doubled dollar", *pbxsetting::Setting::Parse("TWO=$$(BASE)"), "TWO=$$(BASE)" },
        { "name holding a parenthesis", *pbxsetting::Setting::Parse("PAREN=${A)}"), "PAREN=${A)}" },
        { "literal dollar inside a name", *pbxsetting::Setting::Parse("NESTED=$(A$-$(BASE))"), "NESTED=$(A$-$(BASE))" },
    };

    // Gives the references in the rows something to expand to, so that a reference and a literal
    // text cannot pass for each other. The nested row first expands $(BASE) within the name,
    // giving "A$-/base", and then looks that name up to get "nested".
    pbxsetting::Environment environment;
    environment.insertFront(LevelOf({
        pbxsetting::Setting::Create("BASE", "/base"),
        pbxsetting::Setting::Create("HOME", "/home"),
        pbxsetting::Setting::Create("A)", "paren"),
        pbxsetting::Setting::Create("A$-/base", "nested"),
    }), false);

    for (Case const &row : cases) {
        SCOPED_TRACE(row.label);
        Parameters parameters(std::string("P.xcodeproj"), ext::nullopt, ext::nullopt, ext::nullopt, false, {}, ext::nullopt, { LevelOf({ row.setting }) });
        std::vector<std::string> arguments = parameters.canonicalArguments();
        // One option with its value fills the first two places and there are no actions, so the
        // only setting is at index 2.
        ASSERT_EQ(3u, arguments.size());
        EXPECT_EQ(row.argument, arguments[2]);

        ext::optional<pbxsetting::Setting> back = pbxsetting::Setting::Parse(arguments[2]);
        ASSERT_TRUE(back);
        EXPECT_EQ(row.setting.name(), back->name());
        EXPECT_EQ(row.setting.condition(), back->condition());
        // The values are compared once expanded because their written forms may differ:
        // "${BASE}$BASE" comes back as "$(BASE)$(BASE)", and both give "/base/base".
        EXPECT_EQ(environment.expand(row.setting.value()), environment.expand(back->value()));

        /* A re-run hashes what it read back: the same arguments again. */
        Parameters rerun(std::string("P.xcodeproj"), ext::nullopt, ext::nullopt, ext::nullopt, false, {}, ext::nullopt, { LevelOf({ *back }) });
        EXPECT_EQ(parameters.canonicalHash(), rerun.canonicalHash());
    }
}

/* A re-run reads the request's levels back as one level of command-line
 * assignments: every setting must resolve as it did, a configuration
 * file's lines adding to one another included. */
TEST(Parameters, RequestLevelsReadBackResolveTheSame)
{
    struct Case {
        char const *label;
        std::vector<pbxsetting::Level> levels;
    };
    // Parses each text into a setting and keeps their order, which matters in a Sequence level,
    // where a later line may build on an earlier one through $(inherited).
    auto lines = [](std::vector<char const *> const &texts, pbxsetting::Level::Kind kind) {
        std::vector<pbxsetting::Setting> settings;
        for (char const *text : texts) {
            settings.push_back(*pbxsetting::Setting::Parse(std::string(text)));
        }
        return pbxsetting::Level(settings, kind);
    };
    pbxsetting::Level::Kind const sequence = pbxsetting::Level::Kind::Sequence;
    // Levels are listed from the strongest to the weakest, so a command line stands before the
    // file it overrides. The empty level in the first row must add nothing to the arguments.
    Case const cases[] = {
        { "file lines adding to each other", { lines({}, sequence), lines({ "A = $(inherited) 1", "A = $(inherited) 2" }, sequence) } },
        { "command line over the file", { lines({ "A=cli" }, sequence), lines({ "A = 1", "A = $(inherited) 2" }, sequence) } },
        { "command line adding to the file", { lines({ "A=$(inherited) cli" }, sequence), lines({ "A = 1", "B = $(A)" }, sequence) } },
        { "chosen SDK over the command line", { lines({ "SDKROOT=linux" }, pbxsetting::Level::Kind::List), lines({ "SDKROOT=macosx" }, sequence) } },
        { "conditions", { lines({ "A[arch=*]=$(inherited) c" }, sequence), lines({ "A = 1", "A[arch=x86_64] = $(A) x" }, sequence) } },
    };
    for (Case const &row : cases) {
        SCOPED_TRACE(row.label);
        std::vector<pbxsetting::Setting> back;
        for (std::string const &argument : Request(row.levels).canonicalArguments()) {
            // Only settings hold an equals sign here: the project, target, configuration and
            // action that Request supplies have none, so this drops them and their options.
            if (argument.find('=') != std::string::npos) {
                back.push_back(*pbxsetting::Setting::Parse(argument));
            }
        }
        pbxsetting::Environment original;
        pbxsetting::Environment rerun;
        // Both environments start from the same weaker value, so that an $(inherited) reaching
        // below the request has something to find. In the first row the two lines add to "low" in
        // turn, and a lost or reordered line would show in the result.
        original.insertFront(LevelOf({ pbxsetting::Setting::Create("A", "low") }), false);
        rerun.insertFront(LevelOf({ pbxsetting::Setting::Create("A", "low") }), false);
        // Each insertFront goes before the levels already there, so the list is walked backwards
        // to leave its first level in front.
        for (auto level = row.levels.rbegin(); level != row.levels.rend(); ++level) {
            original.insertFront(*level, false);
        }
        // All the settings go into a single level here, so their order in the arguments alone has
        // to carry what the separate levels expressed.
        rerun.insertFront(pbxsetting::Level(back, sequence), false);
        // With arch set to x86_64, both conditions of the last row, "arch=*" and "arch=x86_64",
        // apply and have to combine alike on both sides.
        pbxsetting::Condition const condition({ { "arch", "x86_64" } });
        EXPECT_EQ(original.computeValues(condition), rerun.computeValues(condition));
    }
}

TEST(Parameters, EnvironmentLevelsStayOutOfTheArguments)
{
    pbxsetting::Level command = LevelOf({ pbxsetting::Setting::Create("A", "1") });
    pbxsetting::Level environment = LevelOf({ pbxsetting::Setting::Create("B", "2") });
    // The final 1 marks the last level, B=2, as coming from the environment. A=1 stays an
    // argument, while B=2 affects neither the arguments nor the hash.
    Parameters withEnvironment = Request({ command, environment }, { "build" }, 1);
    Parameters without = Request({ command });
    EXPECT_EQ(without.canonicalArguments(), withEnvironment.canonicalArguments());
    EXPECT_EQ(without.canonicalHash(), withEnvironment.canonicalHash());
    // The environment level is left out of the arguments only; overrideLevels still returns both
    // levels.
    EXPECT_EQ(2u, withEnvironment.overrideLevels().size());
}

TEST(Parameters, HashChangesWithEveryArgument)
{
    Parameters base = Request({ LevelOf({ pbxsetting::Setting::Create("A", "1") }) });
    std::string hash = base.canonicalHash();
    // The hash is text of 32 lowercase hexadecimal digits, and an equal request built anew must
    // give the same one.
    ASSERT_EQ(32u, hash.size());
    EXPECT_EQ(std::string::npos, hash.find_first_not_of("0123456789abcdef"));
    EXPECT_EQ(hash, Request({ LevelOf({ pbxsetting::Setting::Create("A", "1") }) }).canonicalHash());

    // Reuses the levels of base so that the order of the targets is the only difference. Order
    // counts: "A", "B" and "B", "A" are different requests.
    Parameters swapped(ext::nullopt, std::string("P.xcodeproj"), ext::nullopt, std::vector<std::string>{ "B", "A" }, false, { "build" }, std::string("Release"), base.overrideLevels());
    EXPECT_NE(hash, swapped.canonicalHash());
    EXPECT_NE(hash, Request({ LevelOf({ pbxsetting::Setting::Create("A", "2") }) }).canonicalHash());
    EXPECT_NE(hash, Request({ LevelOf({ *pbxsetting::Setting::Parse("A[sdk=macosx]=1") }) }).canonicalHash());
    EXPECT_NE(hash, Request({ LevelOf({ pbxsetting::Setting::Create("A", "1") }) }, { "build", "clean" }).canonicalHash());
    /* Zero bytes between arguments: "ab","c" differs from "a","bc". */
    EXPECT_NE(Request({}, { "ab", "c" }).canonicalHash(), Request({}, { "a", "bc" }).canonicalHash());
}

// Gives each test its own Planning, so projects added by one test are not seen by another. The
// helpers cover the two recurring steps: making a request that names no project, and loading it
// while catching what it prints.
class ParametersPlanning : public ::testing::Test {
protected:
    Planning planning;

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, which matters because load and
        // the tests dereference buildEnvironment without checking it.
        ASSERT_NE(nullptr, planning.buildEnvironment);
    }

    // Stderr returns the printed text, so the context leaves the lambda through a captured
    // variable. The error string is overwritten on each call, which lets a test reuse one string;
    // it is empty when nothing was printed.
    ext::optional<pbxbuild::WorkspaceContext> load(Parameters const &parameters, std::string const &folder, std::string *error)
    {
        ext::optional<pbxbuild::WorkspaceContext> context;
        *error = Stderr([&] {
            context = parameters.loadWorkspace(&planning.filesystem, "tester", *planning.buildEnvironment, folder);
        });
        return context;
    }

    // Names neither workspace nor project, so loadWorkspace has to search the folder it is given.
    static Parameters InFolder(ext::optional<std::string> const &configuration = ext::nullopt, std::vector<std::string> const &actions = {})
    {
        return Parameters(ext::nullopt, ext::nullopt, ext::nullopt, ext::nullopt, false, actions, configuration, {});
    }
};

TEST_F(ParametersPlanning, FindsTheLoneProjectOfTheWorkingFolder)
{
    // One spec serves all the valid projects, as only the number of projects in a folder matters
    // here. The folders hold one project beside an unrelated file, two projects, one that cannot
    // be parsed, and none.
    ProjectSpec spec;
    spec.targets.push_back(TargetSpec("App"));
    planning.addProject("/one/App.xcodeproj", spec);
    planning.filesystem.addFile("/one/notes.txt", "");
    planning.addProject("/two/A.xcodeproj", spec);
    planning.addProject("/two/B.xcodeproj", spec);
    planning.filesystem.addFile("/broken/C.xcodeproj/project.pbxproj", "garbage");
    planning.filesystem.addFile("/none/readme", "");

    std::string error;
    ext::optional<pbxbuild::WorkspaceContext> context = load(InFolder(), "/one", &error);
    ASSERT_TRUE(context);
    EXPECT_EQ("", error);
    ASSERT_NE(nullptr, context->project());
    EXPECT_EQ("/one/App.xcodeproj", context->project()->projectFilePath());

    EXPECT_FALSE(load(InFolder(), "/two", &error));
    EXPECT_EQ("error: multiple projects in directory\n", error);
    EXPECT_FALSE(load(InFolder(), "/none", &error));
    EXPECT_EQ("error: no project found\n", error);
    EXPECT_FALSE(load(InFolder(), "/broken", &error));
    // Searches for the message instead of comparing the whole text, so other lines printed on the
    // way to the failure are allowed. The message gives the project's name without its folder.
    EXPECT_NE(std::string::npos, error.find("error: unable to open project 'C.xcodeproj'\n")) << error;

    Parameters workspace(std::string("/nowhere/W.xcworkspace"), ext::nullopt, ext::nullopt, ext::nullopt, false, {}, ext::nullopt, {});
    EXPECT_FALSE(load(workspace, "/", &error));
    EXPECT_NE(std::string::npos, error.find("error: unable to open workspace '/nowhere/W.xcworkspace'\n")) << error;
}

TEST_F(ParametersPlanning, BuildContextChoosesActionAndConfiguration)
{
    ProjectSpec spec;
    spec.targets.push_back(TargetSpec("App"));
    planning.addProject("/p/App.xcodeproj", spec);
    std::string error;
    ext::optional<pbxbuild::WorkspaceContext> context = load(InFolder(), "/p", &error);
    ASSERT_TRUE(context);

    // An empty error marks a row that must succeed. The configuration and defaulted fields are
    // read only for such rows.
    struct Case {
        char const *label;
        Parameters parameters;
        char const *configuration;
        bool defaulted;
        char const *error;
    };
    // With the actions "clean", "build" the first is tried and refused, so the later "build" does
    // not rescue the request. The row named Debug gives no action and is expected to get "build".
    // Its configuration was asked for, so it does not count as defaulted.
    Case const cases[] = {
        { "project without a default", InFolder(), "", false, "error: unable to determine build configuration\n" },
        { "named", InFolder(std::string("Debug")), "Debug", false, "" },
        { "first action decides", InFolder(ext::nullopt, { "clean", "build" }), "", false, "error: action 'clean' is not implemented\n" },
        { "unknown scheme", Parameters(ext::nullopt, ext::nullopt, std::string("Nope"), ext::nullopt, false, {}, ext::nullopt, {}), "", false, "error: unable to find scheme 'Nope'\n" },
    };
    for (Case const &row : cases) {
        SCOPED_TRACE(row.label);
        ext::optional<pbxbuild::Build::Context> buildContext;
        std::string output = Stderr([&] { buildContext = row.parameters.createBuildContext(*context); });
        // Compares the whole output, so a row that succeeds must also print nothing.
        EXPECT_EQ(row.error, output);
        if (row.error[0] != '\0') {
            EXPECT_FALSE(buildContext);
            continue;
        }
        ASSERT_TRUE(buildContext);
        EXPECT_EQ("build", buildContext->action());
        EXPECT_EQ(row.configuration, buildContext->configuration());
        EXPECT_EQ(row.defaulted, buildContext->defaultConfiguration());

        ext::optional<pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr>> graph =
            row.parameters.resolveDependencies(*planning.buildEnvironment, *buildContext);
        ASSERT_TRUE(graph);
        // The project has the single target App, and the request names no target, so the graph has
        // one node.
        EXPECT_EQ(1u, graph->nodes().size());
    }

    // The wrong name passes createBuildContext and is refused only when resolveDependencies looks
    // the targets up. One unknown name is enough to lose the whole graph, although App exists.
    Parameters misspelt(ext::nullopt, ext::nullopt, ext::nullopt, std::vector<std::string>{ "App", "Ap" }, false, {}, std::string("Debug"), {});
    ext::optional<pbxbuild::Build::Context> buildContext = misspelt.createBuildContext(*context);
    ASSERT_TRUE(buildContext);
    ext::optional<pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr>> graph;
    EXPECT_EQ("error: unable to find target 'Ap'\n", Stderr([&] { graph = misspelt.resolveDependencies(*planning.buildEnvironment, *buildContext); }));
    EXPECT_FALSE(graph);
}

TEST_F(ParametersPlanning, WorkspaceNeedsAScheme)
{
    ProjectSpec spec;
    spec.targets.push_back(TargetSpec("App"));
    planning.addProject("/ws/App.xcodeproj", spec);
    // The location is relative to the folder that holds the workspace, so it leads to
    // /ws/App.xcodeproj.
    planning.filesystem.addFile("/ws/W.xcworkspace/contents.xcworkspacedata", plantest::WorkspaceText("<FileRef location=\"group:App.xcodeproj\"></FileRef>"));
    /* The same scheme shared by the workspace and by the project: the later group wins. */
    planning.filesystem.addFile("/ws/W.xcworkspace/xcshareddata/xcschemes/Main.xcscheme", plantest::SchemeText({}, false, false));
    // Only this copy of Main has an entry for App; the workspace's copy has none. The path and the
    // node count checked at the end therefore both show which copy was chosen.
    planning.filesystem.addFile("/ws/App.xcodeproj/xcshareddata/xcschemes/Main.xcscheme", plantest::SchemeText({ { "App.xcodeproj", "T_App", "App" } }, false, false));

    // Makes a new, equal request for each call. The context is handed on explicitly, so the
    // request that resolves dependencies need not be the object that created it.
    auto request = [](ext::optional<std::string> const &scheme, ext::optional<std::string> const &configuration) {
        return Parameters(std::string("/ws/W.xcworkspace"), ext::nullopt, scheme, ext::nullopt, false, {}, configuration, {});
    };
    std::string error;
    ext::optional<pbxbuild::WorkspaceContext> context = load(request(ext::nullopt, ext::nullopt), "/", &error);
    ASSERT_TRUE(context) << error;

    ext::optional<pbxbuild::Build::Context> buildContext;
    // Without a scheme or a configuration, the request already fails at the build context.
    EXPECT_EQ("error: a scheme is required to build a workspace\n", Stderr([&] { buildContext = request(ext::nullopt, ext::nullopt).createBuildContext(*context); }));
    EXPECT_FALSE(buildContext);

    // Naming a configuration gets past that first check, so the missing scheme is reported by
    // resolveDependencies instead, with a different message.
    buildContext = request(ext::nullopt, std::string("Debug")).createBuildContext(*context);
    ASSERT_TRUE(buildContext);
    ext::optional<pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr>> graph;
    EXPECT_EQ("error: scheme is required for workspace\n", Stderr([&] { graph = request(ext::nullopt, std::string("Debug")).resolveDependencies(*planning.buildEnvironment, *buildContext); }));
    EXPECT_FALSE(graph);

    buildContext = request(std::string("Main"), ext::nullopt).createBuildContext(*context);
    ASSERT_TRUE(buildContext);
    EXPECT_EQ("/ws/App.xcodeproj/xcshareddata/xcschemes/Main.xcscheme", buildContext->scheme()->path());
    EXPECT_EQ("Debug", buildContext->configuration());
    // No configuration was named, so Debug was chosen for the request and is marked as a default,
    // unlike the Debug named outright in the test above.
    EXPECT_TRUE(buildContext->defaultConfiguration());
    graph = request(std::string("Main"), ext::nullopt).resolveDependencies(*planning.buildEnvironment, *buildContext);
    ASSERT_TRUE(graph);
    EXPECT_EQ(1u, graph->nodes().size());
}
