/*
 * Reads the SystemVersion.plist inside an SDK, which describes the system that the SDK stands for.
 * Target::Open calls it with the SDK's folder and stores the result, and Target::settings takes
 * the build version from it.
 */
#include <xcsdk/SDK/Product.h>

#include "../RecordFile.h"
#include "../RecordValues.h"

#include <plist/Keys/Unpack.h>

#include <unordered_set>

namespace xcsdk {
namespace SDK {

Product::Product()
{
}

bool Product::parse(plist::Dictionary const *dict)
{
    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("Product", dict, &seen);

    auto name = ReadString(&unpack, "ProductName");
    auto version = ReadString(&unpack, "ProductVersion");
    auto userVisibleVersion = ReadString(&unpack, "ProductUserVisibleVersion");
    auto buildVersion = ReadString(&unpack, "ProductBuildVersion");
    auto copyright = ReadString(&unpack, "ProductCopyright");

    ReportKeys(&unpack, false);

    // A key that is absent leaves its optional unset, which Target::settings tests before using
    // the build version.
    if (name) _name = name;
    if (version) _version = version;
    if (userVisibleVersion) _userVisibleVersion = userVisibleVersion;
    if (buildVersion) _buildVersion = buildVersion;
    if (copyright) _copyright = copyright;

    return true;
}

std::shared_ptr<Product> Product::Open(libutil::Filesystem const *filesystem, std::string const &path)
{
    ext::optional<RecordFile> file = ReadRecordFile(filesystem, path, { "/System/Library/CoreServices/SystemVersion.plist" });
    // Null is an accepted outcome: the SDK stays usable and its SDK_PRODUCT_BUILD_VERSION is
    // empty.
    if (!file) {
        return nullptr;
    }

    auto product = std::make_shared<Product>();
    product->parse(file->root.get());
    return product;
}

}
}
