/*
 * Turns a property list dictionary describing a file type into a FileType object and later fills
 * it in from the type it is based on. Parsing runs in two stages: the base class takes its keys
 * first, then this class looks up its own, reports on the lookups and stores what was found.
 * Nested arrays and dictionaries go through small static helpers that drop elements of the wrong
 * kind instead of failing the whole parse. Inheritance is a separate, later step that merges field
 * by field, so it has to run after parsing and on a base whose own inheritance is finished.
 */
#include <pbxspec/PBX/FileType.h>
#include <pbxspec/Inherit.h>

#include "Read.h"

using pbxspec::PBX::FileType;
using pbxspec::PBX::BuildPhaseInjection;

FileType::ComponentPart::ComponentPart()
{
}

// Reads a part by position, not by key: two strings, then either a string or a list of strings. An
// element of another kind leaves its field as it was, and the result is still true. For example,
// ("a", "b", ("c", "d")) sets _first to "a", _second to "b" and _thirdList to c and d, while
// _third is untouched.
bool FileType::ComponentPart::parse(std::string const &name, plist::Array const *array)
{
    _name = name;
    if (plist::String const *first = array->value<plist::String>(0)) {
        _first = first->value();
    }
    if (plist::String const *second = array->value<plist::String>(1)) {
        _second = second->value();
    }
    // Fetched as a plain object because two kinds are accepted here; a typed lookup would lose one
    // of them. At most one of _thirdList and _third is set by a call, so a reader of the part has
    // to look at both.
    plist::Object const *third = array->value(2);
    if (plist::Array const *list = plist::CastTo<plist::Array>(third)) {
        _thirdList = Read::Strings(list);
    } else if (plist::String const *text = plist::CastTo<plist::String>(third)) {
        _third = text->value();
    }
    return true;
}

FileType::FileType()
{
}

FileType::~FileType()
{
}

FileType::shared_ptr FileType::Parse(Context const *context, plist::Dictionary const *dictionary)
{
    return ParseAs<FileType>(context, dictionary);
}

/* Magic words are raw bytes: a string gives its bytes, a data value its own. */
static std::vector<std::vector<uint8_t>> MagicWords(plist::Array const *array)
{
    // Elements that are neither strings nor data are skipped, so the result can be shorter than
    // the array, and an index into it need not match the index in the property list.
    std::vector<std::vector<uint8_t>> words;
    for (size_t i = 0; i < array->count(); ++i) {
        plist::Object const *element = array->value(i);
        // The characters are copied as they stand, without parsing escapes or hex digits: "BZ"
        // becomes the two bytes 0x42 and 0x5A, and "42" becomes 0x34 and 0x32, not the single byte
        // 0x42. A word that cannot be written as text has to be given as data.
        if (plist::String const *string = plist::CastTo<plist::String>(element)) {
            words.emplace_back(string->value().begin(), string->value().end());
        } else if (plist::Data const *data = plist::CastTo<plist::Data>(element)) {
            words.push_back(data->value());
        }
    }
    return words;
}

// Keeps the order of the array but only the entries that are dictionaries and that parse. Given a
// good dictionary, a string and a dictionary that fails to parse, the result holds one injection
// and the caller is not told about the other two.
static std::vector<BuildPhaseInjection> Injections(plist::Array const *array)
{
    std::vector<BuildPhaseInjection> injections;
    for (size_t i = 0; i < array->count(); ++i) {
        if (plist::Dictionary const *dictionary = array->value<plist::Dictionary>(i)) {
            BuildPhaseInjection injection;
            // The object is local to this pass of the loop, so a failed parse cannot leave
            // half-read values behind for the next entry.
            if (injection.parse(dictionary)) {
                injections.push_back(std::move(injection));
            }
        }
    }
    return injections;
}

// Flattens the dictionary into a vector in the dictionary's index order. The key becomes the name
// of the part, since the array under it holds only the positional values.
static std::vector<FileType::ComponentPart> ComponentParts(plist::Dictionary const *dictionary)
{
    std::vector<FileType::ComponentPart> parts;
    for (size_t i = 0; i < dictionary->count(); ++i) {
        // An entry whose value is not an array is left out together with its key.
        if (plist::Array const *array = plist::CastTo<plist::Array>(dictionary->value(i))) {
            FileType::ComponentPart part;
            part.parse(std::string(dictionary->key(i)), array);
            parts.push_back(std::move(part));
        }
    }
    return parts;
}

// Returns false only when the base class fails to parse. Problems with the keys of this class are
// left to the report below and do not stop the parse, so a true result does not mean that every
// key was well formed.
bool FileType::parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    // The base gets false instead of the caller's check, because at this point the keys of this
    // class have not been looked up yet. The caller's value is used once, in the report further
    // down. The same seen set goes to both levels, so the lookups of the base and of this class
    // are gathered in one place.
    if (!Specification::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("FileType", dictionary, seen);

    // All lookups are made before anything is stored. A key that is absent gives a null pointer,
    // which is how the assignments below tell "not given" from "given but empty". A new key needs
    // a lookup here, an assignment below and a line in inherit().
    auto k_mimeTypes = unpack.cast<plist::Array>("MIMETypes");
    auto k_uti = unpack.cast<plist::String>("UTI");
    auto k_extensions = unpack.cast<plist::Array>("Extensions");
    auto k_typeCodes = unpack.cast<plist::Array>("TypeCodes");
    auto k_filenamePatterns = unpack.cast<plist::Array>("FilenamePatterns");
    auto k_magicWord = unpack.cast<plist::Array>("MagicWord");
    auto k_language = unpack.cast<plist::String>("Language");
    auto k_computerLanguage = unpack.cast<plist::String>("ComputerLanguage");
    auto k_gccDialectName = unpack.cast<plist::String>("GccDialectName");
    auto k_prefix = unpack.cast<plist::Array>("Prefix");
    auto k_permissions = unpack.cast<plist::String>("Permissions");
    auto k_buildPhaseInjectionsWhenEmbedding = unpack.cast<plist::Array>("BuildPhaseInjectionsWhenEmbedding");
    // Flags are coerced where strings, arrays and dictionaries are cast. The old text form of
    // property lists has no boolean type, so a flag written there arrives as a string, which a
    // strict cast to Boolean would reject.
    auto k_appliesToBuildRules = unpack.coerce<plist::Boolean>("AppliesToBuildRules");
    auto k_isTextFile = unpack.coerce<plist::Boolean>("IsTextFile");
    auto k_isBuildPropertiesFile = unpack.coerce<plist::Boolean>("IsBuildPropertiesFile");
    auto k_isSourceCode = unpack.coerce<plist::Boolean>("IsSourceCode");
    auto k_isSwiftSourceCode = unpack.coerce<plist::Boolean>("IsSwiftSourceCode");
    auto k_isPreprocessed = unpack.coerce<plist::Boolean>("IsPreprocessed");
    auto k_isTransparent = unpack.coerce<plist::Boolean>("IsTransparent");
    auto k_isDocumentation = unpack.coerce<plist::Boolean>("IsDocumentation");
    auto k_isEmbeddable = unpack.coerce<plist::Boolean>("IsEmbeddable");
    auto k_isExecutable = unpack.coerce<plist::Boolean>("IsExecutable");
    auto k_isExecutableWithGUI = unpack.coerce<plist::Boolean>("IsExecutableWithGUI");
    auto k_isApplication = unpack.coerce<plist::Boolean>("IsApplication");
    auto k_isBundle = unpack.coerce<plist::Boolean>("IsBundle");
    auto k_isLibrary = unpack.coerce<plist::Boolean>("IsLibrary");
    auto k_isDynamicLibrary = unpack.coerce<plist::Boolean>("IsDynamicLibrary");
    auto k_isStaticLibrary = unpack.coerce<plist::Boolean>("IsStaticLibrary");
    auto k_isFolder = unpack.coerce<plist::Boolean>("IsFolder");
    auto k_isWrapperFolder = unpack.coerce<plist::Boolean>("IsWrapperFolder");
    auto k_isScannedForIncludes = unpack.coerce<plist::Boolean>("IsScannedForIncludes");
    auto k_isFrameworkWrapper = unpack.coerce<plist::Boolean>("IsFrameworkWrapper");
    auto k_isStaticFrameworkWrapper = unpack.coerce<plist::Boolean>("IsStaticFrameworkWrapper");
    auto k_isProjectWrapper = unpack.coerce<plist::Boolean>("IsProjectWrapper");
    auto k_isTargetWrapper = unpack.coerce<plist::Boolean>("IsTargetWrapper");
    auto k_extraPropertyNames = unpack.cast<plist::Array>("ExtraPropertyNames");
    auto k_componentParts = unpack.cast<plist::Dictionary>("ComponentParts");
    auto k_includeInIndex = unpack.coerce<plist::Boolean>("IncludeInIndex");
    auto k_canSetIncludeInIndex = unpack.coerce<plist::Boolean>("CanSetIncludeInIndex");
    auto k_requiresHardTabs = unpack.coerce<plist::Boolean>("RequiresHardTabs");
    auto k_containsNativeCode = unpack.coerce<plist::Boolean>("ContainsNativeCode");
    auto k_plistStructureDefinition = unpack.cast<plist::String>("PlistStructureDefinition");
    auto k_changesCauseDependencyGraphInvalidation = unpack.coerce<plist::Boolean>("ChangesCauseDependencyGraphInvalidation");
    auto k_fallbackAutoroutingBuildPhase = unpack.cast<plist::String>("FallbackAutoroutingBuildPhase");
    auto k_codeSignOnCopy = unpack.coerce<plist::Boolean>("CodeSignOnCopy");
    auto k_removeHeadersOnCopy = unpack.coerce<plist::Boolean>("RemoveHeadersOnCopy");
    auto k_validateOnCopy = unpack.coerce<plist::Boolean>("ValidateOnCopy");

    // Has to stay after the last lookup and before the return: it works on the state that the
    // lookups left in unpack, so a key looked up later would not be covered by it.
    Read::Report(&unpack, check);

    Read::AssignStrings(&_mimeTypes, k_mimeTypes);
    Read::AssignText(&_uti, k_uti);
    Read::AssignStrings(&_extensions, k_extensions);
    Read::AssignStrings(&_typeCodes, k_typeCodes);
    Read::AssignStrings(&_filenamePatterns, k_filenamePatterns);
    // Without the key the field keeps its unset state; with an empty array it is assigned an empty
    // list. The guard also protects the helper, which dereferences its argument at once.
    if (k_magicWord != nullptr) {
        _magicWord = MagicWords(k_magicWord);
    }
    Read::AssignText(&_language, k_language);
    Read::AssignText(&_computerLanguage, k_computerLanguage);
    Read::AssignText(&_gccDialectName, k_gccDialectName);
    Read::AssignStrings(&_prefix, k_prefix);
    Read::AssignText(&_permissions, k_permissions);
    // Guarded for the same reason as the magic words: Injections() calls count() on its argument
    // without testing it.
    if (k_buildPhaseInjectionsWhenEmbedding != nullptr) {
        _buildPhaseInjectionsWhenEmbedding = Injections(k_buildPhaseInjectionsWhenEmbedding);
    }
    Read::AssignFlag(&_appliesToBuildRules, k_appliesToBuildRules);
    Read::AssignFlag(&_isTextFile, k_isTextFile);
    Read::AssignFlag(&_isBuildPropertiesFile, k_isBuildPropertiesFile);
    Read::AssignFlag(&_isSourceCode, k_isSourceCode);
    Read::AssignFlag(&_isSwiftSourceCode, k_isSwiftSourceCode);
    Read::AssignFlag(&_isPreprocessed, k_isPreprocessed);
    Read::AssignFlag(&_isTransparent, k_isTransparent);
    Read::AssignFlag(&_isDocumentation, k_isDocumentation);
    Read::AssignFlag(&_isEmbeddable, k_isEmbeddable);
    Read::AssignFlag(&_isExecutable, k_isExecutable);
    Read::AssignFlag(&_isExecutableWithGUI, k_isExecutableWithGUI);
    Read::AssignFlag(&_isApplication, k_isApplication);
    Read::AssignFlag(&_isBundle, k_isBundle);
    Read::AssignFlag(&_isLibrary, k_isLibrary);
    Read::AssignFlag(&_isDynamicLibrary, k_isDynamicLibrary);
    Read::AssignFlag(&_isStaticLibrary, k_isStaticLibrary);
    Read::AssignFlag(&_isFolder, k_isFolder);
    Read::AssignFlag(&_isWrapperFolder, k_isWrapperFolder);
    Read::AssignFlag(&_isScannedForIncludes, k_isScannedForIncludes);
    Read::AssignFlag(&_isFrameworkWrapper, k_isFrameworkWrapper);
    Read::AssignFlag(&_isStaticFrameworkWrapper, k_isStaticFrameworkWrapper);
    Read::AssignFlag(&_isProjectWrapper, k_isProjectWrapper);
    Read::AssignFlag(&_isTargetWrapper, k_isTargetWrapper);
    Read::AssignStrings(&_extraPropertyNames, k_extraPropertyNames);
    // The one key of this class that holds a dictionary, so it has its own helper and needs the
    // same null guard.
    if (k_componentParts != nullptr) {
        _componentParts = ComponentParts(k_componentParts);
    }
    Read::AssignFlag(&_includeInIndex, k_includeInIndex);
    Read::AssignFlag(&_canSetIncludeInIndex, k_canSetIncludeInIndex);
    Read::AssignFlag(&_requiresHardTabs, k_requiresHardTabs);
    Read::AssignFlag(&_containsNativeCode, k_containsNativeCode);
    Read::AssignText(&_plistStructureDefinition, k_plistStructureDefinition);
    Read::AssignFlag(&_changesCauseDependencyGraphInvalidation, k_changesCauseDependencyGraphInvalidation);
    Read::AssignText(&_fallbackAutoroutingBuildPhase, k_fallbackAutoroutingBuildPhase);
    Read::AssignFlag(&_codeSignOnCopy, k_codeSignOnCopy);
    Read::AssignFlag(&_removeHeadersOnCopy, k_removeHeadersOnCopy);
    Read::AssignFlag(&_validateOnCopy, k_validateOnCopy);

    return true;
}

// Entry point for callers that hold only a Specification pointer, such as Manager. It refuses a
// null base or one of another type before any field is changed.
bool FileType::inherit(Specification::shared_ptr const &base)
{
    // This comparison is what makes the static cast below valid: static_pointer_cast does no check
    // at run time, and a base of another class would be read as if it had the fields of a
    // FileType.
    if (base == nullptr || base->type() != Type()) {
        return false;
    }
    // The cast also selects the overload. With the pointer left as a Specification, this call
    // would come straight back to this function and never end.
    return inherit(std::static_pointer_cast<FileType>(base));
}

// Expects a non-null base of this type, which the overload above has checked. The values are taken
// as they are now, with no link kept to later changes of the base, so the base must have inherited
// from its own base already; Manager ensures that order.
bool FileType::inherit(shared_ptr const &base)
{
    // The qualified name calls the base class version directly. It goes first so that a refusal
    // leaves the fields of this class untouched.
    if (!Specification::inherit(base)) {
        return false;
    }

    /* "Extensions" are never taken from the base: a file type is recognised
     * by its own extensions only. */
    _uti = Inherit::Override(_uti, base->_uti);
    // Every call below passes the own value first and that of the base second. The order matters:
    // swapped arguments would let the base win over what this type states itself.
    _language = Inherit::Override(_language, base->_language);
    _computerLanguage = Inherit::Override(_computerLanguage, base->_computerLanguage);
    _gccDialectName = Inherit::Override(_gccDialectName, base->_gccDialectName);
    _plistStructureDefinition = Inherit::Override(_plistStructureDefinition, base->_plistStructureDefinition);
    _permissions = Inherit::Override(_permissions, base->_permissions);
    // Lists go through Combine instead of Override, so a derived type adds to the list of its base
    // and does not have to repeat it. A type therefore cannot drop an entry of its base by leaving
    // it out.
    _mimeTypes = Inherit::Combine(_mimeTypes, base->_mimeTypes);
    _typeCodes = Inherit::Combine(_typeCodes, base->_typeCodes);
    _filenamePatterns = Inherit::Combine(_filenamePatterns, base->_filenamePatterns);
    _magicWord = Inherit::Combine(_magicWord, base->_magicWord);
    _extraPropertyNames = Inherit::Combine(_extraPropertyNames, base->_extraPropertyNames);
    _prefix = Inherit::Combine(_prefix, base->_prefix);
    _componentParts = Inherit::Combine(_componentParts, base->_componentParts);
    _buildPhaseInjectionsWhenEmbedding = Inherit::Combine(_buildPhaseInjectionsWhenEmbedding, base->_buildPhaseInjectionsWhenEmbedding);
    // Flags have three states here: true, false and not given. A type can thus state false to turn
    // off a flag that its base sets, while a flag it does not mention comes from the base.
    // Replacing the optional by a plain bool would lose that difference.
    _isTextFile = Inherit::Override(_isTextFile, base->_isTextFile);
    _isBuildPropertiesFile = Inherit::Override(_isBuildPropertiesFile, base->_isBuildPropertiesFile);
    _isSourceCode = Inherit::Override(_isSourceCode, base->_isSourceCode);
    _isSwiftSourceCode = Inherit::Override(_isSwiftSourceCode, base->_isSwiftSourceCode);
    _isPreprocessed = Inherit::Override(_isPreprocessed, base->_isPreprocessed);
    _isTransparent = Inherit::Override(_isTransparent, base->_isTransparent);
    _isDocumentation = Inherit::Override(_isDocumentation, base->_isDocumentation);
    _isEmbeddable = Inherit::Override(_isEmbeddable, base->_isEmbeddable);
    _isExecutable = Inherit::Override(_isExecutable, base->_isExecutable);
    _isExecutableWithGUI = Inherit::Override(_isExecutableWithGUI, base->_isExecutableWithGUI);
    _isApplication = Inherit::Override(_isApplication, base->_isApplication);
    _isBundle = Inherit::Override(_isBundle, base->_isBundle);
    _isLibrary = Inherit::Override(_isLibrary, base->_isLibrary);
    _isDynamicLibrary = Inherit::Override(_isDynamicLibrary, base->_isDynamicLibrary);
    _isStaticLibrary = Inherit::Override(_isStaticLibrary, base->_isStaticLibrary);
    _isFolder = Inherit::Override(_isFolder, base->_isFolder);
    _isWrapperFolder = Inherit::Override(_isWrapperFolder, base->_isWrapperFolder);
    _isFrameworkWrapper = Inherit::Override(_isFrameworkWrapper, base->_isFrameworkWrapper);
    _isStaticFrameworkWrapper = Inherit::Override(_isStaticFrameworkWrapper, base->_isStaticFrameworkWrapper);
    _isProjectWrapper = Inherit::Override(_isProjectWrapper, base->_isProjectWrapper);
    _isTargetWrapper = Inherit::Override(_isTargetWrapper, base->_isTargetWrapper);
    _isScannedForIncludes = Inherit::Override(_isScannedForIncludes, base->_isScannedForIncludes);
    _includeInIndex = Inherit::Override(_includeInIndex, base->_includeInIndex);
    _canSetIncludeInIndex = Inherit::Override(_canSetIncludeInIndex, base->_canSetIncludeInIndex);
    _requiresHardTabs = Inherit::Override(_requiresHardTabs, base->_requiresHardTabs);
    _containsNativeCode = Inherit::Override(_containsNativeCode, base->_containsNativeCode);
    _appliesToBuildRules = Inherit::Override(_appliesToBuildRules, base->_appliesToBuildRules);
    _changesCauseDependencyGraphInvalidation = Inherit::Override(_changesCauseDependencyGraphInvalidation, base->_changesCauseDependencyGraphInvalidation);
    _fallbackAutoroutingBuildPhase = Inherit::Override(_fallbackAutoroutingBuildPhase, base->_fallbackAutoroutingBuildPhase);
    _codeSignOnCopy = Inherit::Override(_codeSignOnCopy, base->_codeSignOnCopy);
    _removeHeadersOnCopy = Inherit::Override(_removeHeadersOnCopy, base->_removeHeadersOnCopy);
    _validateOnCopy = Inherit::Override(_validateOnCopy, base->_validateOnCopy);
    return true;
}
