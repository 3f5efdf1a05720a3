/*
 * Each program ends with exactly the status its tool's run gives in
 * process, for successes and failures alike.
 */

#include "ProgramFiles.h"
#include "ToolRun.h"

#include <builtin/Registry.h>
#include <libutil/DefaultFilesystem.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// One row of the table: a tool's name and the arguments passed alike to both runs.
struct Case {
    std::string tool;
    std::vector<std::string> arguments;
};

}

// Runs each row twice, first through the registry's driver inside this process and then as the
// built program, and compares status, standard error and standard output. The expected values come
// from the in-process run, so a row needs no expected status of its own.
TEST(BuiltinProgramStatus, EqualsTheToolsResult)
{
    testsupport::TemporaryDirectory temporary;
    std::string root = temporary.path();
    ASSERT_FALSE(root.empty());
    ASSERT_EQ(0, ::mkdir((root + "/out").c_str(), 0755));
    builtintest::WriteFile(root + "/a.txt", "alpha");
    builtintest::WriteFile(root + "/A.strings", "\"a\" = \"b\";");
    builtintest::WriteFile(root + "/Info.plist", "{ CFBundleName = Demo; }");

    // Rows share one root and run in order, so files written by an earlier row are still there for
    // later ones.
    std::vector<Case> const cases = {
        { "builtin-copy", { root + "/a.txt", root + "/out" } },
        { "builtin-copy", { root + "/missing", root + "/out" } },
        { "builtin-copy", {} },
        { "builtin-copyPlist", { "--outdir", root + "/out", root + "/Info.plist" } },
        { "builtin-copyPlist", { "--convert", "xml1", "--outdir", root + "/out", root + "/a.txt" } },
        { "builtin-copyStrings", { "--outdir", root + "/out", root + "/A.strings" } },
        { "builtin-copyStrings", { "--outdir", root + "/out" } },
        { "builtin-copyStrings", { "--outdir", root + "/out", root + "/missing.strings" } },
        { "builtin-copyTiff", { root + "/a.txt" } },
        { "builtin-infoPlistUtility", { root + "/Info.plist", "-o", root + "/out/Info.plist" } },
        { "builtin-infoPlistUtility", { root + "/Info.plist" } },
        { "builtin-lsRegisterURL", { root + "/a.txt" } },
        { "builtin-lsRegisterURL", { root + "/missing.app" } },
        { "builtin-productPackagingUtility", { root + "/a.txt" } },
        { "builtin-productPackagingUtility", { "-x" } },
        { "builtin-validationUtility", { root + "/a.txt" } },
        { "builtin-embeddedBinaryValidationUtility", { root + "/a.txt" } },
    };

    builtin::Registry registry = builtin::Registry::Default();
    libutil::DefaultFilesystem filesystem;
    for (Case const &row : cases) {
        // The trace spells out the command line, so that a failure inside the loop names its row.
        std::string trace = row.tool;
        for (std::string const &argument : row.arguments) {
            trace += " " + argument;
        }
        SCOPED_TRACE(trace);

        std::shared_ptr<builtin::Driver> driver = registry.driver(row.tool);
        // RunTool dereferences the driver, so a tool missing from the registry must end the test
        // here.
        ASSERT_NE(nullptr, driver);
        // RunTool is given root as its current folder while RunBuiltin is given none, which is why
        // the rows spell their paths out from root. The program runs second and meets whatever
        // this run left in the out folder, so a row's result must not depend on its destination
        // being new.
        builtintest::ToolRun inProcess = builtintest::RunTool(driver.get(), &filesystem, row.arguments, root);
        testsupport::ProgramResult program = builtintest::RunBuiltin(row.tool, row.arguments);
        // A parent sees only the low eight bits of an exit status: a run returning -1 compares as
        // 255.
        EXPECT_EQ(inProcess.status & 0xff, program.status);
        EXPECT_EQ(inProcess.err, program.err);
        EXPECT_EQ(inProcess.out, program.out);
    }
}
