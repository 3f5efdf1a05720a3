/*
 * The command lines every tool accepts or refuses, run in process against
 * an in-memory filesystem: the whole standard-error text and the status.
 */

#include "ToolRun.h"

#include <builtin/Registry.h>
#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

namespace {

// One command line and its full outcome. The arguments exclude the tool's name, which is used to
// look up the driver.
struct Case {
    char const *tool;
    std::vector<std::string> arguments;
    // For builtin-copyStrings, -1 marks a bad command line or encoding and 1 an input that cannot
    // be read. The other tools' refusals use 1.
    int status;
    char const *err;
};

}

TEST(BuiltinCommandLine, AcceptedAndRefusedArguments)
{
    // Several rows fix the order of checks. For builtin-copy the output must be the very last
    // argument: "a out -V" has none, and in "a -exclude out" the flag takes "out" as its value.
    // builtin-copyStrings reads the input before it looks up the input encoding, so "bogus" with
    // "missing" reports the unreadable file and "bogus" with "a" reports the encoding. After "--",
    // builtin-copyTiff takes "-x", an empty argument and a second "--" without complaint, while
    // builtin-productPackagingUtility refuses "--" itself. builtin-infoPlistUtility asks for the
    // input first, then the output, then checks the format.
    Case const cases[] = {
        { "builtin-copy", { "" }, 1, "error: unknown argument \n" },
        { "builtin-copy", { "-x", "out" }, 1, "error: unknown argument -x\n" },
        { "builtin-copy", { "a", "out", "-V" }, 1, "error: no output path provided\n" },
        { "builtin-copy", { "a", "-exclude", "out" }, 1, "error: no output path provided\n" },
        { "builtin-copy", {}, 1, "error: no output path provided\n" },
        { "builtin-copy", { "-bitcode-strip", "some", "out" }, 1, "error: unknown bitcode strip mode 'some'\n" },
        { "builtin-copy", { "-bitcode-strip" }, 1, "error: missing argument for -bitcode-strip\n" },
        { "builtin-copy", { "-V", "-V", "out" }, 1, "error: duplicate argument -V\n" },
        { "builtin-copy", { "-bitcode-strip", "all", "-bitcode-strip", "none", "-exclude", "x", "-exclude", "y", "-strip-debug-symbols", "-strip-tool", "s", "-bitcode-strip-tool", "b", "out" }, 0, "" },
        { "builtin-copy", { "-preserve-hfs-data", "out" }, 0, "warning: preserve HFS data is not supported\n" },

        { "builtin-copyPlist", {}, 1, "error: output directory not provided\n" },
        { "builtin-copyPlist", { "--outdir", "o" }, 1, "error: no input files provided\n" },
        { "builtin-copyPlist", { "--outdir", "o", "--convert", "XML1", "a" }, 1, "error: unknown output format XML1\n" },
        { "builtin-copyPlist", { "-V" }, 1, "error: unknown argument -V\n" },
        { "builtin-copyPlist", { "--outdir" }, 1, "error: missing argument for --outdir\n" },

        { "builtin-copyStrings", { "-V" }, -1, "error: unknown argument -V\n" },
        { "builtin-copyStrings", {}, -1, "error: output directory not provided\n" },
        { "builtin-copyStrings", { "--outdir", "o" }, -1, "error: no input files provided\n" },
        { "builtin-copyStrings", { "--outdir", "o", "--outputencoding", "utf-7", "a" }, -1, "error: invalid output encoding 'utf-7'\n" },
        { "builtin-copyStrings", { "--outdir", "o", "--inputencoding", "bogus", "missing" }, 1, "error: unable to read input missing\n" },
        { "builtin-copyStrings", { "--outdir", "o", "--inputencoding", "bogus", "a" }, -1, "error: invalid input encoding 'bogus'\n" },

        { "builtin-copyTiff", { "--", "-x", "", "--" }, 1, "error: copy tiff not supported\n" },
        { "builtin-copyTiff", { "--outdir", "o", "--validate", "--compression", "lzw", "a" }, 1, "error: copy tiff not supported\n" },
        { "builtin-copyTiff", { "-x" }, 1, "error: unknown argument -x\n" },
        { "builtin-productPackagingUtility", { "-o", "x", "-removefile", "-entitlements", "-resourcerules", "in" }, 1, "error: product packaging not supported\n" },
        { "builtin-productPackagingUtility", { "-o" }, 1, "error: missing argument for -o\n" },
        { "builtin-productPackagingUtility", { "a", "b" }, 1, "error: duplicate argument b\n" },
        { "builtin-productPackagingUtility", { "--", "a" }, 1, "error: unknown argument --\n" },
        { "builtin-validationUtility", { "-validate-for-store", "in" }, 1, "error: validation not supported\n" },
        { "builtin-validationUtility", {}, 1, "error: validation not supported\n" },
        { "builtin-embeddedBinaryValidationUtility", { "-signing-cert", "c", "-info-plist-path", "p", "in" }, 1, "error: embedded binary validation not supported\n" },
        { "builtin-embeddedBinaryValidationUtility", { "-signing-cert" }, 1, "error: missing argument for -signing-cert\n" },

        { "builtin-lsRegisterURL", {}, 1, "error: no input specified\n" },
        { "builtin-lsRegisterURL", { "a", "b" }, 1, "error: duplicate argument b\n" },

        { "builtin-infoPlistUtility", {}, 1, "error: no input file specified\n" },
        { "builtin-infoPlistUtility", { "in" }, 1, "error: no output file specified\n" },
        { "builtin-infoPlistUtility", { "in", "-o", "out", "-format", "xml1" }, 1, "error: unknown output format xml1\n" },
        { "builtin-infoPlistUtility", { "in", "-o", "out", "-platform" }, 1, "error: missing argument for -platform\n" },
        { "builtin-infoPlistUtility", { "-unknown" }, 1, "error: unknown argument -unknown\n" },
    };

    builtin::Registry registry = builtin::Registry::Default();
    for (Case const &row : cases) {
        // The trace labels a failing row. Quotes keep an empty argument visible: the first row
        // reads "builtin-copy ''".
        std::string trace = row.tool;
        for (std::string const &argument : row.arguments) {
            trace += " '" + argument + "'";
        }
        SCOPED_TRACE(trace);

        // A new filesystem for each row, so output written by an accepted command cannot change
        // the result of a later one.
        libutil::MemoryFilesystem filesystem;
        // The only input that exists. Rows naming "a" can get past reading it; the one naming
        // "missing" cannot.
        ASSERT_TRUE(filesystem.addFile("/work/a", "a"));
        std::shared_ptr<builtin::Driver> driver = registry.driver(row.tool);
        // Fatal because the driver is dereferenced next. A tool name that is not registered
        // therefore ends the whole test, and the rows after it do not run.
        ASSERT_NE(nullptr, driver);
        builtintest::ToolRun run = builtintest::RunTool(driver.get(), &filesystem, row.arguments);
        EXPECT_EQ(row.status, run.status);
        EXPECT_EQ(row.err, run.err);
        // Errors and warnings belong on standard error alone. The accepted rows leave out -V, so
        // they too must print nothing here.
        EXPECT_EQ("", run.out);
    }
}
