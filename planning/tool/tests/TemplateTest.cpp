/*
 * Checks how a tool's command line template turns into an executable and arguments, and how the
 * settings a tool runs with are derived from its inputs, outputs and working directory. Most tests
 * fetch a tool specification from the fixtures and build a ToolEnvironment for it, which settles
 * the outputs and the per-run settings. Where arguments matter, an OptionsResult comes next, and
 * Tokens::ExpandTool combines both. The remaining tests stop at the environment and resolve its
 * settings directly.
 */
#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>

#include "ToolTestSupport.h"

#include <libutil/FSUtil.h>

using pbxbuild::Tool::Input;
using pbxbuild::Tool::OptionsResult;
using pbxbuild::Tool::Tokens;
using ToolEnvironment = pbxbuild::Tool::Environment;

// The text is split at whitespace first, and a placeholder counts only when it is a complete word.
// That is why "x[input]" and "[[input]]" come through untouched, as does a bracketed name that is
// not known.
TEST(ToolTemplates, ExpandReplacesOnlyWholePlaceholders)
{
    struct Case {
        std::string text;
        std::vector<std::string> inputs;
        std::vector<std::string> outputs;
        std::vector<std::string> expected;
    };
    std::vector<std::string> options = { "-a", "-b" };
    // The singular placeholders take the first path only, so inputs "a" and "b" yield just "a".
    // With no path they still leave an empty word, which keeps "-o" followed by an argument. The
    // plural ones add one word per path. A substituted word is not split again: "s 1" stays a
    // single argument.
    std::vector<Case> cases = {
        { "[exec-path] [input] -o [output]", {}, {}, { "/bin/t", "", "-o", "" } },
        { "[exec-path] [input] -o [output]", { "a", "b" }, { "o1", "o2" }, { "/bin/t", "a", "-o", "o1" } },
        { "[inputs] [outputs]", { "a", "b", "c" }, { "o" }, { "a", "b", "c", "o" } },
        { "x [options] y", {}, {}, { "x", "-a", "-b", "y" } },
        { "[special-args]", {}, {}, { "s 1" } },
        { "[unknown] [] x[input] [input]x [[input]]", { "in" }, {}, { "[unknown]", "[]", "x[input]", "[input]x", "[[input]]" } },
        { "  \t a \n\n b  ", {}, {}, { "a", "b" } },
        { "", {}, {}, {} },
    };
    for (Case const &test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(test.expected, Tokens::Expand(test.text, "/bin/t", options, { "s 1" }, test.inputs, test.outputs));
    }
    // Unlike "[input]", a list placeholder with nothing to insert leaves no empty word behind.
    EXPECT_TRUE(Tokens::Expand("[options]", "", {}, {}, {}, {}).empty());
}

/*
 * The template's own words are setting text; the words the placeholders
 * put in are final: a path "a$b.c" or an option value "$(NAME)" is passed
 * exactly as it is.
 */
TEST(ToolTemplates, SubstitutedWordsStayLiteral)
{
    auto tool = tooltest::Tool("com.zendrel.test.template");
    pbxsetting::Environment settings;
    // Values given to Parse have their references expanded, while Create with a plain string keeps
    // "$(NAME)" as text. NAME and b are defined so that a second expansion would show:
    // "-DN=$(NAME)" would become "-DN=expanded".
    settings.insertFront(pbxsetting::Level({
        pbxsetting::Setting::Parse("TOOL_DIR", "/opt/tools"),
        pbxsetting::Setting::Parse("DERIVED_FILE_DIR", "/d"),
        pbxsetting::Setting::Parse("EXTRA", "--extra $(TOOL_DIR)"),
        pbxsetting::Setting::Create("DEFINE", std::string("N=$(NAME)")),
        pbxsetting::Setting::Create("NAME", std::string("expanded")),
        pbxsetting::Setting::Create("b", std::string("WRONG")),
    }), false);

    // The first path holds a dollar sign and the second a space, so the test covers both unwanted
    // expansion and unwanted splitting.
    auto environment = ToolEnvironment::Create(tool, settings, "/w", { Input("src/a$b.c", nullptr), Input("c d.c", nullptr) }, {});
    OptionsResult options = OptionsResult::Create(environment, "/w", nullptr);
    // The empty third argument leaves the choice of executable to the specification, and the last
    // list supplies the special arguments.
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(environment, options, "", { "sp$(NAME)" });

    EXPECT_EQ("/opt/tools/tool", expansions.executable());
    // The value of EXTRA has TOOL_DIR expanded but is not split at its space, so "--extra
    // /opt/tools" is one argument.
    std::vector<std::string> expected = {
        "-c", "-DN=$(NAME)", "src/a$b.c", "c d.c", "-o", "/d/a$b.out", "--extra /opt/tools", "[unknown]", "sp$(NAME)",
    };
    EXPECT_EQ(expected, expansions.arguments());
    EXPECT_EQ("Tool a$b.c /d/a$b.out src/a$b.c", expansions.logMessage());
    // Passing a working directory makes the relative inputs absolute, again without touching "$b"
    // or the space.
    EXPECT_EQ((std::vector<std::string>{ "/w/src/a$b.c", "/w/c d.c" }), environment.inputs("/w"));
    EXPECT_EQ((std::vector<std::string>{ "/d/a$b.out" }), environment.outputs("/w"));

    // A non-empty executable replaces the one from the specification.
    Tokens::ToolExpansions overridden = Tokens::ExpandTool(environment, options, "/usr/bin/driver", {});
    EXPECT_EQ("/usr/bin/driver", overridden.executable());
}

TEST(ToolTemplates, DefaultTemplate)
{
    auto tool = tooltest::Tool("com.zendrel.test.plain");
    auto environment = ToolEnvironment::Create(tool, pbxsetting::Environment(), "/w", {}, {});
    // The options are built directly from two arguments, so the result depends on the template's
    // order alone: options first, then special arguments.
    OptionsResult options({ "-a", "-b" }, {}, {});
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(environment, options, "", { "x", "y" });
    EXPECT_EQ("builtin-plain", expansions.executable());
    EXPECT_EQ((std::vector<std::string>{ "-a", "-b", "x", "y" }), expansions.arguments());
    EXPECT_EQ("", expansions.logMessage());
}

TEST(ToolTemplates, RunSettingsOfTheFirstInput)
{
    auto tool = tooltest::Tool("com.zendrel.test.plain");
    pbxsetting::Environment settings = tooltest::Settings({
        { "TARGET_BUILD_DIR", "/b" }, { "UNLOCALIZED_RESOURCES_FOLDER_PATH", "App.app/Resources" }, { "TARGET_TEMP_DIR", "/t" },
        { "DERIVED_FILES_DIR", "/derived" }, { "OBJECT_FILE_DIR_normal", "/obj" }, { "variant", "normal" }, { "arch", "x86_64" },
    });
    // The path lies in en.lproj but the input's own localization is "fr". The resource directories
    // below must follow the latter and end in fr.lproj.
    Input first("src/en.lproj/Main.strings", nullptr, nullptr, std::string("Main-1"), std::string("fr"), ext::nullopt, ext::nullopt, ext::nullopt);
    // The second input carries a different localization, "de", so any setting taken from the wrong
    // input would differ from the expected value.
    Input second("other.strings", nullptr, nullptr, ext::nullopt, std::string("de"), ext::nullopt, ext::nullopt, ext::nullopt);
    auto environment = ToolEnvironment::Create(tool, settings, "/w", { first, second }, { "/out/x.txt", "/out/y.txt" });
    pbxsetting::Environment const &run = environment.toolEnvironment();

    // The localization is appended to the two resource directories and not to DerivedFilesDir.
    // ObjectsDir combines the directory for the variant "normal" with the architecture, giving
    // "/obj/x86_64".
    std::vector<std::pair<std::string, std::string>> expected = {
        { "ProductResourcesDir", "/b/App.app/Resources/fr.lproj" },
        { "TempResourcesDir", "/t/fr.lproj" },
        { "DerivedFilesDir", "/derived" },
        { "ObjectsDir", "/obj/x86_64" },
        { "InputPath", "src/en.lproj/Main.strings" },
        { "InputFileName", "Main.strings" },
        { "InputFileBase", "Main" },
        { "InputFileSuffix", ".strings" },
        { "InputFileRelativePath", "src/en.lproj/Main.strings" },
        { "InputFileBaseUniquefier", "Main-1" },
        { "OutputPath", "/out/x.txt" },
        { "OutputDir", "/out" },
        { "OutputFileName", "x.txt" },
        { "OutputFileBase", "x" },
    };
    for (auto const &setting : expected) {
        EXPECT_EQ(setting.second, run.resolve(setting.first)) << setting.first;
    }
    // The run settings describe the first input and output, yet the lists keep all of them, in
    // order and as they were given.
    EXPECT_EQ((std::vector<std::string>{ "/out/x.txt", "/out/y.txt" }), environment.outputs());
    EXPECT_EQ((std::vector<std::string>{ "src/en.lproj/Main.strings", "other.strings" }), environment.inputs());
    /* The caller's settings are left as they were. */
    EXPECT_EQ("", settings.resolve("InputPath"));
}

/* A product that is not a bundle has no resources folder: what a tool
 * writes among its resources goes into the products folder itself. */
TEST(ToolTemplates, ResourcesOfAProductThatIsNotABundle)
{
    auto tool = tooltest::Tool("com.zendrel.test.plain");
    pbxsetting::Environment settings = tooltest::Settings({
        { "TARGET_BUILD_DIR", "/b" }, { "UNLOCALIZED_RESOURCES_FOLDER_PATH", "" }, { "TARGET_TEMP_DIR", "/t" },
    });
    Input plain("a.xcassets", nullptr);
    // An empty resources folder must add nothing to the path, not even a trailing slash.
    EXPECT_EQ("/b", ToolEnvironment::Create(tool, settings, "/w", { plain }, {}).toolEnvironment().resolve("ProductResourcesDir"));
    Input localized("en.lproj/Main.strings", nullptr, nullptr, ext::nullopt, std::string("fr"), ext::nullopt, ext::nullopt, ext::nullopt);
    EXPECT_EQ("/b/fr.lproj", ToolEnvironment::Create(tool, settings, "/w", { localized }, {}).toolEnvironment().resolve("ProductResourcesDir"));
}

TEST(ToolTemplates, OutputsOfTheSpecificationWin)
{
    pbxsetting::Environment settings = tooltest::Settings({ { "DERIVED_FILE_DIR", "/d" } });
    std::vector<Input> inputs = { Input("x/p.y", nullptr) };

    /* "Outputs": the first value is expanded before its own output level,
     * so it sees the explicit output; later ones see the first. */
    auto outputs = ToolEnvironment::Create(tooltest::Tool("com.zendrel.test.outputs"), settings, "/w", inputs, { "/given/g.txt" });
    // The given output is replaced, not added to: "/given/g.txt" is absent from the list.
    EXPECT_EQ((std::vector<std::string>{ "/d/p.h", "/d/p.m" }), outputs.outputs());
    EXPECT_EQ("/d/p.h", outputs.toolEnvironment().resolve("OutputPath"));

    /* The first value sees the first given output; later ones see the first value. */
    auto chained = ToolEnvironment::Create(tooltest::Tool("com.zendrel.test.outputs.chained"), settings, "/w", inputs, { "/given/g.txt", "/given/h.txt" });
    // OutputPath starts as "/given/g.txt", so the first value becomes "/given/g.txt.stamp". The
    // second builds on that result and adds ".second". The other given output, "/given/h.txt", has
    // no effect.
    EXPECT_EQ((std::vector<std::string>{ "/given/g.txt.stamp", "/given/g.txt.stamp.second" }), chained.outputs());
    // Without a given output the first value sees an empty path, which leaves only the suffixes.
    auto unchained = ToolEnvironment::Create(tooltest::Tool("com.zendrel.test.outputs.chained"), settings, "/w", inputs, {});
    EXPECT_EQ((std::vector<std::string>{ ".stamp", ".stamp.second" }), unchained.outputs());

    auto path = ToolEnvironment::Create(tooltest::Tool("com.zendrel.test.template"), settings, "/w", inputs, { "/given/g.txt" });
    EXPECT_EQ((std::vector<std::string>{ "/d/p.out" }), path.outputs());

    // Here the given output is kept. It stays relative until a working directory is passed to
    // outputs().
    auto given = ToolEnvironment::Create(tooltest::Tool("com.zendrel.test.plain"), settings, "/w", inputs, { "rel/g.txt" });
    EXPECT_EQ((std::vector<std::string>{ "rel/g.txt" }), given.outputs());
    EXPECT_EQ((std::vector<std::string>{ "/w/rel/g.txt" }), given.outputs("/w"));
}

TEST(ToolTemplates, CompilerDependencyInfoFollowsTheOutput)
{
    auto tool = tooltest::Tool("com.zendrel.test.compiler");
    auto environment = ToolEnvironment::Create(tool, pbxsetting::Environment(), "/w", { Input("a.c", nullptr) }, { "/o/a.o" });
    // The dependency file sits beside the output with its suffix changed, "/o/a.o" to "/o/a.d",
    // and the option default picks it up as the argument after "-MF".
    EXPECT_EQ("/o/a.d", environment.toolEnvironment().resolve("DependencyInfoFile"));
    OptionsResult options = OptionsResult::Create(environment, "/w", nullptr);
    EXPECT_EQ((std::vector<std::string>{ "-MF", "/o/a.d" }), options.arguments());

    /* A command-line setting wins over the tool's option default. */
    pbxsetting::Environment off = tooltest::Settings({ { "TEST_CC_DEPINFO", "NO" } });
    auto offEnvironment = ToolEnvironment::Create(tool, off, "/w", { Input("a.c", nullptr) }, { "/o/a.o" });
    // Switching the option off drops the flag and its path together.
    EXPECT_TRUE(OptionsResult::Create(offEnvironment, "/w", nullptr).arguments().empty());
}

TEST(ToolTemplates, RelativeInputPath)
{
    auto tool = tooltest::Tool("com.zendrel.test.plain");
    struct Case {
        std::string path;
        std::string workingDirectory;
        std::string expected;
    };
    // Both the path and the working directory are normalized before they are compared. From
    // "/w/x", reaching "/other/a.c" takes two steps up, hence "../../other/a.c", and "/w/./x/.."
    // counts as "/w".
    std::vector<Case> cases = {
        { "src/a.c", "/w", "src/a.c" },
        { "src/a.c", "/w/", "src/a.c" },
        { "./src//a.c", "/w", "src/a.c" },
        { "src/../b.c", "/w", "b.c" },
        { "../b.c", "/w/sub", "../b.c" },
        { "/w/src/a.c", "/w", "src/a.c" },
        { "/other/a.c", "/w/x", "../../other/a.c" },
        { "a.c", "/w/./x/..", "a.c" },
    };
    for (Case const &test : cases) {
        SCOPED_TRACE(test.path + " in " + test.workingDirectory);
        auto environment = ToolEnvironment::Create(tool, pbxsetting::Environment(), test.workingDirectory, { Input(test.path, nullptr) }, {});
        EXPECT_EQ(test.expected, environment.toolEnvironment().resolve("InputFileRelativePath"));
        // The same answer is computed through FSUtil by making the path absolute and then relative
        // again. The literal expectation above still catches a change that shifts both results
        // alike.
        std::string reference = libutil::FSUtil::GetRelativePath(libutil::FSUtil::ResolveRelativePath(test.path, test.workingDirectory), test.workingDirectory);
        EXPECT_EQ(reference, environment.toolEnvironment().resolve("InputFileRelativePath"));
    }
}
