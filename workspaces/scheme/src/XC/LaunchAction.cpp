/*
 * Reads how a scheme launches its product: flags, a launch style, debugger and launcher
 * identifiers, then the nested arguments, options, runnable and location scenario. Plain
 * attributes cannot fail the parse; only the base class or a nested element can.
 */
#include <xcscheme/XC/LaunchAction.h>

#include "Attributes.h"

namespace xcscheme {
namespace XC {

LaunchAction::LaunchAction() :
    _allowLocationSimulation(false),
    _debugDocumentVersioning(false),
    _ignoresPersistentStateOnLaunch(false),
    _useCustomWorkingDirectory(false),
    _launchStyle(0)
{
}

LaunchAction::~LaunchAction() = default;

bool LaunchAction::parse(plist::Dictionary const *dict)
{
    // The base class reads the build configuration and the pre- and post-actions; skipping this
    // call would lose them silently.
    if (!Action::parse(dict)) {
        return false;
    }
    detail::ReadFlag(dict, "allowLocationSimulation", &_allowLocationSimulation);
    detail::ReadFlag(dict, "debugDocumentVersioning", &_debugDocumentVersioning);
    detail::ReadFlag(dict, "ignoresPersistentStateOnLaunch", &_ignoresPersistentStateOnLaunch);
    detail::ReadFlag(dict, "useCustomWorkingDirectory", &_useCustomWorkingDirectory);
    // A style that is no 32-bit decimal leaves the 0 set by the constructor.
    detail::ReadDecimal(dict, "launchStyle", &_launchStyle);
    detail::ReadText(dict, "selectedDebuggerIdentifier", &_selectedDebuggerIdentifier);
    detail::ReadText(dict, "selectedLauncherIdentifier", &_selectedLauncherIdentifier);
    // The chain stops at the first failure, leaving the later children unread.
    return detail::ParseList(dict, "CommandLineArguments", "CommandLineArgument", &_commandLineArguments) &&
           detail::ParseList(dict, "AdditionalOptions", "AdditionalOption", &_additionalOptions) &&
           detail::ParseWrapped(dict, "BuildableProductRunnable", "BuildableReference", &_buildableProductRunnable) &&
           detail::ParseOne(dict, "LocationScenarioReference", &_locationScenarioReference);
}

}
}
