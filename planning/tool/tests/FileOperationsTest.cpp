/*
 * Checks the resolvers that plan plain file work: copying, ditto, links, folders and touch. Each
 * test makes a Context, lets a resolver append an Invocation to it, and compares the fields of
 * that invocation with what is expected. One test goes further and launches the planned commands
 * in a temporary folder, in the order they were planned, then looks at the disk. Planning writes
 * nothing itself, so most paths here, such as /w and /dst, need not exist.
 */
#include <pbxbuild/Tool/CopyResolver.h>
#include <pbxbuild/Tool/DittoResolver.h>
#include <pbxbuild/Tool/MakeDirectoryResolver.h>
#include <pbxbuild/Tool/SymlinkResolver.h>
#include <pbxbuild/Tool/TouchResolver.h>

#include <libutil/DefaultFilesystem.h>
#include <process/DefaultLauncher.h>
#include <process/MemoryContext.h>
#include <testsupport/Paths.h>

#include "ToolTestSupport.h"

using namespace pbxbuild::Tool;

namespace {

// The working directory is what relative paths are completed against: with "/w", the input "a/b"
// is listed as "/w/a/b".
Context
NewContext(std::string const &workingDirectory = "/w")
{
    Context context(nullptr, {}, workingDirectory, SearchPaths({}, {}, {}, {}));
    // The resolvers hand this number on to their invocations, and the tests expect 3 back as the
    // priority.
    context.currentPhaseInvocationPriority = 3;
    return context;
}

// Runs one planned command and returns its exit status. The path of the executable is read without
// a check, so the invocation must name an external program, not a builtin one.
ext::optional<int>
Launch(Invocation const &invocation)
{
    process::MemoryContext context(*invocation.executable->path, invocation.workingDirectory, invocation.arguments, invocation.environment);
    libutil::DefaultFilesystem filesystem;
    process::DefaultLauncher launcher;
    return launcher.launch(&filesystem, &context);
}

}

TEST(ToolFileOperations, MissingSpecificationsWarn)
{
    // A manager with no specifications loaded, so each lookup by a resolver has to fail.
    auto empty = pbxspec::Manager::Create();
    std::vector<std::string> domains = { "default" };
    struct Case {
        // Each lambda compares with nullptr itself, which lets five resolver types share one
        // function type.
        std::function<bool()> create;
        std::string warning;
    };
    std::vector<Case> cases = {
        { [&] { return CopyResolver::Create(empty, domains) == nullptr; }, "warning: could not find copy tool\n" },
        { [&] { return DittoResolver::Create(empty, domains) == nullptr; }, "warning: could not find ditto tool\n" },
        { [&] { return SymlinkResolver::Create(empty, domains) == nullptr; }, "warning: could not find symlink tool\n" },
        { [&] { return MakeDirectoryResolver::Create(empty, domains) == nullptr; }, "warning: could not find mkdir tool\n" },
        { [&] { return TouchResolver::Create(empty, domains) == nullptr; }, "warning: could not find touch tool\n" },
    };
    for (Case const &test : cases) {
        SCOPED_TRACE(test.warning);
        bool none = false;
        // The result is carried out through `none`, because the capture returns the printed text.
        // Both halves matter: the warning must appear and no resolver may come back.
        EXPECT_EQ(test.warning, tooltest::Stderr([&] { none = test.create(); }));
        EXPECT_TRUE(none);
    }
}

TEST(ToolFileOperations, FixedCommands)
{
    auto manager = tooltest::Manager();
    auto const &domains = tooltest::Domains();
    // The words of the command keep the paths as the caller gave them, while the path lists hold
    // them completed. Ditto of "a/b" in "/w" therefore has the argument "a/b" and the input
    // "/w/a/b".
    struct Case {
        std::string name;
        std::function<void(Context *)> resolve;
        std::string program;
        std::vector<std::string> arguments;
        std::string workingDirectory;
        std::vector<std::string> inputs;
        // The target of a link, completed against the folder of the link:
        // "Versions/Current/Headers" in "/p/F.framework" becomes
        // "/p/F.framework/Versions/Current/Headers", while "/abs/t" stays as it is.
        std::vector<std::string> phonyInputs;
        // What a touch must wait for; these paths order the work and do not appear among the
        // command's words.
        std::vector<std::string> inputDependencies;
        std::vector<std::string> outputs;
        bool productStructure;
        std::string log;
        /* Folders only, and the wrapper touched in place, are not second
         * writers of a path. */
        Invocation::OutputWrite write;
    };
    std::vector<Case> cases = {
        { "ditto on macOS", [&](Context *c) { DittoResolver::Create(manager, domains, CommandPlatform::MacOS)->resolve(c, "a/b", "/d/b"); },
          "/usr/bin/ditto", { "-rsrc", "a/b", "/d/b" }, "/w", { "/w/a/b" }, {}, {}, { "/d/b" }, false, "Ditto /d/b a/b", Invocation::OutputWrite::Creates },
        { "ditto on Linux", [&](Context *c) { DittoResolver::Create(manager, domains, CommandPlatform::Linux)->resolve(c, "a/b", "d"); },
          "/bin/sh", { "-c", "d=\"${2%/*}\"; if [ -n \"$d\" ] && [ \"$d\" != \"$2\" ]; then /bin/mkdir -p -- \"$d\" || exit 1; fi; exec /bin/cp -RPp -T -- \"$1\" \"$2\"", "ditto", "a/b", "d" },
          "/w", { "/w/a/b" }, {}, {}, { "/w/d" }, false, "Ditto d a/b", Invocation::OutputWrite::Creates },
        { "link on macOS", [&](Context *c) { SymlinkResolver::Create(manager, domains, CommandPlatform::MacOS)->resolve(c, "/p/F.framework", "Headers", "Versions/Current/Headers", true); },
          "/bin/ln", { "-sfh", "Versions/Current/Headers", "Headers" }, "/p/F.framework", {}, { "/p/F.framework/Versions/Current/Headers" }, {},
          { "/p/F.framework/Headers" }, true, "SymLink Versions/Current/Headers Headers", Invocation::OutputWrite::Creates },
        { "link on Linux", [&](Context *c) { SymlinkResolver::Create(manager, domains, CommandPlatform::Linux)->resolve(c, "/p", "L", "/abs/t", false); },
          "/bin/ln", { "-sfn", "/abs/t", "L" }, "/p", {}, { "/abs/t" }, {}, { "/p/L" }, false, "SymLink /abs/t L", Invocation::OutputWrite::Creates },
        { "folder", [&](Context *c) { MakeDirectoryResolver::Create(manager, domains)->resolve(c, "build/x", true); },
          "/bin/mkdir", { "-p", "build/x" }, "/w", {}, {}, {}, { "/w/build/x" }, true, "MkDir build/x", Invocation::OutputWrite::FolderOnly },
        { "touch", [&](Context *c) { TouchResolver::Create(manager, domains)->resolve(c, "p/A.app", { "x", "/y" }); },
          "/usr/bin/touch", { "-c", "p/A.app" }, "/w", {}, {}, { "/w/x", "/y" }, { "/w/p/A.app" }, false, "Touch p/A.app", Invocation::OutputWrite::InPlace },
        { "touch without dependencies", [&](Context *c) { TouchResolver::Create(manager, domains)->resolve(c, "/a", {}); },
          "/usr/bin/touch", { "-c", "/a" }, "/w", {}, {}, {}, { "/a" }, false, "Touch /a", Invocation::OutputWrite::InPlace },
    };
    for (Case const &test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh context for each row, so that exactly one invocation can be expected and element
        // 0 is the row's own.
        Context context = NewContext();
        test.resolve(&context);
        ASSERT_EQ(1u, context.invocations.size());
        Invocation const &invocation = context.invocations[0];
        EXPECT_EQ(Invocation::Executable::External(test.program), invocation.executable);
        EXPECT_EQ(test.arguments, invocation.arguments);
        EXPECT_EQ(test.workingDirectory, invocation.workingDirectory);
        EXPECT_EQ(test.inputs, invocation.inputs);
        EXPECT_EQ(test.phonyInputs, invocation.phonyInputs);
        EXPECT_EQ(test.inputDependencies, invocation.inputDependencies);
        EXPECT_EQ(test.outputs, invocation.outputs);
        EXPECT_EQ(test.productStructure, invocation.createsProductStructure);
        EXPECT_EQ(test.log, invocation.logMessage);
        EXPECT_TRUE(test.write == invocation.outputWrite);
        EXPECT_EQ(3, invocation.priority);
        // These commands need no settings, so they carry no environment, no dependency report and
        // no auxiliary file.
        EXPECT_TRUE(invocation.environment.empty());
        EXPECT_TRUE(invocation.dependencyInfo.empty());
        EXPECT_TRUE(context.auxiliaryFiles.empty());
    }
}

/*
 * The commands planned for this machine do their job: a ditto copy of a
 * file into a folder that does not exist yet and of a folder merged into an
 * existing one, and a link replaced by a second link.
 */
TEST(ToolFileOperations, HostCommandsRun)
{
    testsupport::TemporaryDirectory temporary;
    libutil::DefaultFilesystem filesystem;
    // The project of this test, so to speak: sources under src, and a destination folder dst/dir
    // that already holds a file.
    std::string root = temporary.path();
    ASSERT_TRUE(filesystem.createDirectory(root + "/src/dir/sub", true));
    ASSERT_TRUE(filesystem.write({ '1' }, root + "/src/file"));
    ASSERT_TRUE(filesystem.write({ '2' }, root + "/src/dir/sub/two"));
    // The link's text is relative, and the copy must keep it as a link with the same text rather
    // than copy the file behind it.
    ASSERT_TRUE(filesystem.writeSymbolicLink("two", root + "/src/dir/sub/link"));
    ASSERT_TRUE(filesystem.createDirectory(root + "/dst/dir", true));
    ASSERT_TRUE(filesystem.write({ 'k' }, root + "/dst/dir/kept"));

    auto manager = tooltest::Manager();
    // Working in the temporary folder is what makes the relative paths below land there.
    Context context = NewContext(root);
    // No platform is passed from here on, so the resolver picks the form of the command by its
    // default, which has to run on this machine.
    DittoResolver::Create(manager, tooltest::Domains())->resolve(&context, "src/file", "dst/new/folder/file");
    DittoResolver::Create(manager, tooltest::Domains())->resolve(&context, "src/dir", root + "/dst/dir");
    // A destination without a slash: there is no parent folder to create.
    DittoResolver::Create(manager, tooltest::Domains())->resolve(&context, "src/file", "flat");
    SymlinkResolver::Create(manager, tooltest::Domains())->resolve(&context, root, "link", "src/dir", false);
    // The same link name once more, while "link" already points at the folder src/dir. The order
    // of these two calls is the point of the case.
    SymlinkResolver::Create(manager, tooltest::Domains())->resolve(&context, root, "link", "src/file", false);
    MakeDirectoryResolver::Create(manager, tooltest::Domains())->resolve(&context, "made/deep", false);
    // The file does not exist. With -c touch leaves it so and still exits with 0, as the loop
    // below expects.
    TouchResolver::Create(manager, tooltest::Domains())->resolve(&context, "absent", {});
    // The commands run one after another as planned; the second link has to find the first in
    // place.
    for (Invocation const &invocation : context.invocations) {
        SCOPED_TRACE(invocation.logMessage);
        // Comparing with an optional of 0 makes a launch that yields no exit status fail as well.
        EXPECT_EQ(ext::optional<int>(0), Launch(invocation));
    }

    std::vector<uint8_t> contents;
    EXPECT_TRUE(filesystem.read(&contents, root + "/dst/new/folder/file"));
    EXPECT_EQ(std::vector<uint8_t>{ '1' }, contents);
    EXPECT_TRUE(filesystem.read(&contents, root + "/flat"));
    EXPECT_EQ(std::vector<uint8_t>{ '1' }, contents);
    EXPECT_TRUE(filesystem.read(&contents, root + "/dst/dir/sub/two"));
    EXPECT_EQ(std::vector<uint8_t>{ '2' }, contents);
    EXPECT_EQ(std::string("two"), filesystem.readSymbolicLink(root + "/dst/dir/sub/link"));
    // What was in the destination before the merge is still there.
    EXPECT_TRUE(filesystem.exists(root + "/dst/dir/kept"));
    // Copying a folder onto an existing one without -T would have put it inside, as dst/dir/dir.
    EXPECT_FALSE(filesystem.exists(root + "/dst/dir/dir"));
    /* The second link replaced the first rather than landing inside it. */
    EXPECT_EQ(std::string("src/file"), filesystem.readSymbolicLink(root + "/link"));
    // Had ln followed the first link, the second would have been made in the folder it points at,
    // as src/dir/file.
    EXPECT_FALSE(filesystem.exists(root + "/src/dir/file"));
    EXPECT_TRUE(filesystem.type(root + "/made/deep").has_value());
    EXPECT_FALSE(filesystem.exists(root + "/absent"));
}

TEST(ToolFileOperations, CopyIntoAFolder)
{
    auto copy = CopyResolver::Create(tooltest::Manager(), tooltest::Domains());
    ASSERT_NE(nullptr, copy);
    // The strip setting must show up as -strip-debug-symbols among the words, and PATH must reach
    // the environment of the command.
    pbxsetting::Environment settings = tooltest::Settings({ { "PATH", "/bin" }, { "PBXCP_STRIP_DEBUG_SYMBOLS", "YES" } });

    Context context = NewContext();
    copy->resolve(&context, settings, { Input("/src/a.txt", nullptr), Input("/src/dir", nullptr) }, "/dst", "CpResource");
    ASSERT_EQ(1u, context.invocations.size());
    Invocation const &invocation = context.invocations[0];
    EXPECT_EQ(Invocation::Executable::Builtin("builtin-copy"), invocation.executable);
    std::vector<std::string> arguments = {
        "-exclude", ".DS_Store", "-exclude", "CVS", "-exclude", ".svn", "-exclude", ".git", "-exclude", ".hg",
        "-strip-debug-symbols", "-resolve-src-symlinks", "/src/a.txt", "/src/dir", "/dst",
    };
    EXPECT_EQ(arguments, invocation.arguments);
    // One output for each input, made of the destination folder and the input's last path part:
    // "/src/a.txt" gives "/dst/a.txt".
    EXPECT_EQ((std::vector<std::string>{ "/dst/a.txt", "/dst/dir" }), invocation.outputs);
    EXPECT_EQ((std::vector<std::string>{ "/src/a.txt", "/src/dir" }), invocation.inputs);
    // The message names the first input and its output, although the command copies two.
    EXPECT_EQ("CpResource /dst/a.txt /src/a.txt", invocation.logMessage);
    EXPECT_EQ("/bin", invocation.environment.at("PATH"));
    EXPECT_EQ(3, invocation.priority);
    /* The rule name belonged to the copy's own settings only. */
    EXPECT_EQ("", settings.resolve("pbxcp_rule_name"));

    // Without inputs a command is still planned. Its last word is then the destination, and it
    // claims no output.
    Context none = NewContext();
    copy->resolve(&none, settings, {}, "/dst", "CpResource");
    ASSERT_EQ(1u, none.invocations.size());
    EXPECT_TRUE(none.invocations[0].outputs.empty());
    EXPECT_EQ("/dst", none.invocations[0].arguments.back());
}

/*
 * A copy reports each input as a folder whose contents it read, so that an
 * edit anywhere below it copies it again. An input whose type does not say
 * it is a folder (Xcode types a folder the build makes by its name) may be
 * one when the copy runs: its report follows it only then, and names
 * nothing for a file.
 */
TEST(ToolFileOperations, CopyFollowsWhatItsInputsHoldWhenTheyAreFolders)
{
    auto copy = CopyResolver::Create(tooltest::Manager(), tooltest::Domains());
    ASSERT_NE(nullptr, copy);
    auto type = [](char const *identifier) { return tooltest::Manager()->fileType(identifier, tooltest::Domains()); };
    // The types are checked first, because a failed lookup would give null and the row would
    // silently turn into a second untyped input.
    ASSERT_NE(nullptr, type("folder"));
    ASSERT_NE(nullptr, type("wrapper.framework"));
    ASSERT_NE(nullptr, type("text"));

    Context context = NewContext();
    copy->resolve(&context, tooltest::Settings({}), {
        Input("/src/a.txt", type("text")),
        Input("/src/assets", type("folder")),
        Input("/src/untyped", nullptr),
        Input("/src/K.framework", type("wrapper.framework")),
    }, "/dst", "PBXCp");
    ASSERT_EQ(1u, context.invocations.size());
    using Report = Invocation::DependencyInfo;
    // One report for each input, in the order of the inputs. The last field is true where the type
    // does not promise a folder: the text file and the untyped path. It is false for the folder
    // and the framework, which are known to be folders.
    EXPECT_EQ((std::vector<Report> {
        Report(dependency::DependencyInfoFormat::Directory, "/src/a.txt", true),
        Report(dependency::DependencyInfoFormat::Directory, "/src/assets", false),
        Report(dependency::DependencyInfoFormat::Directory, "/src/untyped", true),
        Report(dependency::DependencyInfoFormat::Directory, "/src/K.framework", false),
    }), context.invocations[0].dependencyInfo);
}
