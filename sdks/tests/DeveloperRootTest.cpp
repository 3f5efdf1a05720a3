/*
 * Fixes the order in which the developer root is searched for, and how a system-wide choice is
 * stored. DeveloperRoot tries the DEVELOPER_DIR variable, the per-user link, the system link, a
 * third link and then two default folders, and gives none when all of them fail.
 * WriteDeveloperRoot replaces or removes the system link, so what it stores is what a later search
 * finds when nothing earlier in the order applies. An in-memory filesystem stands in for the
 * machine, with its records of writes and removals showing what was touched.
 */
#include <xcsdk/Environment.h>

#include <libutil/MemoryFilesystem.h>
#include <process/MemoryContext.h>
#include <process/MemoryUser.h>

#include <gtest/gtest.h>

#include <functional>

using libutil::MemoryFilesystem;

namespace {

// Leaves DEVELOPER_DIR out altogether when none is given, which keeps "unset" apart from "set to
// an empty string". PATH is present in both situations.
process::MemoryContext Context(ext::optional<std::string> const &developerDir)
{
    std::unordered_map<std::string, std::string> environment = { { "PATH", "/usr/bin:/bin" } };
    if (developerDir) {
        environment["DEVELOPER_DIR"] = *developerDir;
    }
    return process::MemoryContext("/usr/bin/zendrel", "/work", {}, environment);
}

process::MemoryUser User(ext::optional<std::string> const &home)
{
    return process::MemoryUser("501", "me", "20", "staff", home);
}

}

TEST(SDKDeveloperRoot, Resolution)
{
    struct Case {
        char const *name;
        ext::optional<std::string> developerDir;
        ext::optional<std::string> home;
        std::function<void(MemoryFilesystem *)> setup;
        ext::optional<std::string> expected;
    };
    // For cases that need an empty tree, such as a variable naming a folder that does not exist.
    auto none = [](MemoryFilesystem *) {};

    // The cases follow the search order. Most of them also set up a source further down, so a
    // wrong order would show as a different path. The variable and the links are treated
    // differently: a bundle named by the variable gives its Contents/Developer folder, while a
    // link's target is returned without looking inside it.
    Case const cases[] = {
        { "variable naming an application bundle gives the folder inside",
          std::string("/Apps/Xcode.app"), ext::nullopt,
          [](MemoryFilesystem *fs) { fs->addDirectory("/Apps/Xcode.app/Contents/Developer"); },
          std::string("/Apps/Xcode.app/Contents/Developer") },
        { "variable naming a plain folder gives the folder",
          std::string("/opt/dev"), ext::nullopt,
          [](MemoryFilesystem *fs) { fs->addDirectory("/opt/dev"); },
          std::string("/opt/dev") },
        { "variable naming a missing folder still gives it",
          std::string("/nowhere"), ext::nullopt, none,
          std::string("/nowhere") },
        { "variable naming a link gives its target",
          std::string("/opt/current"), ext::nullopt,
          [](MemoryFilesystem *fs) {
              fs->addDirectory("/opt/Xcode-15/Developer");
              fs->addSymbolicLink("/opt/current", "/opt/Xcode-15/Developer");
          },
          std::string("/opt/Xcode-15/Developer") },
        { "variable naming a link with a relative target: taken from the link's folder",
          std::string("/opt/xcode/current"), ext::nullopt,
          [](MemoryFilesystem *fs) {
              fs->addDirectory("/opt/xcode/Xcode-15.app/Contents/Developer");
              // Taken from /opt/xcode, the folder that holds the link, and not from the working
              // folder /work.
              fs->addSymbolicLink("/opt/xcode/current", "Xcode-15.app/Contents/Developer");
          },
          std::string("/opt/xcode/Xcode-15.app/Contents/Developer") },
        { "empty variable counts as unset",
          std::string(""), ext::nullopt,
          [](MemoryFilesystem *fs) { fs->addDirectory("/Developer"); },
          std::string("/Developer") },
        { "variable wins over every link",
          std::string("/opt/dev"), std::string("/Users/me"),
          [](MemoryFilesystem *fs) {
              // Two links that would each give another answer, so the variable has to be consulted
              // before both.
              fs->addSymbolicLink("/Users/me/.xcsdk/xcode_select_link", "/user/choice");
              fs->addSymbolicLink("/var/db/xcode_select_link", "/system/choice");
          },
          std::string("/opt/dev") },
        { "per-user link pointing at a bundle gives the bundle itself",
          ext::nullopt, std::string("/Users/me"),
          [](MemoryFilesystem *fs) {
              // The inner folder exists, yet the expected result is the bundle, since only the
              // variable gets the step into Contents/Developer.
              fs->addDirectory("/Applications/Xcode.app/Contents/Developer");
              fs->addSymbolicLink("/Users/me/.xcsdk/xcode_select_link", "/Applications/Xcode.app");
              fs->addSymbolicLink("/var/db/xcode_select_link", "/system/choice");
          },
          std::string("/Applications/Xcode.app") },
        { "per-user link with a relative target: taken from the link's folder",
          ext::nullopt, std::string("/Users/me"),
          [](MemoryFilesystem *fs) {
              // The link lies in /Users/me/.xcsdk, so ".." leads to /Users/me. Nothing exists at
              // the target, which shows that it is not checked.
              fs->addSymbolicLink("/Users/me/.xcsdk/xcode_select_link", "../Applications/Xcode.app/Contents/Developer");
          },
          std::string("/Users/me/Applications/Xcode.app/Contents/Developer") },
        { "no per-user link: the system link",
          ext::nullopt, std::string("/Users/me"),
          [](MemoryFilesystem *fs) { fs->addSymbolicLink("/var/db/xcode_select_link", "/system/choice"); },
          std::string("/system/choice") },
        { "no home folder: the per-user link is not looked at",
          ext::nullopt, ext::nullopt,
          [](MemoryFilesystem *fs) {
              // Stands where the per-user link would be if a missing home were treated as an empty
              // string in front of "/.xcsdk".
              fs->addSymbolicLink("/.xcsdk/xcode_select_link", "/wrong");
              fs->addSymbolicLink("/var/db/xcode_select_link", "/system/choice");
          },
          std::string("/system/choice") },
        { "system link with a relative target: taken from the link's folder",
          ext::nullopt, ext::nullopt,
          [](MemoryFilesystem *fs) {
              // Two steps up from /var/db reach the root, so the result starts at /Applications.
              fs->addSymbolicLink("/var/db/xcode_select_link", "../../Applications/Xcode-beta.app/Contents/Developer");
          },
          std::string("/Applications/Xcode-beta.app/Contents/Developer") },
        { "system link target is neither checked nor resolved further",
          ext::nullopt, ext::nullopt,
          [](MemoryFilesystem *fs) {
              // Makes the inner folder available, so the bundle path in the result shows that the
              // target was left alone and not that the folder was missing.
              fs->addDirectory("/Apps/X.app/Contents/Developer");
              fs->addSymbolicLink("/var/db/xcode_select_link", "/Apps/X.app");
          },
          std::string("/Apps/X.app") },
        { "third link",
          ext::nullopt, ext::nullopt,
          [](MemoryFilesystem *fs) {
              // A usable default folder, present so that the third link has to win over it.
              fs->addDirectory("/Developer");
              fs->addSymbolicLink("/usr/share/xcode-select/xcode_dir_path", "/third/choice");
          },
          std::string("/third/choice") },
        { "default application folder",
          ext::nullopt, ext::nullopt,
          [](MemoryFilesystem *fs) {
              // Both default folders exist here, which fixes their order: the application comes
              // before /Developer.
              fs->addDirectory("/Applications/Xcode.app/Contents/Developer");
              fs->addDirectory("/Developer");
          },
          std::string("/Applications/Xcode.app/Contents/Developer") },
        { "no links, no application: /Developer",
          ext::nullopt, std::string("/Users/me"),
          [](MemoryFilesystem *fs) { fs->addDirectory("/Developer"); },
          std::string("/Developer") },
        { "a file where a default folder should be does not count",
          ext::nullopt, ext::nullopt,
          [](MemoryFilesystem *fs) { fs->addFile("/Developer", "x"); },
          ext::nullopt },
        { "nothing found",
          ext::nullopt, std::string("/Users/me"), none,
          ext::nullopt },
    };

    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case; links left from an earlier case would otherwise answer a
        // later one.
        MemoryFilesystem filesystem;
        c.setup(&filesystem);
        process::MemoryContext context = Context(c.developerDir);
        process::MemoryUser user = User(c.home);

        EXPECT_EQ(c.expected, xcsdk::Environment::DeveloperRoot(&user, &context, &filesystem));
    }
}

TEST(SDKDeveloperRoot, WriteWithoutRootAndWithoutLinkChangesNothing)
{
    MemoryFilesystem filesystem;
    // Clearing a choice that was never made counts as success, and neither a write nor a removal
    // is recorded.
    EXPECT_TRUE(xcsdk::Environment::WriteDeveloperRoot(&filesystem, ext::nullopt));
    EXPECT_TRUE(filesystem.writes().empty());
    EXPECT_TRUE(filesystem.removals().empty());
}

TEST(SDKDeveloperRoot, WriteWithoutRootRemovesTheSystemLink)
{
    MemoryFilesystem filesystem;
    filesystem.addSymbolicLink("/var/db/xcode_select_link", "/old");
    EXPECT_TRUE(xcsdk::Environment::WriteDeveloperRoot(&filesystem, ext::nullopt));
    EXPECT_FALSE(filesystem.exists("/var/db/xcode_select_link"));
}

TEST(SDKDeveloperRoot, WriteReplacesTheSystemLinkWithTheResolvedRoot)
{
    MemoryFilesystem filesystem;
    filesystem.addDirectory("/Apps/Xcode.app/Contents/Developer");
    filesystem.addSymbolicLink("/var/db/xcode_select_link", "/old");

    // The doubled and the trailing slash are dropped and the bundle is replaced by the folder
    // inside it before the link is written.
    EXPECT_TRUE(xcsdk::Environment::WriteDeveloperRoot(&filesystem, std::string("/Apps//Xcode.app/")));
    EXPECT_EQ(std::string("/Apps/Xcode.app/Contents/Developer"), filesystem.readSymbolicLink("/var/db/xcode_select_link"));

    /* What was written is what the finder reads back. */
    process::MemoryContext context = Context(ext::nullopt);
    process::MemoryUser user = User(ext::nullopt);
    // The finder returns the system link's target as it stands, so the step into
    // Contents/Developer has to happen when writing; otherwise the search would end at the bundle.
    EXPECT_EQ(std::string("/Apps/Xcode.app/Contents/Developer"), xcsdk::Environment::DeveloperRoot(&user, &context, &filesystem));
}

TEST(SDKDeveloperRoot, WriteFailsWhenTheOldLinkCannotBeRemoved)
{
    MemoryFilesystem filesystem;
    // A folder in the link's place cannot be removed as a link, which makes the replacement fail.
    filesystem.addDirectory("/var/db/xcode_select_link");

    EXPECT_FALSE(xcsdk::Environment::WriteDeveloperRoot(&filesystem, std::string("/opt/dev")));
    // The failed write leaves the folder where it was.
    EXPECT_EQ(ext::make_optional(libutil::FilesystemEntryType::Directory), filesystem.type("/var/db/xcode_select_link"));
}
