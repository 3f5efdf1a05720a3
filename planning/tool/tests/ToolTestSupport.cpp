/*
 * Supplies what the tool tests share: a specification manager loaded from the fixtures, lookup of
 * a tool by identifier, settings built from name and value pairs, and capture of error output.
 * Tool() depends on Manager() and Domains(), which build their data on first use and keep it for
 * the whole run.
 */
#include "ToolTestSupport.h"

#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

namespace tooltest {

pbxspec::Manager::shared_ptr const &
Manager()
{
    // The lambda runs once, on the first call, so later tests reuse the loaded specifications and
    // the returned reference stays valid.
    static pbxspec::Manager::shared_ptr manager = [] {
        libutil::DefaultFilesystem filesystem;
        std::string root = testsupport::FixturesDir() + "/developer";
        pbxspec::Manager::shared_ptr result = pbxspec::Manager::Create();
        result->registerDomains(&filesystem, pbxspec::Manager::DefaultDomains(root));
        result->registerDomains(&filesystem, pbxspec::Manager::PlatformDomains({ { "macosx", root + "/Platforms/MacOSX.platform" } }));
        result->registerDomains(&filesystem, pbxspec::Manager::PlatformDependentDomains(root));
        return result;
    }();
    return manager;
}

std::vector<std::string> const &
Domains()
{
    static std::vector<std::string> const domains = { "macosx", "macosx-shared", "default" };
    return domains;
}

pbxspec::PBX::Tool::shared_ptr
Tool(std::string const &identifier)
{
    // Compilers and linkers are looked up separately from plain tools, so each kind is tried in
    // turn and the first match wins.
    pbxspec::PBX::Tool::shared_ptr tool = Manager()->tool(identifier, Domains());
    if (tool == nullptr) {
        tool = Manager()->compiler(identifier, Domains());
    }
    if (tool == nullptr) {
        tool = Manager()->linker(identifier, Domains());
    }
    // This records a failure naming the identifier but does not stop the test, and the null
    // pointer is still returned.
    EXPECT_NE(nullptr, tool) << identifier;
    return tool;
}

pbxsetting::Environment
Settings(std::vector<std::pair<std::string, std::string>> const &settings)
{
    std::vector<pbxsetting::Setting> level;
    for (auto const &setting : settings) {
        // Parse lets a value refer to other settings with "$(NAME)".
        level.push_back(pbxsetting::Setting::Parse(setting.first, setting.second));
    }
    pbxsetting::Environment environment;
    environment.insertFront(pbxsetting::Level(level), false);
    return environment;
}

std::string
Stderr(std::function<void()> const &body)
{
    // Flushing first keeps earlier buffered text out of the capture, and flushing after the body
    // gets its last output in.
    fflush(stderr);
    testing::internal::CaptureStderr();
    body();
    fflush(stderr);
    return testing::internal::GetCapturedStderr();
}

}
