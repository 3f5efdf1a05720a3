/*
 * Reads the version.plist in a platform's folder into optional strings. Platform::Open calls this
 * once the platform's folder is known and keeps the result, which may be null.
 */
#include <xcsdk/SDK/PlatformVersion.h>

#include "../RecordFile.h"
#include "../RecordValues.h"

#include <plist/Keys/Unpack.h>

#include <unordered_set>

namespace xcsdk {
namespace SDK {

PlatformVersion::PlatformVersion()
{
}

bool PlatformVersion::parse(plist::Dictionary const *dict)
{
    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("PlatformVersion", dict, &seen);

    auto projectName = ReadString(&unpack, "ProjectName");
    auto productBuildVersion = ReadString(&unpack, "ProductBuildVersion");
    // This value, not ProductBuildVersion, is the one Platform::settings publishes as
    // PLATFORM_PRODUCT_BUILD_VERSION.
    auto buildVersion = ReadString(&unpack, "BuildVersion");
    auto sourceVersion = ReadString(&unpack, "SourceVersion");
    auto bundleShortVersion = ReadString(&unpack, "CFBundleShortVersionString");
    auto bundleVersion = ReadString(&unpack, "CFBundleVersion");

    ReportKeys(&unpack, true);

    // Fields are set only for keys that were found, so a reader can tell a missing value from an
    // empty one.
    if (projectName) _projectName = projectName;
    if (productBuildVersion) _productBuildVersion = productBuildVersion;
    if (buildVersion) _buildVersion = buildVersion;
    if (sourceVersion) _sourceVersion = sourceVersion;
    if (bundleShortVersion) _bundleShortVersion = bundleShortVersion;
    if (bundleVersion) _bundleVersion = bundleVersion;

    return true;
}

std::shared_ptr<PlatformVersion> PlatformVersion::Open(libutil::Filesystem const *filesystem, std::string const &path)
{
    ext::optional<RecordFile> file = ReadRecordFile(filesystem, path, { "/version.plist" });
    // A missing record is no error for the caller: the platform is opened without one.
    if (!file) {
        return nullptr;
    }

    auto platformVersion = std::make_shared<PlatformVersion>();
    platformVersion->parse(file->root.get());
    return platformVersion;
}

}
}
