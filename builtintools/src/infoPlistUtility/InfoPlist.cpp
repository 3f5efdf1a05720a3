/*
 * Holds the steps that change or use a parsed Info.plist: expanding settings in its strings,
 * adding keys that describe the build, and writing the PkgInfo file. The first two edit the
 * caller's objects in place, and the third only reads them. Values come from the environment
 * passed in, where an unset setting and an empty one are treated alike.
 */
#include <builtin/infoPlistUtility/InfoPlist.h>
#include <libutil/Filesystem.h>
#include <pbxsetting/Environment.h>
#include <pbxsetting/Type.h>
#include <pbxsetting/Value.h>
#include <plist/plist.h>

#include <memory>

namespace builtin {
namespace infoPlistUtility {

// Walks the tree depth first and rewrites strings where they stand. Dictionary keys are not
// expanded, and numbers, dates and other kinds are left alone.
void ExpandBuildSettings(plist::Object *object, pbxsetting::Environment const &environment)
{
    if (plist::String *string = plist::CastTo<plist::String>(object)) {
        // The old text is copied before parsing and the expanded text then replaces it. The result
        // is not parsed a second time here.
        string->setValue(environment.expand(pbxsetting::Value::Parse(std::string(string->value()))));
    } else if (plist::Dictionary *dictionary = plist::CastTo<plist::Dictionary>(object)) {
        for (size_t index = 0; index < dictionary->count(); ++index) {
            ExpandBuildSettings(dictionary->value(index), environment);
        }
    } else if (plist::Array *array = plist::CastTo<plist::Array>(object)) {
        for (size_t index = 0; index < array->count(); ++index) {
            ExpandBuildSettings(array->value(index), environment);
        }
    }
}

namespace {

/// Sets `key` anew: any entry of it goes, and the key goes to the end.
void SetAtEnd(plist::Dictionary *info, std::string const &key, std::unique_ptr<plist::Object> value)
{
    // Removing first is what moves an existing key: setting it alone could leave it at its old
    // place.
    info->remove(key);
    info->set(key, std::move(value));
}

/// The integers of a comma-separated list; empty pieces are skipped.
std::unique_ptr<plist::Array> IntegerList(std::string const &text)
{
    std::unique_ptr<plist::Array> array = plist::Array::New();
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        // For "1,2" the first round finds the comma at 1 and takes "1", then `start` becomes 2, no
        // comma is found, and the rest, "2", is taken before the loop ends.
        std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!piece.empty()) {
            array->append(plist::Integer::New(pbxsetting::Type::ParseInteger(piece)));
        }
        if (comma == std::string::npos) {
            break;
        }
        // After a trailing comma `start` equals the text's length, which `substr` accepts; the
        // piece is then empty and is skipped, so "1," gives just 1.
        start = comma + 1;
    }
    return array;
}

/// The four bytes of a string value of exactly four bytes, else "????".
std::string FourCharacterCode(plist::Dictionary const *info, std::string const &key)
{
    plist::String const *string = info->value<plist::String>(key);
    return (string != nullptr && string->value().size() == 4) ? std::string(string->value()) : "????";
}

}

// Writes the build keys over whatever the dictionary held. Those in the table are set even when
// their setting is empty, whereas the deployment target and device family are added only when they
// have a value.
void AddBuildEnvironment(plist::Dictionary *info, pbxsetting::Environment const &environment)
{
    static std::pair<char const *, char const *> const keys[] = {
        { "DTCompiler", "DEFAULT_COMPILER" },
        { "DTXcode", "XCODE_VERSION_ACTUAL" },
        { "DTXcodeBuild", "XCODE_PRODUCT_BUILD_VERSION" },
        { "BuildMachineOSBuild", "MAC_OS_X_PRODUCT_BUILD_VERSION" },
        { "DTPlatformName", "PLATFORM_NAME" },
        { "DTPlatformBuild", "PLATFORM_PRODUCT_BUILD_VERSION" },
        { "DTPlatformVersion", nullptr },
        { "DTSDKName", "SDK_NAME" },
        { "DTSDKBuild", "SDK_PRODUCT_BUILD_VERSION" },
    };
    for (auto const &key : keys) {
        // A null setting name skips the lookup and gives an empty string.
        std::string value = key.second != nullptr ? environment.resolve(key.second) : std::string();
        SetAtEnd(info, key.first, plist::String::New(value));
    }

    std::string deploymentTargetName = environment.resolve("DEPLOYMENT_TARGET_SETTING_NAME");
    // Two lookups: the first setting holds the name of the second. If it names
    // IPHONEOS_DEPLOYMENT_TARGET and that is 12.0, MinimumOSVersion becomes "12.0".
    std::string deploymentTarget = deploymentTargetName.empty() ? std::string() : environment.resolve(deploymentTargetName);
    if (!deploymentTarget.empty()) {
        SetAtEnd(info, "MinimumOSVersion", plist::String::New(deploymentTarget));
    }

    std::string deviceFamily = environment.resolve("TARGETED_DEVICE_FAMILY");
    if (!deviceFamily.empty()) {
        // Stored as an array of integers, so "1,2" becomes the two numbers 1 and 2 rather than one
        // string.
        SetAtEnd(info, "UIDeviceFamily", IntegerList(deviceFamily));
    }
}

std::pair<bool, std::string> WritePkgInfo(libutil::Filesystem *filesystem, plist::Dictionary const *info, std::string const &path)
{
    std::string text = FourCharacterCode(info, "CFBundlePackageType") + FourCharacterCode(info, "CFBundleSignature");
    if (!filesystem->write(std::vector<uint8_t>(text.begin(), text.end()), path)) {
        return { false, "unable to write PkgInfo file " + path };
    }
    return { true, std::string() };
}

}
}
