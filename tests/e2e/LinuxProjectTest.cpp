/*
 * zendrel building the Shapes project for Linux as its author meant it: a
 * tool of C++, C++ by suffix and assembly linking a dynamic library, an
 * application whose Info.plist names its executable, an Objective-C tool
 * that cannot build here; and, setting by setting, the flag that each
 * compiler and linker setting gives, accepted by the host's clang.
 */

#include "EndToEndSupport.h"

#include <fstream>
#include <sstream>

using testsupport::ProgramResult;

namespace {

/* The arguments that build `target` of the Shapes project. */
std::vector<std::string> BuildTarget(std::string const &target, std::string const &executor)
{
    return { "-target", target, "-sdk", e2e::BuildSDK, "-executor", executor };
}

using e2e::Log;

/* The words of a command of a Ninja file, each as the command gets it when
 * it is a plain word: Ninja's "$$" is "$", a word in single quotes what
 * they hold. */
std::vector<std::string> Words(std::string const &line)
{
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word) {
        for (size_t dollar = word.find("$$"); dollar != std::string::npos; dollar = word.find("$$", dollar + 1)) {
            word.erase(dollar, 1);
        }
        if (word.size() >= 2 && word.front() == '\'' && word.back() == '\'') {
            word = word.substr(1, word.size() - 2);
        }
        words.push_back(word);
    }
    return words;
}

/* Whether `words` holds `part` as consecutive words. */
bool HasRun(std::vector<std::string> const &words, std::vector<std::string> const &part)
{
    for (size_t start = 0; start + part.size() <= words.size(); start++) {
        if (std::equal(part.begin(), part.end(), words.begin() + start)) {
            return true;
        }
    }
    return false;
}

/* The commands planned into the Ninja files below `home`, one word list
 * each. */
std::vector<std::vector<std::string>> PlannedCommands(std::string const &home)
{
    std::vector<std::vector<std::string>> commands;
    for (std::string const &file : testsupport::FilesBelow(home, { "/build.ninja" })) {
        std::istringstream lines(e2e::ReadFile(file));
        std::string line;
        while (std::getline(lines, line)) {
            std::string const prefix = "  exec = ";
            if (line.compare(0, prefix.size(), prefix) == 0) {
                commands.push_back(Words(line.substr(prefix.size())));
            }
        }
    }
    return commands;
}

/* The planned compile of the source `name`, or the planned link of the
 * product `name`; empty when there is not exactly one. */
std::vector<std::string> PlannedCommand(std::vector<std::vector<std::string>> const &commands, std::string const &sources, std::string const &name)
{
    std::vector<std::vector<std::string>> found;
    for (std::vector<std::string> const &command : commands) {
        bool compile = HasRun(command, { "-c", sources + "/" + name });
        bool link = command.size() > 2 && command[command.size() - 2] == "-o" && command.back().size() > name.size()
            && command.back().compare(command.back().size() - name.size() - 1, std::string::npos, "/" + name) == 0
            && command.front().find("/link-objects") != std::string::npos;
        if (compile || link) {
            found.push_back(command);
        }
    }
    EXPECT_EQ(1u, found.size()) << name;
    return found.size() == 1 ? found.front() : std::vector<std::string>();
}

class LinuxProject : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang", "clang++", "ar");
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
        sandbox.copy("Shapes");
    }

    ProgramResult build(std::string const &target) const
    {
        return sandbox.zendrel(BuildTarget(target, GetParam()), "../Shapes");
    }
};

}

TEST_P(LinuxProject, ToolLinksItsDynamicLibraryByRunPath)
{
    ProgramResult result = build("measure");
    ASSERT_EQ(0, result.status) << Log(result);

    /* The library is a shared object the tool finds beside itself through
     * its run path ("@executable_path" in the project). */
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", "libShapes.dylib"));
    std::string library = sandbox.product("Release", "libShapes.so");
    std::string tool = sandbox.product("Release", "measure");
    ASSERT_FALSE(tool.empty());
    ProgramResult run = testsupport::RunProgram("/usr/bin/env", { "-i", tool });
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("area 12\ntwice 42\nscaled 9\n", run.out);

    std::string readelf = testsupport::FindProgram("readelf");
    if (!readelf.empty() && !library.empty()) {
        EXPECT_NE(std::string::npos, testsupport::RunProgram(readelf, { "-d", tool }).out.find("Library rpath: [$ORIGIN]"));
        EXPECT_NE(std::string::npos, testsupport::RunProgram(readelf, { "-d", library }).out.find("soname: [libShapes.so]"));
    }
}

TEST_P(LinuxProject, InfoPlistExpandsBuildSettings)
{
    ProgramResult result = build("Viewer");
    ASSERT_EQ(0, result.status) << Log(result);
    std::string info = e2e::ReadFile(sandbox.product("Release", "Viewer.app/Contents/Info.plist"));
    EXPECT_NE(std::string::npos, info.find("<key>CFBundleExecutable</key>\n\t<string>Viewer</string>")) << info;
    EXPECT_EQ(std::string::npos, info.find("$(")) << info;
}

TEST_P(LinuxProject, ObjectiveCSourceFailsItsTarget)
{
    ProgramResult result = build("hello");
    EXPECT_EQ(1, result.status) << Log(result);
    EXPECT_EQ(std::string::npos, result.out.find("BUILD SUCCEEDED")) << Log(result);
    std::string first = result.err.substr(result.err.find("error: "));
    first = first.substr(0, first.find('\n'));
    EXPECT_EQ("error: cannot compile " + sandbox.root() + "/Shapes/Sources/hello.m: Clang Compiler (Linux) does not take files of type sourcecode.c.objc", first)
        << Log(result);
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", "hello"));
}

INSTANTIATE_TEST_SUITE_P(Executors, LinuxProject, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

/* Every setting family of a C-family compile and of a link, set on the
 * command line: the planned command carries its Linux flag, and the host's
 * clang takes that flag without ignoring it. */
TEST(LinuxSettings, EachSettingReachesTheHostTools)
{
    ZENDREL_REQUIRE_PROGRAMS("clang", "clang++", "ninja");
    struct Row {
        std::string setting; /* NAME=VALUE, or empty for what the file type alone gives */
        std::string command; /* a source of the project, or a product */
        std::vector<std::string> flags;
    };
    std::vector<Row> const rows = {
        { "GCC_C_LANGUAGE_STANDARD=c17", "shapes.c", { "-std=c17" } },
        { "CLANG_CXX_LANGUAGE_STANDARD=c++2b", "main.cpp", { "-std=c++2b" } },
        { "GCC_ENABLE_CPP_EXCEPTIONS=NO", "main.cpp", { "-fno-exceptions" } },
        { "GCC_ENABLE_CPP_RTTI=NO", "main.cpp", { "-fno-rtti" } },
        { "GCC_THREADSAFE_STATICS=NO", "main.cpp", { "-fno-threadsafe-statics" } },
        { "GCC_ENABLE_TRIGRAPHS=NO", "shapes.c", { "-Wno-trigraphs" } },
        { "GCC_CHAR_IS_UNSIGNED_CHAR=YES", "shapes.c", { "-funsigned-char" } },
        { "GCC_NO_COMMON_BLOCKS=YES", "shapes.c", { "-fno-common" } },
        { "GCC_SYMBOLS_PRIVATE_EXTERN=YES", "shapes.c", { "-fvisibility=hidden" } },
        { "GCC_INLINES_ARE_PRIVATE_EXTERN=YES", "main.cpp", { "-fvisibility-inlines-hidden" } },
        { "GCC_FAST_MATH=YES", "shapes.c", { "-ffast-math" } },
        { "GCC_STRICT_ALIASING=NO", "shapes.c", { "-fno-strict-aliasing" } },
        { "GCC_UNROLL_LOOPS=YES", "shapes.c", { "-funroll-loops" } },
        { "GCC_ENABLE_SSE42_EXTENSIONS=YES", "shapes.c", { "-msse4.2" } },
        { "GCC_OPTIMIZATION_LEVEL=z", "shapes.c", { "-Oz" } },
        { "GCC_GENERATE_DEBUGGING_SYMBOLS=YES", "shapes.c", { "-g" } },
        { "CLANG_DEBUG_INFORMATION_LEVEL=line-tables-only", "shapes.c", { "-gline-tables-only" } },
        { "GCC_DEBUG_INFORMATION_VERSION=dwarf4", "main.cpp", { "-gdwarf-4" } },
        { "CLANG_OMIT_FRAME_POINTERS=YES", "scale.C", { "-fomit-frame-pointer" } },
        { "CLANG_TRIVIAL_AUTO_VAR_INIT=zero", "shapes.c",
            { "-ftrivial-auto-var-init=zero", "-enable-trivial-auto-var-init-zero-knowing-it-will-be-removed-from-clang" } },
        { "GCC_ENABLE_ASM_KEYWORD=NO", "shapes.c", { "-fno-asm" } },
        { "GCC_USE_STANDARD_INCLUDE_SEARCHING=NO", "shapes.c", { "-nostdinc" } },
        { "GCC_ENABLE_EXCEPTIONS=YES", "shapes.c", { "-fexceptions" } },
        { "GCC_REUSE_STRINGS=NO", "shapes.c", { "-fwritable-strings" } },
        { "CLANG_ENABLE_CPP_STATIC_DESTRUCTORS=NO", "main.cpp", { "-fno-c++-static-destructors" } },
        { "CLANG_RETAIN_COMMENTS_FROM_SYSTEM_HEADERS=YES", "shapes.c", { "-fretain-comments-from-system-headers" } },
        { "CLANG_COLOR_DIAGNOSTICS=YES", "shapes.c", { "-fcolor-diagnostics" } },
        { "GCC_PRODUCT_TYPE_PREPROCESSOR_DEFINITIONS=SHAPES_P", "shapes.c", { "-DSHAPES_P" } },
        /* Xcode's defaults: YES for Pascal strings and assembly blocks, and
         * whole macro backtraces and include stacks in diagnostics. */
        { "", "shapes.c", { "-fpascal-strings" } },
        { "", "main.cpp", { "-fasm-blocks" } },
        { "", "shapes.c", { "-fmessage-length=0" } },
        { "", "shapes.c", { "-fdiagnostics-show-note-include-stack" } },
        { "", "shapes.c", { "-fmacro-backtrace-limit=0" } },
        { "GCC_INHIBIT_ALL_WARNINGS=YES", "shapes.c", { "-w" } },
        { "GCC_TREAT_WARNINGS_AS_ERRORS=YES", "shapes.c", { "-Werror" } },
        { "GCC_TREAT_IMPLICIT_FUNCTION_DECLARATIONS_AS_ERRORS=YES", "shapes.c", { "-Werror=implicit-function-declaration" } },
        { "GCC_TREAT_INCOMPATIBLE_POINTER_TYPE_WARNINGS_AS_ERRORS=YES", "shapes.c", { "-Werror=incompatible-pointer-types" } },
        { "GCC_WARN_SHADOW=YES", "shapes.c", { "-Wshadow" } },
        { "GCC_WARN_UNUSED_PARAMETER=NO", "shapes.c", { "-Wno-unused-parameter" } },
        { "GCC_WARN_64_TO_32_BIT_CONVERSION=YES_ERROR", "shapes.c", { "-Werror=shorten-64-to-32" } },
        { "GCC_WARN_UNINITIALIZED_AUTOS=YES_AGGRESSIVE", "shapes.c", { "-Wuninitialized", "-Wconditional-uninitialized" } },
        { "CLANG_WARN_COMMA=YES", "shapes.c", { "-Wcomma" } },
        { "CLANG_WARN_RANGE_LOOP_ANALYSIS=YES", "main.cpp", { "-Wrange-loop-analysis" } },
        { "CLANG_WARN_UNREACHABLE_CODE=YES_AGGRESSIVE", "shapes.c", { "-Wunreachable-code-aggressive" } },
        { "WARNING_CFLAGS=-Wextra", "shapes.c", { "-Wextra" } },
        /* OTHER_CPLUSPLUSFLAGS defaults to OTHER_CFLAGS. */
        { "OTHER_CFLAGS=-DSHAPES_OTHER", "main.cpp", { "-DSHAPES_OTHER" } },
        { "GCC_PREPROCESSOR_DEFINITIONS=SHAPES_A=1 SHAPES_B", "shapes.c", { "-DSHAPES_A=1", "-DSHAPES_B" } },
        { "GCC_PREPROCESSOR_DEFINITIONS_NOT_USED_IN_PRECOMPS=SHAPES_C", "shapes.c", { "-DSHAPES_C" } },
        { "HEADER_SEARCH_PATHS=/opt/shapes/include", "shapes.c", { "-I/opt/shapes/include" } },
        /* ALWAYS_SEARCH_USER_PATHS unset is YES, as in Xcode. */
        { "USER_HEADER_SEARCH_PATHS=/opt/shapes/user", "shapes.c", { "-I/opt/shapes/user" } },
        { "SYSTEM_HEADER_SEARCH_PATHS=/opt/shapes/system", "shapes.c", { "-isystem", "/opt/shapes/system" } },
        { "", "twice.S", { "-x", "assembler-with-cpp" } },
        { "", "scale.C", { "-x", "c++" } },
        { "", "shapes.c", { "-fPIC" } },
        { "", "libShapes.so", { "-shared" } },
        { "LD_RUNPATH_SEARCH_PATHS=@executable_path/../lib @loader_path", "measure",
          { "-Xlinker", "-rpath", "-Xlinker", "$ORIGIN/../lib", "-Xlinker", "-rpath", "-Xlinker", "$ORIGIN" } },
        /* A Mac install name gives the soname of the Linux file. */
        { "LD_DYLIB_INSTALL_NAME=@rpath/libShapes.dylib", "libShapes.so", { "-Xlinker", "-soname=libShapes.so" } },
        { "DEAD_CODE_STRIPPING=YES", "measure", { "-Xlinker", "--gc-sections" } },
        { "DEAD_CODE_STRIPPING=YES", "main.cpp", { "-ffunction-sections", "-fdata-sections" } },
        /* Warnings the project leaves unset take Xcode's defaults. */
        { "", "shapes.c", { "-Wno-empty-body" } },
        { "", "main.cpp", { "-Wno-int-conversion" } },
        { "", "shapes.c", { "-Wparentheses" } },
        { "LIBRARY_SEARCH_PATHS=/opt/shapes/lib", "measure", { "-L/opt/shapes/lib" } },
        { "OTHER_LDFLAGS=-Wl,--as-needed", "measure", { "-Wl,--as-needed" } },

        /* Code for the link, profiling, coverage and the sanitizers, on
         * the compile and on the link; then the link's own settings. */
        { "LLVM_LTO=YES_THIN", "shapes.c", { "-flto=thin" } },
        { "LLVM_LTO=YES_THIN", "libShapes.so", { "-flto=thin" } },
        { "GCC_ENABLE_PASCAL_STRINGS=YES", "shapes.c", { "-fpascal-strings" } },
        { "GCC_SHORT_ENUMS=YES", "shapes.c", { "-fshort-enums" } },
        { "GCC_ENABLE_BUILTIN_FUNCTIONS=NO", "main.cpp", { "-fno-builtin" } },
        { "GENERATE_PROFILING_CODE=YES", "shapes.c", { "-pg" } },
        { "GENERATE_PROFILING_CODE=YES", "measure", { "-pg" } },
        /* Clang's coverage, which the coverage switch of the build
         * permits (Xcode's test action turns it on). */
        { "CLANG_ENABLE_CODE_COVERAGE=YES", "measure", { "-fprofile-instr-generate" } },
        { "CLANG_COVERAGE_MAPPING=YES", "main.cpp", { "-fprofile-instr-generate", "-fcoverage-mapping" } },
        { "GCC_GENERATE_TEST_COVERAGE_FILES=YES", "shapes.c", { "-ftest-coverage" } },
        { "GCC_INSTRUMENT_PROGRAM_FLOW_ARCS=YES", "scale.C", { "-fprofile-arcs" } },
        { "GCC_INSTRUMENT_PROGRAM_FLOW_ARCS=YES", "libShapes.so", { "-fprofile-arcs" } },
        { "ENABLE_ADDRESS_SANITIZER=YES", "main.cpp", { "-fsanitize=address" } },
        { "ENABLE_ADDRESS_SANITIZER=YES", "measure", { "-fsanitize=address" } },
        { "ENABLE_THREAD_SANITIZER=YES", "shapes.c", { "-fsanitize=thread" } },
        { "ENABLE_THREAD_SANITIZER=YES", "libShapes.so", { "-fsanitize=thread" } },
        { "ENABLE_UNDEFINED_BEHAVIOR_SANITIZER=YES", "scale.C", { "-fsanitize=undefined", "-fno-sanitize=enum,return,float-divide-by-zero,function,vptr" } },
        { "ENABLE_UNDEFINED_BEHAVIOR_SANITIZER=YES", "measure", { "-fsanitize=undefined" } },
        { "CLANG_UNDEFINED_BEHAVIOR_SANITIZER_INTEGER=YES", "main.cpp", { "-fsanitize=integer" } },
        { "CLANG_UNDEFINED_BEHAVIOR_SANITIZER_NULLABILITY=YES", "shapes.c", { "-fsanitize=nullability" } },
        { "CLANG_UNDEFINED_BEHAVIOR_SANITIZER_TRAP_ON_SECURITY_ISSUES=YES", "main.cpp",
          { "-fsanitize=signed-integer-overflow,unsigned-integer-overflow,implicit-conversion,bounds,pointer-overflow",
            "-fsanitize-trap=signed-integer-overflow,unsigned-integer-overflow,implicit-conversion,bounds,pointer-overflow" } },
        /* With the checks above and the default optimisation, s. */
        { "CLANG_UNDEFINED_BEHAVIOR_SANITIZER_TRAP_ON_SECURITY_ISSUES_OPT=YES", "shapes.c", { "-fsanitize=object-size", "-fsanitize-trap=object-size" } },
        { "GCC_ENABLE_FLOATING_POINT_LIBRARY_CALLS=YES", "scale.C", { "-msoft-float" } },
        { "CLANG_RESOURCE_DIR=/opt/shapes/clang", "libShapes.so", { "-resource-dir", "/opt/shapes/clang" } },
        { "ENABLE_SCUDO_SANITIZER=YES", "shapes.c", { "-fsanitize=scudo" } },
        { "ENABLE_SCUDO_SANITIZER=YES", "libShapes.so", { "-fsanitize=scudo" } },
        { "ENABLE_LIBFUZZER=YES", "main.cpp", { "-fsanitize=fuzzer", "-fno-sanitize-coverage=pc-table" } },
        { "CLANG_INSTRUMENT_FOR_OPTIMIZATION_PROFILING=YES", "scale.C", { "-fprofile-instr-generate" } },
        { "CLANG_INSTRUMENT_FOR_OPTIMIZATION_PROFILING=YES", "libShapes.so", { "-fprofile-instr-generate" } },
        { "LD_GENERATE_MAP_FILE=YES", "measure", { "-Xlinker", "-Map=/dev/null" } },
        { "LD_MAP_FILE_PATH=/dev/null", "libShapes.so", { "-Xlinker", "-Map=/dev/null" } },
        { "LINK_WITH_STANDARD_LIBRARIES=NO", "libShapes.so", { "-nostdlib" } },
        { "LD_NO_PIE=YES", "measure", { "-no-pie" } },
        { "LD_ENTRY_POINT=__start", "measure", { "-Xlinker", "-e", "-Xlinker", "_start" } },
        { "INIT_ROUTINE=_main", "libShapes.so", { "-Xlinker", "-init", "-Xlinker", "main" } },
        { "LD_EXPORT_GLOBAL_SYMBOLS=YES", "measure", { "-rdynamic" } },
        { "GCC_LINK_WITH_DYNAMIC_LIBRARIES=NO", "measure", { "-static" } },
        { "LINKER_DISPLAYS_MANGLED_NAMES=YES", "measure", { "-Xlinker", "--no-demangle" } },
        { "LD_SUPPRESS_WARNINGS=YES", "libShapes.so", { "-w" } },
        { "LD_OPTIMIZATION_LEVEL=3", "measure", { "-O3" } },
        { "ALTERNATE_LINKER=bfd", "measure", { "-fuse-ld=bfd" } },
        { "ALTERNATE_LINKER_PATH=/usr/bin/ld.bfd", "measure", { "--ld-path=/usr/bin/ld.bfd" } },
        { "PRODUCT_TYPE_LIBRARY_SEARCH_PATHS=/opt/shapes/lib", "measure", { "-L/opt/shapes/lib" } },
        { "OTHER_LDFLAGS_normal=-Wl,-z,now", "measure", { "-Wl,-z,now" } },
        /* link-objects turns these into a version script, which
         * LinuxLinkSettingsTest.cpp builds with, as it does
         * LD_EXPORT_SYMBOLS = NO, which leaves them out. */
        { "EXPORTED_SYMBOLS_FILE=/opt/shapes/exported.txt", "libShapes.so", { "-exported_symbols_list", "/opt/shapes/exported.txt" } },
        { "UNEXPORTED_SYMBOLS_FILE=/opt/shapes/unexported.txt", "libShapes.so", { "-unexported_symbols_list", "/opt/shapes/unexported.txt" } },
    };

    e2e::Sandbox sandbox;
    sandbox.copy("Shapes");
    std::vector<std::string> arguments = BuildTarget("measure", "ninja");
    arguments.push_back("-dryrun");
    for (Row const &row : rows) {
        if (!row.setting.empty()) {
            arguments.push_back(row.setting);
        }
    }
    ProgramResult result = sandbox.zendrel(arguments, "../Shapes");
    ASSERT_EQ(0, result.status) << Log(result);
    std::vector<std::vector<std::string>> commands = PlannedCommands(sandbox.home());
    std::string sources = sandbox.root() + "/Shapes/Sources";

    testsupport::TemporaryDirectory scratch;
    std::string empty = scratch.path() + "/empty.c";
    std::ofstream(empty) << "int main(void) { return 0; }\n";
    std::string emptyAssembly = scratch.path() + "/empty.S";
    std::ofstream(emptyAssembly) << "#define NOTHING\n";
    for (Row const &row : rows) {
        SCOPED_TRACE(row.setting + " " + row.command);
        std::vector<std::string> command = PlannedCommand(commands, sources, row.command);
        EXPECT_TRUE(HasRun(command, row.flags)) << ::testing::PrintToString(command);
        if (row.flags.front().find("_symbols_list") != std::string::npos) {
            continue; /* the host gets the version script made of the list */
        }

        /* The host's clang takes the flags, compiling or linking as the
         * planned command does; an unknown or ignored flag is an error. */
        bool link = command.empty() || command.front().find("/link-objects") != std::string::npos;
        bool assembly = (row.command == "twice.S");
        std::vector<std::string> check = { "-Werror=unknown-warning-option", "-Werror=unused-command-line-argument" };
        if (link && row.command.find(".so") != std::string::npos) {
            check.insert(check.end(), { "-shared", "-fPIC" });
        } else if (!link) {
            check.insert(check.end(), { "-x", assembly ? "assembler-with-cpp" : row.command == "shapes.c" ? "c" : "c++", "-c" });
        }
        check.insert(check.end(), row.flags.begin(), row.flags.end());
        check.insert(check.end(), { assembly ? emptyAssembly : empty, "-o", scratch.path() + "/out" });
        ProgramResult clang = testsupport::RunProgram(testsupport::FindProgram("clang"), check);
        EXPECT_EQ(0, clang.status) << ::testing::PrintToString(check) << "\n" << clang.err;
    }

    /* Settings that mean something only on a Mac, which the project sets
     * as a real one does, reach no command. */
    for (std::vector<std::string> const &command : commands) {
        for (std::string const &word : command) {
            for (char const *darwin : { "-arch", "-isysroot", "-mmacosx-version-min", "-fobjc-arc", "-fembed-bitcode", "-mdynamic-no-pic", "-stdlib=" }) {
                EXPECT_NE(0, word.compare(0, std::string(darwin).size(), darwin)) << ::testing::PrintToString(command);
            }
        }
    }
}

/* The SSE switches choose the default of the vector instruction set, the
 * highest set one winning, as in Xcode; the set itself, when given, wins,
 * and "default" adds no flag. */
TEST(LinuxSettings, VectorInstructionsFollowTheHighestSSESwitch)
{
    ZENDREL_REQUIRE_PROGRAMS("clang", "ninja");
    struct Case {
        std::vector<std::string> settings;
        std::string flag; /* empty: no vector flag at all */
    };
    Case const cases[] = {
        { {}, "" },
        { { "GCC_ENABLE_SSE3_EXTENSIONS=YES" }, "-msse3" },
        { { "GCC_ENABLE_SSE3_EXTENSIONS=YES", "GCC_ENABLE_SUPPLEMENTAL_SSE3_INSTRUCTIONS=YES" }, "-mssse3" },
        { { "GCC_ENABLE_SSE3_EXTENSIONS=YES", "GCC_ENABLE_SSE41_EXTENSIONS=YES" }, "-msse4.1" },
        { { "GCC_ENABLE_SSE42_EXTENSIONS=YES", "GCC_ENABLE_SSE41_EXTENSIONS=NO" }, "-msse4.2" },
        { { "GCC_ENABLE_SSE42_EXTENSIONS=YES", "CLANG_X86_VECTOR_INSTRUCTIONS=avx512f" }, "-mavx512f" },
        { { "CLANG_X86_VECTOR_INSTRUCTIONS=avx512" }, "-march=skylake-avx512" },
        { { "GCC_ENABLE_SSE42_EXTENSIONS=YES", "CLANG_X86_VECTOR_INSTRUCTIONS=default" }, "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.settings));
        e2e::Sandbox sandbox;
        sandbox.copy("Shapes");
        std::vector<std::string> arguments = BuildTarget("measure", "ninja");
        arguments.push_back("-dryrun");
        arguments.insert(arguments.end(), c.settings.begin(), c.settings.end());
        ProgramResult result = sandbox.zendrel(arguments, "../Shapes");
        ASSERT_EQ(0, result.status) << Log(result);
        std::vector<std::string> command = PlannedCommand(PlannedCommands(sandbox.home()), sandbox.root() + "/Shapes/Sources", "shapes.c");
        std::vector<std::string> vector;
        for (std::string const &word : command) {
            if (word.compare(0, 5, "-msse") == 0 || word.compare(0, 6, "-mssse") == 0 || word.compare(0, 5, "-mavx") == 0 || word.compare(0, 7, "-march=") == 0) {
                vector.push_back(word);
            }
        }
        EXPECT_EQ(c.flag.empty() ? std::vector<std::string>() : std::vector<std::string>{ c.flag }, vector) << ::testing::PrintToString(command);
    }
}

/* Every standard architecture setting, older projects' 32-bit ones
 * included, names the machine's own architecture on Linux, so a project
 * that asks for any of them builds. */
TEST(LinuxSettings, StandardArchitecturesAreTheMachines)
{
    e2e::Sandbox sandbox;
    sandbox.copy("Shapes");
    ProgramResult result = sandbox.zendrel({ "-target", "measure", "-sdk", e2e::BuildSDK, "-showBuildSettings", "ARCHS=$(ARCHS_STANDARD_32_BIT)" }, "../Shapes");
    ASSERT_EQ(0, result.status) << Log(result);
    std::string const native = "    NATIVE_ARCH_ACTUAL = ";
    size_t start = result.out.find(native);
    ASSERT_NE(std::string::npos, start) << result.out;
    start += native.size();
    std::string machine = result.out.substr(start, result.out.find('\n', start) - start);
    ASSERT_FALSE(machine.empty());
    for (char const *name : { "ARCHS", "ARCHS_STANDARD", "ARCHS_STANDARD_32_BIT", "ARCHS_STANDARD_64_BIT", "ARCHS_STANDARD_32_64_BIT",
             "ARCHS_STANDARD_INCLUDING_64_BIT", "NATIVE_ARCH", "VALID_ARCHS", "CURRENT_ARCH" }) {
        EXPECT_NE(std::string::npos, result.out.find("    " + std::string(name) + " = " + machine + "\n")) << name << "\n" << result.out;
    }
}
