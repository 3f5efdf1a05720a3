/*
 * Pins down the command lines, log lines, dependencies and shared state that ClangResolver and
 * CompilerCommon produce for given settings. The helpers build a fixed base of settings, a context
 * with search paths and headermaps, and typed inputs; each test overlays what it varies, resolves
 * sources into a context and reads the invocations back. Nothing is compiled and the paths are
 * made up. A context gathers state across calls, such as precompiled headers and the linker
 * driver, so tests either start a new one or count on what earlier calls left.
 */
#include "ToolTestSupport.h"

#include <pbxbuild/Tool/ClangResolver.h>
#include <pbxbuild/Tool/CompilerCommon.h>
#include <libutil/FSUtil.h>

#include <gtest/gtest.h>

#include <algorithm>

using pbxbuild::Tool::ClangResolver;
using pbxbuild::Tool::CompilerCommon;
using pbxbuild::Tool::Context;
using pbxbuild::Tool::Input;
using pbxbuild::Tool::Invocation;
using Arguments = std::vector<std::string>;

namespace {

// The identifier the found compiler reports, as seen at the end of the log lines. Clang() below
// asks for the name without ".compiler" and still gets this one.
char const ClangIdentifier[] = "com.apple.compilers.llvm.clang.1_0.compiler";

/* Every setting a compile reads, each with a value of its own so that any
 * argument out of place shows. */
std::vector<std::pair<std::string, std::string>> CompileSettings()
{
    // Some names are built from others: OTHER_CFLAGS_normal ends in the variant and
    // PER_ARCH_CFLAGS_x86_64 in the architecture. Changing "normal" or "x86_64" means renaming
    // those keys too, or their flags drop out of the expected arguments.
    return {
        { "variant", "normal" }, { "arch", "x86_64" }, { "CURRENT_VARIANT", "normal" }, { "CURRENT_ARCH", "x86_64" },
        { "PRODUCT_NAME", "Kit" },
        { "BUILT_PRODUCTS_DIR", "/p/build" },
        { "DERIVED_FILE_DIR", "/p/obj/DerivedSources" },
        { "OBJECT_FILE_DIR_normal", "/p/obj/Objects-normal" },
        { "PRECOMP_DESTINATION_DIR", "/p/obj/PrefixHeaders" },
        { "GCC_OPTIMIZATION_LEVEL", "0" },
        { "GCC_PREPROCESSOR_DEFINITIONS", "DEBUG=1" },
        { "GCC_C_LANGUAGE_STANDARD", "gnu11" },
        { "CLANG_CXX_LANGUAGE_STANDARD", "gnu++17" },
        { "WARNING_CFLAGS", "-Wall -Wshadow" },
        { "OPTIMIZATION_CFLAGS", "-funroll-loops" },
        { "OTHER_CFLAGS", "-DOTHER_C" },
        { "OTHER_CPLUSPLUSFLAGS", "-DOTHER_CPLUSPLUS" },
        { "OTHER_CFLAGS_normal", "-DVARIANT" },
        { "PER_ARCH_CFLAGS_x86_64", "-DARCH" },
        { "GCC_PREPROCESSOR_DEFINITIONS_NOT_USED_IN_PRECOMPS", "NOT_IN_PCH" },
        { "GCC_OTHER_CFLAGS_NOT_USED_IN_PRECOMPS", "-fno-common" },
    };
}

// The additions come after the base settings and must win over them where a name repeats: a test
// below adds GCC_OPTIMIZATION_LEVEL "2" on top of the base "0" and relies on getting the 2.
pbxsetting::Environment WithSettings(std::vector<std::pair<std::string, std::string>> const &more)
{
    auto settings = CompileSettings();
    settings.insert(settings.end(), more.begin(), more.end());
    return tooltest::Settings(settings);
}

Context MakeContext()
{
    // The first list ends up as "-I" paths, the second as "-iquote" ones and the third as "-F"
    // ones. Each holds a different path, so a mix-up of the lists shows in SearchArguments.
    Context context(nullptr, {}, "/p", pbxbuild::Tool::SearchPaths({ "/usr/local/include" }, { "/p/include" }, { "/p/Frameworks" }, {}));
    context.headermapInfo.systemHeadermapFiles = { "/p/obj/Kit-own-target-headers.hmap" };
    context.headermapInfo.userHeadermapFiles = { "/p/obj/Kit-project-headers.hmap" };
    context.currentPhaseInvocationPriority = 512;
    return context;
}

std::unique_ptr<ClangResolver> Clang()
{
    return ClangResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.apple.compilers.llvm.clang.1_0");
}

// The flags are those set on the single file, not the target. With none, the optional stays unset
// rather than holding an empty list.
Input Source(std::string const &path, std::string const &fileType, std::vector<std::string> const &flags = {})
{
    ext::optional<std::vector<std::string>> compilerFlags;
    if (!flags.empty()) {
        compilerFlags = flags;
    }
    return Input(path, tooltest::Manager()->fileType(fileType, tooltest::Domains()), nullptr, ext::nullopt, ext::nullopt, ext::nullopt, ext::nullopt, compilerFlags);
}

std::string Replace(std::string text, std::string const &from, std::string const &to)
{
    // The search resumes after the inserted text, so a replacement that contains `from` isn't
    // replaced again. `from` must not be empty, as an empty one would match forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

/* The arguments every compile of this file gets between the dialect and the
 * prefix header, after the specification's options. */
Arguments const SearchArguments = {
    "-I/p/obj/Kit-own-target-headers.hmap", "-iquote", "/p/obj/Kit-project-headers.hmap",
    "-I/p/build/include", "-iquote", "/p/include", "-I/usr/local/include",
    "-I/p/obj/DerivedSources/x86_64", "-I/p/obj/DerivedSources",
    "-F/p/build", "-F/p/Frameworks",
    "-Wall", "-Wshadow", "-funroll-loops",
};

Arguments Join(std::vector<Arguments> const &parts)
{
    Arguments joined;
    for (Arguments const &part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

}

// With true, the flag and its value form one word ("-I/a"); with false, they are two ("-iquote",
// "/c"). New words go after those already there, and an empty list adds nothing, not even a bare
// "-D".
TEST(CompilerCommon, CompoundFlags)
{
    Arguments arguments = { "first" };
    CompilerCommon::AppendCompoundFlags(&arguments, "-I", true, { "/a", "/b" });
    CompilerCommon::AppendCompoundFlags(&arguments, "-iquote", false, { "/c" });
    CompilerCommon::AppendCompoundFlags(&arguments, "-D", true, {});
    EXPECT_EQ(Arguments({ "first", "-I/a", "-I/b", "-iquote", "/c" }), arguments);
}

// The header symlink folder is added for "YES" alone: "yes" and "1" leave it out, unlike
// ALWAYS_SEARCH_USER_PATHS in the next test, which also takes "yes".
TEST(CompilerCommon, IncludePathsAndHeaderSymlinksOnlyForExactYes)
{
    pbxbuild::Tool::HeadermapInfo headermaps;
    headermaps.systemHeadermapFiles = { "/s1.hmap", "/s2.hmap" };
    headermaps.userHeadermapFiles = { "/u.hmap" };
    pbxbuild::Tool::SearchPaths paths({ "/h" }, { "/uh" }, { "/f" }, { "/l" });

    for (std::string const &value : { std::string("YES"), std::string("yes"), std::string("1") }) {
        Arguments arguments;
        CompilerCommon::AppendIncludePathFlags(&arguments, tooltest::Settings({
            { "USE_HEADER_SYMLINKS", value }, { "CPP_HEADER_SYMLINKS_DIR", "/links" },
            { "BUILT_PRODUCTS_DIR", "/b" }, { "DERIVED_FILE_DIR", "/d" }, { "arch", "arm64" },
        }), paths, headermaps);
        // The order is part of the check, because clang searches "-I" folders in the order given.
        // Headermaps come first, then the symlink folder if there is one, then the rest.
        Arguments expected = { "-I/s1.hmap", "-I/s2.hmap", "-iquote", "/u.hmap" };
        if (value == "YES") {
            expected.push_back("-I/links");
        }
        // The derived folder of the architecture comes before the shared one, so a generated
        // header for arm64 is found ahead of one of the same name in /d.
        Arguments rest = { "-I/b/include", "-iquote", "/uh", "-I/h", "-I/d/arm64", "-I/d" };
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(expected, arguments) << value;
    }
}

// Clang searches "-iquote" folders only for #include "x.h", and "-I" folders for #include <x.h> as
// well. The setting changes which flag the user paths get.
TEST(CompilerCommon, UserHeaderSearchPathsServeAngleIncludesOnlyWhenAlwaysSearched)
{
    struct Case {
        std::string always;
        Arguments user;
    };
    Case const cases[] = {
        { "", { "-iquote", "/uh1", "-iquote", "/uh2" } },
        { "NO", { "-iquote", "/uh1", "-iquote", "/uh2" } },
        { "YES", { "-I/uh1", "-I/uh2" } },
        { "yes", { "-I/uh1", "-I/uh2" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.always);
        Arguments arguments;
        CompilerCommon::AppendIncludePathFlags(&arguments, tooltest::Settings({
            { "ALWAYS_SEARCH_USER_PATHS", c.always }, { "BUILT_PRODUCTS_DIR", "/b" }, { "DERIVED_FILE_DIR", "/d" }, { "arch", "arm64" },
        }), pbxbuild::Tool::SearchPaths({ "/h" }, { "/uh1", "/uh2" }, {}, {}), pbxbuild::Tool::HeadermapInfo());
        // Only the spelling of the user paths changes; their place, between the products' include
        // folder and the header paths, stays the same.
        Arguments expected = Join({ { "-I/b/include" }, c.user, { "-I/h", "-I/d/arm64", "-I/d" } });
        EXPECT_EQ(expected, arguments);
    }
}

// Compares whole argument vectors, so an added, lost or moved word fails. Each language is planned
// with the prefix header included as it is and again with it precompiled, and the file carries a
// flag of its own to show where that lands.
TEST(ClangResolver, ArgumentVectorsOfCAndObjectiveCPlusPlusSources)
{
    struct Case {
        char const *name;
        std::string path;
        std::string fileType;
        bool precompile;
        Arguments arguments;
        /* Arguments of the precompiled header's compile; empty without one. */
        Arguments precompiledArguments;
        std::string logMessage;
    };
    Arguments const cOptions = { "-arch", "x86_64", "-O0", "-std=gnu11", "-g", "-DDEBUG=1" };
    // Differs from the C options only in the language standard, which comes from
    // CLANG_CXX_LANGUAGE_STANDARD for Objective-C++.
    Arguments const objcppOptions = { "-arch", "x86_64", "-O0", "-std=gnu++17", "-g", "-DDEBUG=1" };
    Arguments const cFlags = { "-DOTHER_C", "-DVARIANT", "-DARCH" };
    // OTHER_CPLUSPLUSFLAGS takes the place of OTHER_CFLAGS here and isn't added to it; the variant
    // and architecture flags follow in both languages.
    Arguments const cppFlags = { "-DOTHER_CPLUSPLUS", "-DVARIANT", "-DARCH" };
    // What follows "-include" in the source's compile. Of these, only the file's own flag also
    // goes into the precompiled header; the two settings whose names end in NOT_USED_IN_PRECOMPS
    // stay out of it.
    Arguments const afterPrefix = { "-DNOT_IN_PCH", "-fno-common", "-DFILE_FLAG" };
    /* A precompiled header's report lies beside it: one header
     * precompiled for two languages has two. */
    std::string const pch = "/p/obj/PrefixHeaders/Kit-<hash>/Prefix.h";

    // The source word after "-c" keeps the spelling it was given, while the log line shows it
    // relative to the working folder: "/p/src/View.mm" is compiled under that path but logged as
    // "src/View.mm". The "-include" word names the precompiled header without its ".pch", which
    // clang looks for by adding the suffix itself.
    std::vector<Case> cases = {
        { "C", "src/main.c", "sourcecode.c.c", false,
          Join({ { "-x", "c" }, cOptions, SearchArguments, cFlags, { "-include", "/p/src/Prefix.h" }, afterPrefix,
                 { "-MMD", "-MT", "dependencies", "-MF", "/p/obj/Objects-normal/x86_64/main.d" },
                 { "-c", "src/main.c", "-o", "/p/obj/Objects-normal/x86_64/main.o" } }),
          {},
          "CompileC /p/obj/Objects-normal/x86_64/main.o src/main.c normal x86_64 c com.apple.compilers.llvm.clang.1_0.compiler" },
        { "C, precompiled", "src/main.c", "sourcecode.c.c", true,
          Join({ { "-x", "c" }, cOptions, SearchArguments, cFlags, { "-include", pch }, afterPrefix,
                 { "-MMD", "-MT", "dependencies", "-MF", "/p/obj/Objects-normal/x86_64/main.d" },
                 { "-c", "src/main.c", "-o", "/p/obj/Objects-normal/x86_64/main.o" } }),
          Join({ { "-x", "c-header" }, cOptions, SearchArguments, cFlags, { "-DFILE_FLAG" },
                 { "-MMD", "-MT", "dependencies", "-MF", pch + ".d" },
                 { "-c", "/p/src/Prefix.h", "-o", pch + ".pch" } }),
          "CompileC /p/obj/Objects-normal/x86_64/main.o src/main.c normal x86_64 c com.apple.compilers.llvm.clang.1_0.compiler" },
        { "Objective-C++", "/p/src/View.mm", "sourcecode.cpp.objcpp", false,
          Join({ { "-x", "objective-c++" }, objcppOptions, SearchArguments, cppFlags, { "-include", "/p/src/Prefix.h" }, afterPrefix,
                 { "-MMD", "-MT", "dependencies", "-MF", "/p/obj/Objects-normal/x86_64/View.d" },
                 { "-c", "/p/src/View.mm", "-o", "/p/obj/Objects-normal/x86_64/View.o" } }),
          {},
          "CompileC /p/obj/Objects-normal/x86_64/View.o src/View.mm normal x86_64 objective-c++ com.apple.compilers.llvm.clang.1_0.compiler" },
        { "Objective-C++, precompiled", "/p/src/View.mm", "sourcecode.cpp.objcpp", true,
          Join({ { "-x", "objective-c++" }, objcppOptions, SearchArguments, cppFlags, { "-include", pch }, afterPrefix,
                 { "-MMD", "-MT", "dependencies", "-MF", "/p/obj/Objects-normal/x86_64/View.d" },
                 { "-c", "/p/src/View.mm", "-o", "/p/obj/Objects-normal/x86_64/View.o" } }),
          Join({ { "-x", "objective-c++-header" }, objcppOptions, SearchArguments, cppFlags, { "-DFILE_FLAG" },
                 { "-MMD", "-MT", "dependencies", "-MF", pch + ".d" },
                 { "-c", "/p/src/Prefix.h", "-o", pch + ".pch" } }),
          "CompileC /p/obj/Objects-normal/x86_64/View.o src/View.mm normal x86_64 objective-c++ com.apple.compilers.llvm.clang.1_0.compiler" },
    };

    auto clang = Clang();
    ASSERT_NE(nullptr, clang);
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // A new context for each case, since a precompiled header left by an earlier one would
        // change the counts below.
        Context context = MakeContext();
        pbxsetting::Environment settings = WithSettings({
            { "GCC_PREFIX_HEADER", "src/Prefix.h" },
            { "GCC_PRECOMPILE_PREFIX_HEADER", c.precompile ? "YES" : "NO" },
        });
        clang->resolveSource(&context, settings, Source(c.path, c.fileType, { "-DFILE_FLAG" }), "/p/obj/Objects-normal/x86_64");

        std::string hash;
        // The folder name contains a hash computed by the resolver. The test takes it from the key
        // of the recorded header instead of fixing a value, then puts it in place of "<hash>" in
        // the expected words.
        if (c.precompile) {
            ASSERT_EQ(1u, context.compilationInfo.precompiledHeaderInfo.size());
            hash = context.compilationInfo.precompiledHeaderInfo.begin()->first;
        }
        ASSERT_EQ(c.precompile ? 2u : 1u, context.invocations.size());

        // The source's compile is the first invocation and the header's the second, although the
        // first needs the second's output. That need is stated in inputDependencies, not by the
        // position in the list.
        Invocation const &compile = context.invocations[0];
        Arguments expected;
        for (std::string const &argument : c.arguments) {
            expected.push_back(Replace(argument, "<hash>", hash));
        }
        EXPECT_EQ(expected, compile.arguments);
        ASSERT_TRUE(compile.executable);
        EXPECT_EQ(std::string("clang"), compile.executable->path);
        EXPECT_EQ(c.logMessage, compile.logMessage);
        EXPECT_EQ("/p", compile.workingDirectory);
        // Inputs are absolute even where the command line has the relative "src/main.c".
        EXPECT_EQ(Arguments({ "/p/src/" + libutil::FSUtil::GetBaseName(c.path) }), compile.inputs);
        EXPECT_EQ(Arguments({ "/p/obj/Objects-normal/x86_64/" + libutil::FSUtil::GetBaseNameWithoutExtension(c.path) + ".o" }), compile.outputs);
        // Headermaps and the prefix header are read by the compile without being its source, so
        // they are listed apart from the inputs. With precompiling, the ".pch" file takes the
        // place of the header itself.
        Arguments dependencies = { "/p/obj/Kit-own-target-headers.hmap", "/p/obj/Kit-project-headers.hmap",
            c.precompile ? Replace(pch, "<hash>", hash) + ".pch" : std::string("/p/src/Prefix.h") };
        EXPECT_EQ(dependencies, compile.inputDependencies);
        ASSERT_EQ(1u, compile.dependencyInfo.size());
        // The words end in: dependency file, "-c", source, "-o", object. Counting back five from
        // the end gives the path after "-MF", such as /p/obj/Objects-normal/x86_64/main.d. A word
        // added after the dependency file would shift this index.
        EXPECT_EQ(Invocation::DependencyInfo(dependency::DependencyInfoFormat::Makefile, compile.arguments[compile.arguments.size() - 5]), compile.dependencyInfo[0]);
        EXPECT_TRUE(compile.waitsForSwiftModules);
        EXPECT_EQ(512, compile.priority);

        // The compile is also filed under its variant and architecture. The precompiled header
        // isn't, which is why one entry is expected even when two invocations were planned.
        auto filed = context.variantArchitectureInvocations.find({ "normal", "x86_64" });
        ASSERT_NE(context.variantArchitectureInvocations.end(), filed);
        ASSERT_EQ(1u, filed->second.size());
        EXPECT_EQ(compile.arguments, filed->second[0].arguments);

        if (c.precompile) {
            Invocation const &precompile = context.invocations[1];
            Arguments expectedPrecompiled;
            for (std::string const &argument : c.precompiledArguments) {
                expectedPrecompiled.push_back(Replace(argument, "<hash>", hash));
            }
            EXPECT_EQ(expectedPrecompiled, precompile.arguments);
            EXPECT_EQ(Arguments({ "/p/src/Prefix.h" }), precompile.inputs);
            // Unlike the source's compile, the header's lists no headermaps as dependencies,
            // though its arguments name them, and it doesn't wait for Swift modules.
            EXPECT_TRUE(precompile.inputDependencies.empty());
            EXPECT_FALSE(precompile.waitsForSwiftModules);
            bool cplusplus = c.fileType == "sourcecode.cpp.objcpp";
            // The label gains "++" for Objective-C++, yet the language in the log line is the
            // plain "objective-c++", without the "-header" that the "-x" argument carries.
            EXPECT_EQ(std::string(cplusplus ? "ProcessPCH++ " : "ProcessPCH ") + Replace(pch, "<hash>", hash) + ".pch src/Prefix.h normal x86_64 " +
                (cplusplus ? "objective-c++" : "c") + " " + ClangIdentifier, precompile.logMessage);
            ASSERT_EQ(1u, context.auxiliaryFiles.size());
            // What the hash stands for is written out next to the header, so the file's content
            // must equal the serialized form of the recorded info.
            EXPECT_EQ(Replace(pch, "<hash>", hash) + ".hash-criteria", context.auxiliaryFiles[0].path);
            EXPECT_EQ(context.compilationInfo.precompiledHeaderInfo.begin()->second.serialize(), *context.auxiliaryFiles[0].chunks.at(0).data);
        } else {
            EXPECT_TRUE(context.auxiliaryFiles.empty());
        }
    }
}

// Two sources share a header when the arguments that matter to it agree. The settings kept out of
// precompiled headers and the warning flags may differ; the optimization level may not.
TEST(ClangResolver, SourcesAgreeingOnThePrefixHeaderShareOnePrecompiledHeader)
{
    auto clang = Clang();
    ASSERT_NE(nullptr, clang);
    Context context = MakeContext();
    // Lowercase "yes" turns precompiling on here, so this setting isn't limited to an exact "YES".
    pbxsetting::Environment settings = WithSettings({ { "GCC_PREFIX_HEADER", "/p/src/Prefix.h" }, { "GCC_PRECOMPILE_PREFIX_HEADER", "yes" } });
    pbxsetting::Environment otherDefinitions = WithSettings({
        { "GCC_PREFIX_HEADER", "/p/src/Prefix.h" }, { "GCC_PRECOMPILE_PREFIX_HEADER", "yes" },
        { "GCC_PREPROCESSOR_DEFINITIONS_NOT_USED_IN_PRECOMPS", "SOMETHING_ELSE" },
    });
    pbxsetting::Environment otherWarnings = WithSettings({
        { "GCC_PREFIX_HEADER", "/p/src/Prefix.h" }, { "GCC_PRECOMPILE_PREFIX_HEADER", "yes" }, { "WARNING_CFLAGS", "-Wextra" },
    });
    pbxsetting::Environment otherOptimisation = WithSettings({
        { "GCC_PREFIX_HEADER", "/p/src/Prefix.h" }, { "GCC_PRECOMPILE_PREFIX_HEADER", "yes" }, { "GCC_OPTIMIZATION_LEVEL", "2" },
    });

    clang->resolveSource(&context, settings, Source("/p/src/a.c", "sourcecode.c.c"), "/p/obj");
    clang->resolveSource(&context, otherDefinitions, Source("/p/src/b.c", "sourcecode.c.c"), "/p/obj");
    clang->resolveSource(&context, otherWarnings, Source("/p/src/c.c", "sourcecode.c.c"), "/p/obj");
    // a.c plans its compile and the header's, then b.c and c.c add one compile each: 2 + 1 + 1 =
    // 4. The header's is at index 1, so the compiles to compare are 0, 2 and 3.
    ASSERT_EQ(4u, context.invocations.size());
    EXPECT_EQ(1u, context.compilationInfo.precompiledHeaderInfo.size());
    EXPECT_EQ(1u, context.auxiliaryFiles.size());
    EXPECT_EQ(context.invocations[0].inputDependencies, context.invocations[2].inputDependencies);
    EXPECT_EQ(context.invocations[0].inputDependencies, context.invocations[3].inputDependencies);

    /* An argument that matters to the header makes a second one. */
    clang->resolveSource(&context, otherOptimisation, Source("/p/src/d.c", "sourcecode.c.c"), "/p/obj");
    // d.c brings its own compile and a second header: 4 + 2 = 6.
    EXPECT_EQ(6u, context.invocations.size());
    EXPECT_EQ(2u, context.compilationInfo.precompiledHeaderInfo.size());
    EXPECT_EQ(2u, context.auxiliaryFiles.size());
    // Four, not six: the two header compiles aren't filed by variant and architecture.
    EXPECT_EQ(4u, context.variantArchitectureInvocations[std::make_pair(std::string("normal"), std::string("x86_64"))].size());
}

// Even with precompiling on, a source whose dialect isn't among those allowed gets the plain
// header.
TEST(ClangResolver, PrefixHeaderPrecompiledOnlyForItsDialects)
{
    struct Case {
        std::string path;
        std::string fileType;
        std::vector<std::pair<std::string, std::string>> settings;
        bool precompiled;
    };
    // The first two cases keep the default dialects, which take C and leave out assembly. The
    // third narrows them to "c objective-c", so Objective-C++ drops out.
    Case const cases[] = {
        { "/p/src/main.c", "sourcecode.c.c", {}, true },
        { "/p/src/twice.S", "sourcecode.asm", {}, false },
        { "/p/src/View.mm", "sourcecode.cpp.objcpp", { { "GCC_PFE_FILE_C_DIALECTS", "c objective-c" } }, false },
    };
    auto clang = Clang();
    ASSERT_NE(nullptr, clang);
    for (Case const &c : cases) {
        SCOPED_TRACE(c.path);
        Context context = MakeContext();
        std::vector<std::pair<std::string, std::string>> settings = { { "GCC_PREFIX_HEADER", "/p/src/Prefix.h" }, { "GCC_PRECOMPILE_PREFIX_HEADER", "YES" } };
        settings.insert(settings.end(), c.settings.begin(), c.settings.end());
        clang->resolveSource(&context, WithSettings(settings), Source(c.path, c.fileType), "/p/obj");
        ASSERT_EQ(c.precompiled ? 2u : 1u, context.invocations.size());
        EXPECT_EQ(c.precompiled ? 1u : 0u, context.compilationInfo.precompiledHeaderInfo.size());
        Arguments const &arguments = context.invocations[0].arguments;
        auto include = std::find(arguments.begin(), arguments.end(), "-include");
        ASSERT_NE(arguments.end(), include);
        // Makes sure "-include" has a word after it before that word is read.
        ASSERT_NE(arguments.end(), include + 1);
        // Both sides are booleans: without precompiling the word must be the header's own path,
        // and with it, it must be something else.
        EXPECT_EQ(!c.precompiled, *(include + 1) == "/p/src/Prefix.h") << *(include + 1);
    }
}

// One context takes two sources, one with a disambiguated name and one with no file type, both
// without a prefix header.
TEST(ClangResolver, OutputNamesDialectsAndNoPrefixHeader)
{
    auto clang = Clang();
    ASSERT_NE(nullptr, clang);
    Context context = MakeContext();
    Input disambiguated = Source("src/main.m", "sourcecode.c.objc");
    // The disambiguator replaces the base name of the object, so main.m gives main-2.o, and two
    // files named main.m in one target needn't overwrite each other. The log line still names the
    // real source.
    disambiguated.fileNameDisambiguator = std::string("main-2");
    clang->resolveSource(&context, WithSettings({}), disambiguated, "/obj/normal/x86_64");
    clang->resolveSource(&context, WithSettings({}), Input("src/data.x", nullptr), "/obj/normal/x86_64");
    ASSERT_EQ(2u, context.invocations.size());

    EXPECT_EQ(Arguments({ "/obj/normal/x86_64/main-2.o" }), context.invocations[0].outputs);
    EXPECT_EQ("CompileC /obj/normal/x86_64/main-2.o src/main.m normal x86_64 objective-c " + std::string(ClangIdentifier), context.invocations[0].logMessage);
    /* Objective-C asks the link for its runtime; no prefix header, no "-include". */
    EXPECT_EQ(Arguments({ "-fobjc-link-runtime" }), context.compilationInfo.linkerArguments);
    EXPECT_EQ(context.invocations[0].arguments.end(), std::find(context.invocations[0].arguments.begin(), context.invocations[0].arguments.end(), "-include"));

    /* No file type: no dialect flags, OTHER_CFLAGS, a shorter log line. */
    Invocation const &untyped = context.invocations[1];
    // "-arch" comes first because there is no "-x" and language before it, as there is for a typed
    // source.
    EXPECT_EQ("-arch", untyped.arguments.at(0));
    EXPECT_NE(untyped.arguments.end(), std::find(untyped.arguments.begin(), untyped.arguments.end(), "-DOTHER_C"));
    EXPECT_EQ("CompileC /obj/normal/x86_64/data.o src/data.x normal x86_64 " + std::string(ClangIdentifier), untyped.logMessage);
    // With no prefix header, only the headermaps remain as dependencies.
    EXPECT_EQ(Arguments({ "/p/obj/Kit-own-target-headers.hmap", "/p/obj/Kit-project-headers.hmap" }), untyped.inputDependencies);
}

// The linker driver depends on all the sources resolved into one context, so the order of these
// calls is what is being tested.
TEST(ClangResolver, LinkerDriverAndLinkerArguments)
{
    auto clang = Clang();
    ASSERT_NE(nullptr, clang);
    Context context = MakeContext();
    pbxsetting::Environment settings = WithSettings({});

    clang->resolveSource(&context, settings, Source("/p/a.c", "sourcecode.c.c"), "/p/obj");
    EXPECT_EQ("clang", context.compilationInfo.linkerDriver);
    clang->resolveSource(&context, settings, Source("/p/b.m", "sourcecode.c.objc"), "/p/obj");
    clang->resolveSource(&context, settings, Source("/p/c.mm", "sourcecode.cpp.objcpp"), "/p/obj");
    EXPECT_EQ("clang++", context.compilationInfo.linkerDriver);
    clang->resolveSource(&context, settings, Source("/p/d.c", "sourcecode.c.c"), "/p/obj");
    // A later C source doesn't bring the driver back to "clang": once C++ code is in the target,
    // the link needs clang++ for the C++ library.
    EXPECT_EQ("clang++", context.compilationInfo.linkerDriver);
    // The runtime flag is there once, though both an Objective-C and an Objective-C++ source were
    // resolved.
    EXPECT_EQ(Arguments({ "-fobjc-link-runtime" }), context.compilationInfo.linkerArguments);
}

// An empty or unknown identifier gives the default compiler. Only when the default can't be found
// either, as with a domain that holds no specifications, is the result null.
TEST(ClangResolver, CreateFallsBackToTheDefaultCompiler)
{
    std::unique_ptr<ClangResolver> resolver;
    EXPECT_EQ("", tooltest::Stderr([&] {
        resolver = ClangResolver::Create(tooltest::Manager(), tooltest::Domains(), "");
    }));
    ASSERT_NE(nullptr, resolver);
    EXPECT_EQ(ClangIdentifier, resolver->compiler()->identifier());
    resolver = ClangResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.example.missing");
    ASSERT_NE(nullptr, resolver);
    EXPECT_EQ(ClangIdentifier, resolver->compiler()->identifier());

    // The identifier is a good one here; it is the domain "nowhere" that makes both the lookup and
    // the fallback fail.
    EXPECT_EQ("error: couldn't get default compiler\n", tooltest::Stderr([&] {
        resolver = ClangResolver::Create(tooltest::Manager(), { "nowhere" }, "com.apple.compilers.llvm.clang.1_0");
    }));
    EXPECT_EQ(nullptr, resolver);
}

/* For Linux, the Mac words of every run of the project's flags take their
 * Linux meaning, the precompiled header's arguments included; each
 * warning comes once for the target. Elsewhere they stay. A flag lacking
 * its operand plans nothing and fails. */
TEST(ClangResolver, MacWordsOfTheProjectsFlagsForLinux)
{
    // Mac words are spread over several settings so that each run of flags is covered, in one-word
    // form (-mmacosx-version-min=10.9) and with a separate operand (-arch x86_64, -isysroot and
    // its path).
    pbxsetting::Environment settings = WithSettings({
        { "TARGET_NAME", "Kit" },
        { "WARNING_CFLAGS", "-Wall -stdlib=libc++" },
        { "OTHER_CFLAGS", "-arch x86_64 -DOTHER_C -mmacosx-version-min=10.9" },
        { "GCC_OTHER_CFLAGS_NOT_USED_IN_PRECOMPS", "-isysroot /sdks/MacOSX.sdk -fno-common" },
        { "GCC_PREFIX_HEADER", "/p/src/Prefix.h" }, { "GCC_PRECOMPILE_PREFIX_HEADER", "yes" },
    });
    /* From the first word of the project's, "-Wall", to the dependency
     * file's, without the prefix header. */
    auto const projectWords = [](Invocation const &invocation) {
        Arguments const &arguments = invocation.arguments;
        // Both "-Wall" and "-MMD" must be present, in that order, or the two iterators don't form
        // a valid range.
        Arguments words(std::find(arguments.begin(), arguments.end(), "-Wall"), std::find(arguments.begin(), arguments.end(), "-MMD"));
        auto include = std::find(words.begin(), words.end(), "-include");
        if (include != words.end()) {
            // Removes "-include" and the path after it, as that path contains a hash.
            words.erase(include, include + 2);
        }
        return words;
    };

    auto forLinux = Clang();
    ASSERT_NE(nullptr, forLinux);
    forLinux->setForLinux(true);
    Context context = MakeContext();
    // Both sources go into the same context under one capture, so a warning repeated for the
    // second source, or for a header, would show in the text.
    std::string warnings = tooltest::Stderr([&] {
        EXPECT_TRUE(forLinux->resolveSource(&context, settings, Source("/p/src/a.c", "sourcecode.c.c", { "-Xarch_x86_64", "-DFILE" }), "/p/obj"));
        EXPECT_TRUE(forLinux->resolveSource(&context, settings, Source("/p/src/b.c", "sourcecode.c.c"), "/p/obj"));
    });
    EXPECT_EQ("warning: -arch x86_64 is left out of the compiles of target 'Kit': the platform builds for the machine's own architecture alone\n"
              "warning: -mmacosx-version-min=10.9 is left out of the compiles of target 'Kit': the oldest version of an Apple system to run on\n"
              "warning: -isysroot /sdks/MacOSX.sdk is left out of the compiles of target 'Kit': an SDK's headers; the host's own are used\n",
        warnings);
    /* a.c, its precompiled header (a file's own flags go into it), b.c and its own. */
    ASSERT_EQ(4u, context.invocations.size());
    // "-stdlib=libc++" goes without a warning, and "-Xarch_x86_64 -DFILE" becomes a plain
    // "-DFILE". Words left out take their operands with them: neither "x86_64" nor the SDK path
    // stays behind.
    EXPECT_EQ(Arguments({ "-Wall", "-funroll-loops", "-DOTHER_C", "-DVARIANT", "-DARCH", "-DNOT_IN_PCH", "-fno-common", "-DFILE" }), projectWords(context.invocations[0]));
    // The header's compile loses the same Mac words, and also lacks "-DNOT_IN_PCH" and
    // "-fno-common", which are kept out of precompiled headers.
    EXPECT_EQ(Arguments({ "-Wall", "-funroll-loops", "-DOTHER_C", "-DVARIANT", "-DARCH", "-DFILE" }), projectWords(context.invocations[1]));

    // A resolver that was never told it builds for Linux passes each word on in its place and
    // prints nothing.
    auto mac = Clang();
    Context macContext = MakeContext();
    EXPECT_EQ("", tooltest::Stderr([&] { EXPECT_TRUE(mac->resolveSource(&macContext, settings, Source("/p/src/b.c", "sourcecode.c.c"), "/p/obj")); }));
    ASSERT_FALSE(macContext.invocations.empty());
    EXPECT_EQ(Arguments({ "-Wall", "-stdlib=libc++", "-funroll-loops", "-arch", "x86_64", "-DOTHER_C", "-mmacosx-version-min=10.9", "-DVARIANT", "-DARCH",
                  "-DNOT_IN_PCH", "-isysroot", "/sdks/MacOSX.sdk", "-fno-common" }),
        projectWords(macContext.invocations[0]));

    Context failed = MakeContext();
    std::string error = tooltest::Stderr([&] {
        // "-arch" is the last word of its own setting. The flags of later settings, such as
        // "-DNOT_IN_PCH", aren't taken as its operand.
        EXPECT_FALSE(forLinux->resolveSource(&failed, WithSettings({ { "TARGET_NAME", "Kit" }, { "PER_ARCH_CFLAGS_x86_64", "-arch" } }),
            Source("/p/src/c.c", "sourcecode.c.c"), "/p/obj"));
    });
    EXPECT_EQ("error: argument to '-arch' is missing at the end of the compiler flags of target 'Kit'\n", error);
    EXPECT_TRUE(failed.invocations.empty());
}
