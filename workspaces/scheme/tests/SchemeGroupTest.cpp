/*
 * Tests how SchemeGroup::Open collects schemes from a container's shared folder and from one
 * user's folder, and how it picks the default. The files live in a MemoryFilesystem, and the
 * helpers turn schemes into short strings so that lists can be compared whole, order included.
 * Shared schemes come before per-user ones, and lookup by name and the default choice both follow
 * that order. Unreadable schemes cause warnings on stderr, while a container that cannot be opened
 * gives a null group without any message.
 */
#include <xcscheme/SchemeGroup.h>

#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

using xcscheme::SchemeGroup;
using xcscheme::XC::Scheme;

namespace {

/* A scheme whose build action names its configuration, so tests can tell
 * two schemes of the same name apart. */
std::string SchemeText(std::string const &configuration)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Scheme LastUpgradeVersion = \"1300\" version = \"1.3\">\n"
           "  <BuildAction buildConfiguration = \"" + configuration + "\"></BuildAction>\n"
           "</Scheme>\n";
}

// Both folders end in a slash so that a file name can be appended directly. The per-user path
// contains jo, so tests must pass that user name to Open for its schemes to be found.
std::string const Shared = "/p/App.xcodeproj/xcshareddata/xcschemes/";
std::string const UserFolder = "/p/App.xcodeproj/xcuserdata/jo.xcuserdatad/xcschemes/";

// A shared scheme has an empty user and is shown by its name alone; a per-user one gets the user
// in front. App and jo/App thus stay distinct in the expected lists.
std::string Describe(std::shared_ptr<Scheme> const &scheme)
{
    if (scheme == nullptr) {
        return "(none)";
    }
    return scheme->user().empty() ? scheme->name() : scheme->user() + "/" + scheme->name();
}

std::vector<std::string> Describe(std::vector<std::shared_ptr<Scheme>> const &schemes)
{
    std::vector<std::string> result;
    for (auto const &scheme : schemes) {
        result.push_back(Describe(scheme));
    }
    return result;
}

}

TEST(SchemeGroup, SchemesAndDefaultChoice)
{
    struct Case {
        char const *title;
        std::vector<std::string> shared;
        std::vector<std::string> user;
        char const *groupName;
        bool withUser;
        std::vector<std::string> schemes;
        char const *defaultScheme;
    };
    // The default is the first scheme named like the group, or else the first in the list. Within
    // a folder the schemes are sorted by name: Tools and Other are listed as Other, Tools, and
    // with the group name Lib the default is Other. A per-user scheme with the matching name beats
    // a shared one without it, as in the jo/App case.
    Case const cases[] = {
        {"named like the group", {"App", "Tools"}, {}, "App", true, {"App", "Tools"}, "App"},
        {"named like the group, listed last", {"App", "Zed"}, {}, "Zed", true, {"App", "Zed"}, "Zed"},
        {"no scheme named like the group", {"Tools", "Other"}, {}, "Lib", true, {"Other", "Tools"}, "Other"},
        {"shared before per-user", {"Tools"}, {"App"}, "App", true, {"Tools", "jo/App"}, "jo/App"},
        {"shared wins the default", {"App"}, {"App"}, "App", true, {"App", "jo/App"}, "App"},
        {"first shared when nothing matches", {"B"}, {"A"}, "Lib", true, {"B", "jo/A"}, "B"},
        {"per-user alone", {}, {"Mine"}, "App", true, {"jo/Mine"}, "jo/Mine"},
        {"no user: per-user folder unread", {"Tools"}, {"App"}, "App", false, {"Tools"}, "Tools"},
        {"no schemes at all", {}, {}, "App", true, {}, "(none)"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.title);
        libutil::MemoryFilesystem fs;
        // Open needs the container folder to exist, and the case without any schemes adds no file
        // that would create it.
        ASSERT_TRUE(fs.addDirectory("/p/App.xcodeproj"));
        for (auto const &name : c.shared) {
            ASSERT_TRUE(fs.addFile(Shared + name + ".xcscheme", SchemeText("shared")));
        }
        for (auto const &name : c.user) {
            ASSERT_TRUE(fs.addFile(UserFolder + name + ".xcscheme", SchemeText("user")));
        }

        testing::internal::CaptureStderr();
        // Without a user the files under the jo folder still exist, but they must not show up in
        // the list.
        auto group = SchemeGroup::Open(&fs, c.withUser ? ext::make_optional<std::string>("jo") : ext::nullopt, "/p", "/p/App.xcodeproj", c.groupName);
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        ASSERT_NE(nullptr, group);
        EXPECT_EQ("/p", group->containerDirectory());
        EXPECT_EQ("/p/App.xcodeproj", group->containerPath());
        EXPECT_EQ(c.groupName, group->name());
        EXPECT_EQ(c.schemes, Describe(group->schemes()));
        EXPECT_EQ(c.defaultScheme, Describe(group->defaultScheme()));
    }
}

TEST(SchemeGroup, LookupFindsTheSharedSchemeFirst)
{
    libutil::MemoryFilesystem fs;
    ASSERT_TRUE(fs.addFile(Shared + "App.xcscheme", SchemeText("shared")));
    ASSERT_TRUE(fs.addFile(UserFolder + "App.xcscheme", SchemeText("user")));
    ASSERT_TRUE(fs.addFile(UserFolder + "Mine.xcscheme", SchemeText("mine")));

    auto group = SchemeGroup::Open(&fs, std::string("jo"), "/p", "/p/App.xcodeproj", "App");
    ASSERT_NE(nullptr, group);
    // Two schemes named App are both kept; the shared one does not replace the other, it merely
    // comes first in a lookup.
    ASSERT_EQ(3u, group->schemes().size());

    auto app = group->scheme("App");
    ASSERT_NE(nullptr, app);
    EXPECT_EQ("", app->user());
    EXPECT_EQ(Shared + "App.xcscheme", app->path());
    ASSERT_NE(nullptr, app->buildAction());
    // The configuration text proves which of the two files was really read, beyond the path and
    // user.
    EXPECT_EQ("shared", app->buildAction()->buildConfiguration());

    auto mine = group->scheme("Mine");
    ASSERT_NE(nullptr, mine);
    EXPECT_EQ("jo", mine->user());
    EXPECT_EQ(UserFolder + "Mine.xcscheme", mine->path());

    // Lookup is case-sensitive, so app does not find App.
    EXPECT_EQ(nullptr, group->scheme("app"));
    EXPECT_EQ(nullptr, group->scheme("Missing"));
}

TEST(SchemeGroup, SchemeNameIsTheFileNameWithoutItsExtension)
{
    libutil::MemoryFilesystem fs;
    // The name is cut at the last dot, so My.App.xcscheme becomes My.App. Four entries must be
    // passed over silently: one with a further extension, one with the extension in capitals, one
    // with no extension, and one with nothing before it.
    char const *const entries[] = {
        "My.App.xcscheme",
        "App.beta.xcscheme",
        "App.xcscheme.orig",
        "App.XCSCHEME",
        "README",
        ".xcscheme",
        "Plain.xcscheme",
    };
    for (char const *entry : entries) {
        ASSERT_TRUE(fs.addFile(Shared + entry, SchemeText("x")));
    }

    testing::internal::CaptureStderr();
    auto group = SchemeGroup::Open(&fs, ext::nullopt, "/p", "/p/App.xcodeproj", "My.App");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    ASSERT_NE(nullptr, group);
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between macro arguments.
    EXPECT_EQ((std::vector<std::string>{"App.beta", "My.App", "Plain"}), Describe(group->schemes()));
    EXPECT_EQ("My.App", Describe(group->defaultScheme()));
    ASSERT_NE(nullptr, group->scheme("My.App"));
    EXPECT_EQ(Shared + "My.App.xcscheme", group->scheme("My.App")->path());
    EXPECT_EQ(nullptr, group->scheme("My"));
}

TEST(SchemeGroup, BadSchemeFileWarnsAndIsSkipped)
{
    libutil::MemoryFilesystem fs;
    // Different ways to fail: a well-formed document with the wrong root element, one cut off
    // before its closing tags, text that is not XML, and a folder with a scheme's name.
    ASSERT_TRUE(fs.addFile(Shared + "App.xcscheme", "<?xml version=\"1.0\"?>\n<Workspace version = \"1.0\"></Workspace>\n"));
    ASSERT_TRUE(fs.addFile(Shared + "Broken.xcscheme", "<?xml version=\"1.0\"?>\n<Scheme version = \"1.3\">\n<BuildAction>\n"));
    ASSERT_TRUE(fs.addFile(Shared + "Good.xcscheme", SchemeText("good")));
    ASSERT_TRUE(fs.addFile(UserFolder + "App.xcscheme", "not xml at all"));
    ASSERT_TRUE(fs.addDirectory(UserFolder + "Folder.xcscheme"));
    ASSERT_TRUE(fs.addFile(UserFolder + "Mine.xcscheme", SchemeText("mine")));

    testing::internal::CaptureStderr();
    auto group = SchemeGroup::Open(&fs, std::string("jo"), "/p", "/p/App.xcodeproj", "App");
    // Warnings follow the loading order, shared before user and by name within each. They give the
    // scheme name without its extension and say which kind it was.
    EXPECT_EQ("warning: failed parsing shared scheme 'App'\n"
              "warning: failed parsing shared scheme 'Broken'\n"
              "warning: failed parsing user scheme 'App'\n"
              "warning: failed parsing user scheme 'Folder'\n",
        testing::internal::GetCapturedStderr());
    ASSERT_NE(nullptr, group);
    // One bad file does not stop the rest of its folder from loading.
    EXPECT_EQ((std::vector<std::string>{"Good", "jo/Mine"}), Describe(group->schemes()));
    /* A scheme that failed never becomes the default, even named like the group. */
    EXPECT_EQ("Good", Describe(group->defaultScheme()));
}

TEST(SchemeGroup, OpenNeedsBothFolders)
{
    libutil::MemoryFilesystem fs;
    ASSERT_TRUE(fs.addFile("/p/App.xcodeproj/xcshareddata/xcschemes/App.xcscheme", SchemeText("x")));
    ASSERT_TRUE(fs.addFile("/p/File.xcodeproj", "not a folder"));
    ASSERT_TRUE(fs.addFile("/file", "not a folder"));
    ASSERT_TRUE(fs.addDirectory("/p/Bare.xcodeproj"));
    ASSERT_TRUE(fs.addSymbolicLink("/link", "/p"));

    struct Case {
        char const *directory;
        char const *path;
        bool opens;
        size_t schemes;
    };
    // Both the directory and the container path must be existing folders; empty, missing and
    // plain-file values give null. A container with no scheme folders still opens, as an empty
    // group, and a symbolic link to a folder is accepted.
    Case const cases[] = {
        {"/p", "/p/App.xcodeproj", true, 1},
        {"", "/p/App.xcodeproj", false, 0},
        {"/p", "", false, 0},
        {"/p", "/p/Missing.xcodeproj", false, 0},
        {"/p", "/p/File.xcodeproj", false, 0},
        {"/missing", "/p/App.xcodeproj", false, 0},
        {"/file", "/p/App.xcodeproj", false, 0},
        {"/p", "/p/Bare.xcodeproj", true, 0},
        {"/link", "/link/App.xcodeproj", true, 1},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " " + c.path);
        testing::internal::CaptureStderr();
        // The user jo has no folder in any of these containers, and that alone must not cause a
        // warning.
        auto group = SchemeGroup::Open(&fs, std::string("jo"), c.directory, c.path, "App");
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        if (!c.opens) {
            EXPECT_EQ(nullptr, group);
            continue;
        }
        ASSERT_NE(nullptr, group);
        // The paths are kept as they were passed in: the group opened through /link reports /link
        // and not /p.
        EXPECT_EQ(c.directory, group->containerDirectory());
        EXPECT_EQ(c.path, group->containerPath());
        EXPECT_EQ(c.schemes, group->schemes().size());
        // The default is null exactly when the group has no schemes.
        EXPECT_EQ(c.schemes == 0, group->defaultScheme() == nullptr);
    }
}
