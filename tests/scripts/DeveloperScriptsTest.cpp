/*
 * The link and archive scripts of our developer directory keep their
 * response file in the temporary folder only while they run: also when a
 * signal stops them half-way.
 */

#include <gtest/gtest.h>

#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testsupport::ProgramResult;

TEST(DeveloperScripts, ResponseFileGoesWhateverEndsTheScript)
{
    std::string bin = std::string(ZENDREL_SOURCE_DIR) + "/tests/fixtures/developer/Platforms/Linux.platform/Developer/usr/bin/";
    testsupport::TemporaryDirectory temporary;
    std::string list = temporary.path() + "/objects.list";
    std::ofstream(list) << "/obj/a b.o\n";

    struct Case {
        std::string script;
        std::string signal;
    };
    std::vector<Case> cases;
    for (char const *script : { "archive-objects", "link-objects" }) {
        for (char const *signal : { "", "INT", "TERM", "HUP" }) {
            cases.push_back({ script, signal });
        }
    }
    for (Case const &c : cases) {
        SCOPED_TRACE(c.script + " " + c.signal);
        std::string scratch = temporary.path() + "/tmp-" + c.script + c.signal;
        fs::create_directory(scratch);

        /* The tool the script runs: it stops the script with the signal, or just succeeds. */
        std::string tool = temporary.path() + "/tool";
        std::ofstream(tool, std::ios::trunc) << "#!/bin/sh\n" << (c.signal.empty() ? "" : "kill -" + c.signal + " $PPID\n") << "exit 0\n";
        fs::permissions(tool, fs::perms::owner_all);

        std::vector<std::string> arguments = { "TMPDIR=" + scratch, "/bin/sh", bin + c.script, tool };
        if (c.script == "archive-objects") {
            arguments.push_back(temporary.path() + "/lib.a");
        }
        arguments.push_back(list);
        ProgramResult result = testsupport::RunProgram("/usr/bin/env", arguments);
        if (c.signal.empty()) {
            EXPECT_EQ(0, result.status) << result.err;
        } else {
            EXPECT_NE(0, result.status) << result.err;
        }
        EXPECT_TRUE(fs::is_empty(scratch)) << "left in " << scratch << ": " << fs::directory_iterator(scratch)->path();
    }
}
