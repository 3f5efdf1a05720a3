/*
 * Link lines written for Apple's linker built for Linux with each executor,
 * and the products run: archives kept whole (and taken once), flags
 * without a Linux meaning left out with a warning, Mac SDK library and
 * framework names, libraries of the flags in the group, paths that stay
 * one path, symbol lists, dynamic libraries refusing undefined symbols,
 * relocatable objects taking no library of their own, a Mac's own entry
 * point and Mac compiler-driver words; and links that cannot be made
 * failing with the reason: a flag missing its operand, an exported symbol
 * nothing defines, a FIFO given to the linker in any form it reads a file.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

e2e::FixtureTarget Static(std::string const &name, std::vector<std::string> const &sources)
{
    return e2e::NamedTarget(name, "com.apple.product-type.library.static", "lib" + name + ".a", sources);
}

e2e::FixtureTarget Dynamic(std::string const &name, std::vector<std::string> const &sources, std::string const &settings = "")
{
    return e2e::NamedTarget(name, "com.apple.product-type.library.dynamic", "lib" + name + ".so", sources,
        "EXECUTABLE_PREFIX = lib; DYLIB_INSTALL_NAME_BASE = \"@rpath\"; " + settings);
}

/* Every target of this project builds; `loose` and `fifo` are built alone. */
e2e::FixtureProject LinkLinesProject()
{
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";

    /* An archive whose only object registers itself in a constructor. */
    project.targets.push_back(Static("registry", { "registry.c" }));
    e2e::FixtureTarget forced = e2e::ToolTarget("forced", { "forced.c" }, "OTHER_LDFLAGS = (\"-force_load\", \"$(BUILT_PRODUCTS_DIR)/libregistry.a\");");
    forced.dependencies = { "registry" };
    project.targets.push_back(forced);
    e2e::FixtureTarget loaded = e2e::ToolTarget("loaded", { "loaded.c" }, "OTHER_LDFLAGS = \"-all_load\";");
    loaded.libraries = { "registry" };
    loaded.dependencies = { "registry" };
    project.targets.push_back(loaded);
    /* The archive the flag keeps whole is the phase's too: taken once. */
    e2e::FixtureTarget listed = e2e::ToolTarget("listed", { "loaded.c" }, "OTHER_LDFLAGS = (\"-force_load\", \"$(BUILT_PRODUCTS_DIR)/libregistry.a\");");
    listed.libraries = { "registry" };
    listed.dependencies = { "registry" };
    project.targets.push_back(listed);

    /* A Mac's own entry point, in each form. */
    project.targets.push_back(e2e::ToolTarget("entry", { "flagged.c" }, "LD_ENTRY_POINT = _main; OTHER_LDFLAGS = (\"-e\", \"_main\", \"-Wl,-e,_main\");"));

    /* Words of a Mac's compiler driver on the link of a C++ program. */
    project.targets.push_back(e2e::ToolTarget("driver", { "sdk.cpp" },
        "OTHER_LDFLAGS = (\"-stdlib=libc++\", \"-mmacosx-version-min=10.9\", \"-arch\", \"x86_64\", \"-lz\", \"-Xarch_arm64\", \"-lneon\", "
        "\"-isysroot\", \"/Applications/Xcode.app/Contents/Developer/Platforms/MacOSX.platform/Developer/SDKs/MacOSX.sdk\");"));

    /* Flags and a framework with no Linux meaning. */
    e2e::FixtureTarget flagged = e2e::ToolTarget("flagged", { "flagged.c" },
        "OTHER_LDFLAGS = (\"-Wl,-search_paths_first\", \"-Wl,-headerpad_max_install_names\", \"-ObjC\");");
    flagged.fileLibraries = { { "System/Library/Frameworks/Accelerate.framework" } };
    project.targets.push_back(flagged);

    /* Mac SDK libraries: the C++ library and a versioned zlib. */
    e2e::FixtureTarget sdk = e2e::ToolTarget("sdk", { "sdk.cpp" });
    sdk.fileLibraries = { { "usr/lib/libc++.tbd" }, { "usr/lib/libz.1.2.11.tbd" }, { "usr/lib/libSystem.B.dylib" } };
    project.targets.push_back(sdk);

    /* The phase links B, the flags A, which calls B. */
    project.targets.push_back(Static("A", { "a.c" }));
    project.targets.push_back(Static("B", { "b.c" }));
    e2e::FixtureTarget ordered = e2e::ToolTarget("ordered", { "ordered.c" }, "OTHER_LDFLAGS = \"-lA\"; LIBRARY_SEARCH_PATHS = \"$(BUILT_PRODUCTS_DIR)\";");
    ordered.libraries = { "B" };
    ordered.dependencies = { "A", "B" };
    project.targets.push_back(ordered);

    /* Paths holding commas, and a map path left empty. */
    project.targets.push_back(e2e::ToolTarget("paths", { "paths.c" },
        "LD_RUNPATH_SEARCH_PATHS = (\"/opt/x,--version\", \"/opt/with,comma\"); LD_GENERATE_MAP_FILE = YES; LD_MAP_FILE_PATH = \"\";"));
    project.targets.push_back(e2e::ToolTarget("mapped", { "paths.c" },
        "LD_GENERATE_MAP_FILE = YES; LD_MAP_FILE_PATH = \"$(TARGET_TEMP_DIR)/m,-o,$(SRCROOT)/hijacked\";"));

    /* A dynamic library made of a static one and an export list. */
    project.targets.push_back(Static("parts", { "parts.c" }));
    e2e::FixtureTarget exporting = Dynamic("exporting", { "exporting.c" }, "EXPORTED_SYMBOLS_FILE = exports.txt;");
    exporting.libraries = { "parts" };
    exporting.dependencies = { "parts" };
    project.targets.push_back(exporting);

    /* A relocatable object calling the maths library. */
    project.targets.push_back(e2e::ToolTarget("maths", { "maths.c" }, "MACH_O_TYPE = mh_object;"));
    return project;
}

std::vector<std::pair<std::string, std::string>> const LinkLinesSources = {
    { "registry.c",
      "#include <stdio.h>\n__attribute__((constructor)) static void enrol(void) { puts(\"registered\"); }\nint registry_size(void) { return 1; }\n" },
    { "forced.c", "#include <stdio.h>\nint main(void) { puts(\"forced\"); return 0; }\n" },
    { "loaded.c", "#include <stdio.h>\nint main(void) { puts(\"loaded\"); return 0; }\n" },
    { "flagged.c", "#include <stdio.h>\nint main(void) { puts(\"flagged\"); return 0; }\n" },
    { "sdk.cpp",
      "#include <cstdio>\n#include <string>\nextern \"C\" const char *zlibVersion(void);\n"
      "int main() { std::string version = zlibVersion(); std::printf(\"zlib %s\\n\", version.empty() ? \"none\" : \"found\"); return 0; }\n" },
    { "a.c", "int b_value(void);\nint a_value(void) { return 2 * b_value(); }\n" },
    { "b.c", "int b_value(void) { return 5; }\n" },
    { "ordered.c", "#include <stdio.h>\nint a_value(void);\nint main(void) { printf(\"ordered %d\\n\", a_value()); return 0; }\n" },
    { "paths.c", "#include <stdio.h>\nint main(void) { puts(\"paths\"); return 0; }\n" },
    { "parts.c", "int exp_one(void) { return 1; }\nint exp_two(void) { return 2; }\nint hidden_three(void) { return 3; }\n" },
    { "exporting.c", "int exporting_marker;\n" },
    { "exports.txt", "# What the library offers\n_exp_one\n_exp_two\n" },
    { "maths.c", "#include <math.h>\ndouble maths_value(double x) { return pow(x, 0.5) + floor(x) + sin(0.0); }\n" },
    { "loose.c", "int missing_symbol(void);\nint loose_value(void) { return missing_symbol(); }\n" },
    { "fifo.c", "int main(void) { return 0; }\n" },
    { "named.c", "int named_value(void) { return 1; }\n" },
};

/* The defined dynamic symbols of a shared object, one name a line. */
std::string DynamicSymbols(std::string const &path)
{
    ProgramResult nm = testsupport::RunProgram(testsupport::FindProgram("nm"), { "-D", "--defined-only", "--format=just-symbols", path });
    EXPECT_EQ(0, nm.status) << nm.err;
    return nm.out;
}

/*
 * Once `patience` has passed, opens the FIFO at `path` for writing and
 * closes it again, as long as it lives: a reader waiting on the FIFO then
 * reads its end, so a build that would wait forever ends, and `released`
 * says it waited. Nothing happens while nothing reads the FIFO.
 */
class FIFORelease {
private:
    std::string _path;
    std::atomic<bool> _stop { false };
    std::atomic<bool> _released { false };
    std::thread _thread;

public:
    explicit FIFORelease(std::string path, std::chrono::seconds patience = std::chrono::seconds(5)) :
        _path(std::move(path)),
        _thread([this, patience]() {
            auto start = std::chrono::steady_clock::now();
            while (!_stop) {
                if (std::chrono::steady_clock::now() - start > patience) {
                    int fd = open(_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        _released = true;
                        close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        })
    {
    }

    ~FIFORelease()
    {
        _stop = true;
        _thread.join();
    }

    bool released() const { return _released; }
};

class LinuxLinkLines : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;
    std::string folder;

    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang", "clang++", "ar", "nm", "readelf");
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
        folder = sandbox.root() + "/LinkLines";
        e2e::WriteFixture(folder, "LinkLines", LinkLinesProject(), LinkLinesSources);
    }

    ProgramResult build(std::vector<std::string> const &arguments) const
    {
        std::vector<std::string> all = { "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        all.insert(all.end(), arguments.begin(), arguments.end());
        return sandbox.zendrel(all, "../LinkLines");
    }

    /* Runs a product of the Release build with no environment. */
    ProgramResult run(std::string const &name) const
    {
        std::string product = sandbox.product("Release", name);
        if (product.empty()) {
            return ProgramResult();
        }
        return testsupport::RunProgram("/usr/bin/env", { "-i", product });
    }

    void addTarget(e2e::FixtureTarget const &target) const
    {
        addTargets({ target });
    }

    void addTargets(std::vector<e2e::FixtureTarget> const &targets) const
    {
        e2e::FixtureProject project = LinkLinesProject();
        project.targets.insert(project.targets.end(), targets.begin(), targets.end());
        e2e::WriteFixture(folder, "LinkLines", project, {});
    }
};

}

TEST_P(LinuxLinkLines, MachOLinkLinesBuildAndRun)
{
    ProgramResult result = build({ "-alltargets" });
    ASSERT_EQ(0, result.status) << Log(result);
    std::string log = result.out + result.err;

    /* Each flag or framework that has no Linux meaning: one warning. */
    std::vector<std::pair<std::string, std::string>> const leftOut = {
        { "-search_paths_first", "flagged" }, { "-headerpad_max_install_names", "flagged" }, { "-ObjC", "flagged" }, { "framework Accelerate", "flagged" },
        { "-mmacosx-version-min=10.9", "driver" },
        { "-isysroot /Applications/Xcode.app/Contents/Developer/Platforms/MacOSX.platform/Developer/SDKs/MacOSX.sdk", "driver" },
    };
    for (auto const &left : leftOut) {
        std::string const &flag = left.first;
        std::string warning = "warning: " + flag + " is left out of the link of target '" + left.second + "': ";
        size_t first = log.find(warning);
        EXPECT_NE(std::string::npos, first) << flag << "\n" << Log(result);
        EXPECT_EQ(std::string::npos, log.find(warning, first + 1)) << flag << "\n" << Log(result);
    }
    /* Clang ignores no argument without saying so; -e _main, the C++
     * library and the architecture being built say nothing. */
    EXPECT_EQ(std::string::npos, log.find("argument unused")) << Log(result);
    for (char const *quiet : { "warning: -e", "warning: -stdlib", "warning: -arch", "-lneon" }) {
        EXPECT_EQ(std::string::npos, log.find(quiet)) << quiet << "\n" << Log(result);
    }

    struct Case {
        std::string product;
        std::string output;
    };
    std::vector<Case> const cases = {
        { "forced", "registered\nforced\n" },
        { "loaded", "registered\nloaded\n" },
        { "listed", "registered\nloaded\n" },
        { "entry", "flagged\n" },
        { "driver", "zlib found\n" },
        { "flagged", "flagged\n" },
        { "sdk", "zlib found\n" },
        { "ordered", "ordered 10\n" },
        { "paths", "paths\n" },
        { "mapped", "paths\n" },
    };
    for (Case const &c : cases) {
        ProgramResult ran = run(c.product);
        EXPECT_EQ(0, ran.status) << c.product << ": " << ran.err;
        EXPECT_EQ(c.output, ran.out) << c.product;
    }

    /* Run paths stay whole; the map paths are one path each. */
    ProgramResult dynamic = testsupport::RunProgram(testsupport::FindProgram("readelf"), { "-d", sandbox.product("Release", "paths") });
    EXPECT_NE(std::string::npos, dynamic.out.find("[/opt/x,--version:/opt/with,comma]")) << dynamic.out;
    EXPECT_EQ(1u, testsupport::FilesBelow(sandbox.home(), { "/paths.build/paths-LinkMap-normal-x86_64.txt" }).size());
    EXPECT_EQ(1u, testsupport::FilesBelow(sandbox.home(), { "/mapped.build/m,-o," + folder + "/hijacked" }).size());
    EXPECT_EQ(std::vector<std::string>(), testsupport::FilesBelow(folder, { "hijacked", "--library=gcc" }));

    /* The exported names come from the static library. */
    EXPECT_EQ("exp_one\nexp_two\n", DynamicSymbols(sandbox.product("Release", "libexporting.so")));

    /* The relocatable object holds no part of the maths library: a program
     * links it with that library and runs. */
    std::string program = sandbox.root() + "/maths-program";
    std::ofstream(program + ".c") << "#include <stdio.h>\ndouble maths_value(double);\nint main(void) { printf(\"%g\\n\", maths_value(4.0)); return 0; }\n";
    ProgramResult link = testsupport::RunProgram(testsupport::FindProgram("clang"), { program + ".c", sandbox.product("Release", "maths"), "-lm", "-o", program });
    ASSERT_EQ(0, link.status) << link.err;
    ProgramResult maths = testsupport::RunProgram(program, {});
    EXPECT_EQ("6\n", maths.out) << maths.err;

    /* Nothing changed: nothing to do, also for the links naming SDK
     * libraries and frameworks. */
    if (GetParam() == "ninja") {
        ProgramResult again = build({ "-alltargets" });
        ASSERT_EQ(0, again.status) << Log(again);
        EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do")) << Log(again);
    }

    /* A changed list relinks the library. */
    sandbox.write("../LinkLines/exports.txt", "_exp_one\n");
    result = build({ "-target", "exporting" });
    ASSERT_EQ(0, result.status) << Log(result);
    EXPECT_EQ("exp_one\n", DynamicSymbols(sandbox.product("Release", "libexporting.so")));

    /* A line that is no single name fails the link, naming the line. */
    sandbox.write("../LinkLines/exports.txt", "_exp_one\n_exp_two; hidden_three\n");
    result = build({ "-target", "exporting" });
    EXPECT_EQ(1, result.status) << Log(result);
    EXPECT_NE(std::string::npos, (result.out + result.err).find("error: the symbol list exports.txt holds no single symbol name on line 2: _exp_two; hidden_three"))
        << Log(result);

    /* A name nothing defines fails the link, naming it; a pattern does not. */
    sandbox.write("../LinkLines/exports.txt", "_exp_one\n_nothing_*\n_nonexistent_sym\n");
    result = build({ "-target", "exporting" });
    EXPECT_EQ(1, result.status) << Log(result);
    EXPECT_NE(std::string::npos, (result.out + result.err).find("`nonexistent_sym' not defined")) << Log(result);
}

TEST_P(LinuxLinkLines, UndefinedSymbolsFailADynamicLibrary)
{
    addTarget(Dynamic("loose", { "loose.c" }));
    ProgramResult result = build({ "-target", "loose" });
    EXPECT_EQ(1, result.status) << Log(result);
    EXPECT_NE(std::string::npos, (result.out + result.err).find("undefined reference to `missing_symbol'")) << Log(result);

    result = build({ "-target", "loose", "OTHER_LDFLAGS=-undefined dynamic_lookup" });
    EXPECT_EQ(0, result.status) << Log(result);
    EXPECT_FALSE(sandbox.product("Release", "libloose.so").empty());
}

/* A FIFO would hold the link forever. */
TEST_P(LinuxLinkLines, LibraryThatIsNoFileIsRefused)
{
    ASSERT_EQ(0, mkfifo((folder + "/libfifo.a").c_str(), 0600));
    e2e::FixtureTarget fifo = e2e::ToolTarget("fifo", { "fifo.c" });
    fifo.fileLibraries = { { "libfifo.a", "<group>" } };
    addTarget(fifo);
    ProgramResult result = build({ "-target", "fifo" });
    EXPECT_EQ(1, result.status) << Log(result);
    EXPECT_NE(std::string::npos, (result.out + result.err).find("error: the library " + folder + "/libfifo.a is not a regular file")) << Log(result);
}

/* A flag missing its operand at the end of the project's flags takes none
 * of the words the platform adds after them. */
TEST_P(LinuxLinkLines, FlagMissingItsOperandFailsTheTarget)
{
    struct Case {
        e2e::FixtureTarget target;
        std::string error;
    };
    std::vector<Case> const cases = {
        { Dynamic("named", { "named.c" }, "OTHER_LDFLAGS = (\"-dead_strip\", \"-install_name\");"),
          "error: argument to '-install_name' is missing in the linker flags of target 'named'" },
        { e2e::ToolTarget("framed", { "fifo.c" }, "OTHER_LDFLAGS = \"-lz -framework $(NO_SUCH_FRAMEWORK)\";"),
          "error: argument to '-framework' is missing in the linker flags of target 'framed'" },
        /* Flags the driver knows too, which would take the build's "-o". */
        { e2e::ToolTarget("searched", { "fifo.c" }, "OTHER_LDFLAGS = \"-lz -L\";"), "error: argument to '-L' is missing in the linker flags of target 'searched'" },
        { e2e::ToolTarget("named_apart", { "fifo.c" }, "OTHER_LDFLAGS = (\"-dead_strip\", \"-l\");"),
          "error: argument to '-l' is missing in the linker flags of target 'named_apart'" },
        { e2e::ToolTarget("listed_files", { "fifo.c" }, "OTHER_LDFLAGS = \"-filelist\";"),
          "error: argument to '-filelist' is missing in the linker flags of target 'listed_files'" },
        { e2e::ToolTarget("weak", { "fifo.c" }, "OTHER_LDFLAGS = \"-lz -weak_library $(NO_SUCH_LIBRARY)\";"),
          "error: argument to '-weak_library' is missing in the linker flags of target 'weak'" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.target.name);
        addTarget(c.target);
        ProgramResult result = build({ "-target", c.target.name });
        EXPECT_EQ(1, result.status) << Log(result);
        std::string log = result.out + result.err;
        size_t error = log.find(c.error);
        EXPECT_NE(std::string::npos, error) << Log(result);
        EXPECT_EQ(std::string::npos, log.find(c.error, error + 1)) << Log(result);
        EXPECT_EQ(std::vector<std::string>(), testsupport::FilesBelow(sandbox.home(), { "/Release/" + c.target.product })) << Log(result);
    }
}

/* A FIFO given to the linker would hold the link forever: refused in every
 * form the driver or the linker reads a file by. */
TEST_P(LinuxLinkLines, FIFOGivenToTheLinkerIsRefused)
{
    std::string fifo = folder + "/input";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    /* Response files that name it, one inside the other. */
    std::ofstream(folder + "/script.rsp") << "-Wl,--version-script=\"" << fifo << "\"\n";
    std::ofstream(folder + "/outer.rsp") << "-lm '@" << folder << "/script.rsp'\n";
    std::ofstream(folder + "/linker.rsp") << "--no-undefined\n--dynamic-list=" << fifo << "\n";

    std::vector<std::pair<std::string, std::string>> const forms = {
        { "raw", "(\"-Xlinker\", \"$(SRCROOT)/input\")" },
        { "response", "\"@$(SRCROOT)/input\"" },
        { "linker_response", "\"-Wl,@$(SRCROOT)/input\"" },
        { "version_script", "\"-Wl,--version-script=$(SRCROOT)/input\"" },
        { "dynamic_list", "(\"-Xlinker\", \"--dynamic-list=$(SRCROOT)/input\")" },
        { "script_apart", "\"-Wl,-T,$(SRCROOT)/input\"" },
        { "script_joined", "\"-Wl,-T$(SRCROOT)/input\"" },
        { "nested", "\"@$(SRCROOT)/outer.rsp\"" },
        { "linker_nested", "\"-Wl,@$(SRCROOT)/linker.rsp\"" },
    };
    std::vector<e2e::FixtureTarget> targets;
    for (auto const &form : forms) {
        targets.push_back(e2e::ToolTarget(form.first, { "fifo.c" }, "OTHER_LDFLAGS = " + form.second + ";"));
    }
    addTargets(targets);

    for (auto const &form : forms) {
        SCOPED_TRACE(form.first);
        FIFORelease release(fifo);
        ProgramResult result = build({ "-target", form.first });
        EXPECT_FALSE(release.released()) << "the link waited on the FIFO\n" << Log(result);
        EXPECT_EQ(1, result.status) << Log(result);
        EXPECT_NE(std::string::npos, (result.out + result.err).find("error: the link input " + fifo + " is not a regular file")) << Log(result);
    }
}

/* An archive the Frameworks phase lists and a flag keeps whole, named
 * the other way through a symbolic or a hard link: it goes in once. */
TEST_P(LinuxLinkLines, ForceLoadOfALinkToAListedArchiveGoesInOnce)
{
    ProgramResult result = build({ "-target", "registry" });
    ASSERT_EQ(0, result.status) << Log(result);
    std::string archive = sandbox.product("Release", "libregistry.a");
    ASSERT_FALSE(archive.empty());
    ASSERT_EQ(0, symlink(archive.c_str(), (folder + "/libalias.a").c_str()));
    ASSERT_EQ(0, link(archive.c_str(), (folder + "/libhard.a").c_str()));

    /* The phase lists the archive, the flag its symbolic link. */
    e2e::FixtureTarget aliased = e2e::ToolTarget("aliased", { "loaded.c" }, "OTHER_LDFLAGS = (\"-force_load\", \"$(SRCROOT)/libalias.a\");");
    aliased.libraries = { "registry" };
    aliased.dependencies = { "registry" };
    /* The phase lists a hard link, the flag the archive. */
    e2e::FixtureTarget hard = e2e::ToolTarget("hard", { "loaded.c" }, "OTHER_LDFLAGS = \"-Wl,-force_load,$(BUILT_PRODUCTS_DIR)/libregistry.a\";");
    hard.fileLibraries = { { "libhard.a", "<group>" } };
    /* Every archive whole, one of them named twice. */
    e2e::FixtureTarget all = e2e::ToolTarget("all_aliased", { "loaded.c" }, "OTHER_LDFLAGS = (\"-all_load\", \"$(SRCROOT)/libalias.a\");");
    all.libraries = { "registry" };
    all.dependencies = { "registry" };
    addTargets({ aliased, hard, all });

    for (std::string const name : { "aliased", "hard", "all_aliased" }) {
        SCOPED_TRACE(name);
        result = build({ "-target", name });
        ASSERT_EQ(0, result.status) << Log(result);
        ProgramResult ran = run(name);
        EXPECT_EQ(0, ran.status) << ran.err;
        EXPECT_EQ("registered\nloaded\n", ran.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, LinuxLinkLines, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
