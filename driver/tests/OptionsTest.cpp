/*
 * Checks how a command line becomes Options, which kind of action those options select, and the
 * shape of the usage text. Parse walks the arguments and gives back an empty string on success or
 * the first error message, so a case can be judged by comparing one string. Tables of cases use a
 * new Options for each entry, because parsed values gather in the object and would carry over. No
 * program is started and no build is run.
 */
#include <xcdriver/Action.h>
#include <xcdriver/Options.h>
#include <xcdriver/Usage.h>

#include <gtest/gtest.h>

using xcdriver::Action;
using xcdriver::Options;

namespace {

/* Parses every argument as the driver does; the first failure's message. */
std::string Parse(Options *options, std::vector<std::string> const &arguments)
{
    // The position is passed by address because an option with a value moves it onto that value,
    // and the loop's increment then steps past it. For "-target", "A" the call starts at "-target"
    // and leaves the position at "A"; without that move "A" would be parsed again as an argument
    // of its own.
    for (Options::Iterator position = arguments.cbegin(); position != arguments.cend(); ++position) {
        std::pair<bool, std::string> result = options->parseArgument(arguments, &position);
        if (!result.first) {
            return result.second;
        }
    }
    return std::string();
}

}

TEST(Options, ReadsEveryKindOfArgument)
{
    Options options;
    EXPECT_EQ("", Parse(&options, {
        "-project", "App.xcodeproj", "-target", "A", "-target", "B", "-configuration", "Release",
        "-sdk", "macosx", "-arch", "x86_64", "-n", "-find-executable", "clang", "-jobs", "4",
        "-enableCodeCoverage", "YES", "-only-testing:Tests/Case", "-skip-testing:Other:x",
        "CC=clang", "OTHER_CFLAGS[arch=x86_64]=-O2 $(inherited)", "EMPTY=", "build", "clean",
    }));

    // The fallback given to value_or differs from the expected value, so an option that was never
    // set fails its check instead of being read while empty.
    EXPECT_EQ("App.xcodeproj", options.project.value_or(""));
    // The extra parentheses are needed: the preprocessor does not group by braces, so the commas
    // in the list would otherwise split the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{ "A", "B" }), options.targets);
    EXPECT_EQ("Release", options.configuration.value_or(""));
    EXPECT_EQ("macosx", options.sdk.value_or(""));
    EXPECT_EQ("x86_64", options.arch.value_or(""));
    EXPECT_TRUE(xcdriver::IsSet(options.dryRun));
    EXPECT_EQ("clang", options.findExecutable.value_or(""));
    EXPECT_EQ(4, options.jobs.value_or(0));
    EXPECT_EQ(true, options.enableCodeCoverage.value_or(false));
    EXPECT_EQ((std::vector<std::string>{ "Tests/Case" }), options.onlyTesting);
    // Only the first colon separates option and value, so the second one stays in "Other:x".
    EXPECT_EQ((std::vector<std::string>{ "Other:x" }), options.skipTesting);
    // The count is asserted because the next lines index the list. It also shows that "EMPTY=" is
    // a setting despite having no value, and that the equals sign inside "[arch=x86_64]" does not
    // end the name.
    ASSERT_EQ(3u, options.settings.size());
    EXPECT_EQ("CC", options.settings[0].name());
    EXPECT_EQ("OTHER_CFLAGS", options.settings[1].name());
    EXPECT_EQ("EMPTY", options.settings[2].name());
    EXPECT_EQ((std::vector<std::string>{ "build", "clean" }), options.actions);
}

TEST(Options, SpellingsOfOneOption)
{
    for (char const *spelling : { "-dryrun", "-dry-run", "-n" }) {
        // A new object for each spelling keeps a flag set by an earlier one from satisfying a
        // later check.
        Options dryRun;
        EXPECT_EQ("", Parse(&dryRun, { spelling })) << spelling;
        EXPECT_TRUE(xcdriver::IsSet(dryRun.dryRun)) << spelling;
    }
    Options find, findExecutable;
    EXPECT_EQ("", Parse(&find, { "-find", "ld" }));
    EXPECT_EQ("", Parse(&findExecutable, { "-find-executable", "ld" }));
    EXPECT_EQ(find.findExecutable, findExecutable.findExecutable);
}

TEST(Options, RefusesBadArguments)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Options must match in full: "-projects" is not taken for "-project", and "-only-testing"
    // needs its colon. In the last entry "build" is accepted, "-bogus" is reported, and
    // "-also-bogus" is not reached.
    Case const cases[] = {
        { { "-foo" }, "unknown argument -foo" },
        { { "" }, "unknown argument " },
        { { "-only-testing" }, "unknown argument -only-testing" },
        { { "-projects", "x" }, "unknown argument -projects" },
        { { "build", "-bogus", "-also-bogus" }, "unknown argument -bogus" },
    };
    for (Case const &entry : cases) {
        SCOPED_TRACE(entry.error);
        Options options;
        EXPECT_EQ(entry.error, Parse(&options, entry.arguments));
    }

    /* A missing value fails with the option routines' own message. */
    Options options;
    EXPECT_NE("", Parse(&options, { "-sdk" }));
    Options jobs;
    // Here the value is present but is not a number.
    EXPECT_NE("", Parse(&jobs, { "-jobs", "many" }));
}

TEST(Action, DetermineTakesTheFirstThatApplies)
{
    struct Case {
        std::vector<std::string> arguments;
        Action::Type type;
    };
    // Most rows pair two kinds to fix which one wins. The rank does not follow the order of the
    // arguments: "-help", "-usage" gives Usage, and "-showBuildSettings", "-list" gives List.
    // Build is what remains when no other kind is asked for, even with no arguments at all.
    Case const cases[] = {
        { {}, Action::Build },
        { { "A=B", "build" }, Action::Build },
        { { "-version", "-list" }, Action::Version },
        { { "-help", "-usage" }, Action::Usage },
        { { "-help", "-license" }, Action::Help },
        { { "-license", "-showsdks" }, Action::License },
        { { "-checkFirstLaunchStatus" }, Action::CheckFirstLaunch },
        { { "-showsdks", "-find", "cc" }, Action::ShowSDKs },
        { { "-find-library", "z", "-list" }, Action::Find },
        { { "-exportArchive", "-importLocalizations" }, Action::ExportArchive },
        { { "-importLocalizations", "-list" }, Action::Localizations },
        { { "-showBuildSettings", "-list" }, Action::List },
        { { "-showBuildSettings" }, Action::ShowBuildSettings },
    };
    for (Case const &entry : cases) {
        SCOPED_TRACE(::testing::PrintToString(entry.arguments));
        Options options;
        ASSERT_EQ("", Parse(&options, entry.arguments));
        EXPECT_EQ(entry.type, Action::Determine(options));
    }
}

TEST(Usage, TenLinesUnderTheGivenName)
{
    std::string text = xcdriver::Usage::Text("zendrel");
    EXPECT_EQ(0u, text.find("Usage: zendrel [-project <projectname>] [[-target <targetname>]...|-alltargets]"));
    EXPECT_NE(std::string::npos, text.find("\n       zendrel -showsdks\n"));
    EXPECT_EQ(10, std::count(text.begin(), text.end(), '\n'));
    // The last run of seven spaces is the indent of the final line, so the substring is exactly
    // that line.
    EXPECT_EQ("       zendrel -help\n", text.substr(text.rfind("       ")));
}
