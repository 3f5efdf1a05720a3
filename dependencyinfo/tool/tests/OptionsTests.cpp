/*
 * Checks how command line words become settings and an ordered list of inputs, and which message
 * comes back when they do not. Parsing returns a pair, success and error text, and fills the
 * options object, where a setting that was not given stays unset. Each parse gets a new object, so
 * no setting carries over from one to the next.
 */
#include <gtest/gtest.h>
#include "Options.h"

using dependency::DependencyInfoFormat;
using prereqconv::Options;

TEST(Options, ReadsOptionsAndInputsInOrder)
{
    Options options;
    // An input is split at its first colon only, so "binary:/a:b" is the format "binary" and the
    // path "/a:b". The "maybe-" prefix keeps the format Directory and sets the flag that is the
    // last field of the expected input.
    std::vector<std::string> args = { "--name", "out.o", "makefile:/a.d", "-o", "/x.d", "binary:/a:b", "directory:rel/dir", "maybe-directory:/m:n" };
    std::pair<bool, std::string> result = options.parseArguments(args);
    ASSERT_TRUE(result.first) << result.second;

    EXPECT_EQ("out.o", options.name().value_or(""));
    EXPECT_EQ("/x.d", options.output().value_or(""));
    // Tests that the option is unset, not that it holds false; the next test reads the value
    // itself.
    EXPECT_FALSE(options.help());
    EXPECT_FALSE(options.version());

    std::vector<Options::Input> expected = {
        { DependencyInfoFormat::Makefile, "/a.d", false },
        { DependencyInfoFormat::Binary, "/a:b", false },
        { DependencyInfoFormat::Directory, "rel/dir", false },
        { DependencyInfoFormat::Directory, "/m:n", true },
    };
    EXPECT_EQ(expected, options.inputs());
}

TEST(Options, LongAndShortFormsSetTheSameFields)
{
    Options shortForms;
    ASSERT_TRUE(shortForms.parseArguments({ "-h", "-L", "links", "-v", "-o", "o", "-n", "n", "-m", "late.list" }).first);
    Options longForms;
    ASSERT_TRUE(longForms.parseArguments({ "--help", "--link-folder", "links", "--version", "--output", "o", "--name", "n", "--made-later", "late.list" }).first);

    for (Options const *options : { &shortForms, &longForms }) {
        EXPECT_EQ("links", options->linkFolder().value_or(""));
        EXPECT_EQ("late.list", options->madeLater().value_or(""));
        EXPECT_TRUE(options->help().value_or(false));
        EXPECT_TRUE(options->version().value_or(false));
        EXPECT_EQ("o", options->output().value_or(""));
        EXPECT_EQ("n", options->name().value_or(""));
    }
}

TEST(Options, ArgumentErrors)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Format names match by exact case. An empty format or an empty path makes the whole word an
    // unknown input, while words that begin with a dash, and the empty word, are unknown
    // arguments. A repeated option is caught across its two spellings, and the message names the
    // second one used.
    Case const cases[] = {
        { { "xml:/a" }, "unknown format xml" },
        { { "Binary:/a" }, "unknown format Binary" },
        { { "maybe-Directory:/a" }, "unknown format maybe-Directory" },
        { { "binary:" }, "unknown input binary: (use format:/path/to/input)" },
        { { ":/a" }, "unknown input :/a (use format:/path/to/input)" },
        { { "/a/b" }, "unknown input /a/b (use format:/path/to/input)" },
        { { "-q" }, "unknown argument -q" },
        { { "--output=x" }, "unknown argument --output=x" },
        { { "" }, "unknown argument " },
        /* Later arguments are not looked at after the first failure. */
        { { "-q", "xml:/a" }, "unknown argument -q" },
        { { "-L", "a", "--link-folder", "b" }, "duplicate argument --link-folder" },
        { { "-x", "/a" }, "unknown argument -x" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Options options;
        std::pair<bool, std::string> result = options.parseArguments(c.args);
        EXPECT_FALSE(result.first);
        EXPECT_EQ(c.message, result.second);
    }
}

// The option stands last, with nothing after it to take as its value. The input before it is
// valid, so the failure can only come from the option. Only the presence of a message is checked,
// not its wording.
TEST(Options, OptionWithoutValueFails)
{
    for (char const *option : { "-o", "--output", "-n", "--name", "-L", "--link-folder", "-m", "--made-later" }) {
        SCOPED_TRACE(option);
        Options options;
        std::pair<bool, std::string> result = options.parseArguments({ "makefile:/a", option });
        EXPECT_FALSE(result.first);
        EXPECT_FALSE(result.second.empty());
    }
}
