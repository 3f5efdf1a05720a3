#ifndef pbxbuild_Tool_tests_ToolTestSupport_h
#define pbxbuild_Tool_tests_ToolTestSupport_h

#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tooltest {

/// The catalogue of the project's own developer directory, loaded once.
pbxspec::Manager::shared_ptr const &Manager();

/// The domains a macOS target searches.
std::vector<std::string> const &Domains();

/// The tool, compiler or linker of that identifier; fails the test when the
/// developer directory lacks it.
pbxspec::PBX::Tool::shared_ptr Tool(std::string const &identifier);

/// An environment of one level of settings, each parsed like setting text.
pbxsetting::Environment Settings(std::vector<std::pair<std::string, std::string>> const &settings);

/// Runs `body` and gives what it wrote to standard error.
std::string Stderr(std::function<void()> const &body);

}

#endif
