/*
 * Reads one SDK folder into an object and ties it to the toolchains that the manager has already
 * opened. Open sets the manager before parsing, because parsing ends by looking up toolchains
 * through it. The product record is read last, from the folder that the settings record was found
 * in. Platform::Open calls this for each SDK entry and uses the resulting path to drop duplicates.
 */
#include <xcsdk/SDK/Target.h>
#include <xcsdk/SDK/Manager.h>
#include <xcsdk/SDK/Product.h>
#include <xcsdk/SDK/Toolchain.h>

#include "../RecordFile.h"
#include "../RecordValues.h"

#include <libutil/FSUtil.h>
#include <plist/Keys/Unpack.h>

#include <unordered_set>

namespace xcsdk {
namespace SDK {

Target::Target()
{
}

Target::~Target()
{
}

// An SDK adds no tool folders of its own; the manager still asks it first when it builds a search
// path.
std::vector<std::string> Target::executablePaths() const
{
    return std::vector<std::string>();
}

bool Target::parse(plist::Dictionary const *dict)
{
    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("Target", dict, &seen);

    // Kept in a local rather than a field: these are only names, and the lookup below turns them
    // into toolchain objects.
    auto toolchains = ReadStrings(&unpack, "Toolchains");
    auto canonicalName = ReadString(&unpack, "CanonicalName");
    auto displayName = ReadString(&unpack, "DisplayName");
    auto minimalDisplayName = ReadString(&unpack, "MinimalDisplayName");
    auto version = ReadString(&unpack, "Version");
    auto isBaseSDK = ReadBoolean(&unpack, "IsBaseSDK");
    auto defaultDeploymentTarget = ReadString(&unpack, "DefaultDeploymentTarget");
    auto maximumDeploymentTarget = ReadString(&unpack, "MaximumDeploymentTarget");
    auto defaultProperties = ReadLevel(&unpack, "DefaultProperties");
    auto customProperties = ReadLevel(&unpack, "CustomProperties");
    auto propertyConditionFallbackNames = ReadStrings(&unpack, "PropertyConditionFallbackNames");
    auto docSetFeedName = ReadString(&unpack, "DocSetFeedName");
    auto docSetFeedURL = ReadString(&unpack, "DocSetFeedURL");
    auto minimumSupportedToolsVersion = ReadString(&unpack, "MinimumSupportedToolsVersion");
    auto supportedBuildToolComponents = ReadStrings(&unpack, "SupportedBuildToolComponents");
    (void)ReadString(&unpack, "isBaseSDK");

    ReportKeys(&unpack, false);

    // From here on a field changes only if its key was found, so missing keys stay distinguishable
    // from empty values.
    if (canonicalName) _canonicalName = canonicalName;
    if (displayName) _displayName = displayName;
    if (minimalDisplayName) _minimalDisplayName = minimalDisplayName;
    if (version) _version = version;
    if (isBaseSDK) _isBaseSDK = isBaseSDK;
    if (defaultDeploymentTarget) _defaultDeploymentTarget = defaultDeploymentTarget;
    if (maximumDeploymentTarget) _maximumDeploymentTarget = maximumDeploymentTarget;
    if (defaultProperties) _defaultProperties = defaultProperties;
    if (customProperties) _customProperties = customProperties;
    if (propertyConditionFallbackNames) _propertyConditionFallbackNames = propertyConditionFallbackNames;
    if (docSetFeedName) _docSetFeedName = docSetFeedName;
    if (docSetFeedURL) _docSetFeedURL = docSetFeedURL;
    if (minimumSupportedToolsVersion) _minimumSupportedToolsVersion = minimumSupportedToolsVersion;
    if (supportedBuildToolComponents) _supportedBuildToolComponents = supportedBuildToolComponents;

    /*
     * The manager has read every toolchain before any platform, so the
     * lookups here see them all. A name the manager does not know stands for
     * the default toolchain, once per such name.
     */
    if (std::shared_ptr<Manager> manager = _manager.lock()) {
        // Null when the default toolchain is not installed; unknown names are then skipped instead
        // of adding a null entry.
        std::shared_ptr<Toolchain> defaultToolchain = manager->findToolchain(nullptr, Toolchain::DefaultIdentifier());
        // A list that is present but empty differs from an absent one: it leaves the SDK with no
        // toolchains, while an absent list gives it the default.
        if (toolchains) {
            for (std::string const &name : *toolchains) {
                // The name may be a toolchain's folder name, its identifier or its path. Without a
                // filesystem, a path is compared exactly as written.
                std::shared_ptr<Toolchain> toolchain = manager->findToolchain(nullptr, name);
                if (toolchain == nullptr) {
                    toolchain = defaultToolchain;
                }
                if (toolchain != nullptr) {
                    // The order of the record is kept and nothing is merged: two unknown names
                    // with a default installed give that default twice.
                    _toolchains.push_back(toolchain);
                }
            }
        } else if (defaultToolchain != nullptr) {
            _toolchains.push_back(defaultToolchain);
        }
    }

    return true;
}

std::shared_ptr<Target> Target::Open(
    libutil::Filesystem const *filesystem,
    std::shared_ptr<Manager> const &manager,
    std::shared_ptr<Platform> const &platform,
    std::string const &path)
{
    ext::optional<RecordFile> file = ReadRecordFile(filesystem, path, { "/SDKSettings.plist", "/Info.plist" });
    // The platform skips an SDK for which this returns null, so a folder without a readable record
    // does not stop the others.
    if (!file) {
        return nullptr;
    }

    auto target = std::make_shared<Target>();
    // Must be set before parse, which locks it; if the lock failed, the SDK would end up with no
    // toolchains at all.
    target->_manager = manager;
    target->_platform = platform;
    target->_path = file->folder;
    // Taken from the folder of the record, so an SDK opened through a link carries the name of the
    // real folder.
    target->_bundleName = libutil::FSUtil::GetBaseName(file->folder);
    target->parse(file->root.get());
    // May be null; settings checks for that.
    target->_product = Product::Open(filesystem, target->_path);
    return target;
}

}
}
