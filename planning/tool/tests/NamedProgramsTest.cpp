/*
 * The programs that CC, CPLUSPLUS and C_COMPILER_LAUNCHER name: which
 * setting a compile of each dialect reads, where a name or a path is
 * found, what the compile line becomes, that the program asked about the
 * language standards is the one that runs, and the error when the
 * program named is missing or no program.
 */

#include "ToolTestSupport.h"

#include <pbxbuild/Tool/ClangResolver.h>
#include <pbxbuild/Tool/NamedPrograms.h>
#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using pbxbuild::Tool::ClangResolver;
using pbxbuild::Tool::Context;
using pbxbuild::Tool::Input;
using pbxbuild::Tool::Invocation;
using pbxbuild::Tool::NamedPrograms;
using Arguments = std::vector<std::string>;

namespace {

/* A project folder with programs of its own: bin/ holds cc, cxx and
 * launch, tools/ holds cc; plain is a file that is not executable. */
class Programs {
public:
    // The paths that bin() and the tests build start from this folder, so nothing outside it
    // decides which stub program is found.
    testsupport::TemporaryDirectory folder;
    // named() hands out the address of this member, so a Programs object has to stay alive for as
    // long as a NamedPrograms taken from it is in use.
    libutil::DefaultFilesystem filesystem;

    // Both folders are made before the first write, because an output stream creates a missing
    // file but not a missing folder.
    Programs()
    {
        ::mkdir((folder.path() + "/bin").c_str(), 0755);
        ::mkdir((folder.path() + "/tools").c_str(), 0755);
        // cc exists in bin/ and in tools/, so a test can tell from the path it gets back which of
        // the two was chosen.
        for (char const *program : { "bin/cc", "bin/cxx", "bin/launch", "tools/cc" }) {
            write(program, 0755);
        }
        // Mode 0644 has no execute bit, which lets a case tell a file that is there but cannot run
        // from one that is missing.
        write("plain", 0644);
    }

    std::string bin() const { return folder.path() + "/bin"; }

    // The first folder does not exist, so a lookup has to pass over it and go on to bin/. The last
    // argument is the folder against which a relative path with a slash, such as tools/cc, is
    // resolved.
    NamedPrograms named() const { return NamedPrograms(&filesystem, { "/nonexistent", bin() }, folder.path()); }

private:
    // The stream is a temporary and closes at the end of its statement, before the mode is set.
    // The chmod is needed because a stream creates its file without execute bits, and it gives the
    // exact mode whatever the umask.
    void write(std::string const &relative, mode_t mode)
    {
        std::string path = folder.path() + "/" + relative;
        std::ofstream(path) << "#!/bin/sh\n";
        ::chmod(path.c_str(), mode);
    }
};

// Settings that a compile needs, followed by those of the case. TARGET_NAME is the 'App' that the
// expected errors quote, and the C++ standard is what makes a C++ compile ask its compiler
// something.
pbxsetting::Environment Settings(std::vector<std::pair<std::string, std::string>> settings)
{
    std::vector<std::pair<std::string, std::string>> base = {
        { "TARGET_NAME", "App" }, { "variant", "normal" }, { "arch", "x86_64" }, { "CURRENT_VARIANT", "normal" }, { "CURRENT_ARCH", "x86_64" },
        { "OBJECT_FILE_DIR_normal", "/p/obj" }, { "PRECOMP_DESTINATION_DIR", "/p/obj/PrefixHeaders" }, { "BUILT_PRODUCTS_DIR", "/p/build" },
        { "DERIVED_FILE_DIR", "/p/obj/DerivedSources" }, { "CLANG_CXX_LANGUAGE_STANDARD", "c++23" },
    };
    base.insert(base.end(), settings.begin(), settings.end());
    return tooltest::Settings(base);
}

Input Source(std::string const &path, std::string const &fileType)
{
    return Input(path, tooltest::Manager()->fileType(fileType, tooltest::Domains()));
}

// Each compile gets a context of its own, because the tests count the invocations in it and those
// of an earlier compile would add to the number.
Context MakeContext()
{
    return Context(nullptr, {}, "/p", pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
}

}

TEST(NamedPrograms, NameOrPathFound)
{
    Programs programs;
    NamedPrograms named = programs.named();
    std::string root = programs.folder.path();

    // A name without a slash is looked up in the program folders, so this gives bin/cc although
    // tools/cc exists too.
    EXPECT_EQ(programs.bin() + "/cc", named.find("cc").value_or("none"));
    EXPECT_EQ(root + "/tools/cc", named.find("tools/cc").value_or("none"));
    // The dots are resolved: ./bin/../tools/cc comes back as tools/cc under the project folder.
    EXPECT_EQ(root + "/tools/cc", named.find("./bin/../tools/cc").value_or("none"));
    EXPECT_EQ(root + "/bin/cc", named.find(root + "/bin/cc").value_or("none"));
    // Both plain and tools lie directly in the project folder, which is not one of the folders
    // searched for a bare name.
    EXPECT_FALSE(named.find("plain"));
    EXPECT_FALSE(named.find("tools"));

    /* Unchecked, a name is taken as written. */
    EXPECT_EQ("tools/cc", NamedPrograms().find("tools/cc").value_or("none"));
}

TEST(NamedPrograms, FirstSettingWithAValueAndWhyItCannotRun)
{
    Programs programs;
    NamedPrograms named = programs.named();
    std::string root = programs.folder.path();

    // Both path and error stay empty when no setting has a value. Otherwise just one of them is
    // filled.
    struct Case {
        std::vector<std::pair<std::string, std::string>> settings;
        std::string path;
        std::string error;
    };
    // A bare name is reported as written, together with where it was looked for, while a path is
    // reported resolved against the project folder. So plain "cannot be found", but ./plain is
    // found and "is not an executable file". The path tools/ loses its trailing slash in the
    // message and is refused because it is a folder.
    Case const cases[] = {
        { {}, "", "" },
        { { { "CC", "" } }, "", "" },
        { { { "CC", "cc" } }, programs.bin() + "/cc", "" },
        { { { "CC", "cc" }, { "CPLUSPLUS", "cxx" } }, programs.bin() + "/cxx", "" },
        { { { "CC", "$(TOOL)" }, { "TOOL", "tools/cc" } }, root + "/tools/cc", "" },
        /* The first setting with a value decides: a good second one does not help. */
        { { { "CPLUSPLUS", "/usr/bin/no-such-cxx" }, { "CC", "cc" } }, "", "error: CPLUSPLUS of target 'App' names /usr/bin/no-such-cxx, which cannot be found" },
        { { { "CC", "no-such-cc" } }, "", "error: CC of target 'App' names no-such-cc, which cannot be found in the program folders or PATH" },
        { { { "CC", "plain" } }, "", "error: CC of target 'App' names plain, which cannot be found in the program folders or PATH" },
        { { { "CC", "./plain" } }, "", "error: CC of target 'App' names " + root + "/plain, which is not an executable file" },
        { { { "CC", "tools/" } }, "", "error: CC of target 'App' names " + root + "/tools, which is not an executable file" },
        { { { "CC", "tools/missing" } }, "", "error: CC of target 'App' names " + root + "/tools/missing, which cannot be found" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.settings));
        // The names are given in order of precedence, so with CC=cc and CPLUSPLUS=cxx the choice
        // is bin/cxx.
        NamedPrograms::Choice choice = named.choose(Settings(c.settings), { "CPLUSPLUS", "CC" });
        EXPECT_EQ(c.path, choice.path);
        EXPECT_EQ(c.error, choice.error.value_or(""));
    }
}

/* C runs CC; C++ and Objective-C++ run CPLUSPLUS, else CC; the launcher
 * comes first on each, precompiled headers included, and the rest of the
 * line is the line without them. The standard is asked of the compiler
 * that runs. */
TEST(NamedPrograms, CompileRunsTheProgramsNamed)
{
    Programs programs;
    std::string bin = programs.bin();
    // The program started is executable, and before holds the words ahead of the compile's own.
    // With a launcher the compiler moves from the first to the second: launch runs, and its first
    // argument is bin/cc.
    struct Case {
        std::string path;
        std::string fileType;
        std::vector<std::pair<std::string, std::string>> settings;
        std::string executable;
        Arguments before;
    };
    Case const cases[] = {
        { "/p/a.c", "sourcecode.c.c", {}, "clang", {} },
        { "/p/a.c", "sourcecode.c.c", { { "CC", "cc" }, { "CPLUSPLUS", "cxx" } }, bin + "/cc", {} },
        { "/p/a.S", "sourcecode.asm", { { "CC", "cc" }, { "CPLUSPLUS", "cxx" } }, bin + "/cc", {} },
        { "/p/a.cpp", "sourcecode.cpp.cpp", { { "CC", "cc" }, { "CPLUSPLUS", "cxx" } }, bin + "/cxx", {} },
        { "/p/a.mm", "sourcecode.cpp.objcpp", { { "CC", "cc" }, { "CPLUSPLUS", "cxx" } }, bin + "/cxx", {} },
        { "/p/a.cpp", "sourcecode.cpp.cpp", { { "CC", "cc" } }, bin + "/cc", {} },
        { "/p/a.cpp", "sourcecode.cpp.cpp", { { "CC", "cc" }, { "C_COMPILER_LAUNCHER", "launch" } }, bin + "/launch", { bin + "/cc" } },
        /* The compiler's own, found where the build finds programs, or as it is. */
        { "/p/a.c", "sourcecode.c.c", { { "C_COMPILER_LAUNCHER", "launch" } }, bin + "/launch", { "clang" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.path + " " + ::testing::PrintToString(c.settings));
        std::vector<std::pair<std::string, std::string>> settings = c.settings;
        // The prefix header is added to each case so that a compile also plans a precompiled
        // header, which has to run the same programs.
        settings.insert(settings.end(), { { "GCC_PREFIX_HEADER", "/p/Prefix.h" }, { "GCC_PRECOMPILE_PREFIX_HEADER", "YES" } });

        // The baseline for the comparison below is the same source with none of the program
        // settings and no prefix header, hence a single invocation.
        auto plain = ClangResolver::Create(tooltest::Manager(), tooltest::Domains(), "");
        Context plainContext = MakeContext();
        ASSERT_TRUE(plain->resolveSource(&plainContext, Settings({}), Source(c.path, c.fileType), "/p/obj"));
        ASSERT_EQ(1u, plainContext.invocations.size());

        auto clang = ClangResolver::Create(tooltest::Manager(), tooltest::Domains(), "");
        clang->setPrograms(programs.named());
        Arguments asked;
        // The probe notes which program is asked and accepts each standard, so the result does not
        // depend on what the stub scripts would answer.
        clang->setStandardProbe([&](std::string const &executable, std::string const &) {
            asked.push_back(executable);
            return true;
        });
        Context context = MakeContext();
        ASSERT_TRUE(clang->resolveSource(&context, Settings(settings), Source(c.path, c.fileType), "/p/obj"));
        bool assembly = c.fileType == "sourcecode.asm";
        // Assembly takes no prefix header and plans the compile alone. The other dialects plan the
        // compile and the precompiled header.
        ASSERT_EQ(assembly ? 1u : 2u, context.invocations.size());
        for (Invocation const &invocation : context.invocations) {
            ASSERT_TRUE(invocation.executable);
            EXPECT_EQ(c.executable, invocation.executable->path.value_or(""));
            // The size is checked with a fatal assertion first, since the range on the next line
            // would run past the end of a shorter argument list.
            ASSERT_GE(invocation.arguments.size(), c.before.size());
            EXPECT_EQ(c.before, Arguments(invocation.arguments.begin(), invocation.arguments.begin() + static_cast<std::ptrdiff_t>(c.before.size())));
        }

        /* Without the prefix header and the programs, the compile's words
         * are the line without them. */
        Arguments words(context.invocations[0].arguments.begin() + static_cast<std::ptrdiff_t>(c.before.size()), context.invocations[0].arguments.end());
        Arguments plainWords = plainContext.invocations[0].arguments;
        auto include = std::find(words.begin(), words.end(), "-include");
        // The option and the path after it go together. An assembly line has no -include, and then
        // nothing is removed.
        if (include != words.end()) {
            words.erase(include, include + 2);
        }
        EXPECT_EQ(plainWords, words);

        // The letters "cpp" occur in the file types of both C++ and Objective-C++, and not in
        // those of C or assembly.
        bool cplusplus = c.fileType.find("cpp") != std::string::npos;
        EXPECT_EQ(cplusplus, context.compilationInfo.linksCPlusPlus);
        // Behind a launcher the compiler is the first word of before. The probe must go to that
        // one, as the launcher is not what compiles.
        std::string compiler = c.before.empty() ? c.executable : c.before.front();
        // Only the C++ dialects ask about a standard here, so for C and assembly the list must
        // stay empty.
        EXPECT_EQ(cplusplus, !asked.empty());
        for (std::string const &executable : asked) {
            EXPECT_EQ(compiler, executable);
        }
    }
}

TEST(NamedPrograms, CompileOfAProgramNotThereFailsAndPlansNothing)
{
    Programs programs;
    struct Case {
        std::vector<std::pair<std::string, std::string>> settings;
        std::string error;
    };
    Case const cases[] = {
        { { { "CC", "/usr/bin/no-such-cc" } }, "error: CC of target 'App' names /usr/bin/no-such-cc, which cannot be found\n" },
        { { { "C_COMPILER_LAUNCHER", "no-such-cache" } }, "error: C_COMPILER_LAUNCHER of target 'App' names no-such-cache, which cannot be found in the program folders or PATH\n" },
    };
    for (Case const &c : cases) {
        auto clang = ClangResolver::Create(tooltest::Manager(), tooltest::Domains(), "");
        clang->setPrograms(programs.named());
        Context context = MakeContext();
        // Starts as true, so that the check for false below can pass only if resolveSource
        // returned false.
        bool planned = true;
        // The whole captured text is compared, line end included, so a second message or a
        // repeated one would fail too.
        EXPECT_EQ(c.error, tooltest::Stderr([&] {
            planned = clang->resolveSource(&context, Settings(c.settings), Source("/p/a.c", "sourcecode.c.c"), "/p/obj");
        }));
        EXPECT_FALSE(planned);
        EXPECT_TRUE(context.invocations.empty());
    }

    /* A C++ compile reads no CC when CPLUSPLUS has a value. */
    auto clang = ClangResolver::Create(tooltest::Manager(), tooltest::Domains(), "");
    // CC still names a missing program here, so planning succeeds only if that setting is not
    // looked at.
    clang->setPrograms(programs.named());
    Context context = MakeContext();
    EXPECT_TRUE(clang->resolveSource(&context, Settings({ { "CC", "/usr/bin/no-such-cc" }, { "CPLUSPLUS", "cxx" } }), Source("/p/a.cpp", "sourcecode.cpp.cpp"), "/p/obj"));
}
