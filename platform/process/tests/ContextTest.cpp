/*
 * Checks the lookups that contexts offer on fixed values, then what DefaultContext reads from the
 * live process. The first tests build a MemoryContext, so the machine's own environment cannot
 * affect them. The later ones compare with getcwd, getenv and the test program's own arguments,
 * and change the environment or create links to see how a newly built context reacts.
 */
#include <process/DefaultContext.h>
#include <process/MemoryContext.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

using process::DefaultContext;
using process::MemoryContext;

namespace {

// The path, folder and arguments are fixed fillers; the tests that use this vary only the
// environment.
MemoryContext WithEnvironment(std::unordered_map<std::string, std::string> const &environment)
{
    return MemoryContext("/bin/tool", "/work", {}, environment);
}

}

TEST(Context, ExecutableSearchPaths)
{
    struct Case {
        ext::optional<std::string> path;
        std::vector<std::string> expected;
    };
    // Empty pieces are dropped: "::/a::/b:" splits into "", "", "/a", "", "/b" and "", which
    // leaves two folders. They do not stand for the current folder here.
    std::vector<Case> cases = {
        {ext::nullopt, {}},
        {std::string(""), {}},
        {std::string("/usr/bin"), {"/usr/bin"}},
        {std::string("/usr/local/bin:/usr/bin:/bin"), {"/usr/local/bin", "/usr/bin", "/bin"}},
        {std::string("::/a::/b:"), {"/a", "/b"}},
        {std::string(":"), {}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.path.value_or("(unset)"));
        std::unordered_map<std::string, std::string> environment = {{"HOME", "/h"}};
        // An unset PATH stays out of the map, which keeps that case distinct from an empty one.
        if (c.path) {
            environment["PATH"] = *c.path;
        }
        EXPECT_EQ(c.expected, WithEnvironment(environment).executableSearchPaths());
    }
}

// A variable set to an empty text is still found, unlike an unset one, and names are matched by
// case.
TEST(Context, EnvironmentVariable)
{
    MemoryContext context = WithEnvironment({{"SET", "value"}, {"EMPTY", ""}});
    EXPECT_EQ(ext::optional<std::string>("value"), context.environmentVariable("SET"));
    EXPECT_EQ(ext::optional<std::string>(""), context.environmentVariable("EMPTY"));
    EXPECT_EQ(ext::nullopt, context.environmentVariable("UNSET"));
    EXPECT_EQ(ext::nullopt, context.environmentVariable("set"));
}

// Absolute and relative values come back unchanged, while an empty text counts as no value.
TEST(Context, AdjustedValue)
{
    MemoryContext context = WithEnvironment({});
    EXPECT_EQ(ext::optional<std::string>("/Applications/Xcode.app"), context.adjustedValue("/Applications/Xcode.app"));
    EXPECT_EQ(ext::optional<std::string>("relative/dir"), context.adjustedValue("relative/dir"));
    EXPECT_EQ(ext::nullopt, context.adjustedValue(""));
}

TEST(MemoryContext, CopiesAnotherContext)
{
    MemoryContext original("/bin/x", "/cwd", {"a", "b"}, {{"K", "V"}});
    MemoryContext copy(&original);
    // Changing the copy shows that the two contexts do not share their argument list.
    copy.commandLineArguments().push_back("c");
    EXPECT_EQ("/bin/x", copy.executablePath());
    EXPECT_EQ("/cwd", copy.currentDirectory());
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), copy.commandLineArguments());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), original.commandLineArguments());
    EXPECT_EQ(ext::optional<std::string>("V"), copy.environmentVariable("K"));
}

TEST(DefaultContext, ReadsTheRunningProcess)
{
    // The program name is left out of the arguments, so three entries give two, and the empty one
    // must survive.
    char *argv[] = {const_cast<char *>("process_tests"), const_cast<char *>("--one"), const_cast<char *>(""), nullptr};
    DefaultContext context(3, argv);

    EXPECT_EQ((std::vector<std::string>{"--one", ""}), context.commandLineArguments());

    // Given null and zero, getcwd allocates the text itself, which is why it is freed below.
    char *cwd = ::getcwd(nullptr, 0);
    ASSERT_NE(nullptr, cwd);
    EXPECT_EQ(std::string(cwd), context.currentDirectory());
    ::free(cwd);

    /* The real program path, as argv[0] names no file here. */
    EXPECT_EQ('/', context.executablePath().front());
    // Holds only while the path of the test program contains this name.
    EXPECT_NE(std::string::npos, context.executablePath().find("process_tests"));

    char const *path = ::getenv("PATH");
    EXPECT_EQ(path != nullptr ? ext::optional<std::string>(path) : ext::nullopt, context.environmentVariable("PATH"));
    ::setenv("ZENDREL_CONTEXT_TEST", "a=b", 1);
    // The environment is copied during construction, so it takes a new context to see the
    // variable. Splitting at the first '=' keeps "a=b" whole as the value.
    DefaultContext later(0, nullptr);
    EXPECT_EQ(ext::optional<std::string>("a=b"), later.environmentVariable("ZENDREL_CONTEXT_TEST"));
    EXPECT_TRUE(later.commandLineArguments().empty());
    ::unsetenv("ZENDREL_CONTEXT_TEST");
}

TEST(DefaultContext, WithoutArgumentsReadsItsOwn)
{
    /* The arguments this test program was started with, as main received them. */
    std::vector<std::string> argv = ::testing::internal::GetArgvs();
    // An empty list would make begin() + 1 below invalid.
    ASSERT_FALSE(argv.empty());
    DefaultContext context;
    EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.end()), context.commandLineArguments());
    // The left side has no program name and falls back to the resolved path, while the right side
    // keeps the path used at the start. They agree when the tests are not started through a link.
    EXPECT_EQ(DefaultContext(0, nullptr).executablePath(), context.executablePath());
    EXPECT_FALSE(context.currentDirectory().empty());
}

TEST(DefaultContext, KeepsTheLinkItWasStartedBy)
{
    testsupport::TemporaryDirectory temporary;
    // Without a program name the path comes from /proc/self/exe, so it has no links left and can
    // serve as the fallback expected below.
    std::string self = DefaultContext(0, nullptr).executablePath();
    ASSERT_FALSE(self.empty());
    std::string link = temporary.path() + "/linked-tests";
    ASSERT_EQ(0, ::symlink(self.c_str(), link.c_str()));
    std::string other = temporary.path() + "/other";
    ASSERT_EQ(0, ::symlink("/bin/sh", other.c_str()));

    struct Case {
        std::string argv0;
        std::string expected;
    };
    // A started path is kept only if it resolves to self. The "/./" case shows that it is also
    // normalized, which removes the dot but does not follow the link.
    Case const cases[] = {
        /* Started through a link: its path, not the resolved one. */
        { link, link },
        { temporary.path() + "/./linked-tests", link },
        /* A name that leads to another program, or nowhere: the program's own path. */
        { other, self },
        { temporary.path() + "/missing", self },
        { "", self },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.argv0);
        // The array borrows the characters of the case, which outlives the context built from it.
        char *argv[] = { const_cast<char *>(c.argv0.c_str()), nullptr };
        EXPECT_EQ(c.expected, DefaultContext(1, argv).executablePath());
    }
}
