#include <xcscheme/XC/ArchiveAction.h>

#include "Attributes.h"

namespace xcscheme {
namespace XC {

ArchiveAction::ArchiveAction() : _revealArchiverInOrganize(false)
{
}

ArchiveAction::~ArchiveAction() = default;

bool ArchiveAction::parse(plist::Dictionary const *dict)
{
    if (!Action::parse(dict)) {
        return false;
    }
    /* Scheme files spell the attribute "revealArchiveInOrganizer"; the
     * spelling "revealArchiverInOrganize" is accepted when that is absent. */
    if (dict->value("revealArchiveInOrganizer") != nullptr) {
        detail::ReadFlag(dict, "revealArchiveInOrganizer", &_revealArchiverInOrganize);
    } else {
        detail::ReadFlag(dict, "revealArchiverInOrganize", &_revealArchiverInOrganize);
    }
    return true;
}

}
}
