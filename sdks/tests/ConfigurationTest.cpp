/*
 * Checks where the configuration is looked for and what is taken from the file found there.
 * DefaultPaths turns a user and an environment into an ordered list of candidates, and Load walks
 * that list until a file can be read, then parses that one. The tests use an in-memory filesystem
 * whose record of reads shows which candidates were really opened. Failure at any stage appears as
 * an empty optional, so a loaded configuration with empty lists is a different result from none.
 */
#include <xcsdk/Configuration.h>

#include "SDKTestSupport.h"

#include <libutil/MemoryFilesystem.h>
#include <process/MemoryContext.h>
#include <process/MemoryUser.h>

#include <gtest/gtest.h>

using libutil::MemoryFilesystem;
using sdktest::KeyValue;
using sdktest::Plist;

namespace {

// Only the environment varies between cases; the program path, the working folder and the empty
// argument list are fixed fillers.
process::MemoryContext Context(std::unordered_map<std::string, std::string> const &environment)
{
    return process::MemoryContext("/usr/bin/zendrel", "/work", {}, environment);
}

// An absent home stands for a user without a home folder, which takes the per-user path out of the
// candidates.
process::MemoryUser User(ext::optional<std::string> const &home)
{
    return process::MemoryUser("501", "me", "20", "staff", home);
}

// Placed where a file must not be used: had Load reached it, a configuration would come back and
// the test would fail.
std::string const ValidFile = Plist(KeyValue("ExtraPlatformsPaths", "<array><string>/system/Platforms</string></array>"));

}

TEST(SDKConfiguration, DefaultPaths)
{
    struct Case {
        char const *name;
        std::unordered_map<std::string, std::string> environment;
        ext::optional<std::string> home;
        std::vector<std::string> expected;
    };
    // A set variable replaces both default files, and an empty one still counts as set, giving a
    // single empty path. This differs from DEVELOPER_DIR, where empty counts as unset. Without the
    // variable the per-user file comes before the system one, and a missing home drops the first
    // of the two.
    Case const cases[] = {
        { "variable alone", { { "XCSDK_CONFIGURATION_PATH", "/c.plist" } }, std::string("/Users/me"), { "/c.plist" } },
        { "empty variable alone", { { "XCSDK_CONFIGURATION_PATH", "" } }, std::string("/Users/me"), { "" } },
        { "per-user then system", {}, std::string("/Users/me"), { "/Users/me/.xcsdk/xcsdk_configuration.plist", "/var/db/xcsdk_configuration.plist" } },
        { "no home: system only", {}, ext::nullopt, { "/var/db/xcsdk_configuration.plist" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        process::MemoryContext context = Context(c.environment);
        process::MemoryUser user = User(c.home);
        EXPECT_EQ(c.expected, xcsdk::Configuration::DefaultPaths(&user, &context));
    }
}

TEST(SDKConfiguration, VariableNamingAMissingFileGivesNoneAndReadsNothingElse)
{
    MemoryFilesystem filesystem;
    filesystem.addFile("/Users/me/.xcsdk/xcsdk_configuration.plist", ValidFile);
    filesystem.addFile("/var/db/xcsdk_configuration.plist", ValidFile);
    process::MemoryContext context = Context({ { "XCSDK_CONFIGURATION_PATH", "/missing.plist" } });
    process::MemoryUser user = User(std::string("/Users/me"));

    // Both default files hold valid contents, so falling back to either would make this load
    // succeed.
    EXPECT_FALSE(xcsdk::Configuration::Load(&filesystem, xcsdk::Configuration::DefaultPaths(&user, &context)));
    // The failed attempt on the missing file is not recorded as a read, so an empty record means
    // no file's contents were taken.
    EXPECT_TRUE(filesystem.reads().empty());
}

TEST(SDKConfiguration, FirstReadableFileDecidesEvenWhenEmpty)
{
    MemoryFilesystem filesystem;
    filesystem.addFile("/Users/me/.xcsdk/xcsdk_configuration.plist", "");
    filesystem.addFile("/var/db/xcsdk_configuration.plist", ValidFile);
    process::MemoryContext context = Context({});
    process::MemoryUser user = User(std::string("/Users/me"));

    // An empty file can be read but is no property list. Reading succeeds, so the search ends
    // there with no configuration, although the system file is valid.
    EXPECT_FALSE(xcsdk::Configuration::Load(&filesystem, xcsdk::Configuration::DefaultPaths(&user, &context)));
    EXPECT_EQ(std::vector<std::string>({ "/Users/me/.xcsdk/xcsdk_configuration.plist" }), filesystem.reads());
}

TEST(SDKConfiguration, MissingPerUserFileFallsBackToTheSystemFile)
{
    MemoryFilesystem filesystem;
    filesystem.addFile("/var/db/xcsdk_configuration.plist", ValidFile);
    process::MemoryContext context = Context({});
    process::MemoryUser user = User(std::string("/Users/me"));

    ext::optional<xcsdk::Configuration> configuration = xcsdk::Configuration::Load(&filesystem, xcsdk::Configuration::DefaultPaths(&user, &context));
    ASSERT_TRUE(configuration);
    EXPECT_EQ(std::vector<std::string>({ "/system/Platforms" }), configuration->extraPlatformsPaths());
    // The key is absent from the file, which gives an empty list and not a failed load.
    EXPECT_TRUE(configuration->extraToolchainsPaths().empty());
}

TEST(SDKConfiguration, Contents)
{
    struct Case {
        char const *name;
        std::string contents;
        bool loads;
        std::vector<std::string> platforms;
        std::vector<std::string> toolchains;
    };
    // A dictionary at the root decides whether a file loads; its keys may be missing or of the
    // wrong type and then give empty lists. Array elements are filtered one by one, so 3, "/a",
    // "/b" gives "/a", "/b" in the same order. The explicit length 9 covers two control bytes and
    // the seven letters of "garbage".
    Case const cases[] = {
        { "non-strings dropped, wrong type gives an empty list",
          Plist(KeyValue("ExtraPlatformsPaths", "<array><integer>3</integer><string>/a</string><string>/b</string></array>")
              + KeyValue("ExtraToolchainsPaths", "<string>/single</string>")),
          true, { "/a", "/b" }, {} },
        { "both keys, other keys ignored",
          Plist(KeyValue("ExtraToolchainsPaths", "<array><string>/t1</string><string>/t2</string></array>")
              + KeyValue("ExtraPlatformsPaths", "<array><string>/p</string></array>")
              + KeyValue("Other", "<true/>")),
          true, { "/p" }, { "/t1", "/t2" } },
        { "neither key", Plist(""), true, {}, {} },
        { "ASCII property list", "{ ExtraPlatformsPaths = ( \"/x\", \"/y\" ); }", true, { "/x", "/y" }, {} },
        { "array root", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", false, {}, {} },
        { "not a property list", std::string("\x01\x02garbage", 9), false, {}, {} },
        { "empty file", "", false, {}, {} },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFilesystem filesystem;
        filesystem.addFile("/c.plist", c.contents);

        ext::optional<xcsdk::Configuration> configuration = xcsdk::Configuration::Load(&filesystem, { "/c.plist" });
        // The optional converts to bool only explicitly, hence the cast. A mismatch here leaves
        // the test, so later cases do not run.
        ASSERT_EQ(c.loads, static_cast<bool>(configuration));
        if (configuration) {
            EXPECT_EQ(c.platforms, configuration->extraPlatformsPaths());
            EXPECT_EQ(c.toolchains, configuration->extraToolchainsPaths());
        }
    }
}

TEST(SDKConfiguration, NoCandidatesGivesNone)
{
    MemoryFilesystem filesystem;
    EXPECT_FALSE(xcsdk::Configuration::Load(&filesystem, {}));
    // This is the list DefaultPaths gives for an empty variable, so setting the variable to
    // nothing turns the configuration off.
    EXPECT_FALSE(xcsdk::Configuration::Load(&filesystem, { "" }));
}
