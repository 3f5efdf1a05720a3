#include <xcscheme/XC/Action.h>

#include "Attributes.h"

namespace xcscheme {
namespace XC {

namespace {

/* Scheme files name each pre- and post-action "ExecutionAction"; the
 * shorter "ExecuteAction" is read as well, after them. */
bool ParseExecuteActions(plist::Dictionary const *dict, std::string const &wrapper, std::vector<std::shared_ptr<ExecuteAction>> *list)
{
    return detail::ParseList(dict, wrapper, "ExecutionAction", list) &&
           detail::ParseList(dict, wrapper, "ExecuteAction", list);
}

}

Action::Action() = default;

Action::~Action() = default;

bool Action::parse(plist::Dictionary const *dict)
{
    detail::ReadText(dict, "buildConfiguration", &_buildConfiguration);
    return ParseExecuteActions(dict, "PreActions", &_preActions) &&
           ParseExecuteActions(dict, "PostActions", &_postActions);
}

}
}
