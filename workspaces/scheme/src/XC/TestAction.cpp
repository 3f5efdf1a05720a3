/*
 * Reads the test action: common action data, debugger and launcher identifiers, a flag, the test
 * bundles and the buildable used for macro expansion.
 */
#include <xcscheme/XC/TestAction.h>

#include "Attributes.h"

namespace xcscheme {
namespace XC {

TestAction::TestAction() : _shouldUseLaunchSchemeArgsEnv(false)
{
}

TestAction::~TestAction() = default;

bool TestAction::parse(plist::Dictionary const *dict)
{
    if (!Action::parse(dict)) {
        return false;
    }
    detail::ReadText(dict, "selectedDebuggerIdentifier", &_selectedDebuggerIdentifier);
    detail::ReadText(dict, "selectedLauncherIdentifier", &_selectedLauncherIdentifier);
    detail::ReadFlag(dict, "shouldUseLaunchSchemeArgsEnv", &_shouldUseLaunchSchemeArgsEnv);
    // A bundle that fails to parse ends the chain before the macro expansion is read; missing
    // wrappers leave an empty list and a null pointer.
    return detail::ParseList(dict, "Testables", "TestableReference", &_testables) &&
           detail::ParseWrapped(dict, "MacroExpansion", "BuildableReference", &_macroExpansion);
}

}
}
