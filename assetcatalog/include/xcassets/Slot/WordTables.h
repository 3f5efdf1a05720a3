#ifndef xcassets_Slot_WordTables_h
#define xcassets_Slot_WordTables_h

#include <ext/optional.h>

#include <cstdint>
#include <string>

/*
 * The words of an image slot's attributes. Each enumeration's values are
 * the positions of its words; each table's `Parse` compares exactly and
 * case-sensitively and, for a word not in the table, prints one warning
 * line naming it and gives nothing. `String` takes only values of the
 * enumeration and stops the process for any other number.
 */

namespace xcassets {
namespace Slot {

/// "sRGB", "display-P3".
enum class ColorSpace : int32_t {
    SRGB,
    DisplayP3,
};

class ColorSpaces {
public:
    static ext::optional<ColorSpace> Parse(std::string const &word);
    static std::string String(ColorSpace value);
};

/// "retina4", "667h", "736h".
enum class DeviceSubtype : int32_t {
    Retina4,
    Height667,
    Height736,
};

class DeviceSubtypes {
public:
    static ext::optional<DeviceSubtype> Parse(std::string const &word);
    static std::string String(DeviceSubtype value);
};

/// "metal1v1", "metal1v2", "metal2v1", "metal2v2", "metal3v1".
enum class GraphicsFeatureSet : int32_t {
    Metal1v1,
    Metal1v2,
    Metal2v1,
    Metal2v2,
    Metal3v1,
};

class GraphicsFeatureSets {
public:
    static ext::optional<GraphicsFeatureSet> Parse(std::string const &word);
    static std::string String(GraphicsFeatureSet value);
};

/// "universal", "iphone", "ipad", "mac", "tv", "watch", "car", "ios-marketing".
enum class Idiom : int32_t {
    Universal,
    Phone,
    Pad,
    Mac,
    TV,
    Watch,
    Car,
    IOSMarketing,
};

class Idioms {
public:
    static ext::optional<Idiom> Parse(std::string const &word);
    static std::string String(Idiom value);
};

/// "portrait", "landscape".
enum class Orientation : int32_t {
    Portrait,
    Landscape,
};

class Orientations {
public:
    static ext::optional<Orientation> Parse(std::string const &word);
    static std::string String(Orientation value);
};

/// "to-status-bar", "full-screen".
enum class LaunchImageExtent : int32_t {
    ToStatusBar,
    FullScreen,
};

class LaunchImageExtents {
public:
    static ext::optional<LaunchImageExtent> Parse(std::string const &word);
    static std::string String(LaunchImageExtent value);
};

/// "1GB", "2GB", "4GB".
enum class MemoryRequirement : int32_t {
    Memory1GB,
    Memory2GB,
    Memory4GB,
};

class MemoryRequirements {
public:
    static ext::optional<MemoryRequirement> Parse(std::string const &word);
    static std::string String(MemoryRequirement value);
};

/// "compact", "regular".
enum class SizeClass : int32_t {
    Compact,
    Regular,
};

class SizeClasses {
public:
    static ext::optional<SizeClass> Parse(std::string const &word);
    static std::string String(SizeClass value);
};

/// "notificationCenter", "companionSettings", "appLauncher", "longLook", "quickLook".
enum class WatchIconRole : int32_t {
    NotificationCenter,
    CompanionSettings,
    AppLauncher,
    LongLook,
    QuickLook,
};

class WatchIconRoles {
public:
    static ext::optional<WatchIconRole> Parse(std::string const &word);
    static std::string String(WatchIconRole value);
};

/// The two watch sizes, written by physical size ("38mm", "42mm") or by
/// screen width ("<=145", ">145").
enum class WatchSubtype : int32_t {
    Small,
    Large,
};

class WatchSubtypes {
public:
    static ext::optional<WatchSubtype> ParsePhysicalSize(std::string const &word);
    static std::string PhysicalSizeString(WatchSubtype value);
    static ext::optional<WatchSubtype> ParseScreenWidth(std::string const &word);
    static std::string ScreenWidthString(WatchSubtype value);
};

}
}

#endif
