/*
 * Checks the levels of settings that the command line and xcconfig files lay over a build, what
 * happens when such a file is bad, and which build action words are accepted. Create sets up an
 * in-memory filesystem and process context, parses the arguments, asks for the override levels and
 * captures stderr meanwhile. It returns plain strings and a flag, so a test can compare levels,
 * their order and the messages literally.
 */
#include <xcdriver/Action.h>
#include <xcdriver/Options.h>
#include <pbxsetting/Environment.h>
#include <libutil/MemoryFilesystem.h>
#include <process/MemoryContext.h>

#include <gtest/gtest.h>

#include <cstdio>

using xcdriver::Action;
using xcdriver::Options;

namespace {

Options Parse(std::vector<std::string> const &arguments)
{
    Options options;
    for (Options::Iterator position = arguments.cbegin(); position != arguments.cend(); ++position) {
        // A refused argument marks the test as failed, but the loop goes on and the options read
        // so far are still returned.
        EXPECT_TRUE(options.parseArgument(arguments, &position).first);
    }
    return options;
}

/* Each level as "NAME=raw" texts, in order. */
std::vector<std::vector<std::string>> Describe(std::vector<pbxsetting::Level> const &levels)
{
    std::vector<std::vector<std::string>> result;
    for (pbxsetting::Level const &level : levels) {
        std::vector<std::string> settings;
        for (pbxsetting::Setting const &setting : level.settings()) {
            // The raw text keeps references unexpanded, so "B = $(A)/b" is described as "B=$(A)/b"
            // whatever A is in any level.
            settings.push_back(setting.name() + "=" + setting.value().raw());
        }
        result.push_back(settings);
    }
    return result;
}

// When the levels are refused, the list stays empty and the flag is set, which tells a refusal
// from a list that merely has no entries.
struct Captured {
    std::vector<std::vector<std::string>> levels;
    std::string err;
    bool refused = false;
};

Captured Create(std::vector<std::string> const &arguments, std::unordered_map<std::string, std::string> const &environment = {})
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/work/base.xcconfig", "A = file\nB = $(A)/b\n");
    filesystem.addFile("/env/env.xcconfig", "A = env\n");
    filesystem.addFile("/work/broken.xcconfig", "A = 1\nB\n");
    // The NUL is appended as a single character, since a string made from a literal would end at
    // the first NUL inside it.
    filesystem.addFile("/work/binary.xcconfig", std::string("A = 1") + '\0' + "\n");
    process::MemoryContext processContext("/bin/zendrel", "/work", arguments, environment);

    // Only one capture of stderr can be active at a time, so it is started just before the call
    // and collected right after it, before Create can be called again.
    testing::internal::CaptureStderr();
    ext::optional<std::vector<pbxsetting::Level>> levels = Action::CreateOverrideLevels(&processContext, &filesystem, pbxsetting::Environment(), Parse(arguments), "/work");
    Captured captured;
    captured.err = testing::internal::GetCapturedStderr();
    captured.refused = !levels;
    if (levels) {
        captured.levels = Describe(*levels);
    }
    return captured;
}

}

TEST(OverrideLevels, OrderFromWeakestToStrongest)
{
    // A is set by the command line and by both files, so each source shows up in a level of its
    // own. The relative name "base.xcconfig" is found under /work. Within the first level SDKROOT
    // precedes ARCHS although -arch comes first in the arguments, so that order is not taken from
    // the command line.
    Captured all = Create({ "-arch", "x86_64", "-sdk", "macosx", "A=cli", "-xcconfig", "base.xcconfig" }, { { "XCODE_XCCONFIG_FILE", "/env/env.xcconfig" } });
    EXPECT_EQ("", all.err);
    EXPECT_EQ((std::vector<std::vector<std::string>>{
        { "SDKROOT=macosx", "ARCHS=x86_64" },
        { "A=cli" },
        { "A=file", "B=$(A)/b" },
        { "A=env" },
    }), all.levels);

    /* Without options the first two levels are still there, empty. */
    Captured none = Create({});
    EXPECT_EQ((std::vector<std::vector<std::string>>{ {}, {} }), none.levels);
}

/* A file that cannot be read fails the whole build: one error line. */
TEST(OverrideLevels, UnreadableFilesAreRefused)
{
    Captured option = Create({ "-xcconfig", "missing.xcconfig" });
    // The message names the full path, with the relative argument joined to the working directory.
    EXPECT_EQ("error: unable to read xcconfig file '/work/missing.xcconfig'\n", option.err);
    EXPECT_TRUE(option.refused);

    /* An empty variable names no file: it counts as unset. */
    Captured environment = Create({}, { { "XCODE_XCCONFIG_FILE", "" } });
    EXPECT_EQ("", environment.err);
    EXPECT_FALSE(environment.refused);
    EXPECT_EQ((std::vector<std::vector<std::string>>{ {}, {} }), environment.levels);
}

/* A line that does not parse is passed over; the rest of the file applies. */
TEST(OverrideLevels, BrokenLineWarns)
{
    Captured broken = Create({ "-xcconfig", "broken.xcconfig" });
    EXPECT_EQ("warning: /work/broken.xcconfig:2: expected a setting assignment (NAME = value), found 'B'; ignoring the line\n", broken.err);
    EXPECT_FALSE(broken.refused);
    ASSERT_EQ(3u, broken.levels.size());
    EXPECT_EQ((std::vector<std::string> { "A=1" }), broken.levels[2]);
}

TEST(OverrideLevels, FileThatIsNotTextIsRefused)
{
    // Unlike a line that does not parse, a NUL byte rejects the whole file, even though a complete
    // assignment, "A = 1", stands before it.
    Captured option = Create({ "-xcconfig", "binary.xcconfig" });
    EXPECT_EQ("error: /work/binary.xcconfig:1: not a text file: it holds a NUL byte\n", option.err);
    EXPECT_TRUE(option.refused);

    // A file named by the environment variable goes through the same check and gives the same
    // message as one named by the option.
    Captured environment = Create({}, { { "XCODE_XCCONFIG_FILE", "/work/binary.xcconfig" } });
    EXPECT_EQ("error: /work/binary.xcconfig:1: not a text file: it holds a NUL byte\n", environment.err);
    EXPECT_TRUE(environment.refused);
}

TEST(VerifyBuildActions, KnownWordsOnly)
{
    EXPECT_TRUE(Action::VerifyBuildActions({}));
    EXPECT_TRUE(Action::VerifyBuildActions({ "build", "clean", "install-src", "test-without-building" }));

    testing::internal::CaptureStderr();
    // Case matters, so "Build" is refused next to an accepted "build". Only the first unknown word
    // is reported: "bogus" does not appear in the message.
    EXPECT_FALSE(Action::VerifyBuildActions({ "build", "Build", "bogus" }));
    EXPECT_EQ("error: unknown build action 'Build'\n", testing::internal::GetCapturedStderr());
}
