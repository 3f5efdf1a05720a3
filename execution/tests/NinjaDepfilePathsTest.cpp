#include "NinjaDepfilePaths.h"

#include <libutil/DefaultFilesystem.h>
#include <libutil/Escape.h>
#include <process/MemoryContext.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <fstream>

using pbxbuild::Tool::Invocation;
using xcexecution::FindUnreadableDepfilePath;
using xcexecution::NinjaDepfileUnreadable;

namespace {

std::string Hex(unsigned char c)
{
    char text[4];
    snprintf(text, sizeof(text), "%02x", static_cast<unsigned>(c));
    return text;
}

}

/* Each byte in a path that the real Ninja reads from a depfile, written the
 * way the depfile converter writes it: a path it reads back unchanged
 * lets the second build do nothing; one it cuts makes the step run again.
 * Exactly the bytes refused must be the ones it cuts. A backslash is left
 * out: Ninja keeps it, but the compiler writes it as a slash. */
TEST(NinjaDepfilePaths, RefusedBytesAreThoseNinjaCannotReadBack)
{
    std::string ninja = testsupport::FindProgram("ninja");
    if (ninja.empty()) {
        GTEST_SKIP() << "ninja not in PATH";
    }
    libutil::DefaultFilesystem filesystem;
    process::MemoryContext context("/zendrel", "/", {}, { { "PATH", ninja.substr(0, ninja.rfind('/')) } });
    std::string version = xcexecution::NinjaVersion(&context, &filesystem);
    ASSERT_FALSE(version.empty());
    std::string unreadable = NinjaDepfileUnreadable(version);

    testsupport::TemporaryDirectory temporary;
    std::string rules = "rule step\n  command = cp $in $out.d && touch $out\n  depfile = $out.d\n  deps = gcc\n  description = $out\n";
    std::vector<unsigned char> bytes;
    for (unsigned c = 1; c < 0x100; ++c) {
        if (c == '\n' || c == '/' || c == '\\') {
            continue;
        }
        bytes.push_back(static_cast<unsigned char>(c));
        std::string name = Hex(static_cast<unsigned char>(c));
        std::string path = temporary.path() + "/p" + std::string(1, static_cast<char>(c)) + "q";
        std::ofstream(path) << "x";
        std::ofstream(temporary.path() + "/" + name + ".d") << "out-" << name << ": " << libutil::Escape::Makefile(path) << "\n";
        rules += "build out-" + name + ": step " + name + ".d\n";
    }
    std::ofstream(temporary.path() + "/build.ninja") << rules;

    testsupport::ProgramResult first = testsupport::RunProgram(ninja, { "-C", temporary.path() });
    ASSERT_EQ(0, first.status) << first.out << first.err;
    testsupport::ProgramResult second = testsupport::RunProgram(ninja, { "-C", temporary.path(), "-n" });
    ASSERT_EQ(0, second.status) << second.out << second.err;
    for (unsigned char c : bytes) {
        bool runsAgain = second.out.find(" out-" + Hex(c) + "\n") != std::string::npos;
        bool refused = unreadable.find(static_cast<char>(c)) != std::string::npos;
        EXPECT_EQ(runsAgain, refused) << "byte 0x" << Hex(c) << " with ninja " << version;
    }
    EXPECT_NE(std::string::npos, unreadable.find('\\'));
}

TEST(NinjaDepfilePaths, FirstUnreadablePathOfAnInvocation)
{
    std::string unreadable = NinjaDepfileUnreadable("1.11.1");
    Invocation compile;
    compile.inputs = { "/p/My Mac's/main.c" };
    compile.inputDependencies = { "/p/prefix;.h" };
    std::vector<std::string> outputs = { "/b/x|y.o" };

    /* Without dependency information no depfile holds the paths. */
    EXPECT_FALSE(FindUnreadableDepfilePath(compile, outputs, unreadable));

    compile.dependencyInfo = { Invocation::DependencyInfo(dependency::DependencyInfoFormat::Makefile, "/b/x.d") };
    ext::optional<xcexecution::UnreadableDepfilePath> found = FindUnreadableDepfilePath(compile, outputs, unreadable);
    ASSERT_TRUE(found);
    EXPECT_EQ("/p/My Mac's/main.c", found->path);
    EXPECT_EQ('\'', found->character);

    compile.inputs = { "/p/a b#c$d (e)/main.c" };
    found = FindUnreadableDepfilePath(compile, outputs, unreadable);
    ASSERT_TRUE(found);
    EXPECT_EQ(';', found->character);

    /* Header maps, precompiled headers and the one output of a statement
     * stay out of what Ninja reads back; the first of several does not. */
    compile.inputDependencies = { "/b/it's.hmap", "/b/it's/prefix.h.pch" };
    EXPECT_FALSE(FindUnreadableDepfilePath(compile, outputs, unreadable));
    found = FindUnreadableDepfilePath(compile, { "/b/x|y.o", "/b/x.dia" }, unreadable);
    ASSERT_TRUE(found);
    EXPECT_EQ("/b/x|y.o", found->path);
    EXPECT_FALSE(FindUnreadableDepfilePath(compile, { "/b/x.o", "/b/x|y.dia" }, unreadable));

    /* The depfile names what is made before a colon: no path may hold
     * one, the one output included. */
    compile.inputs = { "/p/main.c" };
    found = FindUnreadableDepfilePath(compile, { "/b/a:b.o" }, unreadable);
    ASSERT_TRUE(found);
    EXPECT_EQ("/b/a:b.o", found->path);
    compile.inputs = { "/p/a:b.c" };
    found = FindUnreadableDepfilePath(compile, { "/b/a:b.o" }, unreadable);
    ASSERT_TRUE(found);
    EXPECT_EQ("/p/a:b.c", found->path);
    EXPECT_EQ(':', found->character);
    EXPECT_EQ("error: a depfile cannot hold the character ':' of the path '/p/a:b.c'; build target 'T' with -executor simple\n",
        xcexecution::UnreadableDepfilePathMessage("T", "1.11.1", *found));

    /* A tab is shown as an escape, so the message stays one line. */
    EXPECT_EQ("error: ninja 1.11.1 cannot read the character '\\t' of the path '/p/a\\tb.c' back from a depfile; "
              "build target 'T' with -executor simple\n",
        xcexecution::UnreadableDepfilePathMessage("T", "1.11.1", { "/p/a\tb.c", '\t' }));
}
