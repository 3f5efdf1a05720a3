/*
 * Reads a product type from a property list dictionary and completes it from a base product type.
 * Parsing works in three steps: Specification takes the common keys, this class fetches its own
 * keys into locals and reports on them, and only then are the fields assigned. Nested dictionaries
 * are handed to the small record types or to the static map helpers. Fields are mostly optionals,
 * so a key that was absent stays distinguishable from one that was given, and inheritance depends
 * on that difference.
 */
#include <pbxspec/PBX/ProductType.h>
#include <pbxspec/Inherit.h>

#include "Read.h"

using pbxspec::PBX::ProductType;
using pbxspec::PBX::BuildPhaseInjection;

ProductType::Validation::Check::Check(ext::optional<std::string> const &key, ext::optional<std::string> const &value) :
    _key(key),
    _value(value)
{
}

ProductType::Validation::Validation()
{
}

// Returns true in every case, so callers need not test it. It has its own seen set because its
// keys belong to the nested dictionary and not to the product type.
bool ProductType::Validation::parse(plist::Dictionary const *dictionary)
{
    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("Validation", dictionary, &seen);

    auto VTS = unpack.cast<plist::String>("ValidationToolSpec");
    auto C = unpack.cast<plist::Dictionary>("Checks");

    Read::Report(&unpack, true);

    Read::AssignText(&_validationToolSpec, VTS);
    if (C != nullptr) {
        // The list is built locally and then moved in, so a "Checks" dictionary without string
        // values still sets the field, to an empty list. Of three entries of which one holds an
        // array, two checks result, in the dictionary's order.
        std::vector<Check> checks;
        for (size_t i = 0; i < C->count(); ++i) {
            if (plist::String const *text = plist::CastTo<plist::String>(C->value(i))) {
                checks.emplace_back(std::string(C->key(i)), std::string(text->value()));
            }
        }
        _checks = std::move(checks);
    }
    return true;
}

ProductType::FileReference::FileReference()
{
}

// Like Validation, it reads with a separate seen set and returns true in every case.
bool ProductType::FileReference::parse(plist::Dictionary const *dictionary)
{
    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("FileReference", dictionary, &seen);

    auto RVN = unpack.cast<plist::String>("RegionVariantName");
    auto P = unpack.cast<plist::String>("Path");

    Read::Report(&unpack, true);

    Read::AssignText(&_regionVariantName, RVN);
    // The path is parsed as a setting value, unlike the region variant name above, which stays
    // plain text.
    Read::AssignValue(&_path, P);
    return true;
}

ProductType::ProductType()
{
}

ProductType::~ProductType()
{
}

ProductType::shared_ptr ProductType::Parse(Context const *context, plist::Dictionary const *dictionary)
{
    return ParseAs<ProductType>(context, dictionary);
}

// Maps each key that holds an array to the array's string elements. A key with any other kind of
// value is left out, whereas an empty array keeps its key with an empty list.
static std::unordered_map<std::string, std::vector<std::string>> AllowedFileTypes(plist::Dictionary const *dictionary)
{
    std::unordered_map<std::string, std::vector<std::string>> result;
    for (size_t i = 0; i < dictionary->count(); ++i) {
        if (plist::Array const *array = plist::CastTo<plist::Array>(dictionary->value(i))) {
            result[std::string(dictionary->key(i))] = pbxspec::Read::Strings(array);
        }
    }
    return result;
}

// Maps each key that holds an array to the file references read from its dictionary elements. For
// an array of one dictionary and one string, the key gets one reference.
static std::unordered_map<std::string, std::vector<ProductType::FileReference>> FileReferences(plist::Dictionary const *dictionary)
{
    std::unordered_map<std::string, std::vector<ProductType::FileReference>> result;
    for (size_t i = 0; i < dictionary->count(); ++i) {
        plist::Array const *array = plist::CastTo<plist::Array>(dictionary->value(i));
        if (array == nullptr) {
            continue;
        }
        std::vector<ProductType::FileReference> references;
        for (size_t j = 0; j < array->count(); ++j) {
            if (plist::Dictionary const *entry = array->value<plist::Dictionary>(j)) {
                ProductType::FileReference reference;
                // The result can be ignored because this parse does not fail; an entry with
                // neither key still adds an empty reference.
                reference.parse(entry);
                references.push_back(std::move(reference));
            }
        }
        // Stored even when no element was a dictionary, so the key then maps to an empty list.
        result[std::string(dictionary->key(i))] = std::move(references);
    }
    return result;
}

// Fails only when the common part fails. Odd content in this class's own keys leads to a report or
// a skipped entry, not to a false result.
bool ProductType::parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    // The check is switched off for the base, because the keys read below would not be in the seen
    // set yet. The report further down applies the caller's choice.
    if (!Specification::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("ProductType", dictionary, seen);

    auto DTN = unpack.cast<plist::String>("DefaultTargetName");
    auto DBP = unpack.cast<plist::Dictionary>("DefaultBuildProperties");
    auto V = unpack.cast<plist::Dictionary>("Validation");
    auto INP = unpack.cast<plist::String>("IconNamePrefix");
    auto PT = unpack.cast<plist::Array>("PackageTypes");
    // The flags are coerced and not cast, which yields a converted object held by an owning
    // pointer. That is the form Read::AssignFlag takes, and the locals keep those objects alive
    // until the assignments below.
    auto k_hasInfoPlist = unpack.coerce<plist::Boolean>("HasInfoPlist");
    auto k_hasInfoPlistStrings = unpack.coerce<plist::Boolean>("HasInfoPlistStrings");
    auto k_isWrapper = unpack.coerce<plist::Boolean>("IsWrapper");
    auto k_isJava = unpack.coerce<plist::Boolean>("IsJava");
    auto k_supportsZeroLink = unpack.coerce<plist::Boolean>("SupportsZeroLink");
    auto k_alwaysPerformSeparateStrip = unpack.coerce<plist::Boolean>("AlwaysPerformSeparateStrip");
    auto k_wantsSimpleTargetEditing = unpack.coerce<plist::Boolean>("WantsSimpleTargetEditing");
    auto k_wantsSimpleTargetEditingWithoutCapabilities = unpack.coerce<plist::Boolean>("WantsSimpleTargetEditingWithoutCapabilities");
    auto k_addWatchCompanionRequirement = unpack.coerce<plist::Boolean>("AddWatchCompanionRequirement");
    auto k_runsOnProxy = unpack.coerce<plist::Boolean>("RunsOnProxy");
    auto k_disableSchemeAutocreation = unpack.coerce<plist::Boolean>("DisableSchemeAutocreation");
    auto k_validateEmbeddedBinaries = unpack.coerce<plist::Boolean>("ValidateEmbeddedBinaries");
    auto k_supportsOnDemandResources = unpack.coerce<plist::Boolean>("SupportsOnDemandResources");
    auto k_canEmbedAddressSanitizerLibraries = unpack.coerce<plist::Boolean>("CanEmbedAddressSanitizerLibraries");
    auto k_canEmbedCompilerSanitizerLibraries = unpack.coerce<plist::Boolean>("CanEmbedCompilerSanitizerLibraries");
    auto k_provisioningProfileRequired = unpack.coerce<plist::Boolean>("ProvisioningProfileRequired");
    auto k_provisioningProfileSupported = unpack.coerce<plist::Boolean>("ProvisioningProfileSupported");
    auto RSPFEF = unpack.coerce<plist::String>("RunpathSearchPathForEmbeddedFrameworks");
    auto IE = unpack.coerce<plist::Boolean>("IsEmbeddable");
    auto BPIWE = unpack.coerce<plist::Array>("BuildPhaseInjectionsWhenEmbedding");
    auto RBPD = unpack.coerce<plist::String>("RequiredBuiltProductsDir");
    auto ABP = unpack.cast<plist::Array>("AllowedBuildPhases");
    auto AFT = unpack.cast<plist::Dictionary>("AllowedFileTypes");
    auto BPFRA = unpack.cast<plist::Dictionary>("BuildPhaseFileRefAdditions");
    auto IPA = unpack.cast<plist::Dictionary>("InfoPlistAdditions");

    // Has to follow the last key read above: a new key must be fetched before this point to be
    // counted as consumed.
    Read::Report(&unpack, check);

    Read::AssignText(&_defaultTargetName, DTN);
    // Without the dictionary the field is left alone, which is not the same as assigning a level
    // with no settings.
    if (DBP != nullptr) {
        _defaultBuildProperties = Read::Settings(DBP);
    }
    if (V != nullptr) {
        // The optional must hold a record before parse can be called on it, and starting from a
        // fresh one keeps values of an earlier parse from mixing in.
        _validation = Validation();
        _validation->parse(V);
    }
    Read::AssignText(&_iconNamePrefix, INP);
    // An empty array sets the field to an empty list, while a missing key leaves it unset.
    Read::AssignStrings(&_packageTypes, PT);
    Read::AssignFlag(&_hasInfoPlist, k_hasInfoPlist);
    Read::AssignFlag(&_hasInfoPlistStrings, k_hasInfoPlistStrings);
    Read::AssignFlag(&_isWrapper, k_isWrapper);
    Read::AssignFlag(&_isJava, k_isJava);
    Read::AssignFlag(&_supportsZeroLink, k_supportsZeroLink);
    Read::AssignFlag(&_alwaysPerformSeparateStrip, k_alwaysPerformSeparateStrip);
    Read::AssignFlag(&_wantsSimpleTargetEditing, k_wantsSimpleTargetEditing);
    Read::AssignFlag(&_wantsSimpleTargetEditingWithoutCapabilities, k_wantsSimpleTargetEditingWithoutCapabilities);
    Read::AssignFlag(&_addWatchCompanionRequirement, k_addWatchCompanionRequirement);
    Read::AssignFlag(&_runsOnProxy, k_runsOnProxy);
    Read::AssignFlag(&_disableSchemeAutocreation, k_disableSchemeAutocreation);
    Read::AssignFlag(&_validateEmbeddedBinaries, k_validateEmbeddedBinaries);
    Read::AssignFlag(&_supportsOnDemandResources, k_supportsOnDemandResources);
    Read::AssignFlag(&_canEmbedAddressSanitizerLibraries, k_canEmbedAddressSanitizerLibraries);
    Read::AssignFlag(&_canEmbedCompilerSanitizerLibraries, k_canEmbedCompilerSanitizerLibraries);
    Read::AssignFlag(&_provisioningProfileRequired, k_provisioningProfileRequired);
    Read::AssignFlag(&_provisioningProfileSupported, k_provisioningProfileSupported);
    // Assigned by hand because the coerced string sits in an owning pointer, which does not
    // convert to the plain pointer that Read::AssignText takes.
    if (RSPFEF != nullptr) {
        _runpathSearchPathForEmbeddedFrameworks = RSPFEF->value();
    }
    Read::AssignFlag(&_isEmbeddable, IE);
    if (BPIWE != nullptr) {
        std::vector<BuildPhaseInjection> injections;
        for (size_t i = 0; i < BPIWE->count(); ++i) {
            if (plist::Dictionary const *entry = BPIWE->value<plist::Dictionary>(i)) {
                BuildPhaseInjection injection;
                // An injection that fails to parse is dropped and the others are kept in order. If
                // all fail, the field is still set, to an empty list.
                if (injection.parse(entry)) {
                    injections.push_back(std::move(injection));
                }
            }
        }
        _buildPhaseInjectionsWhenEmbedding = std::move(injections);
    }
    if (RBPD != nullptr) {
        _requiredBuiltProductsDir = RBPD->value();
    }
    Read::AssignStrings(&_allowedBuildPhases, ABP);
    if (AFT != nullptr) {
        _allowedFileTypes = AllowedFileTypes(AFT);
    }
    if (BPFRA != nullptr) {
        _buildPhaseFileRefAdditions = FileReferences(BPFRA);
    }
    // The false argument makes a key such as "NAME[sdk=macosx*]" one whole name without a
    // condition, unlike the keys of DefaultBuildProperties above.
    if (IPA != nullptr) {
        /* Info.plist keys, not build settings: taken whole. */
        _infoPlistAdditions = Read::Settings(IPA, false);
    }

    return true;
}

// Entry point for callers that hold only the base class pointer. It refuses a null base or one of
// another type; after the cast, the argument's static type selects the ProductType overload, so
// the call does not recurse into this one.
bool ProductType::inherit(Specification::shared_ptr const &base)
{
    if (base == nullptr || base->type() != Type()) {
        return false;
    }
    return inherit(std::static_pointer_cast<ProductType>(base));
}

// Each field is set from this object's own value and the base's value. A field added to this class
// needs a line here as well as in parse, otherwise the base's value for it is not carried over.
bool ProductType::inherit(shared_ptr const &base)
{
    // The common part goes first, and if it refuses, none of the fields below have been touched.
    if (!Specification::inherit(base)) {
        return false;
    }

    /* Records, lists and maps that are not merged are taken whole. */
    _defaultTargetName = Inherit::Override(_defaultTargetName, base->_defaultTargetName);
    // One of three fields that go through Combine; the others are the embedding injections and the
    // Info.plist additions. The remaining fields go through Override.
    _defaultBuildProperties = Inherit::Combine(_defaultBuildProperties, base->_defaultBuildProperties);
    _validation = Inherit::Override(_validation, base->_validation);
    _packageTypes = Inherit::Override(_packageTypes, base->_packageTypes);
    _iconNamePrefix = Inherit::Override(_iconNamePrefix, base->_iconNamePrefix);
    _hasInfoPlist = Inherit::Override(_hasInfoPlist, base->_hasInfoPlist);
    _hasInfoPlistStrings = Inherit::Override(_hasInfoPlistStrings, base->_hasInfoPlistStrings);
    _isWrapper = Inherit::Override(_isWrapper, base->_isWrapper);
    _isJava = Inherit::Override(_isJava, base->_isJava);
    _supportsZeroLink = Inherit::Override(_supportsZeroLink, base->_supportsZeroLink);
    _alwaysPerformSeparateStrip = Inherit::Override(_alwaysPerformSeparateStrip, base->_alwaysPerformSeparateStrip);
    _wantsSimpleTargetEditing = Inherit::Override(_wantsSimpleTargetEditing, base->_wantsSimpleTargetEditing);
    _wantsSimpleTargetEditingWithoutCapabilities = Inherit::Override(_wantsSimpleTargetEditingWithoutCapabilities, base->_wantsSimpleTargetEditingWithoutCapabilities);
    _addWatchCompanionRequirement = Inherit::Override(_addWatchCompanionRequirement, base->_addWatchCompanionRequirement);
    _runsOnProxy = Inherit::Override(_runsOnProxy, base->_runsOnProxy);
    _disableSchemeAutocreation = Inherit::Override(_disableSchemeAutocreation, base->_disableSchemeAutocreation);
    _validateEmbeddedBinaries = Inherit::Override(_validateEmbeddedBinaries, base->_validateEmbeddedBinaries);
    _supportsOnDemandResources = Inherit::Override(_supportsOnDemandResources, base->_supportsOnDemandResources);
    _canEmbedAddressSanitizerLibraries = Inherit::Override(_canEmbedAddressSanitizerLibraries, base->_canEmbedAddressSanitizerLibraries);
    _canEmbedCompilerSanitizerLibraries = Inherit::Override(_canEmbedCompilerSanitizerLibraries, base->_canEmbedCompilerSanitizerLibraries);
    _provisioningProfileRequired = Inherit::Override(_provisioningProfileRequired, base->_provisioningProfileRequired);
    _provisioningProfileSupported = Inherit::Override(_provisioningProfileSupported, base->_provisioningProfileSupported);
    _runpathSearchPathForEmbeddedFrameworks = Inherit::Override(_runpathSearchPathForEmbeddedFrameworks, base->_runpathSearchPathForEmbeddedFrameworks);
    _isEmbeddable = Inherit::Override(_isEmbeddable, base->_isEmbeddable);
    // Uses Combine, in contrast to the allowed build phases below, whose list is taken whole from
    // one side.
    _buildPhaseInjectionsWhenEmbedding = Inherit::Combine(_buildPhaseInjectionsWhenEmbedding, base->_buildPhaseInjectionsWhenEmbedding);
    _requiredBuiltProductsDir = Inherit::Override(_requiredBuiltProductsDir, base->_requiredBuiltProductsDir);
    _allowedBuildPhases = Inherit::Override(_allowedBuildPhases, base->_allowedBuildPhases);
    _allowedFileTypes = Inherit::Override(_allowedFileTypes, base->_allowedFileTypes);
    _buildPhaseFileRefAdditions = Inherit::Override(_buildPhaseFileRefAdditions, base->_buildPhaseFileRefAdditions);
    _infoPlistAdditions = Inherit::Combine(_infoPlistAdditions, base->_infoPlistAdditions);
    return true;
}
