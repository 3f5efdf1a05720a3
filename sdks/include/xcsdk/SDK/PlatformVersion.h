#ifndef xcsdk_SDK_PlatformVersion_h
#define xcsdk_SDK_PlatformVersion_h

#include <ext/optional.h>

#include <memory>
#include <string>

namespace libutil { class Filesystem; }
namespace plist { class Dictionary; }

namespace xcsdk {
namespace SDK {

/// The version record of a platform, read from its "version.plist".
class PlatformVersion {
private:
    ext::optional<std::string> _projectName;
    ext::optional<std::string> _productBuildVersion;
    ext::optional<std::string> _buildVersion;
    ext::optional<std::string> _sourceVersion;
    ext::optional<std::string> _bundleShortVersion;
    ext::optional<std::string> _bundleVersion;

public:
    PlatformVersion();

public:
    ext::optional<std::string> const &projectName() const { return _projectName; }
    ext::optional<std::string> const &productBuildVersion() const { return _productBuildVersion; }
    ext::optional<std::string> const &buildVersion() const { return _buildVersion; }
    ext::optional<std::string> const &sourceVersion() const { return _sourceVersion; }
    ext::optional<std::string> const &bundleShortVersion() const { return _bundleShortVersion; }
    ext::optional<std::string> const &bundleVersion() const { return _bundleVersion; }

public:
    /// Fills the record from the dictionary; key errors and unread keys are
    /// reported on standard error. Always true.
    bool parse(plist::Dictionary const *dict);

public:
    /// The record in `path` + "/version.plist"; null (silently) when the file
    /// cannot be read or is not a dictionary property list.
    static std::shared_ptr<PlatformVersion> Open(libutil::Filesystem const *filesystem, std::string const &path);
};

}
}

#endif
