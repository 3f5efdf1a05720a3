/*
 * Checks path helpers that work on strings, using tables of inputs and expected results; the paths
 * are made up and no test creates files for them. Helpers that map one string to one string share
 * a checker, which gets the function as a pointer, while those taking a path and a base loop over
 * local case tables. Taken together the tables fix how doubled slashes, "." and "..", the root and
 * the empty string are treated. One test chains three helpers to show that they agree with each
 * other.
 */
#include <libutil/FSUtil.h>

#include <gtest/gtest.h>

using libutil::FSUtil;

namespace {

struct UnaryCase {
    std::string input;
    std::string expected;
};

// The input is quoted in the trace so that a failure on the empty string or on a trailing slash
// can be recognised.
void CheckUnary(std::vector<UnaryCase> const &cases, std::string (*function)(std::string const &))
{
    for (UnaryCase const &c : cases) {
        SCOPED_TRACE("input: \"" + c.input + "\"");
        EXPECT_EQ(c.expected, function(c.input));
    }
}

}

TEST(FSUtil, GetDirectoryName)
{
    // Extra slashes do not count as components, so "/a/b/" and "/a//b" both give "/a". The root is
    // its own parent, and a lone relative name has the empty string as its folder, not ".".
    CheckUnary({
        {"/a/b", "/a"},
        {"/a/b/", "/a"},
        {"/a//b", "/a"},
        {"/a", "/"},
        {"/", "/"},
        {"//", "/"},
        {"a", ""},
        {"a/b", "a"},
        {"", ""},
        {"/a/.profile", "/a"},
        {"../x", ".."},
    }, &FSUtil::GetDirectoryName);
}

TEST(FSUtil, GetBaseName)
{
    // The root is its own base name too, and ".." is taken as a plain last component without being
    // resolved.
    CheckUnary({
        {"/a/b", "b"},
        {"/a/b/", "b"},
        {"/", "/"},
        {"a", "a"},
        {"", ""},
        {"/a/b.tar.gz", "b.tar.gz"},
        {"/a/..", ".."},
    }, &FSUtil::GetBaseName);
}

TEST(FSUtil, GetBaseNameWithoutExtension)
{
    // The last dot decides, so "a.tar.gz" loses just ".gz". A dot that opens the name starts no
    // extension, and the one in "/a.b/c" belongs to a folder.
    CheckUnary({
        {"a.tar.gz", "a.tar"},
        {"/p/App.xcodeproj", "App"},
        {"/p/App.xcodeproj/", "App"},
        {".profile", ".profile"},
        {"/a/.profile", ".profile"},
        {"noext", "noext"},
        {"trailing.", "trailing"},
        {"..", ".."},
        {"/a.b/c", "c"},
    }, &FSUtil::GetBaseNameWithoutExtension);
}

TEST(FSUtil, GetFileExtension)
{
    // "trailing." has an empty extension here but loses its dot in the test above, so the two
    // results cannot rebuild that name.
    CheckUnary({
        {"a.b/c", ""},
        {".profile", ""},
        {"/x/.profile.bak", "bak"},
        {"main.m", "m"},
        {"a.tar.gz", "gz"},
        {"/p/App.xcodeproj/", "xcodeproj"},
        {"trailing.", ""},
        {"..", ""},
        {"", ""},
        {"/", ""},
    }, &FSUtil::GetFileExtension);
}

TEST(FSUtil, IsFileExtension)
{
    EXPECT_TRUE(FSUtil::IsFileExtension("a/logo.png", "png"));
    EXPECT_FALSE(FSUtil::IsFileExtension("a/logo.PNG", "png"));
    EXPECT_TRUE(FSUtil::IsFileExtension("a/logo.PNG", "png", true));
    // The whole extension is compared, so a longer one that merely begins with "png" does not
    // match.
    EXPECT_FALSE(FSUtil::IsFileExtension("a/logo.PNGX", "png", true));
    EXPECT_TRUE(FSUtil::IsFileExtension("photo.JPEG", {"jpg", "jpeg"}, true));
    EXPECT_FALSE(FSUtil::IsFileExtension("photo.gif", {"jpg", "jpeg"}, true));
    EXPECT_TRUE(FSUtil::IsFileExtension("Makefile", ""));
}

TEST(FSUtil, NormalizePath)
{
    // A ".." cancels the component before it. At the root there is nothing left to cancel and it
    // vanishes; in a relative path it stays: in "a/../../b" the first ".." removes "a" and the
    // second remains, giving "../b".
    CheckUnary({
        {"", ""},
        {"/", "/"},
        {"//", "/"},
        {"/a//b/", "/a/b"},
        {"/a/./b/.", "/a/b"},
        {"/a/b/../c", "/a/c"},
        {"/..", "/"},
        {"/../../a", "/a"},
        {"a/..", "."},
        {".", "."},
        {"./a", "a"},
        {"../a", "../a"},
        {"../../a/../b", "../../b"},
        {"a/../../b", "../b"},
        {"/a/.hidden/../.x", "/a/.x"},
        {"/a/...", "/a/..."},
    }, &FSUtil::NormalizePath);
}

TEST(FSUtil, TidyPath)
{
    // Unlike NormalizePath this keeps "..", because "/a/b/.." need not be "/a" when "b" is a
    // symbolic link.
    CheckUnary({
        {"", ""},
        {"/", "/"},
        {"//", "/"},
        {"/a//b/", "/a/b"},
        {"/b/Debug///h.txt", "/b/Debug/h.txt"},
        {"/a/./b/.", "/a/b"},
        {"/a/b/../c", "/a/b/../c"},
        {"/a/b/..//./c/", "/a/b/../c"},
        {"//usr/share", "/usr/share"},
        {".", "."},
        {"./a", "a"},
        {"a//./b", "a/b"},
        {"../a", "../a"},
        {"/a/...", "/a/..."},
    }, &FSUtil::TidyPath);
}

TEST(FSUtil, NormalizePathComponents)
{
    // The list holds no entry for the leading slash, which is why "/" and "." both come out empty.
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), FSUtil::NormalizePathComponents("/a//b/../c/"));
    EXPECT_EQ((std::vector<std::string>{"..", "x"}), FSUtil::NormalizePathComponents("../x"));
    EXPECT_EQ(std::vector<std::string>{}, FSUtil::NormalizePathComponents("/"));
    EXPECT_EQ(std::vector<std::string>{}, FSUtil::NormalizePathComponents("."));
}

TEST(FSUtil, ResolveRelativePath)
{
    struct Case {
        std::string path;
        std::string base;
        std::string expected;
    };
    std::vector<Case> cases = {
        {"src/main.m", "/p", "/p/src/main.m"},
        {"src/main.m", "/p/", "/p/src/main.m"},
        {"./src/../main.m", "/p", "/p/main.m"},
        {"../x", "/p/q", "/p/x"},
        {"../../../x", "/p", "/x"},
        {"", "/p/q/", "/p/q"},
        {"a", "/", "/a"},
        /* An absolute path is used as given. */
        {"/abs/./x", "/p", "/abs/./x"},
        {"/", "/p", "/"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE("path \"" + c.path + "\" base \"" + c.base + "\"");
        EXPECT_EQ(c.expected, FSUtil::ResolveRelativePath(c.path, c.base));
    }
}

TEST(FSUtil, ResolveLinkTarget)
{
    struct Case {
        std::string target;
        std::string link;
        std::string expected;
    };
    // The target takes the place of the link's last component and ".." is not folded.
    std::vector<Case> cases = {
        {"real.d", "link.d", "real.d"},
        {"real.d", "out/link.d", "out/real.d"},
        {"real.d", "/w/out/link.d", "/w/out/real.d"},
        {"real.d", "/link.d", "/real.d"},
        {"../x/real.d", "out/link.d", "out/../x/real.d"},
        {"/abs/real.d", "out/link.d", "/abs/real.d"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE("target \"" + c.target + "\" link \"" + c.link + "\"");
        EXPECT_EQ(c.expected, FSUtil::ResolveLinkTarget(c.target, c.link));
    }
}

TEST(FSUtil, GetRelativePath)
{
    struct Case {
        std::string path;
        std::string base;
        std::string expected;
    };
    // Whole components are compared, not characters. "/a/bc/d" and "/a/b/d" share just "a", so two
    // ".." climb out of the base and "bc/d" follows.
    std::vector<Case> cases = {
        {"/p/src/main.m", "/p", "src/main.m"},
        {"/p/src/main.m", "/p/", "src/main.m"},
        {"/p", "/p", "."},
        {"/p/", "/p", "."},
        {"/p", "/p/src", ".."},
        {"/a/bc", "/a/b", "../bc"},
        {"/a/b", "/a/bc", "../b"},
        {"/a/bc/d", "/a/b/d", "../../bc/d"},
        {"/x/y", "/a/b", "../../x/y"},
        {"/", "/a/b", "../.."},
        {"/a", "/", "a"},
        {"/p/./q/../r", "/p//s/", "../r"},
        {"src/main.m", "/p", "src/main.m"},
        {"a/b", "a", "b"},
        {"a", "a/b", ".."},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE("path \"" + c.path + "\" base \"" + c.base + "\"");
        EXPECT_EQ(c.expected, FSUtil::GetRelativePath(c.path, c.base));
    }
}

TEST(FSUtil, RelativeRoundTrip)
{
    /* A path made absolute and then relative again comes back normalized. */
    for (std::string path : {"src/main.m", "./src/x.c", "../sibling/y.c", "a/../b"}) {
        SCOPED_TRACE(path);
        // For example "../sibling/y.c" becomes "/w/sibling/y.c" and then "../sibling/y.c" again.
        EXPECT_EQ(FSUtil::NormalizePath(path), FSUtil::GetRelativePath(FSUtil::ResolveRelativePath(path, "/w/p"), "/w/p"));
    }
}

TEST(FSUtil, IsAbsolutePath)
{
    EXPECT_TRUE(FSUtil::IsAbsolutePath("/"));
    EXPECT_TRUE(FSUtil::IsAbsolutePath("/a"));
    EXPECT_FALSE(FSUtil::IsAbsolutePath("a/b"));
    EXPECT_FALSE(FSUtil::IsAbsolutePath(""));
    EXPECT_FALSE(FSUtil::IsAbsolutePath("./a"));
}
