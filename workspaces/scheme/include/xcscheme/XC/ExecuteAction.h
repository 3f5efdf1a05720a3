#ifndef xcscheme_XC_ExecuteAction_h
#define xcscheme_XC_ExecuteAction_h

#include <xcscheme/XC/ActionContent.h>

#include <memory>
#include <string>

namespace xcscheme {
namespace XC {

/// A pre- or post-action of a scheme action.
class ExecuteAction {
private:
    std::string _actionType;
    std::shared_ptr<ActionContent> _actionContent;

public:
    ExecuteAction();

public:
    /// The result of the content's parse; true without content.
    bool parse(plist::Dictionary const *dict);

public:
    std::string const &actionType() const { return _actionType; }
    /// May be null.
    std::shared_ptr<ActionContent> const &actionContent() const { return _actionContent; }
};

}
}

#endif
