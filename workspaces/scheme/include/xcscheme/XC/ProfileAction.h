/*
 * Adds to the common action what profiling needs: a few switches, the identifier of a saved tool
 * and the product to run. parse() fills them, also when called through an Action pointer, and the
 * getters only read.
 */
#ifndef xcscheme_XC_ProfileAction_h
#define xcscheme_XC_ProfileAction_h

#include <xcscheme/XC/Action.h>
#include <xcscheme/XC/BuildableReference.h>

#include <memory>
#include <string>

namespace xcscheme {
namespace XC {

/// How a scheme profiles its product ("ProfileAction").
class ProfileAction : public Action {
private:
    bool _debugDocumentVersioning;
    // Only the flag is kept here. Unlike LaunchAction, this class has no argument list of its own,
    // so a caller has to fetch the arguments from there.
    bool _shouldUseLaunchSchemeArgsEnv;
    bool _useCustomWorkingDirectory;
    std::string _savedToolIdentifier;
    std::shared_ptr<BuildableReference> _buildableProductRunnable;

public:
    ProfileAction();
    ~ProfileAction() override;

public:
    bool parse(plist::Dictionary const *dict) override;

public:
    bool debugDocumentVersioning() const { return _debugDocumentVersioning; }
    bool shouldUseLaunchSchemeArgsEnv() const { return _shouldUseLaunchSchemeArgsEnv; }
    bool useCustomWorkingDirectory() const { return _useCustomWorkingDirectory; }
    std::string const &savedToolIdentifier() const { return _savedToolIdentifier; }
    /// May be null.
    std::shared_ptr<BuildableReference> const &buildableProductRunnable() const { return _buildableProductRunnable; }
};

}
}

#endif
