#ifndef e2e_ScriptProjectTest_h
#define e2e_ScriptProjectTest_h

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <string>
#include <utility>
#include <vector>

namespace e2e {

/// A test, run with each executor (its parameter), of a project P written
/// afresh in the sandbox, whose tool p comes after the script targets
/// under test.
class ScriptProjectTest : public ::testing::TestWithParam<std::string> {
protected:
    Sandbox sandbox;
    /// The project's folder.
    std::string folder;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        folder = sandbox.root() + "/P";
    }

    bool ninja() const { return GetParam() == "ninja"; }

    /// Builds p's Debug configuration.
    testsupport::ProgramResult build() const
    {
        return sandbox.zendrel({ "-target", "p", "-configuration", "Debug", "-sdk", BuildSDK, "-executor", GetParam() }, "../P");
    }

    /// Writes `project` afresh, with a fresh build folder.
    void write(FixtureProject const &project, std::vector<std::pair<std::string, std::string>> const &files) const
    {
        ASSERT_EQ(0, testsupport::RunProgram("/bin/rm", { "-rf", folder }).status);
        sandbox.removeDerivedData();
        WriteFixture(folder, "P", project, files);
    }
};

}

#endif
