#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/SearchPaths.h>

#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include "ToolTestSupport.h"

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
        for (char const *folder : { "/sdk/usr/include", "/sdk/System/Library", "/w/Vendor/a/b", "/w/Vendor/z" }) {
            ASSERT_TRUE(filesystem.createDirectory(root + folder, true));
        }
        ASSERT_TRUE(filesystem.write({ 'x' }, root + "/w/Vendor/c.h"));
        ASSERT_TRUE(filesystem.write({ 'x' }, root + "/w/Vendor/a/d.h"));
    }
};

}

TEST_F(ToolSearchPaths, SystemFoldersMoveIntoTheSDK)
{
    pbxsetting::Environment settings = tooltest::Settings({ { "SDKROOT", root + "/sdk/" } });
    struct Case {
        std::string path;
        std::string expected;
    };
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
        EXPECT_EQ(std::vector<std::string>{ test.expected }, SearchPaths::ExpandRecursive({ test.path }, settings, root + "/w"));
    }
}

TEST_F(ToolSearchPaths, RecursiveEntriesListFoldersOnly)
{
    pbxsetting::Environment settings;
    std::vector<std::string> expected = { "Vendor/", "Vendor//a", "Vendor//a/b", "Vendor//z" };
    EXPECT_EQ(expected, SearchPaths::ExpandRecursive({ "Vendor/**" }, settings, root + "/w"));

    std::vector<std::string> absolute = { root + "/w/Vendor", root + "/w/Vendor/a", root + "/w/Vendor/a/b", root + "/w/Vendor/z" };
    EXPECT_EQ(absolute, SearchPaths::ExpandRecursive({ root + "/w/Vendor**" }, settings, "/elsewhere"));

    EXPECT_EQ((std::vector<std::string>{ "", "/a", "/a/b", "/z" }), SearchPaths::ExpandRecursive({ "**" }, settings, root + "/w/Vendor"));
    EXPECT_EQ((std::vector<std::string>{ "Missing/" }), SearchPaths::ExpandRecursive({ "Missing/**" }, settings, root + "/w"));
    EXPECT_EQ((std::vector<std::string>{ "*" }), SearchPaths::ExpandRecursive({ "*" }, settings, root + "/w"));
}

TEST_F(ToolSearchPaths, CreateReadsTheSettingsInOrder)
{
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
    std::vector<std::string> expected = { "-FVendor/", "-FVendor//a", "-FVendor//a/b", "-FVendor//z", "-Fother" };
    EXPECT_EQ(expected, result.arguments());
}
