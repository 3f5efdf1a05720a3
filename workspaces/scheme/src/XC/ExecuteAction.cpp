/*
 * Reads one pre- or post-action: its type as text and its content, which stays null when absent.
 */
#include <xcscheme/XC/ExecuteAction.h>

#include "Attributes.h"

namespace xcscheme {
namespace XC {

ExecuteAction::ExecuteAction() = default;

bool ExecuteAction::parse(plist::Dictionary const *dict)
{
    detail::ReadText(dict, "ActionType", &_actionType);
    return detail::ParseOne(dict, "ActionContent", &_actionContent);
}

}
}
