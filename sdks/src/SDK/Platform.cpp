/*
 * Reads a platform folder's Info.plist, its version record and the SDKs below it into one object.
 * Open fills in the manager, the folder and the property values before it opens the SDKs, because
 * each SDK is handed this platform and the manager while it is read. The manager is still opening
 * its platforms at that point, so its toolchains can be looked up but its platform list is not yet
 * filled. The finished object then supplies tool folders and build settings from these fields.
 */
#include <xcsdk/SDK/Platform.h>
#include <xcsdk/SDK/PlatformVersion.h>
#include <xcsdk/SDK/Target.h>

#include "../Order.h"
#include "../RecordFile.h"
#include "../RecordValues.h"

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <plist/Keys/Unpack.h>
#include <plist/plist.h>

#include <algorithm>
#include <unordered_set>

namespace xcsdk {
namespace SDK {

Platform::Platform()
{
}

Platform::~Platform()
{
}

std::vector<std::string> Platform::executablePaths() const
{
    /* "/usr/local/bin" stands twice: callers receive the list as it is. */
    return {
        _path + "/Developer/usr/bin",
        _path + "/usr/local/bin",
        _path + "/usr/bin",
        _path + "/usr/local/bin",
    };
}

// Works in three steps: read the known keys into locals, report on the keys, then store what was
// found. A missing key leaves its field as it was. The result is true whatever the dictionary
// holds, and Open ignores it.
bool Platform::parse(plist::Dictionary const *dict)
{
    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("Platform", dict, &seen);

    auto identifier = ReadString(&unpack, "Identifier");
    auto name = ReadString(&unpack, "Name");
    auto description = ReadString(&unpack, "Description");
    auto type = ReadString(&unpack, "Type");
    auto version = ReadString(&unpack, "Version");
    auto familyIdentifier = ReadString(&unpack, "FamilyIdentifier");
    auto familyName = ReadString(&unpack, "FamilyName");
    auto icon = ReadString(&unpack, "Icon");
    // This points into the dictionary being parsed, so it has to be copied before it is kept.
    plist::Dictionary const *defaultDebuggerSettings = unpack.cast<plist::Dictionary>("DefaultDebuggerSettings");
    auto defaultProperties = ReadLevel(&unpack, "DefaultProperties");
    auto overrideProperties = ReadLevel(&unpack, "OverrideProperties");
    auto additionalInfo = ReadLevel(&unpack, "AdditionalInfo");
    auto isDeploymentPlatform = ReadBoolean(&unpack, "IsDeploymentPlatform");
    auto minimumSDKVersion = ReadString(&unpack, "MinimumSDKVersion");
    auto runtimeSystemSpecification = ReadString(&unpack, "RuntimeSystemSpecification");

    /* Bundle keys every platform carries; read so they are not reported. */
    for (char const *key : { "CFBundleName", "CFBundleIdentifier", "CFBundleVersion", "CFBundleShortVersionString" }) {
        (void)ReadString(&unpack, key);
    }
    (void)unpack.cast<plist::Array>("CFBundleSupportedPlatforms");
    for (char const *key : { "CFBundleDevelopmentRegion", "DTSDKBuild", "DTSDKName", "DTPlatformBuild", "DTPlatformVersion", "DTCompiler", "DTXcode", "DTXcodeBuild", "BuildMachineOSBuild" }) {
        (void)ReadString(&unpack, key);
    }

    // Has to follow the last read: a key first read after this point would not yet be recorded as
    // seen.
    ReportKeys(&unpack, true);

    if (identifier) _identifier = identifier;
    if (name) _name = *name;
    if (description) _description = description;
    if (type) _type = type;
    if (version) _version = version;
    if (familyIdentifier) _familyIdentifier = familyIdentifier;
    if (familyName) _familyName = familyName;
    if (icon) _icon = icon;
    if (defaultDebuggerSettings != nullptr) {
        // Open's record file holds the dictionary and goes away when Open returns, so the platform
        // keeps its own copy. The copy of a dictionary is again a dictionary, which makes the
        // downcast valid, and release passes ownership to the member.
        _defaultDebuggerSettings.reset(static_cast<plist::Dictionary *>(defaultDebuggerSettings->copy().release()));
    }
    if (defaultProperties) _defaultProperties = defaultProperties;
    if (overrideProperties) _overrideProperties = overrideProperties;
    if (additionalInfo) _additionalInfo = additionalInfo;
    if (isDeploymentPlatform) _isDeploymentPlatform = isDeploymentPlatform;
    if (minimumSDKVersion) _minimumSDKVersion = minimumSDKVersion;
    if (runtimeSystemSpecification) _runtimeSystemSpecification = runtimeSystemSpecification;

    return true;
}

std::shared_ptr<Platform>
Platform::Open(libutil::Filesystem const *filesystem, std::shared_ptr<Manager> const &manager, std::string const &path)
{
    ext::optional<RecordFile> file = ReadRecordFile(filesystem, path, { "/Info.plist" });
    if (!file) {
        return nullptr;
    }

    auto platform = std::make_shared<Platform>();
    // Held weakly and locked in settings: the manager owns its platforms, and an owning pointer
    // back would keep both alive for good.
    platform->_manager = manager;
    platform->_path = file->folder;
    platform->parse(file->root.get());
    // Null when no version record can be read; the platform is kept all the same, and settings
    // then gives an empty build version.
    platform->_platformVersion = PlatformVersion::Open(filesystem, platform->_path);

    /* The entries are opened as listed: a linked SDK folder is read through
     * the link and carries its canonical folder. Installations put an
     * unversioned link beside each SDK ("MacOSX.sdk" beside
     * "MacOSX14.2.sdk"); such a link is the same SDK, kept once. */
    std::string sdks = platform->_path + "/Developer/SDKs";
    std::unordered_set<std::string> folders;
    filesystem->readDirectory(sdks, false, [&](std::string const &entry) {
        if (libutil::FSUtil::GetFileExtension(entry) != "sdk") {
            return;
        }
        std::shared_ptr<Target> target = Target::Open(filesystem, manager, platform, sdks + "/" + entry);
        // The insert fails for a folder already seen, so whichever entry is listed first supplies
        // the target.
        if (target != nullptr && folders.insert(target->path()).second) {
            platform->_targets.push_back(target);
        }
    });

    // This is not version order, so the last element need not be the newest SDK.
    std::sort(platform->_targets.begin(), platform->_targets.end(), [](std::shared_ptr<Target> const &a, std::shared_ptr<Target> const &b) {
        return OptionalTextLess(a->canonicalName(), b->canonicalName());
    });

    return platform;
}

}
}
