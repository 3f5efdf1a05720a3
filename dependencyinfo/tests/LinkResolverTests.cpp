/*
 * Checks how paths are resolved through symbolic links in an in-memory filesystem. One table
 * covers file, folder, relative, chained, looping and dangling links, and runs twice on the same
 * resolver, so that both fresh and remembered folder walks are tested. A second test pins the
 * exact number of links that may be followed for one path.
 */
#include <gtest/gtest.h>
#include <dependency/LinkResolver.h>
#include <libutil/MemoryFilesystem.h>

using dependency::LinkResolver;

TEST(LinkResolver, FollowsLinksAsFarAsTheyExist)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/b/inc/gen.h", "x"));
    ASSERT_TRUE(filesystem.addFile("/b/other.h", "x"));
    ASSERT_TRUE(filesystem.addFile("/src/main.c", "x"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/linkinc", "/b/inc"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/gen.h", "/b/inc/gen.h"));
    // A relative target counts from the folder holding the link: from "/src", this leads to
    // "/b/inc".
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/rel", "../b/./inc/"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/chain", "rel"));
    // Takes three links: ".." leads from "/src/up" to "/src", then "chain" leads to "rel" and
    // "rel" to "/b/inc".
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/up/gen.h", "../chain/gen.h"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/loop1", "loop2"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/loop2", "/src/loop1"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/ahead", "/b/made/later"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/gone", "missing.h"));

    struct Case {
        char const *label;
        std::string path;
        std::string resolved;
    };
    // ".." after a link steps up from where the link led: "/src/linkinc/.." is "/b", not "/src".
    // Once a component does not exist, the rest is only tidied as text, so "/b/new/./x/../y.h"
    // becomes "/b/new/y.h". A path that runs into a loop comes back under its own name, with no
    // link in it replaced.
    Case const cases[] = {
        { "a plain path", "/src/main.c", "/src/main.c" },
        { "a plain path in another spelling", "/src//./main.c/", "/src/main.c" },
        { "a file below a folder link", "/src/linkinc/gen.h", "/b/inc/gen.h" },
        { "a folder link itself", "/src/linkinc", "/b/inc" },
        { "a file link", "/src/gen.h", "/b/inc/gen.h" },
        { "a relative link", "/src/rel/gen.h", "/b/inc/gen.h" },
        { "a chain of links", "/src/chain/gen.h", "/b/inc/gen.h" },
        { "a relative file link through a chain", "/src/up/gen.h", "/b/inc/gen.h" },
        { "a step up from where a link led", "/src/linkinc/../other.h", "/b/other.h" },
        { "a link loop", "/src/loop1/gen.h", "/src/loop1/gen.h" },
        { "a link of a loop itself", "/src/loop2", "/src/loop2" },
        { "a link to what is not made yet", "/src/ahead/deep/x.h", "/b/made/later/deep/x.h" },
        { "a dangling file link", "/src/gone", "/src/missing.h" },
        { "a missing remainder", "/b/new/./x/../y.h", "/b/new/y.h" },
        { "below a file", "/b/inc/gen.h/x", "/b/inc/gen.h/x" },
        { "the root", "/", "/" },
        { "a relative path", "rel/./gen.h", "rel/gen.h" },
    };
    LinkResolver resolver(&filesystem);
    for (Case const &test : cases) {
        EXPECT_EQ(test.resolved, resolver.resolve(test.path)) << test.label;
    }
    /* The same answers from a resolver that has seen the folders. */
    for (Case const &test : cases) {
        EXPECT_EQ(test.resolved, resolver.resolve(test.path)) << test.label << " (again)";
    }
}

/* A link chain longer than the bound counts as a loop, one within it does not. */
TEST(LinkResolver, BoundsTheLinksFollowedForOnePath)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/b/end.h", "x"));
    std::string next = "/b/end.h";
    // Builds the chain from its end: the highest number points at the file and every lower one at
    // the next higher.
    for (size_t n = LinkResolver::MaximumLinksFollowed + 1; n > 0; --n) {
        std::string link = "/l/" + std::to_string(n);
        ASSERT_TRUE(filesystem.addSymbolicLink(link, next));
        next = link;
    }
    LinkResolver resolver(&filesystem);
    // From "/l/2" exactly MaximumLinksFollowed links lead to the file; "/l/1" needs one more, so
    // it is treated as a loop and returned unresolved.
    EXPECT_EQ("/b/end.h", resolver.resolve("/l/2"));
    EXPECT_EQ("/l/1", resolver.resolve("/l/1"));
}
