/*
 * Checks the command line parser alone, without starting a process. Tables of argument lists go
 * through parseArguments, then the getters or the returned error text are compared with the row.
 * The rows settle where toolfetch's own options end and the tool's arguments begin.
 */
#include <gtest/gtest.h>

#include "Options.h"

using toolfetch::Options;

TEST(ToolfetchOptions, ReadsOptionsThenTheToolAndItsArguments)
{
    struct Case {
        std::vector<std::string> arguments;
        ext::optional<std::string> tool;
        std::vector<std::string> args;
        bool find;
        bool verbose;
    };
    // In the second row "-r" follows "--find" and find is still expected: asking for the run mode
    // does not take the other back.
    Case const cases[] = {
        { { "-f", "clang" }, std::string("clang"), {}, true, false },
        { { "--find", "-r", "clang", "-c", "x.c" }, std::string("clang"), { "-c", "x.c" }, true, false },
        /* Options after the tool belong to the tool. */
        { { "clang", "-v" }, std::string("clang"), { "-v" }, false, false },
        { { "-verbose", "clang", "-f" }, std::string("clang"), { "-f" }, false, true },
        /* After "--" the next word is the tool even when it looks like an option. */
        { { "--", "-odd", "--" }, std::string("-odd"), { "--" }, false, false },
        { { "-v" }, ext::nullopt, {}, false, true },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        // A new object for each row, so that nothing set by an earlier command line can carry
        // over.
        Options options;
        std::pair<bool, std::string> result = options.parseArguments(c.arguments);
        ASSERT_TRUE(result.first) << result.second;
        EXPECT_EQ(c.tool, options.tool());
        EXPECT_EQ(c.args, options.args());
        // The getter gives an optional, so a false in the table covers both an option never given
        // and one that is off.
        EXPECT_EQ(c.find, options.find().value_or(false));
        EXPECT_EQ(c.verbose, options.verbose().value_or(false));
    }
}

TEST(ToolfetchOptions, OptionValuesAndFailures)
{
    Options options;
    ASSERT_TRUE(options.parseArguments({ "-sdk", "macosx14.2", "--toolchain", "default", "cc" }).first);
    EXPECT_EQ(std::string("macosx14.2"), options.sdk());
    EXPECT_EQ(std::string("default"), options.toolchain());

    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // An empty word counts as an unknown option, hence the message ending in a space. Names are
    // case-sensitive, and "-sdk" as the last word has no value to take.
    Case const cases[] = {
        { { "-x", "clang" }, "unknown argument -x" },
        { { "" }, "unknown argument " },
        { { "--Find", "clang" }, "unknown argument --Find" },
        { { "-sdk" }, "missing argument for -sdk" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        Options failing;
        std::pair<bool, std::string> result = failing.parseArguments(c.arguments);
        EXPECT_FALSE(result.first);
        EXPECT_EQ(c.error, result.second);
    }
}
