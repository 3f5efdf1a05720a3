/*
 * Reads the details of a pre- or post-action: a script with its environment buildable, and the
 * fields of an e-mail.
 */
#include <xcscheme/XC/ActionContent.h>

#include "Attributes.h"

namespace xcscheme {
namespace XC {

ActionContent::ActionContent() : _attachLogToEmail(false)
{
}

bool ActionContent::parse(plist::Dictionary const *dict)
{
    detail::ReadText(dict, "title", &_title);
    detail::ReadText(dict, "scriptText", &_scriptText);
    // A missing wrapper or reference counts as success and leaves the pointer null, so an action
    // without one still loads.
    if (!detail::ParseWrapped(dict, "EnvironmentBuildable", "BuildableReference", &_environmentBuildable)) {
        return false;
    }
    detail::ReadText(dict, "emailRecipient", &_emailRecipient);
    detail::ReadText(dict, "emailSubject", &_emailSubject);
    detail::ReadText(dict, "emailBody", &_emailBody);
    detail::ReadFlag(dict, "attachLogToEmail", &_attachLogToEmail);
    return true;
}

}
}
