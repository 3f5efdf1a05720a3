/*
 * Resolves link, archive and universal-binary steps through LinkerResolver and compares the
 * planned invocation, word by word, with what the build should run. Each test takes a tool
 * specification, either the shared one from tooltest or one written inline and registered from a
 * filesystem in memory, creates a resolver by identifier, and calls resolve with a fresh Context
 * rooted at /p. The resolver appends its result to that Context, so the tests read back arguments,
 * inputs, dependencies and auxiliary files from there. No tool is run. The arguments are compared
 * in order, because a linker gives meaning to the order of folders and libraries.
 */
#include "ToolTestSupport.h"

#include <pbxbuild/Tool/LinkerResolver.h>
#include <libutil/FSUtil.h>
#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

using pbxbuild::Tool::Context;
using pbxbuild::Tool::Input;
using pbxbuild::Tool::Invocation;
using pbxbuild::Tool::LinkerResolver;
using Arguments = std::vector<std::string>;

namespace {

/* A linker as Xcode's: object files through a link file list, and a
 * dependency-information file. */
char const ListingLinker[] = R"spec((
    {
        Type = Linker;
        Identifier = com.apple.pbx.linkers.ld;
        Name = "Linker";
        ExecPath = "clang";
        SupportsInputFileList = YES;
        DependencyInfoFile = "$(LD_DEPENDENCY_INFO_FILE)";
        CommandLine = "[exec-path] [options] [special-args] -filelist $(LINK_FILE_LIST_$(variant)_$(arch)) -o $(OutputPath)";
        RuleName = "Ld $(OutputPath) $(variant) $(arch)";
        Outputs = ( "$(OutputPath)" );
        Options = (
            { Name = arch; Type = String; CommandLineArgs = ( "-arch", "$(value)" ); },
        );
    },
))spec";

// Serves the inline specification under a domain named "listing", so a test must pass that domain,
// not the tooltest ones, when it creates the linker.
pbxspec::Manager::shared_ptr const &ListingManager()
{
    // A function-local static is initialized once, on first use. The filesystem lives only inside
    // the lambda, so the manager must have taken what it needs from it by the time registerDomains
    // returns.
    static pbxspec::Manager::shared_ptr manager = [] {
        libutil::MemoryFilesystem filesystem;
        filesystem.addFile("/specs/Linkers.xcspec", std::string(ListingLinker));
        pbxspec::Manager::shared_ptr result = pbxspec::Manager::Create();
        result->registerDomains(&filesystem, { { "listing", "/specs" } });
        return result;
    }();
    return manager;
}

// The settings every resolve call here starts from. LINK_FILE_LIST_normal_x86_64 matches the
// "LINK_FILE_LIST_$(variant)_$(arch)" of the command lines only while variant is "normal" and arch
// is "x86_64"; change one and the name must change too.
pbxsetting::Environment LinkSettings(std::vector<std::pair<std::string, std::string>> const &more = {})
{
    std::vector<std::pair<std::string, std::string>> settings = {
        { "variant", "normal" }, { "arch", "x86_64" },
        { "BUILT_PRODUCTS_DIR", "/p/build" },
        { "LINK_FILE_LIST_normal_x86_64", "/p/obj/x86_64/App.LinkFileList" },
        { "LD_DEPENDENCY_INFO_FILE", "/p/obj/x86_64/App_dependency_info.dat" },
        { "MACH_O_TYPE", "mh_execute" },
    };
    // The caller's pairs go last so that they override the defaults: a test that passes an empty
    // LD_DEPENDENCY_INFO_FILE counts on it hiding the path set above.
    settings.insert(settings.end(), more.begin(), more.end());
    return tooltest::Settings(settings);
}

// The second path, /p, is the folder that relative paths are resolved against: "obj/a.o" is
// expected as the input "/p/obj/a.o".
Context MakeContext()
{
    Context context(nullptr, {}, "/p", pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
    // An arbitrary value that is easy to recognize; LibraryArguments expects to find it again as
    // the priority of the invocation.
    context.currentPhaseInvocationPriority = 768;
    return context;
}

// Gives a path ending in ".framework" the framework type and every other path the archive type,
// even a ".dylib", ".tbd" or ".so". Where a test expects those to be treated apart from archives,
// the resolver has to tell by the name.
std::vector<Input> Libraries(std::vector<std::string> const &paths)
{
    std::vector<Input> libraries;
    for (std::string const &path : paths) {
        std::string type = libutil::FSUtil::GetFileExtension(path) == "framework" ? "wrapper.framework" : "archive.ar";
        libraries.push_back(Input(path, tooltest::Manager()->fileType(type, tooltest::Domains())));
    }
    return libraries;
}

}

// Checks how library paths become search folders and "-l" names for a Mach-O link. All "-L"
// folders come first, then "-F", then the libraries in their given order, with frameworks and "-l"
// names mixed as they were passed.
TEST(LinkerResolver, LibraryArguments)
{
    struct Case {
        std::vector<std::string> libraries;
        Arguments arguments;
    };
    // A folder is dropped only when it repeats the one just before it: /a, /a, /b gives "-L/a
    // -L/b", while /a, /b, /a keeps all three. A name loses its extension and a leading "lib"
    // alone, so libz.dylib becomes "-lz", x.a becomes "-lx" and mylib.a stays "-lmylib". The
    // folder of "lib.a" is still searched although the file yields no "-l".
    std::vector<Case> cases = {
        { { "/a/libz.dylib", "/a/libc++.tbd", "/b/x.a" }, { "-L/p/build", "-L/a", "-L/b", "-F/p/build", "-lz", "-lc++", "-lx" } },
        { { "/a/libx.a", "/b/liby.a", "/a/libz.a" }, { "-L/p/build", "-L/a", "-L/b", "-L/a", "-F/p/build", "-lx", "-ly", "-lz" } },
        /* "lib.a" has no name to look for. */
        { { "/l/mylib.a", "/l/li.a", "/l/lib.a" }, { "-L/p/build", "-L/l", "-F/p/build", "-lmylib", "-lli" } },
        { { "/F/Foo.framework", "/a/libz.a" }, { "-L/p/build", "-L/a", "-F/p/build", "-framework", "Foo", "-lz" } },
        /* Every link searches the products folder. */
        { {}, { "-L/p/build", "-F/p/build" } },
    };

    auto linker = LinkerResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.apple.pbx.linkers.ld");
    ASSERT_NE(nullptr, linker);
    // One linker serves all cases, but each gets its own Context, since resolve appends and the
    // size check expects exactly one invocation.
    for (Case const &c : cases) {
        Context context = MakeContext();
        linker->resolve(&context, LinkSettings(), { Input("obj/a.o", nullptr) }, Libraries(c.libraries), "/p/build/App", { "-special" }, "");
        ASSERT_EQ(1u, context.invocations.size());
        Invocation const &link = context.invocations[0];

        // The order follows the specification's command line: options, then the caller's special
        // arguments, with the library arguments joined on behind them, then the object files. The
        // object keeps its relative spelling here, while the inputs checked below hold the
        // absolute path.
        Arguments expected = { "-arch", "x86_64", "-special" };
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        expected.insert(expected.end(), { "obj/a.o", "-o", "/p/build/App" });
        EXPECT_EQ(expected, link.arguments) << c.libraries.size();

        /* Libraries are arguments, never inputs; no list, no dependency file.
         * A changed library still relinks: each is a dependency of the link,
         * and a phony one where no step makes it. */
        EXPECT_EQ(Arguments({ "/p/obj/a.o" }), link.inputs);
        // The full list is expected, "lib.a" included, so a library that produced no "-l" argument
        // still makes the step run again when it changes.
        EXPECT_EQ(c.libraries, link.inputDependencies);
        EXPECT_EQ(c.libraries, link.phonyInputs);
        EXPECT_EQ(Arguments({ "/p/build/App" }), link.outputs);
        // LinkSettings does name a path for the list and for the dependency information. Setting
        // them is not enough: the specification has to ask for them, as ListingLinker does.
        EXPECT_TRUE(link.dependencyInfo.empty());
        EXPECT_TRUE(context.auxiliaryFiles.empty());
        EXPECT_EQ(768, link.priority);
        EXPECT_EQ("Ld /p/build/App normal x86_64", link.logMessage);
        ASSERT_TRUE(link.executable);
        EXPECT_EQ(std::string("clang"), link.executable->path);
    }
}

/* An ELF linker reads each archive once and takes a shared object over an
 * archive of the same name: the libraries go by path, as one group. */
TEST(LinkerResolver, ELFLinkerNamesLibrariesByPathInOneGroup)
{
    // The command line has no "[options]" and no place for inputs, so neither "-arch" nor the
    // object file can show up in the arguments. BinaryFormats is what marks this tool as an ELF
    // one; the identifier is the same as the Mach-O linker's.
    static char const ELFLinker[] = R"spec((
        {
            Type = Linker;
            Identifier = com.apple.pbx.linkers.ld;
            Name = "Linker";
            ExecPath = "clang";
            BinaryFormats = ( elf );
            CommandLine = "[exec-path] [special-args] -o $(OutputPath)";
            RuleName = "Ld $(OutputPath) $(variant) $(arch)";
            Outputs = ( "$(OutputPath)" );
        },
    ))spec";
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/specs/Linkers.xcspec", std::string(ELFLinker));
    pbxspec::Manager::shared_ptr manager = pbxspec::Manager::Create();
    manager->registerDomains(&filesystem, { { "elf", "/specs" } });
    auto linker = LinkerResolver::Create(manager, { "elf" }, "com.apple.pbx.linkers.ld");
    ASSERT_NE(nullptr, linker);

    // In the first case Foo.framework lies outside the products folder and vanishes with its
    // folder, and the other three files stand by path between the group flags. Kit.framework lies
    // in /p/build, so "-F" returns, but with no library to group the group flags are left out. In
    // the third case libc++ turns into "-lstdc++" and libSystem disappears, yet their folder
    // /sdk/usr/lib is still searched, once.
    struct Case {
        std::vector<std::string> libraries;
        Arguments arguments;
    };
    /* A framework of a Mac SDK is left out, and with it "-F"; one the
     * build makes stays. So does a Mac SDK library the C library has. */
    std::vector<Case> cases = {
        { { "/a/libcore.a", "/b/plug.so", "/F/Foo.framework", "/a/libutil.a" },
          { "-L/p/build", "-L/a", "-L/b", "-L/a", "-Wl,--start-group", "/a/libcore.a", "/b/plug.so", "/a/libutil.a", "-Wl,--end-group" } },
        { { "/F/Foo.framework", "/p/build/Kit.framework" }, { "-L/p/build", "-F/p/build", "-framework", "Kit" } },
        { { "/sdk/usr/lib/libc++.tbd", "/sdk/usr/lib/libSystem.B.dylib" }, { "-L/p/build", "-L/sdk/usr/lib", "-Wl,--start-group", "-lstdc++", "-Wl,--end-group" } },
        /* A sibling's library named by "-l" alone is found there. */
        { {}, { "-L/p/build" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.libraries));
        Context context = MakeContext();
        linker->resolve(&context, LinkSettings(), { Input("obj/a.o", nullptr) }, Libraries(c.libraries), "/p/build/App", {}, "");
        ASSERT_EQ(1u, context.invocations.size());
        // Only the libraries and the output are expected, as this command line never mentions the
        // object file that was passed in.
        Arguments expected = c.arguments;
        expected.insert(expected.end(), { "-o", "/p/build/App" });
        EXPECT_EQ(expected, context.invocations[0].arguments);
        /* What the link leaves out is no input of it. */
        for (std::string const &input : context.invocations[0].inputDependencies) {
            // Looks for a part of the path, so the check holds whichever folder a case puts the
            // file in. It runs for all cases, also those that never pass these two.
            EXPECT_EQ(std::string::npos, input.find("Foo.framework")) << input;
            EXPECT_EQ(std::string::npos, input.find("libSystem")) << input;
        }
    }
}

// Covers what the shared specification does not ask for: object files named through a list file, a
// dependency-information file, and a driver chosen by the caller.
TEST(LinkerResolver, LinkFileListDependencyInfoAndDriver)
{
    auto linker = LinkerResolver::Create(ListingManager(), { "listing" }, "com.apple.pbx.linkers.ld");
    ASSERT_NE(nullptr, linker);
    Context context = MakeContext();
    // The last argument replaces the "clang" of ExecPath with "clang++"; the other tests pass an
    // empty string, and LibraryArguments shows that this keeps the specification's own program.
    // One object path is relative and holds a space, to test how the list spells it.
    linker->resolve(&context, LinkSettings(), { Input("/p/obj/a.o", nullptr), Input("obj/b c.o", nullptr) }, {}, "/p/build/App", { "-lc++" }, "clang++");

    ASSERT_EQ(1u, context.invocations.size());
    Invocation const &link = context.invocations[0];
    ASSERT_TRUE(link.executable);
    EXPECT_EQ(std::string("clang++"), link.executable->path);
    // The compiler driver hands one word to the linker for each "-Xlinker", so the flag and its
    // path need one apiece. The objects are absent from the arguments because "-filelist" stands
    // for them.
    EXPECT_EQ(Arguments({ "-arch", "x86_64", "-lc++", "-L/p/build", "-F/p/build",
        "-Xlinker", "-dependency_info", "-Xlinker", "/p/obj/x86_64/App_dependency_info.dat",
        "-filelist", "/p/obj/x86_64/App.LinkFileList", "-o", "/p/build/App" }), link.arguments);
    EXPECT_EQ(std::vector<Invocation::DependencyInfo>({
        Invocation::DependencyInfo(dependency::DependencyInfoFormat::Binary, "/p/obj/x86_64/App_dependency_info.dat") }), link.dependencyInfo);
    // Though the objects are named only in the list, they remain inputs of the step, with absolute
    // paths, so that a rebuilt object links again.
    EXPECT_EQ(Arguments({ "/p/obj/a.o", "/p/obj/b c.o" }), link.inputs);
    /* What the link reads decides it: a changed list links again. */
    EXPECT_EQ(Arguments({ "/p/obj/x86_64/App.LinkFileList" }), link.inputDependencies);

    ASSERT_EQ(1u, context.auxiliaryFiles.size());
    EXPECT_EQ("/p/obj/x86_64/App.LinkFileList", context.auxiliaryFiles[0].path);
    // One path to a line, each line ended, the last one too. Paths are written as they were
    // passed: "obj/b c.o" stays relative and its space is neither quoted nor escaped.
    std::string list = "/p/obj/a.o\nobj/b c.o\n";
    EXPECT_EQ(std::vector<uint8_t>(list.begin(), list.end()), *context.auxiliaryFiles[0].chunks.at(0).data);

    /* An empty dependency-information path leaves it out. */
    Context empty = MakeContext();
    // This call also passes no objects. The list is still planned, with empty contents, because
    // the command line names it with "-filelist" in any case.
    linker->resolve(&empty, LinkSettings({ { "LD_DEPENDENCY_INFO_FILE", "" } }), {}, {}, "/p/build/App", {}, "");
    ASSERT_EQ(1u, empty.invocations.size());
    EXPECT_TRUE(empty.invocations[0].dependencyInfo.empty());
    EXPECT_EQ(Arguments({ "-arch", "x86_64", "-L/p/build", "-F/p/build", "-filelist", "/p/obj/x86_64/App.LinkFileList", "-o", "/p/build/App" }), empty.invocations[0].arguments);
    ASSERT_EQ(1u, empty.auxiliaryFiles.size());
    EXPECT_TRUE(empty.auxiliaryFiles[0].chunks.at(0).data->empty());
}

/* For ELF the platform's scripts report what a link read or an archive
 * took in, as a makefile rule at the path their command line gives them:
 * no Mach-O arguments, and the report is one Ninja tracks. */
TEST(LinkerResolver, ELFStepsReportWhatTheyReadAsAMakefileRule)
{
    // The first word of the expanded command line is the program and is not among the arguments.
    // For the linker that word is "link", so "clang" from "[exec-path]" follows as an argument;
    // for the librarian it is "[exec-path]" itself, so "archive" does not appear below.
    static char const ELFTools[] = R"spec((
        {
            Type = Linker; Identifier = com.apple.pbx.linkers.ld; Name = "Linker"; ExecPath = "clang";
            BinaryFormats = ( elf ); DependencyInfoFile = "$(LD_DEPENDENCY_INFO_FILE)";
            CommandLine = "link --dependency-file=$(LD_DEPENDENCY_INFO_FILE) [exec-path] [special-args] -o $(OutputPath)";
            Outputs = ( "$(OutputPath)" );
        },
        {
            Type = Linker; Identifier = com.apple.pbx.linkers.libtool; Name = "Librarian"; ExecPath = "archive";
            BinaryFormats = ( elf ); DependencyInfoFile = "$(LIBTOOL_DEPENDENCY_INFO_FILE)";
            CommandLine = "[exec-path] --dependency-file=$(LIBTOOL_DEPENDENCY_INFO_FILE) ar $(OutputPath) [special-args]";
            Outputs = ( "$(OutputPath)" );
        },
    ))spec";
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/specs/Linkers.xcspec", std::string(ELFTools));
    pbxspec::Manager::shared_ptr manager = pbxspec::Manager::Create();
    manager->registerDomains(&filesystem, { { "elf", "/specs" } });

    struct Case {
        char const *identifier;
        char const *output;
        Arguments arguments;
    };
    // The path holds a space and must still arrive as a single argument. Only the linker gets
    // "-L/p/build"; an archive without "-l" names has nothing to search for.
    std::vector<Case> cases = {
        { "com.apple.pbx.linkers.ld", "/p/build/App", { "--dependency-file=obj/App deps.dat", "clang", "-L/p/build", "-o", "/p/build/App" } },
        { "com.apple.pbx.linkers.libtool", "/p/build/libKit.a", { "--dependency-file=obj/App deps.dat", "ar", "/p/build/libKit.a" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.identifier);
        auto tool = LinkerResolver::Create(manager, { "elf" }, c.identifier);
        ASSERT_NE(nullptr, tool);
        Context context = MakeContext();
        // Both settings get the same relative path, so one set of settings serves both tools, each
        // reading its own. The command line keeps "obj/App deps.dat" as written, while the
        // recorded dependency information is expected as "/p/obj/App deps.dat".
        pbxsetting::Environment settings = LinkSettings({ { "LD_DEPENDENCY_INFO_FILE", "obj/App deps.dat" }, { "LIBTOOL_DEPENDENCY_INFO_FILE", "obj/App deps.dat" } });
        ASSERT_TRUE(tool->resolve(&context, settings, {}, {}, c.output, {}, ""));
        ASSERT_EQ(1u, context.invocations.size());
        Invocation const &invocation = context.invocations[0];
        EXPECT_EQ(c.arguments, invocation.arguments);
        EXPECT_EQ(std::vector<Invocation::DependencyInfo>({
            Invocation::DependencyInfo(dependency::DependencyInfoFormat::Makefile, "/p/obj/App deps.dat") }), invocation.dependencyInfo);

        /* An empty path asks for no report. */
        Context empty = MakeContext();
        ASSERT_TRUE(tool->resolve(&empty, LinkSettings({ { "LD_DEPENDENCY_INFO_FILE", "" }, { "LIBTOOL_DEPENDENCY_INFO_FILE", "" } }), {}, {}, c.output, {}, ""));
        ASSERT_EQ(1u, empty.invocations.size());
        EXPECT_TRUE(empty.invocations[0].dependencyInfo.empty());
    }
}

// Checks the two other Mach-O tools that go through the same resolver: one that makes static
// archives and one that joins the results of several architectures.
TEST(LinkerResolver, LibrarianAndUniversalBinaryTool)
{
    auto librarian = LinkerResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.apple.pbx.linkers.libtool");
    auto universal = LinkerResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.apple.xcode.linkers.lipo");
    ASSERT_NE(nullptr, librarian);
    ASSERT_NE(nullptr, universal);

    /* The librarian always writes a list; a static library gets no "-F". */
    for (std::string const type : { "staticlib", "mh_dylib" }) {
        Context context = MakeContext();
        librarian->resolve(&context, LinkSettings({ { "MACH_O_TYPE", type } }), { Input("/p/obj/a.o", nullptr) }, Libraries({ "/a/libz.a" }), "/p/build/libKit.a", {}, "");
        ASSERT_EQ(1u, context.invocations.size());
        // Unlike a link, the librarian gets no "-L" for the products folder, only the folder of
        // the library it was given.
        Arguments expected = { "-static", "-arch_only", "x86_64", "-filelist", "/p/obj/x86_64/App.LinkFileList", "-L/a" };
        // The framework folder has to be added at this point, before "-lz" is appended, because
        // the expected order is "-L", "-F", then the libraries.
        if (type != "staticlib") {
            expected.push_back("-F/p/build");
        }
        expected.insert(expected.end(), { "-lz", "-o", "/p/build/libKit.a" });
        EXPECT_EQ(expected, context.invocations[0].arguments) << type;
        ASSERT_EQ(1u, context.auxiliaryFiles.size());
        EXPECT_EQ("/p/obj/x86_64/App.LinkFileList", context.auxiliaryFiles[0].path);
        // Libraries come first and the list file after them; the comparison is by order.
        EXPECT_EQ(Arguments({ "/a/libz.a", "/p/obj/x86_64/App.LinkFileList" }), context.invocations[0].inputDependencies) << type;
    }

    /* The universal-binary tool never passes "-arch_only". */
    Context context = MakeContext();
    // The files to join stand directly on the command line after "-create", which is why no list
    // file is expected even though the settings name one.
    universal->resolve(&context, LinkSettings(), { Input("/p/obj/x86_64/App", nullptr), Input("/p/obj/arm64/App", nullptr) }, {},
        "/p/build/App", { "-arch_only", "x86_64" }, "");
    ASSERT_EQ(1u, context.invocations.size());
    EXPECT_EQ(Arguments({ "-create", "/p/obj/x86_64/App", "/p/obj/arm64/App", "x86_64", "-F/p/build", "-output", "/p/build/App" }), context.invocations[0].arguments);
    EXPECT_TRUE(context.auxiliaryFiles.empty());
    EXPECT_TRUE(context.invocations[0].dependencyInfo.empty());
}

/* ar takes in the members of the archives of a static library's
 * Frameworks phase, named by path in phase order; a framework or a dynamic
 * library is neither an argument nor an input of the archive step. */
TEST(LinkerResolver, ELFLibrarianTakesInArchivesAlone)
{
    // The command line names the list file as a plain argument, without "-filelist", since the
    // program here is a script's name and not libtool.
    static char const ELFLibrarian[] = R"spec((
        {
            Type = Linker;
            Identifier = com.apple.pbx.linkers.libtool;
            Name = "Librarian";
            ExecPath = "archive-objects";
            BinaryFormats = ( elf );
            CommandLine = "[exec-path] $(OutputPath) $(LINK_FILE_LIST_$(variant)_$(arch)) [special-args]";
            RuleName = "Libtool $(OutputPath) $(variant) $(arch)";
            Outputs = ( "$(OutputPath)" );
        },
    ))spec";
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/specs/Linkers.xcspec", std::string(ELFLibrarian));
    pbxspec::Manager::shared_ptr manager = pbxspec::Manager::Create();
    manager->registerDomains(&filesystem, { { "elf", "/specs" } });
    auto librarian = LinkerResolver::Create(manager, { "elf" }, "com.apple.pbx.linkers.libtool");
    ASSERT_NE(nullptr, librarian);

    // With the additions below, the order is Accelerate.framework, libc++.tbd, libz.a,
    // lib/libcore.a, libplug.so, libplain.a. Three of them are archives, and they must keep that
    // order once the rest is filtered out.
    std::vector<Input> libraries = Libraries({ "/F/Accelerate.framework", "/b/libz.a", "lib/libcore.a" });
    /* Typed by the project, or known by the name alone. */
    libraries.insert(libraries.begin() + 1, Input("/sdk/usr/lib/libc++.tbd", nullptr));
    libraries.push_back(Input("/b/libplug.so", nullptr));
    // An archive without a file type has to be recognized by its extension, or its members would
    // be missing from the result.
    libraries.push_back(Input("/b/libplain.a", nullptr));

    Context context = MakeContext();
    librarian->resolve(&context, LinkSettings({ { "MACH_O_TYPE", "staticlib" } }), { Input("/p/obj/a.o", nullptr) }, libraries, "/p/build/libKit.a", {}, "");
    ASSERT_EQ(1u, context.invocations.size());
    Invocation const &archive = context.invocations[0];
    // The relative "lib/libcore.a" is expected as an absolute path in the arguments as well,
    // unlike the object file in LibraryArguments. The same list is then used for the arguments,
    // the phony inputs and the dependencies, so the three have to agree.
    Arguments const archives = { "/b/libz.a", "/p/lib/libcore.a", "/b/libplain.a" };
    Arguments expected = { "/p/build/libKit.a", "/p/obj/x86_64/App.LinkFileList" };
    expected.insert(expected.end(), archives.begin(), archives.end());
    EXPECT_EQ(expected, archive.arguments);
    EXPECT_EQ(archives, archive.phonyInputs);
    Arguments dependencies = archives;
    dependencies.push_back("/p/obj/x86_64/App.LinkFileList");
    EXPECT_EQ(dependencies, archive.inputDependencies);
    EXPECT_EQ(Arguments({ "/p/obj/a.o" }), archive.inputs);
}

/* The librarian's flags name archives too, by path or by "-l" for the
 * archive script to look for: they come after the phase's, one the phase
 * lists already (however its path is spelled) once, and an archive named by path is an input. libtool's
 * own flags are left out, with a warning; one that lacks its operand
 * plans nothing and fails. */
TEST(LinkerResolver, ELFLibrarianTakesInArchivesTheFlagsName)
{
    // Options repeats the search paths and the flags on purpose. The expected arguments hold each
    // of them once, so the resolver has to take these two settings over and keep "[options]" from
    // adding them again.
    static char const ELFLibrarian[] = R"spec((
        {
            Type = Linker;
            Identifier = com.apple.pbx.linkers.libtool;
            Name = "Librarian";
            ExecPath = "archive-objects";
            BinaryFormats = ( elf );
            CommandLine = "[exec-path] $(OutputPath) [special-args] [options]";
            Outputs = ( "$(OutputPath)" );
            Options = (
                { Name = LIBRARY_SEARCH_PATHS; Type = PathList; CommandLinePrefixFlag = "-L"; },
                { Name = OTHER_LIBTOOLFLAGS; Type = StringList; CommandLineArgs = ( "$(value)" ); },
            );
        },
    ))spec";
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/specs/Linkers.xcspec", std::string(ELFLibrarian));
    pbxspec::Manager::shared_ptr manager = pbxspec::Manager::Create();
    manager->registerDomains(&filesystem, { { "elf", "/specs" } });
    auto librarian = LinkerResolver::Create(manager, { "elf" }, "com.apple.pbx.linkers.libtool");
    ASSERT_NE(nullptr, librarian);

    Context context = MakeContext();
    // The comparison with the captured text is exact, so it also proves what is silent: "-static"
    // is left out without a warning of its own.
    std::string warnings = tooltest::Stderr([&] {
        EXPECT_TRUE(librarian->resolve(&context,
            LinkSettings({ { "MACH_O_TYPE", "staticlib" }, { "TARGET_NAME", "Kit" }, { "LIBRARY_SEARCH_PATHS", "/p/build" },
                { "OTHER_LIBTOOLFLAGS", "-static /p/build/libinner.a -lsecond lib/libcore.a /p/lib//./libcore.a -arch_only x86_64" } }),
            { Input("/p/obj/a.o", nullptr) }, Libraries({ "lib/libcore.a" }), "/p/build/libKit.a", {}, ""));
    });
    EXPECT_EQ("warning: -arch_only x86_64 is left out of the archive of target 'Kit': the platform builds for the machine's own architecture alone\n", warnings);
    ASSERT_EQ(1u, context.invocations.size());
    Invocation const &archive = context.invocations[0];
    // Both "lib/libcore.a" and "/p/lib//./libcore.a" come down to /p/lib/libcore.a, which the
    // phase already gave, so it appears once and in the phase's place. What remains of the flags
    // follows in its own order, behind the search folder that "-lsecond" needs.
    EXPECT_EQ(Arguments({ "/p/build/libKit.a", "/p/lib/libcore.a", "-L/p/build", "/p/build/libinner.a", "-lsecond" }), archive.arguments);
    // "-lsecond" is missing here because no path is known for it at planning time; only archives
    // named by path can be tracked.
    EXPECT_EQ(Arguments({ "/p/lib/libcore.a", "/p/build/libinner.a" }), archive.phonyInputs);

    /* A "-l" name is looked for in the products folder first, as a link
     * looks for it, then in the search paths and the flags' folders. */
    struct Case {
        std::string searchPaths;
        std::string flags;
        Arguments arguments;
    };
    // An empty search path still gives "-L/p/build". "-l sibling" in two words is joined into one.
    // In the third case the products folder is also listed second in the search paths, but it
    // keeps its first place and is not repeated. The last case has a search path and no "-l" name,
    // so no folder is passed.
    std::vector<Case> const cases = {
        { "", "-lsibling", { "-L/p/build", "-lsibling" } },
        { "/p/lib", "-L/p/more -l sibling", { "-L/p/build", "-L/p/lib", "-L/p/more", "-lsibling" } },
        { "/p/lib $(BUILT_PRODUCTS_DIR)", "-lsibling", { "-L/p/build", "-L/p/lib", "-lsibling" } },
        /* Folders are for "-l" names alone. */
        { "/p/lib", "/p/lib/libcore.a", { "/p/lib/libcore.a" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.flags);
        Context searched = MakeContext();
        EXPECT_TRUE(librarian->resolve(&searched,
            LinkSettings({ { "MACH_O_TYPE", "staticlib" }, { "TARGET_NAME", "Kit" }, { "LIBRARY_SEARCH_PATHS", c.searchPaths }, { "OTHER_LIBTOOLFLAGS", c.flags } }),
            { Input("/p/obj/a.o", nullptr) }, {}, "/p/build/libKit.a", {}, ""));
        ASSERT_EQ(1u, searched.invocations.size());
        Arguments expected = { "/p/build/libKit.a" };
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(expected, searched.invocations[0].arguments);
    }

    // "-L" as the last flag has no folder after it. resolve must report this by returning false
    // and must leave the Context without an invocation, so that no half-formed archive step is
    // planned.
    Context failed = MakeContext();
    std::string error = tooltest::Stderr([&] {
        EXPECT_FALSE(librarian->resolve(&failed, LinkSettings({ { "MACH_O_TYPE", "staticlib" }, { "TARGET_NAME", "Kit" }, { "OTHER_LIBTOOLFLAGS", "-L" } }),
            { Input("/p/obj/a.o", nullptr) }, {}, "/p/build/libKit.a", {}, ""));
    });
    EXPECT_EQ("error: argument to '-L' is missing at the end of the archiver flags of target 'Kit'\n", error);
    EXPECT_TRUE(failed.invocations.empty());
}

// An identifier that no specification has gives a warning and a null pointer, not an exception, so
// callers must test the result before they use it.
TEST(LinkerResolver, MissingLinker)
{
    // Declared outside the lambda so that the result outlives the capture of the error output and
    // can be checked afterwards.
    std::unique_ptr<LinkerResolver> linker;
    EXPECT_EQ("warning: could not find linker com.example.ld\n", tooltest::Stderr([&] {
        linker = LinkerResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.example.ld");
    }));
    EXPECT_EQ(nullptr, linker);
}
