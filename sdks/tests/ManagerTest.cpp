/*
 * Checks how a manager collects toolchains and platforms from a root and extra folders, and how
 * its lookups choose among them. Small helpers write bundles into an in-memory filesystem and open
 * a manager on it, demanding that nothing is printed; the tests then compare lists and query
 * results. Order matters throughout: toolchains follow folder order, platforms are sorted by
 * description, and a lookup returns the first match in those lists. Lookups take an optional
 * filesystem, and without it no link is followed.
 */
#include <xcsdk/SDK/Manager.h>
#include <xcsdk/SDK/Platform.h>
#include <xcsdk/SDK/Target.h>
#include <xcsdk/SDK/Toolchain.h>

#include "SDKTestSupport.h"

#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

using libutil::MemoryFilesystem;
using sdktest::KeyString;

namespace {

// For openings that should be silent: any message fails the calling test. The pointer is returned
// unchecked, so tests that could get null assert it themselves.
std::shared_ptr<xcsdk::SDK::Manager> Open(MemoryFilesystem *filesystem, std::string const &path, ext::optional<xcsdk::Configuration> const &configuration = ext::nullopt)
{
    testing::internal::CaptureStderr();
    std::shared_ptr<xcsdk::SDK::Manager> manager = xcsdk::SDK::Manager::Open(filesystem, path, configuration);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ("", errors);
    return manager;
}

std::vector<std::string> PlatformNames(std::shared_ptr<xcsdk::SDK::Manager> const &manager)
{
    std::vector<std::string> names;
    for (auto const &platform : manager->platforms()) {
        names.push_back(platform->name());
    }
    return names;
}

std::vector<std::string> ToolchainPaths(std::shared_ptr<xcsdk::SDK::Manager> const &manager)
{
    std::vector<std::string> paths;
    for (auto const &toolchain : manager->toolchains()) {
        paths.push_back(toolchain->path());
    }
    return paths;
}

// Writes a platform and its SDKs in one go. Each SDK string serves as both folder and canonical
// name: "p1.0" gives Developer/SDKs/p1.0.sdk with the canonical name p1.0. Without a description
// the key is left out altogether, which is not the same as writing an empty one.
void AddPlatform(MemoryFilesystem *filesystem, std::string const &folder, std::string const &name, ext::optional<std::string> const &description, std::vector<std::string> const &sdks = {})
{
    sdktest::AddPlatform(filesystem, folder, KeyString("Name", name) + (description ? KeyString("Description", *description) : std::string()));
    for (std::string const &sdk : sdks) {
        sdktest::AddSDK(filesystem, folder + "/Developer/SDKs/" + sdk + ".sdk", KeyString("CanonicalName", sdk));
    }
}

}

TEST(SDKManager, EmptyPathIsAnError)
{
    MemoryFilesystem filesystem;
    testing::internal::CaptureStderr();
    // Calls the manager directly, because the helper above would count the expected message as a
    // failure.
    EXPECT_EQ(nullptr, xcsdk::SDK::Manager::Open(&filesystem, "", ext::nullopt));
    EXPECT_EQ("error: empty path for sdk manager\n", testing::internal::GetCapturedStderr());
}

TEST(SDKManager, MissingRootGivesAnEmptyManager)
{
    MemoryFilesystem filesystem;
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, "/nowhere");
    // Null is the answer to an empty path only in the test above; a root that does not exist still
    // gives a usable manager with empty lists.
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ("/nowhere", manager->path());
    EXPECT_TRUE(manager->platforms().empty());
    EXPECT_TRUE(manager->toolchains().empty());
}

TEST(SDKManager, PathIsKeptAsGiven)
{
    MemoryFilesystem filesystem;
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/A.xctoolchain", KeyString("Identifier", "a"));
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, "/D//");
    ASSERT_NE(nullptr, manager);
    // The manager repeats its path letter for letter, but paths built from it lose the extra
    // slashes, as the toolchain's path on the next line shows.
    EXPECT_EQ("/D//", manager->path());
    EXPECT_EQ(std::vector<std::string>({ "/D/Toolchains/A.xctoolchain" }), ToolchainPaths(manager));
}

TEST(SDKManager, ExtensionsAreCaseSensitive)
{
    MemoryFilesystem filesystem;
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/Upper.XCTOOLCHAIN", KeyString("Identifier", "upper"));
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/Right.xctoolchain", KeyString("Identifier", "right"));
    AddPlatform(&filesystem, "/D/Platforms/Upper.Platform", "upper", std::string("U"));
    AddPlatform(&filesystem, "/D/Platforms/Right.platform", "right", std::string("R"));

    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, "/D");
    // Entries whose extension differs in case are passed over without a message, since the helper
    // requires silence.
    EXPECT_EQ(std::vector<std::string>({ "/D/Toolchains/Right.xctoolchain" }), ToolchainPaths(manager));
    EXPECT_EQ(std::vector<std::string>({ "right" }), PlatformNames(manager));
}

TEST(SDKManager, PlatformOrder)
{
    MemoryFilesystem filesystem;
    // The folder letters A to E run against the expected order, so a listing by folder name would
    // fail the test.
    AddPlatform(&filesystem, "/D/Platforms/A.platform", "lower", std::string("macOS"));
    AddPlatform(&filesystem, "/D/Platforms/B.platform", "none", ext::nullopt);
    AddPlatform(&filesystem, "/D/Platforms/C.platform", "upper", std::string("MacOS"));
    AddPlatform(&filesystem, "/D/Platforms/D.platform", "prefix", std::string("Mac"));
    /* Bytes compare unsigned: a UTF-8 letter sorts after every ASCII one. */
    AddPlatform(&filesystem, "/D/Platforms/E.platform", "accent", std::string("\xC3\x89" "cran"));

    // A missing description comes first. "Mac" precedes "MacOS" as its prefix, and "MacOS"
    // precedes "macOS" because capital M is the smaller byte. The accented letter starts with byte
    // C3, which would be negative as a signed char and would then wrongly sort ahead of "Mac".
    EXPECT_EQ(std::vector<std::string>({ "none", "prefix", "upper", "lower", "accent" }), PlatformNames(Open(&filesystem, "/D")));
}

TEST(SDKManager, ExtraFoldersComeAfterTheRootsOwn)
{
    MemoryFilesystem filesystem;
    // Added in mixed order on purpose, so the result cannot simply mirror the order in which the
    // files were created.
    sdktest::AddToolchain(&filesystem, "/extra/tc/Swift.xctoolchain", KeyString("Identifier", "extra.swift"));
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/Swift.xctoolchain", KeyString("Identifier", "root.swift"));
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/Zed.xctoolchain", KeyString("Identifier", "root.zed"));
    sdktest::AddToolchain(&filesystem, "/extra/tc/Alpha.xctoolchain", KeyString("Identifier", "extra.alpha"));
    AddPlatform(&filesystem, "/extra/platforms/Extra.platform", "extra", std::string("Extra"), { "extra1.0" });
    AddPlatform(&filesystem, "/D/Platforms/Root.platform", "root", std::string("Root"));

    // The first list holds platform folders and the second toolchain folders. A missing folder
    // stands at the front of one and the back of the other, so skipping it must not end the
    // reading of the rest.
    xcsdk::Configuration configuration({ "/missing", "/extra/platforms" }, { "/extra/tc", "/missing" });
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, "/D", configuration);

    // Sorting happens within each folder and not over the joined list: Alpha comes before Swift in
    // the extra folder, yet both stay behind the root's Zed.
    EXPECT_EQ(std::vector<std::string>({
                  "/D/Toolchains/Swift.xctoolchain",
                  "/D/Toolchains/Zed.xctoolchain",
                  "/extra/tc/Alpha.xctoolchain",
                  "/extra/tc/Swift.xctoolchain",
              }),
        ToolchainPaths(manager));
    // Both folders hold a Swift.xctoolchain. The root's is earlier in the list, so an extra
    // toolchain cannot replace it by name.
    EXPECT_EQ(std::string("root.swift"), manager->findToolchain(&filesystem, "Swift")->identifier());
    // Platforms from both places are sorted together by description, so "Extra" comes before
    // "Root" even though its folder is read as an extra one.
    EXPECT_EQ(std::vector<std::string>({ "extra", "root" }), PlatformNames(manager));
    ASSERT_NE(nullptr, manager->findTarget(&filesystem, "extra1.0"));

    /* Without the configuration the extra folders are not read. */
    EXPECT_EQ(2u, Open(&filesystem, "/D")->toolchains().size());
}

TEST(SDKManager, LinkedEntriesAreReadFromTheirTargets)
{
    MemoryFilesystem filesystem;
    sdktest::AddToolchain(&filesystem, "/opt/Absolute.xctoolchain", KeyString("Identifier", "absolute"));
    sdktest::AddToolchain(&filesystem, "/D/Shared/Relative.xctoolchain", KeyString("Identifier", "relative"));
    filesystem.addSymbolicLink("/D/Toolchains/Absolute.xctoolchain", "/opt/Absolute.xctoolchain");
    /* Relative to the folder holding the link, not to the current folder. */
    filesystem.addSymbolicLink("/D/Toolchains/Relative.xctoolchain", "../Shared/Relative.xctoolchain");
    // Sits where "../Shared" would lead if it were taken from the top of the filesystem, so a
    // wrong starting folder shows up as a different path and identifier.
    sdktest::AddToolchain(&filesystem, "/Shared/Relative.xctoolchain", KeyString("Identifier", "wrong"));
    AddPlatform(&filesystem, "/D/Real/P.platform", "p", std::string("P"), { "p1.0" });
    filesystem.addSymbolicLink("/D/Platforms/P.platform", "../Real/P.platform");

    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, "/D");
    // The order follows the names of the links, not of their targets: by target path, /D would
    // come before /opt.
    EXPECT_EQ(std::vector<std::string>({ "/opt/Absolute.xctoolchain", "/D/Shared/Relative.xctoolchain" }), ToolchainPaths(manager));
    ASSERT_EQ(1u, manager->platforms().size());
    EXPECT_EQ("/D/Real/P.platform", manager->platforms()[0]->path());

    /* A lookup by the link's own path follows it the same way. */
    EXPECT_EQ(std::string("absolute"), manager->findToolchain(&filesystem, "/D/Toolchains/Absolute.xctoolchain")->identifier());
    EXPECT_EQ(std::string("relative"), manager->findToolchain(&filesystem, "/D/Toolchains/Relative.xctoolchain")->identifier());
    // The toolchain only knows its resolved path, so the link's path cannot match unless a
    // filesystem is there to follow it.
    EXPECT_EQ(nullptr, manager->findToolchain(nullptr, "/D/Toolchains/Relative.xctoolchain"));
    // A platform's path answers with one of its SDKs, which is why this platform is given p1.0.
    ASSERT_NE(nullptr, manager->findTarget(&filesystem, "/D/Platforms/P.platform"));
    EXPECT_EQ(nullptr, manager->findTarget(nullptr, "/D/Platforms/P.platform"));
}

TEST(SDKManager, FindToolchain)
{
    MemoryFilesystem filesystem;
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/XcodeDefault.xctoolchain", KeyString("Identifier", "com.apple.dt.toolchain.XcodeDefault"));
    // Carries an alias so that the "swift" query below has something to find if aliases were ever
    // searched.
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/Swift.xctoolchain",
        KeyString("Identifier", "org.swift") + sdktest::KeyValue("Aliases", "<array><string>swift</string></array>"));
    /* Named like another's identifier, but listed after it. */
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/org.swift.xctoolchain", KeyString("Identifier", "decoy"));
    // Has no extension and lies outside the toolchain folder, so the name of the link cannot be
    // what matches.
    filesystem.addSymbolicLink("/links/swift", "/D/Toolchains/Swift.xctoolchain");
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, "/D");

    struct Case {
        char const *name;
        std::string query;
        bool useFilesystem;
        ext::optional<std::string> expected;
    };
    // A query may match a toolchain's folder name without extension, its identifier or its path.
    // These are tried on one toolchain before the next is looked at: "org.swift" is the identifier
    // of Swift.xctoolchain and the folder name of a later one, and the earlier toolchain wins.
    // Searching all folder names first would return the decoy. Paths with doubled slashes do not
    // match here, although findTarget below accepts them.
    Case const cases[] = {
        { "by folder base name", "Swift", true, std::string("/D/Toolchains/Swift.xctoolchain") },
        { "by identifier", "com.apple.dt.toolchain.XcodeDefault", true, std::string("/D/Toolchains/XcodeDefault.xctoolchain") },
        { "by path", "/D/Toolchains/Swift.xctoolchain", true, std::string("/D/Toolchains/Swift.xctoolchain") },
        { "by path without filesystem", "/D/Toolchains/Swift.xctoolchain", false, std::string("/D/Toolchains/Swift.xctoolchain") },
        { "through a link", "/links/swift", true, std::string("/D/Toolchains/Swift.xctoolchain") },
        { "link not followed without filesystem", "/links/swift", false, ext::nullopt },
        { "redundant separators do not match", "/D/Toolchains//Swift.xctoolchain", true, ext::nullopt },
        { "relative path does not match", "D/Toolchains/Swift.xctoolchain", true, ext::nullopt },
        { "alias is never consulted", "swift", true, ext::nullopt },
        { "names are case-sensitive", "swift.xctoolchain", true, ext::nullopt },
        { "the first toolchain passing any test wins", "org.swift", true, std::string("/D/Toolchains/Swift.xctoolchain") },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<xcsdk::SDK::Toolchain> toolchain = manager->findToolchain(c.useFilesystem ? &filesystem : nullptr, c.query);
        // Turns a null pointer into an empty optional, so found and not found compare in one line
        // and a failure prints the path.
        EXPECT_EQ(c.expected, toolchain != nullptr ? ext::make_optional(toolchain->path()) : ext::nullopt);
    }
}

TEST(SDKManager, FindTarget)
{
    MemoryFilesystem filesystem;
    // By bytes macosx10.14 comes before macosx10.9, so the highest version is not the last in the
    // list and the two rules can be told apart.
    AddPlatform(&filesystem, "/D/Platforms/MacOSX.platform", "macosx", std::string("macOS"), { "macosx10.14", "macosx10.9" });
    AddPlatform(&filesystem, "/D/Platforms/Empty.platform", "empty", std::string("Empty"));
    // The descriptions "A" and "B" exist for sorting: they put foo ahead of bar, against the order
    // of the folder names.
    AddPlatform(&filesystem, "/D/Platforms/Foo.platform", "foo", std::string("A"), { "foo1.0" });
    /* A later platform's SDK named like an earlier platform. */
    AddPlatform(&filesystem, "/D/Platforms/Bar.platform", "bar", std::string("B"), { "foo" });
    filesystem.addSymbolicLink("/links/mac", "/D/Platforms/MacOSX.platform/Developer/SDKs/macosx10.14.sdk");
    /* An application bundle that links to a versioned copy of the root. */
    filesystem.addSymbolicLink("/Applications/Xcode.app", "/D");
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, "/D");
    // An assertion and not an expectation, because the "foo" case below means nothing unless foo
    // comes before bar.
    ASSERT_EQ(std::vector<std::string>({ "foo", "bar", "empty", "macosx" }), PlatformNames(manager));

    struct Case {
        char const *name;
        std::string query;
        bool useFilesystem;
        ext::optional<std::string> expected;
    };
    // The search finishes one platform, its name as well as its SDKs, before it moves to the next.
    // So "foo" stops at the platform foo and gives foo1.0, and never reaches bar's SDK of that
    // name. A platform match needs an SDK to return; "empty" has none and the search runs on to
    // the end. With a filesystem, links and redundant parts in any position of a path are
    // resolved, but a path to a missing SDK does not fall back to its platform.
    Case const cases[] = {
        { "canonical name", "macosx10.14", true, std::string("macosx10.14") },
        { "platform name gives its highest version, not its last SDK", "macosx", true, std::string("macosx10.14") },
        { "platform path gives its highest version", "/D/Platforms/MacOSX.platform", true, std::string("macosx10.14") },
        { "SDK path", "/D/Platforms/MacOSX.platform/Developer/SDKs/macosx10.14.sdk", false, std::string("macosx10.14") },
        { "SDK path through a link", "/links/mac", true, std::string("macosx10.14") },
        { "link not followed without filesystem", "/links/mac", false, ext::nullopt },
        { "SDK path through a linked parent folder", "/Applications/Xcode.app/Platforms/MacOSX.platform/Developer/SDKs/macosx10.14.sdk", true, std::string("macosx10.14") },
        { "platform path through a linked parent folder", "/Applications/Xcode.app/Platforms/MacOSX.platform", true, std::string("macosx10.14") },
        { "linked parent folder not followed without filesystem", "/Applications/Xcode.app/Platforms/MacOSX.platform/Developer/SDKs/macosx10.14.sdk", false, ext::nullopt },
        { "SDK path with redundant parts", "/D//Platforms/./MacOSX.platform/Developer/SDKs/macosx10.9.sdk/", true, std::string("macosx10.9") },
        { "SDK path that does not exist", "/D/Platforms/MacOSX.platform/Developer/SDKs/macosx10.8.sdk", true, ext::nullopt },
        { "platform without SDKs: search goes on and ends with none", "empty", true, ext::nullopt },
        { "earlier platform's name before a later platform's SDK", "foo", true, std::string("foo1.0") },
        { "case-sensitive", "MacOSX10.14", true, ext::nullopt },
        { "unknown", "iphoneos", true, ext::nullopt },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<xcsdk::SDK::Target> target = manager->findTarget(c.useFilesystem ? &filesystem : nullptr, c.query);
        // The canonical name is itself an optional, so a found SDK without one would look like no
        // result; the SDKs set up here all have one.
        EXPECT_EQ(c.expected, target != nullptr ? target->canonicalName() : ext::nullopt);
    }
}

TEST(SDKManager, PlatformNameComparesVersionNumbers)
{
    // The folder letter fixes the SDK's place in the list, while the entries are raw property list
    // text, so a case can leave out the canonical name or the version.
    struct SDK {
        std::string folder;
        std::string entries;
    };
    struct Case {
        char const *name;
        std::vector<SDK> sdks;
        std::string expected;
    };
    // Worked through: 10.14.10 beats 10.14.6 because 10 is above 6 as a number. With p2.0 and
    // "Version" 10.0 against p9.0 and 9.0, the first wins, as the canonical name is not used when
    // "Version" exists. 17 and 17.0 are equal, so the later entry is taken. "internal" holds no
    // number and counts as having no version. The last pair is too big for 64-bit integers, and
    // the number with more digits is higher.
    Case const cases[] = {
        { "more digits are a higher number",
            { { "a", KeyString("CanonicalName", "iphoneos9.3") }, { "b", KeyString("CanonicalName", "iphoneos17.0") } },
            "/D/Platforms/P.platform/Developer/SDKs/b.sdk" },
        { "\"Version\" before the canonical name",
            { { "a", KeyString("CanonicalName", "p2.0") + KeyString("Version", "10.0") }, { "b", KeyString("CanonicalName", "p9.0") + KeyString("Version", "9.0") } },
            "/D/Platforms/P.platform/Developer/SDKs/a.sdk" },
        { "components compare as numbers",
            { { "a", KeyString("Version", "10.14.6") }, { "b", KeyString("Version", "10.9.5") }, { "c", KeyString("Version", "10.14.10") } },
            "/D/Platforms/P.platform/Developer/SDKs/c.sdk" },
        { "equal versions give the later in order",
            { { "a", KeyString("CanonicalName", "p17") }, { "b", KeyString("CanonicalName", "p17.0") } },
            "/D/Platforms/P.platform/Developer/SDKs/b.sdk" },
        { "an SDK without a version loses",
            { { "a", KeyString("CanonicalName", "p1.0") }, { "b", KeyString("CanonicalName", "internal") }, { "c", KeyString("DisplayName", "none") } },
            "/D/Platforms/P.platform/Developer/SDKs/a.sdk" },
        { "huge numbers compare by their digits",
            { { "a", KeyString("Version", "99999999999999999999.1") }, { "b", KeyString("Version", "100000000000000000000") } },
            "/D/Platforms/P.platform/Developer/SDKs/b.sdk" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFilesystem filesystem;
        sdktest::AddPlatform(&filesystem, "/D/Platforms/P.platform", KeyString("Name", "p"));
        for (SDK const &sdk : c.sdks) {
            sdktest::AddSDK(&filesystem, "/D/Platforms/P.platform/Developer/SDKs/" + sdk.folder + ".sdk", sdk.entries);
        }
        // The manager pointer is a temporary that goes away after this statement; the returned
        // target is shared and stays usable for the check below.
        std::shared_ptr<xcsdk::SDK::Target> target = Open(&filesystem, "/D")->findTarget(&filesystem, "p");
        ASSERT_NE(nullptr, target);
        // Compared by path because some of these SDKs have no canonical name to compare.
        EXPECT_EQ(c.expected, target->path());
    }
}

TEST(SDKManager, FindPlatformFamily)
{
    MemoryFilesystem filesystem;
    sdktest::AddPlatform(&filesystem, "/D/Platforms/iPhoneOS.platform", KeyString("Name", "iphoneos") + KeyString("Description", "iOS") + KeyString("FamilyIdentifier", "ios"));
    sdktest::AddPlatform(&filesystem, "/D/Platforms/iPhoneSimulator.platform", KeyString("Name", "iphonesimulator") + KeyString("Description", "iOS Simulator") + KeyString("FamilyIdentifier", "ios"));
    // Has no family identifier, which the lookup with an empty string below depends on.
    sdktest::AddPlatform(&filesystem, "/D/Platforms/MacOSX.platform", KeyString("Name", "macosx") + KeyString("Description", "macOS"));
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, "/D");

    std::vector<std::string> names;
    for (auto const &platform : manager->findPlatformFamily("ios")) {
        names.push_back(platform->name());
        // A platform refers back to its manager weakly, so it does not keep the manager alive;
        // here the local pointer does.
        EXPECT_EQ(manager, platform->manager().lock());
    }
    // The family keeps the manager's platform order, in which "iOS" precedes "iOS Simulator" as
    // its prefix.
    EXPECT_EQ(std::vector<std::string>({ "iphoneos", "iphonesimulator" }), names);
    // The macOS platform has no family, but an empty query must not be taken as a match for that.
    EXPECT_TRUE(manager->findPlatformFamily("").empty());
    // Only the family identifier is compared; the description "macOS" and the name "macosx" do not
    // help this query.
    EXPECT_TRUE(manager->findPlatformFamily("macos").empty());
}

TEST(SDKManager, ExecutablePaths)
{
    MemoryFilesystem filesystem;
    sdktest::AddToolchain(&filesystem, "/R/Toolchains/T.xctoolchain", KeyString("Identifier", "t"));
    sdktest::AddToolchain(&filesystem, "/R/Toolchains/U.xctoolchain", KeyString("Identifier", "u"));
    AddPlatform(&filesystem, "/R/Platforms/P.platform", "p", std::string("P"), { "p1.0" });
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, "/R");
    // at() throws when the list is too short, so a setup that failed to load ends the test instead
    // of reading past the end.
    std::shared_ptr<xcsdk::SDK::Platform> platform = manager->platforms().at(0);
    std::shared_ptr<xcsdk::SDK::Target> target = platform->targets().at(0);

    EXPECT_EQ(std::vector<std::string>({ "/R/usr/bin", "/R/usr/local/bin", "/R/Tools" }), manager->executablePaths());
    // Null pointers and an empty toolchain list add nothing, leaving just the root's three
    // folders.
    EXPECT_EQ(manager->executablePaths(), manager->executablePaths(nullptr, nullptr, {}));
    // The more specific folders come first, so a tool in the platform hides one of the same name
    // in a toolchain or the root. Toolchains keep the order of the argument: U is passed before T,
    // the reverse of the manager's list, and comes out first. Four platform entries, two for each
    // of two toolchains and three for the root make 11.
    EXPECT_EQ(std::vector<std::string>({
                  "/R/Platforms/P.platform/Developer/usr/bin",
                  "/R/Platforms/P.platform/usr/local/bin",
                  "/R/Platforms/P.platform/usr/bin",
                  "/R/Platforms/P.platform/usr/local/bin",
                  "/R/Toolchains/U.xctoolchain/usr/bin",
                  "/R/Toolchains/U.xctoolchain/usr/libexec",
                  "/R/Toolchains/T.xctoolchain/usr/bin",
                  "/R/Toolchains/T.xctoolchain/usr/libexec",
                  "/R/usr/bin",
                  "/R/usr/local/bin",
                  "/R/Tools",
              }),
        manager->executablePaths(platform, target, { manager->toolchains().at(1), manager->toolchains().at(0) }));
}
