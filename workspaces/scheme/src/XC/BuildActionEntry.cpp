/*
 * Reads one entry of the build action: five flags naming the purposes it is built for, and the
 * buildable they apply to. A flag that is missing or not a boolean stays false.
 */
#include <xcscheme/XC/BuildActionEntry.h>

#include "Attributes.h"

namespace xcscheme {
namespace XC {

BuildActionEntry::BuildActionEntry() :
    _buildForAnalyzing(false),
    _buildForArchiving(false),
    _buildForProfiling(false),
    _buildForRunning(false),
    _buildForTesting(false)
{
}

bool BuildActionEntry::parse(plist::Dictionary const *dict)
{
    detail::ReadFlag(dict, "buildForAnalyzing", &_buildForAnalyzing);
    detail::ReadFlag(dict, "buildForArchiving", &_buildForArchiving);
    detail::ReadFlag(dict, "buildForProfiling", &_buildForProfiling);
    detail::ReadFlag(dict, "buildForRunning", &_buildForRunning);
    detail::ReadFlag(dict, "buildForTesting", &_buildForTesting);
    // A missing reference is no failure, so users of an entry must expect null.
    return detail::ParseOne(dict, "BuildableReference", &_buildableReference);
}

}
}
