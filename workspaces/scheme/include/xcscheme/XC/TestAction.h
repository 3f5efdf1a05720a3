/*
 * Holds what a scheme's test element says: the test bundles, the debugger and launcher identifiers
 * and an optional buildable reference. The constructor leaves these empty or false, parse() fills
 * them after the base class has read its own part, and the accessors hand out references into the
 * object.
 */
#ifndef xcscheme_XC_TestAction_h
#define xcscheme_XC_TestAction_h

#include <xcscheme/XC/Action.h>
#include <xcscheme/XC/BuildableReference.h>
#include <xcscheme/XC/TestableReference.h>

#include <memory>
#include <string>
#include <vector>

namespace xcscheme {
namespace XC {

/// How a scheme runs its tests ("TestAction").
class TestAction : public Action {
private:
    std::string _selectedDebuggerIdentifier;
    std::string _selectedLauncherIdentifier;
    bool _shouldUseLaunchSchemeArgsEnv;
    // In document order; a second parse() would append to the list, not replace it.
    std::vector<std::shared_ptr<TestableReference>> _testables;
    std::shared_ptr<BuildableReference> _macroExpansion;

public:
    TestAction();
    ~TestAction() override;

public:
    bool parse(plist::Dictionary const *dict) override;

public:
    std::string const &selectedDebuggerIdentifier() const { return _selectedDebuggerIdentifier; }
    std::string const &selectedLauncherIdentifier() const { return _selectedLauncherIdentifier; }
    bool shouldUseLaunchSchemeArgsEnv() const { return _shouldUseLaunchSchemeArgsEnv; }
    std::vector<std::shared_ptr<TestableReference>> const &testables() const { return _testables; }
    /// May be null.
    std::shared_ptr<BuildableReference> const &macroExpansion() const { return _macroExpansion; }
};

}
}

#endif
