#ifndef xcscheme_XC_BuildableReference_h
#define xcscheme_XC_BuildableReference_h

#include <memory>
#include <string>

namespace plist {
class Dictionary;
}

namespace xcscheme {

class SchemeGroup;

namespace XC {

/// A scheme's pointer at one target of a project ("BuildableReference").
class BuildableReference {
private:
    std::string _blueprintIdentifier;
    std::string _blueprintName;
    std::string _buildableIdentifier;
    std::string _buildableName;
    std::string _referencedContainer;
    std::string _referencedContainerType;

public:
    BuildableReference();

public:
    /// Reads the element's attributes; always true.
    bool parse(plist::Dictionary const *dict);

public:
    /// The object identifier of the target in its project file.
    std::string const &blueprintIdentifier() const { return _blueprintIdentifier; }
    /// The target's name.
    std::string const &blueprintName() const { return _blueprintName; }
    std::string const &buildableIdentifier() const { return _buildableIdentifier; }
    /// The product's file name.
    std::string const &buildableName() const { return _buildableName; }
    /// "ReferencedContainer" after its first ':' (the whole text without one).
    std::string const &referencedContainer() const { return _referencedContainer; }
    /// "ReferencedContainer" before its first ':' (the whole text without one).
    std::string const &referencedContainerType() const { return _referencedContainerType; }

public:
    /// The path of the referenced project or workspace, by plain
    /// concatenation with the group's container folder. An unknown
    /// container type prints an error line and gives the container alone.
    std::string resolve(std::shared_ptr<SchemeGroup> const &schemeGroup) const;
};

}
}

#endif
