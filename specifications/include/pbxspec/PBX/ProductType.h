/*
 * Describes a kind of product as optional values, some of them simple flags or strings and others
 * whole setting levels or nested records. The nested classes are filled by their own parse from
 * sub-dictionaries, while the outer parse handles the specification's dictionary and inherit takes
 * a base product type to draw on. Other specifications are referred to by string and not by
 * pointer, so a reader has to look them up separately. Once filled, the object is read through
 * const references.
 */
#ifndef pbxspec_PBX_ProductType_h
#define pbxspec_PBX_ProductType_h

#include <pbxspec/PBX/Specification.h>
#include <pbxspec/PBX/BuildPhaseInjection.h>
#include <pbxsetting/Level.h>
#include <pbxsetting/Value.h>

#include <unordered_map>

namespace pbxspec {
namespace PBX {

/// What a target produces: its default name and build properties, how it is
/// validated, the package types it may take, its traits, what embedding it
/// adds, the build phases and file types it allows, and its `Info.plist`
/// additions.
class ProductType : public Specification {
public:
    // Replaces the base's alias within this class, so the unqualified inherit parameter below
    // means a ProductType pointer.
    typedef std::shared_ptr<ProductType> shared_ptr;
    typedef std::vector<shared_ptr> vector;

    /// The tool that validates the product and the checks it makes.
    class Validation {
    public:
        /// One entry of "Checks".
        class Check {
        private:
            // Key and value are optional separately, so a check can have one without the other and
            // readers have to test each.
            ext::optional<std::string> _key;
            ext::optional<std::string> _value;

        public:
            // Takes both parts at once, as the class has no setters: a check is complete when it
            // is built, unlike Validation and FileReference, which start out default constructed
            // and are filled by parse.
            Check(ext::optional<std::string> const &key, ext::optional<std::string> const &value);

        public:
            ext::optional<std::string> const &key() const { return _key; }
            ext::optional<std::string> const &value() const { return _value; }
        };

    private:
        ext::optional<std::string> _validationToolSpec;
        // Unset means that no list was given, while a set but empty vector is a list without
        // checks. The vector also keeps the checks in order.
        ext::optional<std::vector<Check>> _checks;

    public:
        Validation();

    public:
        ext::optional<std::string> const &validationToolSpec() const { return _validationToolSpec; }
        ext::optional<std::vector<Check>> const &checks() const { return _checks; }

    public:
        /// Reads the record, reporting its own problems under "Validation".
        /// Always true.
        bool parse(plist::Dictionary const *dictionary);
    };

    /// A file to add to a build phase.
    class FileReference {
    private:
        ext::optional<std::string> _regionVariantName;
        // Held as a setting value so that the path can refer to build settings; it has to be
        // expanded before it is used as a file path.
        ext::optional<pbxsetting::Value> _path;

    public:
        FileReference();

    public:
        ext::optional<std::string> const &regionVariantName() const { return _regionVariantName; }
        ext::optional<pbxsetting::Value> const &path() const { return _path; }

    public:
        /// Reads the record, reporting its own problems under
        /// "FileReference". Always true.
        bool parse(plist::Dictionary const *dictionary);
    };

protected:
    ext::optional<std::string> _defaultTargetName;
    // A whole level of settings, not a single value, so it can be placed as one layer among other
    // levels when settings are resolved.
    ext::optional<pbxsetting::Level> _defaultBuildProperties;
    ext::optional<Validation> _validation;
    // Strings, not PackageType pointers: this object neither owns the package types nor keeps them
    // alive.
    ext::optional<std::vector<std::string>> _packageTypes;
    ext::optional<std::string> _iconNamePrefix;
    ext::optional<bool> _hasInfoPlist;
    ext::optional<bool> _hasInfoPlistStrings;
    ext::optional<bool> _isWrapper;
    ext::optional<bool> _isJava;
    ext::optional<bool> _supportsZeroLink;
    ext::optional<bool> _alwaysPerformSeparateStrip;
    // Independent of the longer-named flag that follows. Either can be set alone, so a reader
    // interested in both has to ask for both.
    ext::optional<bool> _wantsSimpleTargetEditing;
    ext::optional<bool> _wantsSimpleTargetEditingWithoutCapabilities;
    ext::optional<bool> _addWatchCompanionRequirement;
    ext::optional<bool> _runsOnProxy;
    ext::optional<bool> _disableSchemeAutocreation;
    ext::optional<bool> _validateEmbeddedBinaries;
    ext::optional<bool> _supportsOnDemandResources;
    ext::optional<bool> _canEmbedAddressSanitizerLibraries;
    ext::optional<bool> _canEmbedCompilerSanitizerLibraries;
    // Required and supported are two separate three-state flags. A product type may set the first
    // and leave the second unset, so code should not read an unset _provisioningProfileSupported
    // as a firm no.
    ext::optional<bool> _provisioningProfileRequired;
    ext::optional<bool> _provisioningProfileSupported;
    ext::optional<std::string> _runpathSearchPathForEmbeddedFrameworks;
    ext::optional<bool> _isEmbeddable;
    // Uses the same element type as the field of this name in FileType, so code that applies
    // injections can treat both lists alike.
    ext::optional<std::vector<BuildPhaseInjection>> _buildPhaseInjectionsWhenEmbedding;
    ext::optional<std::string> _requiredBuiltProductsDir;
    ext::optional<std::vector<std::string>> _allowedBuildPhases;
    // Each key maps to a list of strings. Being an unordered map, it gives no fixed order of keys,
    // so output that must be reproducible has to sort them; the order inside each list is kept.
    ext::optional<std::unordered_map<std::string, std::vector<std::string>>> _allowedFileTypes;
    // Holds complete FileReference records by value, which is why that class is defined earlier in
    // the body. Several files can be listed under one key.
    ext::optional<std::unordered_map<std::string, std::vector<FileReference>>> _buildPhaseFileRefAdditions;
    // Has the same type as _defaultBuildProperties but a different purpose: these entries are
    // meant for the property list, so adding this level to the build settings would mix the two.
    ext::optional<pbxsetting::Level> _infoPlistAdditions;

public:
    ProductType();

public:
    // The static tag and the virtual type() agree because the latter calls this function; changing
    // the tag here changes both.
    static SpecificationType Type() { return SpecificationType::ProductType; }
    SpecificationType type() const override { return Type(); }
    bool parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
    // Keeps inheritance reachable through a Specification pointer. Without this declaration the
    // overload below would hide the base's version for calls made on a ProductType.
    bool inherit(Specification::shared_ptr const &base) override;
    ~ProductType() override;
    // New in this class and therefore virtual without override. It is chosen when the argument is
    // already typed as a ProductType pointer.
    virtual bool inherit(shared_ptr const &base);

public:
    // The accessors leave the choice of a default to the caller: returning a bare value would
    // erase the difference between an absent key and one written as false or empty.
    ext::optional<std::string> const &defaultTargetName() const { return _defaultTargetName; }
    ext::optional<pbxsetting::Level> const &defaultBuildProperties() const { return _defaultBuildProperties; }
    ext::optional<Validation> const &validation() const { return _validation; }
    ext::optional<std::vector<std::string>> const &packageTypes() const { return _packageTypes; }
    ext::optional<std::string> const &iconNamePrefix() const { return _iconNamePrefix; }
    ext::optional<bool> const &hasInfoPlist() const { return _hasInfoPlist; }
    ext::optional<bool> const &hasInfoPlistStrings() const { return _hasInfoPlistStrings; }
    ext::optional<bool> const &isWrapper() const { return _isWrapper; }
    ext::optional<bool> const &isJava() const { return _isJava; }
    ext::optional<bool> const &supportsZeroLink() const { return _supportsZeroLink; }
    ext::optional<bool> const &alwaysPerformSeparateStrip() const { return _alwaysPerformSeparateStrip; }
    ext::optional<bool> const &wantsSimpleTargetEditing() const { return _wantsSimpleTargetEditing; }
    ext::optional<bool> const &wantsSimpleTargetEditingWithoutCapabilities() const { return _wantsSimpleTargetEditingWithoutCapabilities; }
    ext::optional<bool> const &addWatchCompanionRequirement() const { return _addWatchCompanionRequirement; }
    ext::optional<bool> const &runsOnProxy() const { return _runsOnProxy; }
    ext::optional<bool> const &disableSchemeAutocreation() const { return _disableSchemeAutocreation; }
    ext::optional<bool> const &validateEmbeddedBinaries() const { return _validateEmbeddedBinaries; }
    ext::optional<bool> const &supportsOnDemandResources() const { return _supportsOnDemandResources; }
    ext::optional<bool> const &canEmbedAddressSanitizerLibraries() const { return _canEmbedAddressSanitizerLibraries; }
    ext::optional<bool> const &canEmbedCompilerSanitizerLibraries() const { return _canEmbedCompilerSanitizerLibraries; }
    ext::optional<bool> const &provisioningProfileRequired() const { return _provisioningProfileRequired; }
    ext::optional<bool> const &provisioningProfileSupported() const { return _provisioningProfileSupported; }
    ext::optional<std::string> const &runpathSearchPathForEmbeddedFrameworks() const { return _runpathSearchPathForEmbeddedFrameworks; }
    ext::optional<bool> const &isEmbeddable() const { return _isEmbeddable; }
    ext::optional<std::vector<BuildPhaseInjection>> const &buildPhaseInjectionsWhenEmbedding() const { return _buildPhaseInjectionsWhenEmbedding; }
    ext::optional<std::string> const &requiredBuiltProductsDir() const { return _requiredBuiltProductsDir; }
    ext::optional<std::vector<std::string>> const &allowedBuildPhases() const { return _allowedBuildPhases; }
    // Returns the map by const reference, so operator[] is not available on it; look keys up with
    // find or at, after testing that the optional is set.
    ext::optional<std::unordered_map<std::string, std::vector<std::string>>> const &allowedFileTypes() const { return _allowedFileTypes; }
    ext::optional<std::unordered_map<std::string, std::vector<FileReference>>> const &buildPhaseFileRefAdditions() const { return _buildPhaseFileRefAdditions; }
    ext::optional<pbxsetting::Level> const &infoPlistAdditions() const { return _infoPlistAdditions; }

public:
    /// A product type read from `dictionary`; empty when it names another kind.
    static shared_ptr Parse(Context const *context, plist::Dictionary const *dictionary);
};

}
}

#endif
