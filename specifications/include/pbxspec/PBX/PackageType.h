#ifndef pbxspec_PBX_PackageType_h
#define pbxspec_PBX_PackageType_h

#include <pbxspec/PBX/Specification.h>
#include <pbxsetting/Level.h>

namespace pbxspec {
namespace PBX {

/// How a product is packaged: default build settings and a reference to the
/// product file.
class PackageType : public Specification {
public:
    typedef std::shared_ptr<PackageType> shared_ptr;
    typedef std::vector<shared_ptr> vector;

    /// The product's name, file type and whether it can be launched.
    class ProductReference {
    private:
        ext::optional<std::string> _name;
        ext::optional<std::string> _fileType;
        ext::optional<bool> _isLaunchable;

    public:
        ProductReference();

    public:
        ext::optional<std::string> const &name() const { return _name; }
        ext::optional<std::string> const &fileType() const { return _fileType; }
        ext::optional<bool> const &isLaunchable() const { return _isLaunchable; }

    public:
        /// Reads the record, reporting its own problems under
        /// "ProductReference". Always true.
        bool parse(plist::Dictionary const *dictionary);
    };

protected:
    ext::optional<pbxsetting::Level> _defaultBuildSettings;
    ext::optional<ProductReference> _productReference;

public:
    PackageType();

public:
    static SpecificationType Type() { return SpecificationType::PackageType; }
    SpecificationType type() const override { return Type(); }
    bool parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
    bool inherit(Specification::shared_ptr const &base) override;
    ~PackageType() override;
    virtual bool inherit(shared_ptr const &base);

public:
    ext::optional<pbxsetting::Level> const &defaultBuildSettings() const { return _defaultBuildSettings; }
    ext::optional<ProductReference> const &productReference() const { return _productReference; }

public:
    /// A package type read from `dictionary`; empty when it names another kind.
    static shared_ptr Parse(Context const *context, plist::Dictionary const *dictionary);
};

}
}

#endif
