/*
 * Converts the words of slot attributes, such as idiom or size class, to enumeration values and
 * back. A `Parse` function looks the word up in its table and casts the position found to the
 * enumeration; the matching `String` function uses the value as a position in the same table. The
 * order of the words is therefore the contract with the enumerators, and a change to one needs the
 * same change to the other. An unknown word gives the table's warning and no value, while a value
 * without a word stops the process.
 */
#include <xcassets/Slot/WordTables.h>

#include "WordTable.h"

namespace xcassets {
namespace Slot {

namespace {

// The table is a function-local static, so it is built on the first call, once even with several
// threads, and is ready for callers that run during static initialization.
WordTable const &ColorSpaceTable()
{
    static WordTable const table({ "sRGB", "display-P3" }, "unknown color space %s");
    return table;
}

WordTable const &DeviceSubtypeTable()
{
    static WordTable const table({ "retina4", "667h", "736h" }, "unknown device subtype '%s'");
    return table;
}

WordTable const &GraphicsFeatureSetTable()
{
    // Words are numbered from 0 across the families, so "metal2v1" is value 2; a word put in the
    // middle would renumber those after it.
    static WordTable const table({ "metal1v1", "metal1v2", "metal2v1", "metal2v2", "metal3v1" }, "unknown graphics feature set %s");
    return table;
}

WordTable const &IdiomTable()
{
    // Matching is exact and sees case: "iphone" is value 1, but "iPhone" is unknown.
    static WordTable const table({ "universal", "iphone", "ipad", "mac", "tv", "watch", "car", "ios-marketing" }, "unknown idiom %s");
    return table;
}

WordTable const &OrientationTable()
{
    static WordTable const table({ "portrait", "landscape" }, "unknown orientation %s");
    return table;
}

WordTable const &LaunchImageExtentTable()
{
    static WordTable const table({ "to-status-bar", "full-screen" }, "unknown extent '%s'");
    return table;
}

WordTable const &MemoryRequirementTable()
{
    // These are plain words, not amounts: "4GB" is read as position 2, and "3GB" is refused.
    static WordTable const table({ "1GB", "2GB", "4GB" }, "unknown memory requirement %s");
    return table;
}

WordTable const &SizeClassTable()
{
    static WordTable const table({ "compact", "regular" }, "unknown size class %s");
    return table;
}

WordTable const &WatchIconRoleTable()
{
    static WordTable const table({ "notificationCenter", "companionSettings", "appLauncher", "longLook", "quickLook" }, "unknown watch icon role %s");
    return table;
}

}

ext::optional<ColorSpace> ColorSpaces::Parse(std::string const &word)
{
    return ColorSpaceTable().parseAs<ColorSpace>(word);
}

std::string ColorSpaces::String(ColorSpace value)
{
    // `stringOf` returns a reference into the table; returning `std::string` by value hands the
    // caller its own copy.
    return ColorSpaceTable().stringOf(value);
}

ext::optional<DeviceSubtype> DeviceSubtypes::Parse(std::string const &word)
{
    return DeviceSubtypeTable().parseAs<DeviceSubtype>(word);
}

std::string DeviceSubtypes::String(DeviceSubtype value)
{
    return DeviceSubtypeTable().stringOf(value);
}

ext::optional<GraphicsFeatureSet> GraphicsFeatureSets::Parse(std::string const &word)
{
    return GraphicsFeatureSetTable().parseAs<GraphicsFeatureSet>(word);
}

std::string GraphicsFeatureSets::String(GraphicsFeatureSet value)
{
    return GraphicsFeatureSetTable().stringOf(value);
}

ext::optional<Idiom> Idioms::Parse(std::string const &word)
{
    return IdiomTable().parseAs<Idiom>(word);
}

std::string Idioms::String(Idiom value)
{
    return IdiomTable().stringOf(value);
}

ext::optional<Orientation> Orientations::Parse(std::string const &word)
{
    return OrientationTable().parseAs<Orientation>(word);
}

std::string Orientations::String(Orientation value)
{
    return OrientationTable().stringOf(value);
}

ext::optional<LaunchImageExtent> LaunchImageExtents::Parse(std::string const &word)
{
    return LaunchImageExtentTable().parseAs<LaunchImageExtent>(word);
}

std::string LaunchImageExtents::String(LaunchImageExtent value)
{
    return LaunchImageExtentTable().stringOf(value);
}

ext::optional<MemoryRequirement> MemoryRequirements::Parse(std::string const &word)
{
    return MemoryRequirementTable().parseAs<MemoryRequirement>(word);
}

std::string MemoryRequirements::String(MemoryRequirement value)
{
    return MemoryRequirementTable().stringOf(value);
}

ext::optional<SizeClass> SizeClasses::Parse(std::string const &word)
{
    return SizeClassTable().parseAs<SizeClass>(word);
}

std::string SizeClasses::String(SizeClass value)
{
    return SizeClassTable().stringOf(value);
}

ext::optional<WatchIconRole> WatchIconRoles::Parse(std::string const &word)
{
    return WatchIconRoleTable().parseAs<WatchIconRole>(word);
}

std::string WatchIconRoles::String(WatchIconRole value)
{
    return WatchIconRoleTable().stringOf(value);
}

namespace {

// This table and the screen width table number the same `WatchSubtype`, so their words must stay
// paired by position: "38mm" and "<=145" are both value 0, "42mm" and ">145" both value 1.
WordTable const &PhysicalSizeTable()
{
    static WordTable const table({ "38mm", "42mm" }, "unknown watch physical size %s");
    return table;
}

WordTable const &ScreenWidthTable()
{
    // The comparison signs are part of the word; nothing is compared as a number, so "145" alone
    // is unknown.
    static WordTable const table({ "<=145", ">145" }, "unknown watch screen width %s");
    return table;
}

}

ext::optional<WatchSubtype> WatchSubtypes::ParsePhysicalSize(std::string const &word)
{
    return PhysicalSizeTable().parseAs<WatchSubtype>(word);
}

std::string WatchSubtypes::PhysicalSizeString(WatchSubtype value)
{
    return PhysicalSizeTable().stringOf(value);
}

// The result does not record which spelling was read: ">145" parsed here can be written by
// `PhysicalSizeString` as "42mm".
ext::optional<WatchSubtype> WatchSubtypes::ParseScreenWidth(std::string const &word)
{
    return ScreenWidthTable().parseAs<WatchSubtype>(word);
}

std::string WatchSubtypes::ScreenWidthString(WatchSubtype value)
{
    return ScreenWidthTable().stringOf(value);
}

}
}
