#ifndef pbxspec_SpecificationType_h
#define pbxspec_SpecificationType_h

#include <ext/optional.h>

#include <string>

namespace pbxspec {

/// The eleven kinds of specification. The numbering is fixed.
enum class SpecificationType {
    Architecture = 0,
    BuildPhase = 1,
    BuildSettings = 2,
    BuildStep = 3,
    BuildSystem = 4,
    Compiler = 5,
    FileType = 6,
    Linker = 7,
    PackageType = 8,
    ProductType = 9,
    Tool = 10,
};

namespace SpecificationTypes {

/// How many kinds there are.
constexpr size_t Count = 11;

/// The word of a kind as specification files write it ("Tool").
std::string const &Name(SpecificationType type);

/// The kind whose word equals `name` exactly (case matters), or nothing.
ext::optional<SpecificationType> Parse(std::string const &name);

}

}

#endif
