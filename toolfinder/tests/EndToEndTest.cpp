/*
 * Runs the built toolfetch as a process against the developer directory of
 * our own, with HOME in a temporary folder and PATH chosen per test.
 */

#include <gtest/gtest.h>

#include <ext/optional.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ProgramResult;

namespace {

/* Sets environment variables for the programs a test starts and puts the old
 * values back afterwards. An empty optional removes the variable. */
class ScopedEnvironment {
private:
    // The value each name had before its first set(); an empty optional records that the variable
    // did not exist, so restoring removes it.
    std::map<std::string, ext::optional<std::string>> _saved;

public:
    ScopedEnvironment() {}
    ~ScopedEnvironment()
    {
        for (auto const &entry : _saved) {
            apply(entry.first, entry.second);
        }
    }
    ScopedEnvironment(ScopedEnvironment const &) = delete;
    ScopedEnvironment &operator=(ScopedEnvironment const &) = delete;

    void set(std::string const &name, ext::optional<std::string> const &value)
    {
        // Only the first set() of a name saves anything. SetUp sets DEVELOPER_DIR and some tests
        // set it again; saving twice would make the destructor restore the fixture's value instead
        // of the caller's.
        if (_saved.find(name) == _saved.end()) {
            char const *old = getenv(name.c_str());
            // The text is copied into a string before apply() runs, because a later setenv may
            // invalidate the pointer that getenv gave.
            _saved[name] = (old != nullptr ? ext::optional<std::string>(old) : ext::nullopt);
        }
        apply(name, value);
    }

private:
    static void apply(std::string const &name, ext::optional<std::string> const &value)
    {
        if (value) {
            // The last argument asks for overwriting; with 0 an existing value would stay.
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
};

std::string
Toolfetch()
{
    return testsupport::BinDir() + "/toolfetch";
}

std::string
DeveloperDir()
{
    // The tests compare output as plain text with paths built from this one, so links are resolved
    // first. canonical throws when the folder does not exist.
    return fs::canonical(testsupport::FixturesDir() + "/developer").string();
}

std::string
SDKPath(std::string const &developer, std::string const &name)
{
    return developer + "/Platforms/MacOSX.platform/Developer/SDKs/" + name;
}

/* A fresh HOME, our developer directory, PATH as given and none of the
 * variables toolfetch reads from the caller's environment. */
class ToolfetchTest : public ::testing::Test {
protected:
    testsupport::TemporaryDirectory home;
    // Declared after `home` and therefore destroyed before it: HOME has its old value again by the
    // time the temporary folder's object goes.
    ScopedEnvironment environment;

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so a missing binary gives this
        // one message instead of a row of confusing mismatches.
        ASSERT_EQ(0, ::access(Toolfetch().c_str(), X_OK)) << Toolfetch() << " is not built";
        environment.set("HOME", home.path());
        environment.set("DEVELOPER_DIR", DeveloperDir());
        // Removed rather than set to empty, because an empty value can still count: an empty
        // toolfetch_verbose turns the verbose lines on.
        for (char const *name : { "SDKROOT", "TOOLCHAINS", "XCSDK_CONFIGURATION_PATH", "toolfetch_verbose", "toolfetch_log", "toolfetch_nocache" }) {
            environment.set(name, ext::nullopt);
        }
    }

    ProgramResult run(std::string const &path, std::vector<std::string> const &arguments)
    {
        // This changes PATH of the test process itself, and it stays changed until the fixture is
        // destroyed.
        environment.set("PATH", path);
        return testsupport::RunProgram(Toolfetch(), arguments);
    }
};

}

TEST_F(ToolfetchTest, FindsTheHostCompilerThroughPath)
{
    // Has to come before the first run(), which replaces the PATH that the test was started with.
    std::string clang = testsupport::FindProgram("clang");
    if (clang.empty()) {
        GTEST_SKIP() << "clang not found in PATH; install clang to run this test";
    }
    /* The folder that really holds it: "/usr/bin" itself is never searched. */
    std::string folder = fs::canonical(clang).parent_path().string();

    ProgramResult result = run(folder + ":/usr/bin", { "-find", "clang" });
    EXPECT_EQ(0, result.status) << result.err;
    // Fatal, because the code below cuts the final newline off and needs at least one character
    // for that.
    ASSERT_FALSE(result.out.empty());
    EXPECT_EQ("", result.err);
    /* Our toolchain's own folder, when it holds a clang, comes before PATH. */
    std::string found = result.out.substr(0, result.out.size() - 1);
    std::string toolchain = DeveloperDir() + "/Toolchains/XcodeDefault.xctoolchain/usr/bin/clang";
    EXPECT_EQ(fs::exists(toolchain) ? toolchain : folder + "/clang", found);
    // Resolving both sides also accepts a toolchain clang that is a link, as long as it leads to
    // the host's compiler.
    EXPECT_EQ(fs::canonical(clang), fs::canonical(found));
}

TEST_F(ToolfetchTest, SearchesTheToolchainBeforePath)
{
    /* A copy of the developer directory whose default toolchain has a clang. */
    testsupport::TemporaryDirectory copy;
    // The temporary folder may be reached through a link, so its path is made canonical before it
    // becomes part of the expected text.
    std::string developer = fs::canonical(copy.path()).string() + "/Developer";
    fs::copy(DeveloperDir(), developer, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    std::string tool = developer + "/Toolchains/XcodeDefault.xctoolchain/usr/bin/clang";
    // Does nothing when the copied toolchain already has this folder.
    fs::create_directories(fs::path(tool).parent_path());
    /* Never write through a link the copy may hold. */
    fs::remove(tool);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // script before the tool is looked up.
    std::ofstream(tool) << "#!/bin/sh\nexit 0\n";
    // A file created by ofstream has no execute bit, so the mode is replaced with read, write and
    // execute for the owner.
    fs::permissions(tool, fs::perms::owner_all);
    environment.set("DEVELOPER_DIR", developer);

    ProgramResult result = run("/bin", { "-v", "-f", "clang" });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ(tool + "\n", result.out);
    // The whole error text is compared, which fixes the order of the lines too: developer
    // directory, SDK, toolchains, then the tool. The path itself goes to standard output alone, so
    // verbose lines never mix with it.
    EXPECT_EQ(
        "verbose: using developer root '" + developer + "'\n"
        "verbose: using sdk 'macosx14.2': " + SDKPath(developer, "MacOSX14.2.sdk") + "\n"
        "verbose: using toolchain(s): 'com.apple.dt.toolchain.XcodeDefault'\n"
        "verbose: resolved tool 'clang' to: " + tool + "\n",
        result.err);
}

TEST_F(ToolfetchTest, ShowsFactsOfTheSDK)
{
    std::string developer = DeveloperDir();
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    // Rows without "-sdk" expect 14.2, which makes it the default although the developer directory
    // also has 10.15. Options appear with one dash and with two, since both spellings are
    // accepted.
    Case const cases[] = {
        { { "--show-sdk-path" }, SDKPath(developer, "MacOSX14.2.sdk") + "\n" },
        { { "-sdk", "macosx10.15", "-show-sdk-path" }, SDKPath(developer, "MacOSX10.15.sdk") + "\n" },
        { { "-sdk", "macosx10.15", "--show-sdk-version" }, "10.15\n" },
        { { "--show-sdk-build-version" }, "23C53\n" },
        { { "--show-sdk-platform-path" }, developer + "/Platforms/MacOSX.platform\n" },
        { { "--show-sdk-platform-version" }, "14.2\n" },
        /* The first mode in the fixed order wins. */
        { { "--show-sdk-version", "--show-sdk-path" }, SDKPath(developer, "MacOSX14.2.sdk") + "\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        ProgramResult result = run("/bin", c.arguments);
        EXPECT_EQ(0, result.status) << result.err;
        EXPECT_EQ(c.out, result.out);
        EXPECT_EQ("", result.err);
    }

    // Set only after the loop, as it would change the rows that rely on the default SDK. The
    // variable selects by name just as "-sdk" does: 10.15 comes out instead of 14.2.
    environment.set("SDKROOT", "macosx10.15");
    ProgramResult fromEnvironment = run("/bin", { "--show-sdk-version" });
    EXPECT_EQ("10.15\n", fromEnvironment.out);
}

TEST_F(ToolfetchTest, RunsTheToolWithSDKRootAndPassesItsStatusOn)
{
    std::string sdk = SDKPath(DeveloperDir(), "MacOSX14.2.sdk");
    // For "sh -c" the word after the script becomes $0 and the next one $1, so "-v" must arrive as
    // $1 and must not switch on toolfetch's own verbose lines. Status 2 is neither the 1 nor the
    // 255 that toolfetch uses for its own failures, so it can only be the tool's.
    ProgramResult result = run("/bin", { "sh", "-c", "printf '%s|%s' \"$SDKROOT\" \"$1\"; exit 2", "sh", "-v" });
    EXPECT_EQ(2, result.status) << result.err;
    EXPECT_EQ(sdk + "|-v", result.out);
    EXPECT_EQ("", result.err);

    ProgramResult logged = run("/bin", { "-l", "sh", "-c", "exit 0" });
    EXPECT_EQ(0, logged.status) << logged.err;
    // The logged line goes to standard output and names the resolved tool without its arguments:
    // "-c" and "exit 0" do not appear.
    EXPECT_EQ("env SDKROOT=" + sdk + " /bin/sh\n", logged.out);
}

TEST_F(ToolfetchTest, ReportsFailures)
{
    struct Case {
        std::string path;
        std::vector<std::string> arguments;
        // The status as a parent process sees it: only the low eight bits survive, so Run's -1
        // arrives as 255, while a tool that was not found stays 1.
        int status;
        std::string err;
    };
    Case const cases[] = {
        { "/bin", { "-find", "zendrel-no-such-tool" }, 1, "error: tool 'zendrel-no-such-tool' not found\n" },
        /* Only in the system's "/usr/bin", which is never searched itself. */
        { "/usr/bin", { "-find", "sh" }, 1, "error: tool 'sh' not found\n" },
        { "/bin", { "-sdk", "iphoneos", "-find", "sh" }, 255, "error: unable to find sdk: 'iphoneos'\n" },
        { "/bin", { "-toolchain", "nonesuch", "-find", "sh" }, 255, "error: unable to find toolchains in 'nonesuch'\n" },
        { "/bin", { "-sdk", "macosx10.15", "--show-sdk-build-version" }, 255, "error: sdk has no build version\n" },
        { "/bin", { "-toolchain", "default", "--show-sdk-path" }, 255, "error: no sdk is used when a toolchain is given\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        ProgramResult result = run(c.path, c.arguments);
        EXPECT_EQ(c.status, result.status);
        // A caller that captures the output gets nothing on failure, not a partial path.
        EXPECT_EQ("", result.out);
        EXPECT_EQ(c.err, result.err);
    }
}

TEST_F(ToolfetchTest, NeedsADefaultSDKOnlyForSDKFacts)
{
    /* A developer directory with a toolchain and no platform at all. */
    testsupport::TemporaryDirectory copy;
    std::string developer = fs::canonical(copy.path()).string();
    // Only the toolchains are copied, so no SDK can be found under this directory.
    fs::copy(DeveloperDir() + "/Toolchains", developer + "/Toolchains", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    environment.set("DEVELOPER_DIR", developer);

    ProgramResult fact = run("/bin", { "--show-sdk-path" });
    EXPECT_EQ(255, fact.status);
    EXPECT_EQ("error: unable to find default sdk: 'macosx'\n", fact.err);

    // Running a tool gets past the missing SDK and fails later: with neither an SDK nor
    // TOOLCHAINS, no toolchain is chosen, even though the folder holds one.
    ProgramResult noToolchains = run("/bin", { "sh", "-c", "exit 0" });
    EXPECT_EQ(255, noToolchains.status);
    EXPECT_EQ("error: unable to find any toolchains\n", noToolchains.err);

    // Names are separated by a space. The unknown "nonesuch" is passed over because the other name
    // is found; given alone to "-toolchain" it is an error.
    environment.set("TOOLCHAINS", "org.zendrel.toolchain.swift-next nonesuch");
    // The shell's "${SDKROOT-unset}" gives "unset" only for a variable that does not exist; an
    // empty SDKROOT would print nothing and fail the test.
    ProgramResult named = run("/bin", { "sh", "-c", "printf '%s' \"${SDKROOT-unset}\"" });
    EXPECT_EQ(0, named.status) << named.err;
    EXPECT_EQ("unset", named.out);
}

TEST_F(ToolfetchTest, HelpVersionAndUsageErrors)
{
    ProgramResult version = run("/bin", { "--version" });
    EXPECT_EQ(0, version.status);
    EXPECT_EQ("toolfetch version 1 (zendrel)\n", version.out);

    ProgramResult help = run("/bin", { "-h" });
    EXPECT_EQ(0, help.status);
    // Position 0 means that the text starts this way; the rest of the usage message can change
    // without breaking the test.
    EXPECT_EQ(0u, help.err.find("Usage: toolfetch [options] -- [tool] [arguments]\n\n"));

    ProgramResult noTool = run("/bin", {});
    EXPECT_EQ(255, noTool.status);
    EXPECT_EQ(0u, noTool.err.find("error: no tool provided\n\nUsage: toolfetch"));

    ProgramResult unknown = run("/bin", { "-x" });
    EXPECT_EQ(255, unknown.status);
    EXPECT_EQ(0u, unknown.err.find("error: unknown argument -x\n\nUsage: toolfetch"));

    /* An empty value still turns the verbose lines on; a cache option only warns. */
    environment.set("toolfetch_verbose", "");
    ProgramResult verbose = run("/bin", { "-n", "-f", "sh" });
    EXPECT_EQ(0, verbose.status);
    EXPECT_EQ("/bin/sh\n", verbose.out);
    EXPECT_EQ(0u, verbose.err.find("warning: cache options not implemented\nverbose: using developer root"));
}
