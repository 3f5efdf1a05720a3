/*
 * Checks how search path entries in build settings turn into lists of folders. The fixture lays
 * out a small SDK and a source tree in a temporary folder, and the tests compare the resulting
 * lists by content and order, doubled slashes included. Some tests hand entries straight to
 * ExpandRecursive, others let SearchPaths::Create read them from settings, and the last goes
 * through a tool option that turns paths into arguments. Relative entries are looked up below the
 * working directory a test passes in, yet come back relative.
 */
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/SearchPaths.h>

#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include "ToolTestSupport.h"

#include <algorithm>

using pbxbuild::Tool::SearchPaths;

namespace {

class ToolSearchPaths : public testing::Test {
protected:
    testsupport::TemporaryDirectory temporary;
    libutil::DefaultFilesystem filesystem;
    std::string root;

    void SetUp() override
    {
        root = temporary.path();
        // Parents must be created along the way: Vendor/a exists only through Vendor/a/b, and a
        // file is written into it below.
        for (char const *folder : { "/sdk/usr/include", "/sdk/System/Library", "/w/Vendor/a/b", "/w/Vendor/z" }) {
            ASSERT_TRUE(filesystem.createDirectory(root + folder, true));
        }
        // These two files sit beside the folders so that a walk that listed files as well would
        // break the exact lists in RecursiveEntriesListFoldersOnly.
        ASSERT_TRUE(filesystem.write({ 'x' }, root + "/w/Vendor/c.h"));
        ASSERT_TRUE(filesystem.write({ 'x' }, root + "/w/Vendor/a/d.h"));
    }
};

}

TEST_F(ToolSearchPaths, SystemFoldersMoveIntoTheSDK)
{
    // The SDK root ends in a slash here, yet the expected paths have a single one: the join must
    // not give "/sdk//usr/include".
    pbxsetting::Environment settings = tooltest::Settings({ { "SDKROOT", root + "/sdk/" } });
    struct Case {
        std::string path;
        std::string expected;
    };
    // "/Systemic" shares its first letters with "/System" but is no folder below it, so a plain
    // prefix comparison would move it wrongly.
    std::vector<Case> cases = {
        { "/usr/include", root + "/sdk/usr/include" },
        { "/usr/local/include", "/usr/local/include" },
        { "/System/Library", root + "/sdk/System/Library" },
        { "/Systemic", "/Systemic" },
        { "/opt/include", "/opt/include" },
        { "relative", "relative" },
    };
    for (Case const &test : cases) {
        SCOPED_TRACE(test.path);
        // An entry without "**" gives one path back, whether or not the folder exists: nothing
        // named "relative" is created below /w.
        EXPECT_EQ(std::vector<std::string>{ test.expected }, SearchPaths::ExpandRecursive({ test.path }, settings, root + "/w"));
    }
}

TEST_F(ToolSearchPaths, RecursiveEntriesListFoldersOnly)
{
    pbxsetting::Environment settings;
    std::vector<std::string> expected = { "Vendor/", "Vendor//a", "Vendor//a/b", "Vendor//z" };
    EXPECT_EQ(expected, SearchPaths::ExpandRecursive({ "Vendor/**" }, settings, root + "/w"));

    // With no slash before the stars the results have single slashes. The entry is absolute, so
    // the working directory "/elsewhere" plays no part.
    std::vector<std::string> absolute = { root + "/w/Vendor", root + "/w/Vendor/a", root + "/w/Vendor/a/b", root + "/w/Vendor/z" };
    EXPECT_EQ(absolute, SearchPaths::ExpandRecursive({ root + "/w/Vendor**" }, settings, "/elsewhere"));

    // With nothing before the stars the prefix is empty: the base comes back as "" and its
    // subfolders as "/a", "/a/b" and "/z".
    EXPECT_EQ((std::vector<std::string>{ "", "/a", "/a/b", "/z" }), SearchPaths::ExpandRecursive({ "**" }, settings, root + "/w/Vendor"));
    // A base folder that does not exist still stays in the list, without subfolders. A single star
    // is no recursive entry and passes through unchanged.
    EXPECT_EQ((std::vector<std::string>{ "Missing/" }), SearchPaths::ExpandRecursive({ "Missing/**" }, settings, root + "/w"));
    EXPECT_EQ((std::vector<std::string>{ "*" }), SearchPaths::ExpandRecursive({ "*" }, settings, root + "/w"));
}

/* Version-control folders, bundles and projects below a recursive entry
 * are left out with everything below them: a stale copy of a header there
 * must not shadow the real one. */
TEST_F(ToolSearchPaths, RecursiveEntriesLeaveOutExcludedFolders)
{
    // Excluded folders appear at the top and further down (src/deep/.git), some with content that
    // must vanish with them. CVSROOT is there to show that the pattern for CVS has to match a
    // whole name, not its beginning.
    for (char const *folder : {
        "/r/inc", "/r/CVS/Base", "/r/.git/objects/ab", "/r/.svn", "/r/.hg", "/r/Media.xcassets/icon.imageset",
        "/r/Kit.framework/Headers", "/r/en.lproj", "/r/App.xcodeproj/project.xcworkspace", "/r/Old.pbproj", "/r/(Copy)",
        "/r/Main.nib", "/r/pch.gch", "/r/src/deep/.git", "/r/src/CVSROOT" }) {
        ASSERT_TRUE(filesystem.createDirectory(root + folder, true)) << folder;
    }
    /* A file of an excluded name is no folder either way. */
    ASSERT_TRUE(filesystem.write({ 'x' }, root + "/r/.DS_Store"));

    // The patterns for excluded folders come from the default settings of the core build system,
    // so this environment needs them before anything is expanded.
    pbxsetting::Environment defaults;
    auto core = tooltest::Manager()->buildSystem("com.apple.build-system.core", tooltest::Domains());
    ASSERT_NE(nullptr, core);
    defaults.insertFront(core->defaultSettings(), true);

    std::vector<std::string> kept = { root + "/r", root + "/r/inc", root + "/r/src", root + "/r/src/CVSROOT", root + "/r/src/deep" };
    EXPECT_EQ(kept, SearchPaths::ExpandRecursive({ root + "/r**" }, defaults, "/elsewhere"));

    /* Every search-path setting expands the same way. */
    pbxsetting::Environment settings = defaults;
    // The new level goes in front of the defaults, which keeps the exclusion patterns in force
    // while the four search paths are added.
    settings.insertFront(tooltest::Settings({
        { "HEADER_SEARCH_PATHS", "r/**" }, { "USER_HEADER_SEARCH_PATHS", "r/**" },
        { "LIBRARY_SEARCH_PATHS", "r/**" }, { "FRAMEWORK_SEARCH_PATHS", "r/**" } }).levels().front(), false);
    std::vector<std::string> relative = { "r/", "r//inc", "r//src", "r//src/CVSROOT", "r//src/deep" };
    SearchPaths paths = SearchPaths::Create(settings, root);
    EXPECT_EQ(relative, paths.headerSearchPaths);
    EXPECT_EQ(relative, paths.userHeaderSearchPaths);
    EXPECT_EQ(relative, paths.librarySearchPaths);
    EXPECT_EQ(relative, paths.frameworkSearchPaths);

    /* An included name is searched, and so is what lies below it unless it
     * is excluded itself. */
    settings.insertFront(tooltest::Settings({ { "INCLUDED_RECURSIVE_SEARCH_PATH_SUBDIRECTORIES", "*.framework CVS" } }).levels().front(), false);
    // CVS and Kit.framework return with their subfolders, while .git and the others stay out.
    // Upper case sorts before lower case, so both come ahead of "inc".
    std::vector<std::string> included = {
        "r/", "r//CVS", "r//CVS/Base", "r//Kit.framework", "r//Kit.framework/Headers", "r//inc", "r//src", "r//src/CVSROOT", "r//src/deep" };
    EXPECT_EQ(included, SearchPaths::Create(settings, root).headerSearchPaths);

    /* Without patterns nothing is left out. */
    std::vector<std::string> all = SearchPaths::ExpandRecursive({ "r/**" }, pbxsetting::Environment(), root);
    // An empty environment holds no exclusion patterns. Two folders that the defaults leave out,
    // one at the top and one nested, are enough to show it.
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), "r//.git/objects/ab"));
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), "r//src/deep/.git"));
}

TEST_F(ToolSearchPaths, CreateReadsTheSettingsInOrder)
{
    // The header setting mixes a quoted entry with a space, a recursive entry and a system path
    // that the product type also names.
    pbxsetting::Environment settings = tooltest::Settings({
        { "SDKROOT", root + "/sdk" },
        { "PRODUCT_TYPE_HEADER_SEARCH_PATHS", "/usr/include" },
        { "HEADER_SEARCH_PATHS", "\"with space\" Vendor/** /usr/include" },
        { "USER_HEADER_SEARCH_PATHS", "user" },
        { "FRAMEWORK_SEARCH_PATHS", "fw" },
        { "PRODUCT_TYPE_FRAMEWORK_SEARCH_PATHS", "ptfw" },
        { "LIBRARY_SEARCH_PATHS", "lib" },
    });
    SearchPaths paths = SearchPaths::Create(settings, root + "/w");
    // The product type's headers come first, while its frameworks come last ("fw", "ptfw"). The
    // repeated /usr/include is kept in both places, so the list is not made unique.
    std::vector<std::string> header = {
        root + "/sdk/usr/include", "with space", "Vendor/", "Vendor//a", "Vendor//a/b", "Vendor//z", root + "/sdk/usr/include",
    };
    EXPECT_EQ(header, paths.headerSearchPaths);
    EXPECT_EQ(std::vector<std::string>{ "user" }, paths.userHeaderSearchPaths);
    EXPECT_EQ((std::vector<std::string>{ "fw", "ptfw" }), paths.frameworkSearchPaths);
    EXPECT_EQ(std::vector<std::string>{ "lib" }, paths.librarySearchPaths);
}

TEST_F(ToolSearchPaths, FlattenedPathListOption)
{
    auto tool = tooltest::Tool("com.zendrel.test.options");
    auto option = (*tool->options())[tool->optionIndex().at("PATH_LIST")];
    pbxsetting::Environment settings = tooltest::Settings({ { "PATH_LIST", "Vendor/** other" } });
    auto result = pbxbuild::Tool::OptionsResult::Create(settings, root + "/w", { option }, nullptr, {});
    // The flag is joined to every expanded path, one argument per folder: two entries in the
    // setting give five arguments.
    std::vector<std::string> expected = { "-FVendor/", "-FVendor//a", "-FVendor//a/b", "-FVendor//z", "-Fother" };
    EXPECT_EQ(expected, result.arguments());
}
