/*
 * Gathers the settings for running a product on top of the common action fields. One parse() call
 * fills the flags, the strings and the nested objects, and callers then read them through const
 * getters. Single nested objects are pointers that can be null, while arguments and options are
 * lists that are empty when there are none.
 */
#ifndef xcscheme_XC_LaunchAction_h
#define xcscheme_XC_LaunchAction_h

#include <xcscheme/XC/Action.h>
#include <xcscheme/XC/AdditionalOption.h>
#include <xcscheme/XC/BuildableReference.h>
#include <xcscheme/XC/CommandLineArgument.h>
#include <xcscheme/XC/LocationScenarioReference.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xcscheme {
namespace XC {

/// How a scheme runs its product ("LaunchAction").
class LaunchAction : public Action {
private:
    bool _allowLocationSimulation;
    bool _debugDocumentVersioning;
    bool _ignoresPersistentStateOnLaunch;
    bool _useCustomWorkingDirectory;
    int32_t _launchStyle;
    std::string _selectedDebuggerIdentifier;
    std::string _selectedLauncherIdentifier;
    std::shared_ptr<BuildableReference> _buildableProductRunnable;
    std::shared_ptr<LocationScenarioReference> _locationScenarioReference;
    std::vector<std::shared_ptr<CommandLineArgument>> _commandLineArguments;
    std::vector<std::shared_ptr<AdditionalOption>> _additionalOptions;

public:
    LaunchAction();
    ~LaunchAction() override;

public:
    // The configuration and the pre- and post-actions are private to Action and have no setters,
    // so an override can fill them only by way of Action::parse.
    bool parse(plist::Dictionary const *dict) override;

public:
    bool allowLocationSimulation() const { return _allowLocationSimulation; }
    bool debugDocumentVersioning() const { return _debugDocumentVersioning; }
    bool ignoresPersistentStateOnLaunch() const { return _ignoresPersistentStateOnLaunch; }
    bool useCustomWorkingDirectory() const { return _useCustomWorkingDirectory; }
    /// 0 when absent or not a 32-bit decimal.
    int32_t launchStyle() const { return _launchStyle; }
    std::string const &selectedDebuggerIdentifier() const { return _selectedDebuggerIdentifier; }
    std::string const &selectedLauncherIdentifier() const { return _selectedLauncherIdentifier; }
    /// May be null.
    std::shared_ptr<BuildableReference> const &buildableProductRunnable() const { return _buildableProductRunnable; }
    /// May be null.
    std::shared_ptr<LocationScenarioReference> const &locationScenarioReference() const { return _locationScenarioReference; }
    // The list is handed out unfiltered; each element has its own isEnabled() for the caller to
    // test. The same holds for the additional options.
    std::vector<std::shared_ptr<CommandLineArgument>> const &commandLineArguments() const { return _commandLineArguments; }
    std::vector<std::shared_ptr<AdditionalOption>> const &additionalOptions() const { return _additionalOptions; }
};

}
}

#endif
