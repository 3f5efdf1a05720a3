/*
 * A setting whose value is empty puts no flag on a compile, link or
 * archive line: neither a flag followed by an empty word nor a bare flag,
 * which the tool would read with the next word as its operand ("-I"
 * followed by "-I/build/include" drops that folder from the search). Each
 * row is a place where such a flag used to come out.
 */

#include "LinuxBuild.h"
#include "ToolTestSupport.h"

#include <pbxbuild/Tool/ClangResolver.h>
#include <pbxbuild/Tool/CompilerCommon.h>
#include <pbxbuild/Tool/LinkerResolver.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxspec/PBX/Compiler.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

using pbxbuild::Tool::CompilerCommon;
using Arguments = std::vector<std::string>;

namespace {

/* Flags that take their operand joined to them, or as the next word. */
std::set<std::string> const OperandFlags = {
    "-I", "-F", "-L", "-l", "-D", "-iquote", "-isystem", "-iframework", "-include", "-o", "-MF", "-MT", "-x",
    "-arch", "-arch_only", "-Xlinker", "-exported_symbols_list", "-unexported_symbols_list", "-e", "-resource-dir",
};

/* The words of `arguments` that are empty, a flag without its operand or
 * a "-flag=" without its value; none is what every row expects. */
Arguments EmptyOperands(Arguments const &arguments)
{
    // A word is reported on any of four grounds: it is empty, it is longer than one character and
    // ends in "=", it is one of OperandFlags and stands last or before an empty word, or it is
    // exactly -I, -F, -L or -l. The last ground ignores what follows, so { "-I", "-I/b" } gives
    // "-I '-I/b'", and a separate pair such as { "-F", "/f" } is reported as well. Lines checked
    // here must hold those four flags joined to their operands.
    Arguments found;
    for (size_t n = 0; n < arguments.size(); ++n) {
        std::string const &word = arguments[n];
        // Both reads of arguments[n + 1] depend on this: the condition stops at `last` before it
        // looks at the next word, and the report leaves that word out.
        bool last = n + 1 == arguments.size();
        if (word.empty() || (word.size() > 1 && word.back() == '=') || (OperandFlags.count(word) != 0 && (last || arguments[n + 1].empty()))
            || word == "-I" || word == "-F" || word == "-L" || word == "-l") {
            // The following word is quoted behind the reported one, so a failure shows the place
            // in the line. An empty last word is reported as an empty string, which still makes
            // the result differ from an empty list.
            found.push_back(word + (last ? std::string() : " '" + arguments[n + 1] + "'"));
        }
    }
    return found;
}

}

TEST(EmptyValues, CompoundFlagsOfEmptyValues)
{
    // One list takes all three calls, so the final comparison also checks that each call appends
    // after what is already there.
    Arguments arguments;
    // Joined form: the two empty values vanish and "/a" becomes the single word "-I/a".
    CompilerCommon::AppendCompoundFlags(&arguments, "-I", true, { "", "/a", "" });
    // With nothing but an empty value the flag itself has to go too; a bare -iquote would take the
    // next word, here -F, as its folder.
    CompilerCommon::AppendCompoundFlags(&arguments, "-iquote", false, { "" });
    // Separate form: "/f" gives the two words "-F" and "/f", and the empty value after it gives
    // neither.
    CompilerCommon::AppendCompoundFlags(&arguments, "-F", false, { "/f", "" });
    EXPECT_EQ(Arguments({ "-I/a", "-F", "/f" }), arguments);
}

TEST(EmptyValues, IncludePathsOfEmptyFolderSettings)
{
    // The expected lists fix the order as well as the content: header-symlink folder, products'
    // include folder, header search paths, then the architecture's derived-files folder before the
    // derived-files folder itself.
    struct Case {
        char const *name;
        std::vector<std::pair<std::string, std::string>> settings;
        Arguments expected;
    };
    std::vector<Case> const cases = {
        { "header-symlink folder empty", { { "USE_HEADER_SYMLINKS", "YES" }, { "CPP_HEADER_SYMLINKS_DIR", "" } },
          { "-I/b/include", "-I/h", "-I/d/arm64", "-I/d" } },
        { "header-symlink folder unset", { { "USE_HEADER_SYMLINKS", "YES" } }, { "-I/b/include", "-I/h", "-I/d/arm64", "-I/d" } },
        { "header-symlink folder set", { { "USE_HEADER_SYMLINKS", "YES" }, { "CPP_HEADER_SYMLINKS_DIR", "/t/Kit.hdrs" } },
          { "-I/t/Kit.hdrs", "-I/b/include", "-I/h", "-I/d/arm64", "-I/d" } },
        { "derived-files folder empty", { { "DERIVED_FILE_DIR", "" } }, { "-I/b/include", "-I/h" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // The arch setting makes "/d" come out twice, as "/d/arm64" and "/d". With
        // DERIVED_FILE_DIR empty both must disappear, or "-I/arm64" would point at the root of the
        // disk.
        std::vector<std::pair<std::string, std::string>> settings = { { "BUILT_PRODUCTS_DIR", "/b" }, { "DERIVED_FILE_DIR", "/d" }, { "arch", "arm64" } };
        // The case's pairs go behind the common ones because they have to override them: the last
        // row expects its empty DERIVED_FILE_DIR to replace "/d".
        settings.insert(settings.end(), c.settings.begin(), c.settings.end());
        Arguments arguments;
        // The search paths carry empty entries of their own beside "/h", so each row also checks
        // that those add no word.
        CompilerCommon::AppendIncludePathFlags(&arguments, tooltest::Settings(settings), pbxbuild::Tool::SearchPaths({ "/h", "" }, { "" }, {}, {}),
            pbxbuild::Tool::HeadermapInfo());
        EXPECT_EQ(c.expected, arguments);
    }
}

/* The compile, link and archive lines of the macOS tools with an empty
 * architecture, products folder or library folder. */
TEST(EmptyValues, MacLinesOfEmptySettings)
{
    struct Case {
        char const *name;
        // "compiler" is this test's own mark for the clang branch below; any other text is passed
        // on as the identifier of a linker specification.
        std::string identifier;
        std::vector<std::pair<std::string, std::string>> settings;
        // A library's path is split into a folder and a name, and either can come out empty:
        // "libz.a" has no folder to put after -L, and "/l/lib.a" has nothing left for -l once
        // "lib" and ".a" are taken off.
        std::vector<std::string> libraries;
    };
    std::vector<Case> const cases = {
        { "compile, architecture empty", "compiler", { { "arch", "" } }, {} },
        { "compile, products folder empty", "compiler", { { "BUILT_PRODUCTS_DIR", "" } }, {} },
        { "compile, language standard empty", "compiler", { { "GCC_C_LANGUAGE_STANDARD", "" } }, {} },
        { "link, architecture empty", "com.apple.pbx.linkers.ld", { { "arch", "" } }, {} },
        { "link, products folder empty", "com.apple.pbx.linkers.ld", { { "BUILT_PRODUCTS_DIR", "" } }, {} },
        { "link, library without a folder", "com.apple.pbx.linkers.ld", {}, { "libz.a" } },
        { "link, library named lib", "com.apple.pbx.linkers.ld", {}, { "/l/lib.a" } },
        { "archive, architecture empty", "com.apple.pbx.linkers.libtool", { { "arch", "" } }, {} },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // These settings make a complete line possible, so that a row differs from it by its one
        // empty value. The link file list is given under two names, since with an empty
        // architecture the name ends at "normal_".
        std::vector<std::pair<std::string, std::string>> settings = {
            { "variant", "normal" }, { "arch", "x86_64" }, { "CURRENT_VARIANT", "normal" }, { "CURRENT_ARCH", "x86_64" },
            { "PRODUCT_NAME", "Kit" }, { "BUILT_PRODUCTS_DIR", "/p/build" }, { "DERIVED_FILE_DIR", "/p/obj/DerivedSources" },
            { "OBJECT_FILE_DIR_normal", "/p/obj/Objects-normal" }, { "LINK_FILE_LIST_normal_x86_64", "/p/obj/Kit.LinkFileList" },
            { "LINK_FILE_LIST_normal_", "/p/obj/Kit.LinkFileList" }, { "MACH_O_TYPE", "mh_execute" },
        };
        // Added last so that an empty value in the row replaces the usual one above.
        settings.insert(settings.end(), c.settings.begin(), c.settings.end());
        pbxsetting::Environment environment = tooltest::Settings(settings);
        pbxbuild::Tool::Context context(nullptr, {}, "/p", pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
        if (c.identifier == "compiler") {
            auto clang = pbxbuild::Tool::ClangResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.apple.compilers.llvm.clang.1_0");
            // The ASSERT ends the whole test here, before the pointer is used, so rows after a
            // missing specification are not run.
            ASSERT_NE(nullptr, clang);
            pbxbuild::Tool::Input source("/p/main.c", tooltest::Manager()->fileType("sourcecode.c.c", tooltest::Domains()));
            clang->resolveSource(&context, environment, source, "/p/obj/Objects-normal/x86_64");
        } else {
            auto linker = pbxbuild::Tool::LinkerResolver::Create(tooltest::Manager(), tooltest::Domains(), c.identifier);
            ASSERT_NE(nullptr, linker);
            std::vector<pbxbuild::Tool::Input> libraries;
            for (std::string const &library : c.libraries) {
                libraries.push_back(pbxbuild::Tool::Input(library, tooltest::Manager()->fileType("archive.ar", tooltest::Domains())));
            }
            // The object file has no file type and the library list is empty in most rows; the
            // line must still come out whole.
            linker->resolve(&context, environment, { pbxbuild::Tool::Input("/p/obj/a.o", nullptr) }, libraries, "/p/build/Kit", {}, "");
        }
        // The count is asserted before element 0 is read. A resolver that planned nothing would
        // otherwise be read out of bounds rather than reported.
        ASSERT_EQ(1u, context.invocations.size());
        EXPECT_EQ(Arguments(), EmptyOperands(context.invocations[0].arguments));
    }
}

/* An empty optimisation level of Swift gives no empty word. */
TEST(EmptyValues, SwiftOptimizationLevelEmpty)
{
    // The cast gives null both when there is no such tool and when the tool is not a compiler, and
    // the next line catches either.
    auto swift = std::dynamic_pointer_cast<pbxspec::PBX::Compiler>(tooltest::Tool("com.apple.xcode.tools.swift.compiler"));
    ASSERT_NE(nullptr, swift);
    pbxbuild::Tool::OptionsResult options = pbxbuild::Tool::OptionsResult::Create(
        tooltest::Settings({ { "SWIFT_OPTIMIZATION_LEVEL", "" }, { "SWIFT_MODULE_NAME", "Kit" } }), "/p", *swift->options(), nullptr, {});
    EXPECT_EQ(Arguments(), EmptyOperands(options.arguments()));
    // The exact list is compared as well, because a list with no words at all would also pass the
    // check above. The module name proves that options were worked out.
    EXPECT_EQ(Arguments({ "-module-name", "Kit" }), options.arguments());
}

namespace {

// Adds file writing to the fixture that opens, plans and runs a project on this machine.
class EmptyValuesOnLinux : public linuxbuild::LinuxBuild {
protected:
    void write(std::string const &path, std::string const &contents)
    {
        // An ASSERT in a helper leaves the helper alone: the caller goes on after a failure,
        // though the test is already marked as failed.
        ASSERT_TRUE(filesystem.createDirectory(libutil::FSUtil::GetDirectoryName(path), true));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the project is opened.
        std::ofstream(path) << contents;
    }
};

}

/* Each setting empty (or set where it has no Linux effect) on a real
 * build of this machine: the lines hold no flag without its operand, the
 * target builds, and only the symbol lists of a static library, when set,
 * are reported. */
TEST_F(EmptyValuesOnLinux, LinesOfEmptySettingsBuild)
{
    // One target built with one line of settings. The warnings are compared as a whole, so an
    // empty text demands that planning prints nothing.
    struct Case {
        char const *name;
        std::string productType;
        std::string settings;
        std::string warnings;
        /* The end of a word the compile holds, when not empty. */
        std::string compileWord = std::string();
    };
    std::string const tool = "com.apple.product-type.tool";
    std::string const library = "com.apple.product-type.library.static";
    std::string const dynamic = "com.apple.product-type.library.dynamic";
    // Shared by both symbol-list warnings; a row puts the flag and the file in front, as in
    // "warning: -exported_symbols_list exports.txt" followed by this text.
    std::string const archiveReason = " is left out of the archive of target 'Kit': ar keeps every symbol of the members; "
                                      "the link that takes the library in decides what it exports\n";
    std::vector<Case> const cases = {
        { "header-symlink folder empty", tool, "USE_HEADER_SYMLINKS = YES; CPP_HEADER_SYMLINKS_DIR = \"\";", "" },
        { "header-symlink folder by default", tool, "USE_HEADER_SYMLINKS = YES;", "", "/Kit.hdrs" },
        { "message length empty", tool, "diagnostic_message_length = \"\";", "" },
        { "macro backtrace limit empty", tool, "CLANG_MACRO_BACKTRACE_LIMIT = \"\";", "" },
        { "language standard empty", tool, "GCC_C_LANGUAGE_STANDARD = \"\";", "" },
        { "symbol lists of a program empty", tool, "EXPORTED_SYMBOLS_FILE = \"\"; UNEXPORTED_SYMBOLS_FILE = \"\";", "" },
        { "functions and linker empty", tool,
          "LD_ENTRY_POINT = \"\"; INIT_ROUTINE = \"\"; ALTERNATE_LINKER = \"\"; ALTERNATE_LINKER_PATH = \"\"; CLANG_RESOURCE_DIR = \"\";", "" },
        { "link map path empty", tool, "LD_GENERATE_MAP_FILE = YES; LD_MAP_FILE_PATH = \"\";", "" },
        { "install name empty", dynamic, "LD_DYLIB_INSTALL_NAME = \"\";", "" },
        { "symbol lists of a static library empty", library, "EXPORTED_SYMBOLS_FILE = \"\"; UNEXPORTED_SYMBOLS_FILE = \"\";", "" },
        { "symbol lists of a static library set", library, "EXPORTED_SYMBOLS_FILE = exports.txt; UNEXPORTED_SYMBOLS_FILE = unexports.txt;",
          "warning: -exported_symbols_list exports.txt" + archiveReason + "warning: -unexported_symbols_list unexports.txt" + archiveReason },
        { "exported list of a static library set", library, "EXPORTED_SYMBOLS_FILE = exports.txt;", "warning: -exported_symbols_list exports.txt" + archiveReason },
    };
    int number = 0;
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has its own folder, src1, src2 and so on, so that no row builds on the products
        // of the one before.
        std::string source = temporary.path() + "/src" + std::to_string(++number);
        // One source serves all three product types: it has a main for the tool and a function for
        // the libraries, and the program exits with 0 when the function gives 42.
        write(source + "/kit.c", "int kit_value(void) { return 42; }\nint main(void) { return kit_value() == 42 ? 0 : 1; }\n");
        write(source + "/exports.txt", "_kit_value\n");
        write(source + "/unexports.txt", "_main\n");
        write(source + "/Kit.xcodeproj/project.pbxproj", linuxbuild::OneTargetProject("Kit", c.productType, { "kit.c" }, c.settings));
        auto context = open(source + "/Kit.xcodeproj");
        ASSERT_TRUE(context);
        std::unique_ptr<linuxbuild::Context> planned;
        // The plan is made inside the capture and kept outside it, so that its messages and its
        // result can both be checked.
        EXPECT_EQ(c.warnings, tooltest::Stderr([&] { planned = plan(*context, "Kit"); }));
        ASSERT_NE(nullptr, planned);
        // One compile and one link or archive. The compile comes first, which the compileWord
        // check below relies on.
        ASSERT_EQ(2u, planned->invocations.size());
        for (pbxbuild::Tool::Invocation const &invocation : planned->invocations) {
            EXPECT_EQ(Arguments(), EmptyOperands(invocation.arguments)) << invocation.logMessage;
        }
        if (!c.compileWord.empty()) {
            Arguments const &compile = planned->invocations[0].arguments;
            EXPECT_TRUE(std::any_of(compile.begin(), compile.end(), [&](std::string const &word) {
                // The size test comes first because the subtraction after it would wrap around for
                // a shorter word. It also asks for something before the ending, so "/Kit.hdrs"
                // alone does not count.
                return word.size() > c.compileWord.size() && word.compare(word.size() - c.compileWord.size(), c.compileWord.size(), c.compileWord) == 0;
            })) << c.compileWord;
        }
        // Planning alone would not show that the tools accept the lines, so the commands are
        // carried out too.
        run(*planned);
    }
}
