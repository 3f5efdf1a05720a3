#ifndef pbxspec_tests_SpecTestSupport_h
#define pbxspec_tests_SpecTestSupport_h

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace spectest {

/// The value of property-list text in any encoding; fails the test when the
/// text does not parse.
std::unique_ptr<plist::Object> ParsePlist(std::string const &text);

/// A dictionary written as ASCII property-list text.
std::unique_ptr<plist::Dictionary> Dictionary(std::string const &text);

/// The contents of a file in this library's test fixtures; fails the test
/// when it is missing or empty.
std::string FixtureText(std::string const &name);

/// Runs `body` and gives what it wrote to standard error.
std::string Stderr(std::function<void()> const &body);

/// The lines of `text`, without their line ends.
std::vector<std::string> Lines(std::string const &text);

}

#endif
