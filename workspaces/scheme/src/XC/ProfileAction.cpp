/*
 * Reads how a scheme profiles its product: the common action data, three flags, the saved tool
 * identifier and the product to run.
 */
#include <xcscheme/XC/ProfileAction.h>

#include "Attributes.h"

namespace xcscheme {
namespace XC {

ProfileAction::ProfileAction() :
    _debugDocumentVersioning(false),
    _shouldUseLaunchSchemeArgsEnv(false),
    _useCustomWorkingDirectory(false)
{
}

ProfileAction::~ProfileAction() = default;

bool ProfileAction::parse(plist::Dictionary const *dict)
{
    if (!Action::parse(dict)) {
        return false;
    }
    detail::ReadFlag(dict, "debugDocumentVersioning", &_debugDocumentVersioning);
    detail::ReadFlag(dict, "shouldUseLaunchSchemeArgsEnv", &_shouldUseLaunchSchemeArgsEnv);
    detail::ReadFlag(dict, "useCustomWorkingDirectory", &_useCustomWorkingDirectory);
    detail::ReadText(dict, "savedToolIdentifier", &_savedToolIdentifier);
    // The runnable element only wraps the reference, so its own attributes are dropped. Without
    // wrapper or reference the pointer stays null and the parse succeeds.
    return detail::ParseWrapped(dict, "BuildableProductRunnable", "BuildableReference", &_buildableProductRunnable);
}

}
}
