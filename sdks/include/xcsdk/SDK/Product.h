#ifndef xcsdk_SDK_Product_h
#define xcsdk_SDK_Product_h

#include <ext/optional.h>

#include <memory>
#include <string>

namespace libutil { class Filesystem; }
namespace plist { class Dictionary; }

namespace xcsdk {
namespace SDK {

/// What an SDK is a copy of, from its "System/Library/CoreServices/SystemVersion.plist".
class Product {
private:
    ext::optional<std::string> _name;
    ext::optional<std::string> _version;
    ext::optional<std::string> _userVisibleVersion;
    ext::optional<std::string> _buildVersion;
    ext::optional<std::string> _copyright;

public:
    Product();

public:
    /// "ProductName".
    ext::optional<std::string> const &name() const { return _name; }
    /// "ProductVersion".
    ext::optional<std::string> const &version() const { return _version; }
    /// "ProductUserVisibleVersion".
    ext::optional<std::string> const &userVisibleVersion() const { return _userVisibleVersion; }
    /// "ProductBuildVersion".
    ext::optional<std::string> const &buildVersion() const { return _buildVersion; }
    /// "ProductCopyright".
    ext::optional<std::string> const &copyright() const { return _copyright; }

public:
    /// Fills the record from the dictionary; key type errors are reported on
    /// standard error, other keys are ignored. Always true.
    bool parse(plist::Dictionary const *dict);

public:
    /// The product record of the SDK folder `path`; null (silently) when the
    /// file cannot be read or is not a dictionary property list.
    static std::shared_ptr<Product> Open(libutil::Filesystem const *filesystem, std::string const &path);
};

}
}

#endif
