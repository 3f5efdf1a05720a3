/*
 * Keeps what a specification says about one kind of file in a row of optional values, so that a
 * key that was absent stays distinct from one written as false or as an empty list. The static
 * Parse hands back an object for a dictionary, the member parse fills an existing object, and
 * inherit takes a base type to draw on. Readers then use const accessors that give references into
 * the object, so the protected fields change only through this class and classes derived from it.
 */
#ifndef pbxspec_PBX_FileType_h
#define pbxspec_PBX_FileType_h

#include <pbxspec/PBX/Specification.h>
#include <pbxspec/PBX/BuildPhaseInjection.h>

#include <cstdint>

namespace plist { class Array; }

namespace pbxspec {
namespace PBX {

/// A kind of file: how it is recognised (extensions, prefixes, name
/// patterns, magic words, folder, permissions), how other systems name it,
/// its language and a row of traits. Recognition data are kept exactly as
/// written; magic words as raw bytes.
class FileType : public Specification {
public:
    // Hides the alias of the same name in Specification. Inside this class a bare shared_ptr
    // points to a FileType, and the base's pointer has to be spelled out in full, as the first
    // inherit overload does.
    typedef std::shared_ptr<FileType> shared_ptr;
    typedef std::vector<shared_ptr> vector;

    /// One entry of "ComponentParts": its key and up to three elements.
    class ComponentPart {
    private:
        // A plain string, unlike the other members: an entry comes with a key, while its array may
        // hold fewer than three elements.
        std::string _name;
        ext::optional<std::string> _first;
        ext::optional<std::string> _second;
        // The third element has two slots, a list here and a single string in _third, so a reader
        // has to look at both before treating the element as absent.
        ext::optional<std::vector<std::string>> _thirdList;
        ext::optional<std::string> _third;

    public:
        ComponentPart();

    public:
        std::string const &name() const { return _name; }
        ext::optional<std::string> const &first() const { return _first; }
        ext::optional<std::string> const &second() const { return _second; }
        ext::optional<std::vector<std::string>> const &thirdList() const { return _thirdList; }
        ext::optional<std::string> const &third() const { return _third; }

    public:
        /// Fills the record from an entry's key and array. Always true.
        bool parse(std::string const &name, plist::Array const *array);
    };

protected:
    ext::optional<std::string> _uti;
    // Stored apart from _computerLanguage and _gccDialectName. One of the three can be set while
    // the others are not, so none of them can stand in for another.
    ext::optional<std::string> _language;
    ext::optional<std::string> _computerLanguage;
    ext::optional<std::string> _gccDialectName;
    ext::optional<std::string> _plistStructureDefinition;
    // Text, not a mode number: a caller that compares it with a file's permission bits has to
    // interpret the string itself.
    ext::optional<std::string> _permissions;
    ext::optional<std::vector<std::string>> _extensions;
    ext::optional<std::vector<std::string>> _mimeTypes;
    ext::optional<std::vector<std::string>> _typeCodes;
    ext::optional<std::vector<std::string>> _filenamePatterns;
    // The outer vector lists the words and each inner vector is one word. Because a word carries
    // its own length it may contain zero bytes: 0x00 0x01 0x00 is a word of size 3, where a C
    // string would end at once.
    ext::optional<std::vector<std::vector<uint8_t>>> _magicWord;
    ext::optional<std::vector<std::string>> _extraPropertyNames;
    // A list in spite of the singular name, as _magicWord is.
    ext::optional<std::vector<std::string>> _prefix;
    // A vector and not a map, so entries keep their position and finding one by name means a
    // search. The type does not stop two entries from having the same name.
    ext::optional<std::vector<ComponentPart>> _componentParts;
    ext::optional<std::vector<BuildPhaseInjection>> _buildPhaseInjectionsWhenEmbedding;
    // The flags have three states: unset, false and true. If _isFolder was written as false, the
    // optional is set and holds false, so code that only tests whether it is set would take the
    // type for a folder.
    ext::optional<bool> _isTextFile;
    ext::optional<bool> _isBuildPropertiesFile;
    ext::optional<bool> _isSourceCode;
    ext::optional<bool> _isSwiftSourceCode;
    ext::optional<bool> _isPreprocessed;
    ext::optional<bool> _isTransparent;
    ext::optional<bool> _isDocumentation;
    ext::optional<bool> _isEmbeddable;
    ext::optional<bool> _isExecutable;
    ext::optional<bool> _isExecutableWithGUI;
    ext::optional<bool> _isApplication;
    ext::optional<bool> _isBundle;
    ext::optional<bool> _isLibrary;
    // Declared apart from _isLibrary, so code asking about libraries in general should not assume
    // that a more specific flag turns the general one on.
    ext::optional<bool> _isDynamicLibrary;
    ext::optional<bool> _isStaticLibrary;
    ext::optional<bool> _isFolder;
    ext::optional<bool> _isWrapperFolder;
    ext::optional<bool> _isFrameworkWrapper;
    ext::optional<bool> _isStaticFrameworkWrapper;
    ext::optional<bool> _isProjectWrapper;
    ext::optional<bool> _isTargetWrapper;
    ext::optional<bool> _isScannedForIncludes;
    ext::optional<bool> _includeInIndex;
    ext::optional<bool> _canSetIncludeInIndex;
    ext::optional<bool> _requiresHardTabs;
    ext::optional<bool> _containsNativeCode;
    ext::optional<bool> _appliesToBuildRules;
    ext::optional<bool> _changesCauseDependencyGraphInvalidation;
    // A string among the flags: it can name a phase, and an empty string still counts as set.
    ext::optional<std::string> _fallbackAutoroutingBuildPhase;
    ext::optional<bool> _codeSignOnCopy;
    ext::optional<bool> _removeHeadersOnCopy;
    ext::optional<bool> _validateOnCopy;

public:
    FileType();

public:
    // Can be called without an object, where type() needs one. A derived class has to declare both
    // again, or its objects would report FileType.
    static SpecificationType Type() { return SpecificationType::FileType; }
    SpecificationType type() const override { return Type(); }
    // The seen collection is passed by pointer, so a single one can travel through the base's
    // parse and this one.
    bool parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
    // Serves callers that hold only a Specification pointer. The static type of the argument picks
    // this overload, not the object it points to.
    bool inherit(Specification::shared_ptr const &base) override;
    // With override the compiler confirms that the base destructor is virtual.
    ~FileType() override;
    // A FileType pointer matches this overload exactly, while the one above would need a
    // conversion. A literal nullptr converts equally well to both and does not compile.
    virtual bool inherit(shared_ptr const &base);

public:
    // Accessors return the optional itself by reference, without a copy. The reference is valid
    // only while the object lives, and a later parse or inherit may change what it shows.
    ext::optional<std::string> const &uti() const { return _uti; }
    ext::optional<std::string> const &language() const { return _language; }
    ext::optional<std::string> const &computerLanguage() const { return _computerLanguage; }
    ext::optional<std::string> const &gccDialectName() const { return _gccDialectName; }
    ext::optional<std::string> const &plistStructureDefinition() const { return _plistStructureDefinition; }
    ext::optional<std::string> const &permissions() const { return _permissions; }
    ext::optional<std::vector<std::string>> const &extensions() const { return _extensions; }
    ext::optional<std::vector<std::string>> const &mimeTypes() const { return _mimeTypes; }
    ext::optional<std::vector<std::string>> const &typeCodes() const { return _typeCodes; }
    ext::optional<std::vector<std::string>> const &filenamePatterns() const { return _filenamePatterns; }
    ext::optional<std::vector<std::vector<uint8_t>>> const &magicWord() const { return _magicWord; }
    ext::optional<std::vector<std::string>> const &extraPropertyNames() const { return _extraPropertyNames; }
    ext::optional<std::vector<std::string>> const &prefix() const { return _prefix; }
    ext::optional<std::vector<ComponentPart>> const &componentParts() const { return _componentParts; }
    ext::optional<std::vector<BuildPhaseInjection>> const &buildPhaseInjectionsWhenEmbedding() const { return _buildPhaseInjectionsWhenEmbedding; }
    ext::optional<bool> const &isTextFile() const { return _isTextFile; }
    ext::optional<bool> const &isBuildPropertiesFile() const { return _isBuildPropertiesFile; }
    ext::optional<bool> const &isSourceCode() const { return _isSourceCode; }
    ext::optional<bool> const &isSwiftSourceCode() const { return _isSwiftSourceCode; }
    ext::optional<bool> const &isPreprocessed() const { return _isPreprocessed; }
    ext::optional<bool> const &isTransparent() const { return _isTransparent; }
    ext::optional<bool> const &isDocumentation() const { return _isDocumentation; }
    ext::optional<bool> const &isEmbeddable() const { return _isEmbeddable; }
    ext::optional<bool> const &isExecutable() const { return _isExecutable; }
    ext::optional<bool> const &isExecutableWithGUI() const { return _isExecutableWithGUI; }
    ext::optional<bool> const &isApplication() const { return _isApplication; }
    ext::optional<bool> const &isBundle() const { return _isBundle; }
    ext::optional<bool> const &isLibrary() const { return _isLibrary; }
    ext::optional<bool> const &isDynamicLibrary() const { return _isDynamicLibrary; }
    ext::optional<bool> const &isStaticLibrary() const { return _isStaticLibrary; }
    ext::optional<bool> const &isFolder() const { return _isFolder; }
    ext::optional<bool> const &isWrapperFolder() const { return _isWrapperFolder; }
    ext::optional<bool> const &isFrameworkWrapper() const { return _isFrameworkWrapper; }
    ext::optional<bool> const &isStaticFrameworkWrapper() const { return _isStaticFrameworkWrapper; }
    ext::optional<bool> const &isProjectWrapper() const { return _isProjectWrapper; }
    ext::optional<bool> const &isTargetWrapper() const { return _isTargetWrapper; }
    ext::optional<bool> const &isScannedForIncludes() const { return _isScannedForIncludes; }
    ext::optional<bool> const &includeInIndex() const { return _includeInIndex; }
    ext::optional<bool> const &canSetIncludeInIndex() const { return _canSetIncludeInIndex; }
    ext::optional<bool> const &requiresHardTabs() const { return _requiresHardTabs; }
    ext::optional<bool> const &containsNativeCode() const { return _containsNativeCode; }
    ext::optional<bool> const &appliesToBuildRules() const { return _appliesToBuildRules; }
    ext::optional<bool> const &changesCauseDependencyGraphInvalidation() const { return _changesCauseDependencyGraphInvalidation; }
    ext::optional<std::string> const &fallbackAutoroutingBuildPhase() const { return _fallbackAutoroutingBuildPhase; }
    ext::optional<bool> const &codeSignOnCopy() const { return _codeSignOnCopy; }
    ext::optional<bool> const &removeHeadersOnCopy() const { return _removeHeadersOnCopy; }
    ext::optional<bool> const &validateOnCopy() const { return _validateOnCopy; }

public:
    /// A file type read from `dictionary`; empty when it names another kind.
    static shared_ptr Parse(Context const *context, plist::Dictionary const *dictionary);
};

}
}

#endif
