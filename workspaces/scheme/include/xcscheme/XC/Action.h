#ifndef xcscheme_XC_Action_h
#define xcscheme_XC_Action_h

#include <xcscheme/XC/ExecuteAction.h>

#include <memory>
#include <string>
#include <vector>

namespace plist {
class Dictionary;
}

namespace xcscheme {
namespace XC {

/// What every scheme action has: a configuration and the actions run
/// before and after it.
class Action {
private:
    std::string _buildConfiguration;
    std::vector<std::shared_ptr<ExecuteAction>> _preActions;
    std::vector<std::shared_ptr<ExecuteAction>> _postActions;

public:
    Action();
    virtual ~Action();

public:
    /// Fills the action from its element. False only when a nested parse fails.
    virtual bool parse(plist::Dictionary const *dict);

public:
    /// Empty when the action names none.
    std::string const &buildConfiguration() const { return _buildConfiguration; }
    std::vector<std::shared_ptr<ExecuteAction>> const &preActions() const { return _preActions; }
    std::vector<std::shared_ptr<ExecuteAction>> const &postActions() const { return _postActions; }
};

}
}

#endif
