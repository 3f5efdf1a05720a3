/*
 * Checks the helpers that turn command-line arguments into typed values. The Current and
 * AppendCurrent calls take the argument at hand, while Next and AppendNext take the one after the
 * option and move the iterator onto it. Results come back as a success flag paired with an error
 * message, which is empty on the successes compared in full. The value itself lands in an
 * optional, whose being already set is what marks a duplicate, or in a vector, which accepts
 * repeats.
 */
#include <libutil/Options.h>

#include <gtest/gtest.h>

using libutil::Options;

namespace {

/// Runs `Next` on `args` as a parser would, starting at the first argument.
template<typename T>
std::pair<bool, std::string> NextFrom(std::vector<std::string> const &args, ext::optional<T> *result, Options::Iterator *it, bool allowDuplicate = false)
{
    *it = args.begin();
    // The iterator is reset to the first argument on each call, so a test can parse the same list
    // repeatedly and then inspect where the iterator stopped.
    return Options::Next<T>(result, args, it, allowDuplicate);
}

}

TEST(Options, CurrentBoolSetsFlag)
{
    ext::optional<bool> flag;
    EXPECT_EQ(std::make_pair(true, std::string()), Options::Current<bool>(&flag, "-v"));
    EXPECT_EQ(ext::optional<bool>(true), flag);
    EXPECT_EQ(std::make_pair(false, std::string("duplicate argument -v")), Options::Current<bool>(&flag, "-v"));
    // With duplicates allowed, the same already-set flag is accepted again.
    EXPECT_EQ(std::make_pair(true, std::string()), Options::Current<bool>(&flag, "-v", true));
}

TEST(Options, CurrentString)
{
    ext::optional<std::string> input;
    // Current takes the argument as the value itself, so a leading dash does not make it an option
    // or an error.
    EXPECT_TRUE(Options::Current<std::string>(&input, "-file-starting-with-dash").first);
    EXPECT_EQ(ext::optional<std::string>("-file-starting-with-dash"), input);
    EXPECT_EQ(std::make_pair(false, std::string("duplicate argument other")), Options::Current<std::string>(&input, "other"));
    // The rejected duplicate must leave the first value in place.
    EXPECT_EQ(ext::optional<std::string>("-file-starting-with-dash"), input);
}

TEST(Options, NextString)
{
    std::vector<std::string> args = {"-o", "out.d", "rest"};
    Options::Iterator it;
    ext::optional<std::string> output;
    EXPECT_EQ(std::make_pair(true, std::string()), NextFrom(args, &output, &it));
    EXPECT_EQ(ext::optional<std::string>("out.d"), output);
    // The iterator ends on the consumed value, not past it, so a parsing loop still has to advance
    // by one to reach "rest".
    EXPECT_EQ(args.begin() + 1, it);

    // output still holds "out.d" from the first call, which makes this second parse a duplicate.
    // The message names the option, not its value.
    EXPECT_EQ(std::make_pair(false, std::string("duplicate argument -o")), NextFrom(args, &output, &it));

    ext::optional<std::string> replaced = std::string("old");
    EXPECT_TRUE(NextFrom(args, &replaced, &it, true).first);
    EXPECT_EQ(ext::optional<std::string>("out.d"), replaced);
}

TEST(Options, NextMissingArgument)
{
    std::vector<std::string> args = {"-o"};
    Options::Iterator it;
    ext::optional<std::string> output;
    EXPECT_EQ(std::make_pair(false, std::string("missing argument for -o")), NextFrom(args, &output, &it));
    EXPECT_FALSE(output);
    // On a missing argument the iterator stays on the option instead of moving to the end.
    EXPECT_EQ(args.begin(), it);
}

TEST(Options, NextInt)
{
    struct Case {
        std::string value;
        bool ok;
        int expected;
    };
    // The whole string must be a decimal integer: trailing letters, a hex prefix, a leading space
    // and an empty value are all refused. 2147483647 is the largest 32-bit int, so 2147483648 must
    // fail rather than wrap.
    std::vector<Case> cases = {
        {"8", true, 8},
        {"-3", true, -3},
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"", false, 0},
        {"4x", false, 0},
        {"0x10", false, 0},
        {" 4", false, 0},
        {"four", false, 0},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE("value \"" + c.value + "\"");
        std::vector<std::string> args = {"-jobs", c.value};
        Options::Iterator it;
        ext::optional<int> jobs;
        auto result = NextFrom(args, &jobs, &it);
        EXPECT_EQ(c.ok, result.first);
        if (c.ok) {
            EXPECT_EQ(ext::optional<int>(c.expected), jobs);
        } else {
            EXPECT_EQ("invalid integer argument for -jobs", result.second);
            // A failed parse leaves the optional empty, so a caller cannot mistake a bad value for
            // 0.
            EXPECT_FALSE(jobs);
        }
    }
}

TEST(Options, NextBool)
{
    struct Case {
        std::string value;
        // An empty optional marks a value that must be refused; it then doubles as the check that
        // the result stayed unset.
        ext::optional<bool> expected;
    };
    std::vector<Case> cases = {
        {"YES", true}, {"true", true}, {"1", true},
        {"NO", false}, {"false", false}, {"0", false},
        {"maybe", ext::nullopt},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.value);
        std::vector<std::string> args = {"--enable-on-demand-resources", c.value};
        Options::Iterator it;
        ext::optional<bool> result;
        auto outcome = NextFrom(args, &result, &it, true);
        EXPECT_EQ(c.expected, result);
        EXPECT_EQ(c.expected.has_value(), outcome.first);
        if (!c.expected) {
            EXPECT_EQ("invalid boolean argument for --enable-on-demand-resources", outcome.second);
        }
    }
}

TEST(Options, Append)
{
    std::vector<std::string> args = {"--target-device", "iphone", "--target-device"};
    std::vector<std::string> devices;
    // NextFrom is not used here because the iterator has to carry over from one call to the next.
    Options::Iterator it = args.begin();
    EXPECT_TRUE(Options::AppendNext<std::string>(&devices, args, &it).first);
    EXPECT_EQ(args.begin() + 1, it);
    // Steps from "iphone" to the second --target-device, which is the last argument and so has no
    // value to take.
    ++it;
    EXPECT_EQ(std::make_pair(false, std::string("missing argument for --target-device")), Options::AppendNext<std::string>(&devices, args, &it));
    EXPECT_TRUE(Options::AppendCurrent<std::string>(&devices, "input.xcassets").first);
    EXPECT_TRUE(Options::AppendCurrent<std::string>(&devices, "input.xcassets").first);
    // The failed append added nothing, and the repeated input.xcassets is kept twice in order of
    // arrival.
    EXPECT_EQ((std::vector<std::string>{"iphone", "input.xcassets", "input.xcassets"}), devices);
}
