/*
 * Reads a test bundle entry and the tests it skips. The bundle's own skipped flag and its list of
 * skipped tests are independent, and neither is checked against the other.
 */
#include <xcscheme/XC/TestableReference.h>

#include "Attributes.h"

namespace xcscheme {
namespace XC {

Test::Test() = default;

bool Test::parse(plist::Dictionary const *dict)
{
    detail::ReadText(dict, "Identifier", &_identifier);
    return true;
}

TestableReference::TestableReference() : _skipped(false)
{
}

bool TestableReference::parse(plist::Dictionary const *dict)
{
    detail::ReadFlag(dict, "skipped", &_skipped);
    return detail::ParseOne(dict, "BuildableReference", &_buildableReference) &&
           detail::ParseList(dict, "SkippedTests", "Test", &_skippedTests);
}

}
}
