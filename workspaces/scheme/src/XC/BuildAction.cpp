/*
 * Reads the build action: the data common to actions first, then two flags and the list of
 * entries.
 */
#include <xcscheme/XC/BuildAction.h>

#include "Attributes.h"

namespace xcscheme {
namespace XC {

BuildAction::BuildAction() : _buildImplicitDependencies(false), _parallelizeBuildables(false)
{
}

BuildAction::~BuildAction() = default;

bool BuildAction::parse(plist::Dictionary const *dict)
{
    if (!Action::parse(dict)) {
        return false;
    }
    detail::ReadFlag(dict, "buildImplicitDependencies", &_buildImplicitDependencies);
    detail::ReadFlag(dict, "parallelizeBuildables", &_parallelizeBuildables);
    // Entries are appended in document order, and the first one that fails ends the parse.
    return detail::ParseList(dict, "BuildActionEntries", "BuildActionEntry", &_buildActionEntries);
}

}
}
