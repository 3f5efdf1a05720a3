/*
 * Compares the text of both formatters, character by character in most cases, with what the log
 * should hold for each kind of event. The fixture opens a sample project from disk, and its
 * helpers look up targets and make build contexts, so real project objects are formatted. Most
 * events are tried with colour off and on, which shows both where styling belongs and where it
 * must be absent. A change to any wording, space or blank line in the log has to be matched here.
 */
#include <xcformatter/DefaultFormatter.h>
#include <xcformatter/NullFormatter.h>
#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxbuild/WorkspaceContext.h>
#include <pbxproj/PBX/Project.h>
#include <pbxproj/PBX/Target.h>
#include <pbxsetting/Environment.h>
#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

using xcformatter::DefaultFormatter;
using xcformatter::NullFormatter;
using pbxbuild::Tool::Invocation;

namespace {

/* The sample project of our fixtures: Greeter (native), Docs (legacy), All (aggregate). */
class FormatterTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so the project is opened afresh and
    // tests share nothing through it.
    pbxproj::PBX::Project::shared_ptr project;

protected:
    void SetUp() override
    {
        libutil::DefaultFilesystem filesystem;
        project = pbxproj::PBX::Project::Open(&filesystem, testsupport::FixturesDir() + "/projects/Sample/Sample.xcodeproj");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to use a
        // null project.
        ASSERT_NE(nullptr, project);
    }

    pbxproj::PBX::Target::shared_ptr target(std::string const &name) const
    {
        for (pbxproj::PBX::Target::shared_ptr const &target : project->targets()) {
            if (target->name() == name) {
                return target;
            }
        }
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one, so the failure is recorded this way.
        ADD_FAILURE() << "no target " << name;
        return nullptr;
    }

    // `defaultConfiguration` is given apart from the configuration's name, because beginTarget
    // words the two cases differently even for the same name. Leaving out `levels` gives a context
    // without command-line settings.
    pbxbuild::Build::Context context(std::string const &action, std::string const &configuration, bool defaultConfiguration, std::vector<pbxsetting::Level> const &levels = {}) const
    {
        libutil::DefaultFilesystem filesystem;
        pbxbuild::WorkspaceContext workspaceContext = pbxbuild::WorkspaceContext::Project(&filesystem, "user", pbxsetting::Environment(), project);
        return pbxbuild::Build::Context(workspaceContext, nullptr, nullptr, action, configuration, defaultConfiguration, levels);
    }
};

Invocation CompileInvocation()
{
    Invocation invocation;
    invocation.logMessage = "CompileC /obj/main.o main.c normal x86_64 c";
    invocation.arguments = { "-c", "main.c", "-o", "/obj/main.o" };
    // PATH is listed before LANG, but the log must show LANG first. showEnvironmentInLog is not
    // set here, so the tests that expect the exports rely on its default.
    invocation.environment = { { "PATH", "/usr/bin" }, { "LANG", "C" } };
    invocation.workingDirectory = "/src";
    return invocation;
}

}

TEST_F(FormatterTest, BuildEvents)
{
    // B is in both levels and A in the first only. The result must be A=1 and B=second: the later
    // level wins for B without hiding the rest of the earlier one.
    pbxsetting::Level first({ pbxsetting::Setting::Create("A", "1"), pbxsetting::Setting::Create("B", "first") });
    pbxsetting::Level second({ pbxsetting::Setting::Create("B", "second") });
    pbxbuild::Build::Context withSettings = context("build", "Debug", true, { first, second });
    // No levels, for the empty result of begin, and an action with a hyphen, which upper-casing
    // must leave alone.
    pbxbuild::Build::Context plain = context("install-src", "Release", false);
    Invocation failing = CompileInvocation();

    struct Case {
        char const *name;
        std::string text;
        std::string plain;
        std::string colored;
    };
    DefaultFormatter off(false), on(true);
    std::vector<Invocation> none;
    std::vector<Invocation> two = { failing, failing };
    Case const cases[] = {
        { "begin with settings", "", off.begin(withSettings), on.begin(withSettings) },
        { "begin without settings", "", off.begin(plain), on.begin(plain) },
        { "success", "", off.success(withSettings), on.success(withSettings) },
        { "failure of none", "", off.failure(plain, none), on.failure(plain, none) },
        { "failure of two", "", off.failure(withSettings, two), on.failure(withSettings, two) },
    };
    // Row i belongs to cases[i], plain text first and coloured text second. A new case needs a row
    // at the same place, as the loop below counts the cases and not the rows. The first two rows
    // have equal columns because begin adds no styling.
    std::string const expected[][2] = {
        { "Build settings from the command line:\n    A=1\n    B=second\n\n",
          "Build settings from the command line:\n    A=1\n    B=second\n\n" },
        { "", "" },
        { "** BUILD SUCCEEDED **\n", "\x1b[1m\x1b[32m** BUILD SUCCEEDED **\x1b[22m\x1b[0m\n" },
        { "** INSTALL-SRC FAILED **\n\nThe following build commands failed:\n(0 failures)\n",
          "\x1b[1m\x1b[31m** INSTALL-SRC FAILED **\x1b[22m\x1b[0m\n\nThe following build commands failed:\n(0 failures)\n" },
        { "** BUILD FAILED **\n\nThe following build commands failed:\n"
          "    CompileC /obj/main.o main.c normal x86_64 c\n    CompileC /obj/main.o main.c normal x86_64 c\n(2 failures)\n",
          "\x1b[1m\x1b[31m** BUILD FAILED **\x1b[22m\x1b[0m\n\nThe following build commands failed:\n"
          "    \x1b[1mCompileC\x1b[22m /obj/main.o main.c normal x86_64 c\n    \x1b[1mCompileC\x1b[22m /obj/main.o main.c normal x86_64 c\n(2 failures)\n" },
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        // Names the case in any failure message, since the comparisons themselves only show an
        // index expression.
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(expected[i][0], cases[i].plain);
        EXPECT_EQ(expected[i][1], cases[i].colored);
    }

    std::vector<Invocation> one = { failing };
    // The table covers the plural for 0 and 2; this covers the singular, looking only at the
    // closing line.
    EXPECT_NE(std::string::npos, off.failure(plain, one).find("(1 failure)\n"));
}

TEST_F(FormatterTest, TargetEvents)
{
    pbxbuild::Build::Context defaulted = context("build", "Debug", true);
    pbxbuild::Build::Context named = context("clean", "Release", false);
    DefaultFormatter off(false), on(true);

    EXPECT_EQ("=== BUILD TARGET Greeter OF PROJECT Sample WITH THE DEFAULT CONFIGURATION (Debug) ===\n\n", off.beginTarget(defaulted, target("Greeter")));
    // Docs is legacy and All is aggregate, yet only Docs gets a wording of its own.
    EXPECT_EQ("=== CLEAN LEGACY TARGET Docs OF PROJECT Sample WITH CONFIGURATION Release ===\n\n", off.beginTarget(named, target("Docs")));
    EXPECT_EQ("=== CLEAN TARGET All OF PROJECT Sample WITH CONFIGURATION Release ===\n\n", off.beginTarget(named, target("All")));
    EXPECT_EQ("\x1b[1m\x1b[36m=== BUILD TARGET Greeter OF PROJECT Sample WITH THE DEFAULT CONFIGURATION (Debug) ===\x1b[22m\x1b[0m\n\n", on.beginTarget(defaulted, target("Greeter")));
    // The end of a target adds nothing, not even a newline.
    EXPECT_EQ("", off.finishTarget(defaulted, target("Greeter")));

    /* Step texts appear for native targets only; the auxiliary lines for all. */
    struct Case {
        char const *target;
        bool native;
    };
    Case const cases[] = { { "Greeter", true }, { "Docs", false }, { "All", false } };
    for (Case const &entry : cases) {
        SCOPED_TRACE(entry.target);
        auto t = target(entry.target);
        // One expected text serves both formatters, because the step texts carry no escape
        // sequences even with colour on.
        for (DefaultFormatter *formatter : { &off, &on }) {
            EXPECT_EQ(entry.native ? "Check dependencies\n" : "", formatter->beginCheckDependencies(t));
            EXPECT_EQ(entry.native ? "\n" : "", formatter->finishCheckDependencies(t));
            EXPECT_EQ(entry.native ? "Write auxiliary files\n" : "", formatter->beginWriteAuxiliaryFiles(t));
            EXPECT_EQ(entry.native ? "\n" : "", formatter->finishWriteAuxiliaryFiles(t));
            EXPECT_EQ(entry.native ? "Create product structure\n" : "", formatter->beginCreateProductStructure(t));
            EXPECT_EQ(entry.native ? "\n" : "", formatter->finishCreateProductStructure(t));
            // These three take no target, so the expected text does not depend on `native`. The
            // space in the path shows that it is not quoted.
            EXPECT_EQ("/bin/mkdir -p /a b\n", formatter->createAuxiliaryDirectory("/a b"));
            EXPECT_EQ("write-file /a/x.hmap\n", formatter->writeAuxiliaryFile("/a/x.hmap"));
            EXPECT_EQ("chmod 0755 /a/x.sh\n", formatter->setAuxiliaryExecutable("/a/x.sh"));
        }
    }
}

TEST_F(FormatterTest, InvocationEvents)
{
    DefaultFormatter off(false), on(true);
    Invocation invocation = CompileInvocation();

    // The full form: message, directory, sorted exports, then the command with the executable that
    // was passed in, which is not part of the arguments.
    EXPECT_EQ(
        "CompileC /obj/main.o main.c normal x86_64 c\n"
        "    cd /src\n"
        "    export LANG=C\n"
        "    export PATH=/usr/bin\n"
        "    /usr/bin/clang -c main.c -o /obj/main.o\n",
        off.beginInvocation(invocation, "/usr/bin/clang", false));
    EXPECT_EQ("\n", off.finishInvocation(invocation, "/usr/bin/clang", false));

    // The bare form drops everything but the command, and its finish text is empty where the full
    // form gives a blank line.
    EXPECT_EQ("/usr/bin/clang -c main.c -o /obj/main.o\n", off.beginInvocation(invocation, "/usr/bin/clang", true));
    EXPECT_EQ("", off.finishInvocation(invocation, "/usr/bin/clang", true));

    // Two changes at once: the export lines must vanish, and a message without a space must be
    // bold to its end.
    invocation.showEnvironmentInLog = false;
    invocation.logMessage = "Touch";
    EXPECT_EQ(
        "\x1b[1mTouch\x1b[22m\n"
        "    cd /src\n"
        "    builtin-copy -c main.c -o /obj/main.o\n",
        on.beginInvocation(invocation, "builtin-copy", false));

    invocation.logMessage = "";
    // Position 0 means the text opens with the two sequences and a newline, nothing between them,
    // as an empty message has no word to make bold.
    EXPECT_EQ(0u, on.beginInvocation(invocation, "x", false).find("\x1b[1m\x1b[22m\n"));
    // A search for the escape character alone catches a sequence of any kind.
    EXPECT_EQ(std::string::npos, off.beginInvocation(invocation, "x", false).find('\x1b'));
}

TEST_F(FormatterTest, NullFormatterShowsNothing)
{
    NullFormatter formatter;
    // The setting, the native target and the failing invocation would all give text in
    // DefaultFormatter, so the empty results are not due to empty input.
    pbxbuild::Build::Context buildContext = context("build", "Debug", true, { pbxsetting::Level({ pbxsetting::Setting::Create("A", "1") }) });
    Invocation invocation = CompileInvocation();
    auto t = target("Greeter");
    // Covers each event method once; a new event has to be added to this list to be checked.
    std::vector<std::string> texts = {
        formatter.begin(buildContext), formatter.success(buildContext), formatter.failure(buildContext, { invocation }),
        formatter.beginTarget(buildContext, t), formatter.finishTarget(buildContext, t),
        formatter.beginCheckDependencies(t), formatter.finishCheckDependencies(t),
        formatter.beginWriteAuxiliaryFiles(t), formatter.createAuxiliaryDirectory("/a"), formatter.writeAuxiliaryFile("/a"),
        formatter.setAuxiliaryExecutable("/a"), formatter.finishWriteAuxiliaryFiles(t),
        formatter.beginCreateProductStructure(t), formatter.finishCreateProductStructure(t),
        formatter.beginInvocation(invocation, "cc", false), formatter.finishInvocation(invocation, "cc", false),
    };
    for (std::string const &text : texts) {
        EXPECT_EQ("", text);
    }
    // The factories are checked for a non-null result only.
    EXPECT_NE(nullptr, NullFormatter::Create());
    EXPECT_NE(nullptr, DefaultFormatter::Create(true));
}
