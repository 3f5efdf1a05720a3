#ifndef pbxproj_PBX_NativeTarget_h
#define pbxproj_PBX_NativeTarget_h

#include <pbxproj/PBX/BuildRule.h>
#include <pbxproj/PBX/FileReference.h>
#include <pbxproj/PBX/Target.h>

namespace pbxproj {
namespace PBX {

/// A target the build system builds itself from its phases
/// ("PBXNativeTarget").
class NativeTarget : public Target {
public:
    typedef std::shared_ptr<NativeTarget> shared_ptr;

protected:
    std::string _productType;
    FileReference::shared_ptr _productReference;
    std::string _productInstallPath;
    BuildRule::vector _buildRules;

public:
    NativeTarget();
    static char const *IsaName();

public:
    /// A product-type identifier.
    std::string const &productType() const { return _productType; }
    /// The product's file reference; may be empty.
    FileReference::shared_ptr const &productReference() const { return _productReference; }
    std::string const &productInstallPath() const { return _productInstallPath; }
    /// The target's own rules, in file order.
    BuildRule::vector const &buildRules() const { return _buildRules; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
