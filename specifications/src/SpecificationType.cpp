/*
 * Converts between specification types and their names through one table, whose order must match
 * the enumerators because their numeric values are the indexes.
 */
#include <pbxspec/SpecificationType.h>

#include <array>

namespace pbxspec {

static std::array<std::string, SpecificationTypes::Count> const &Names()
{
    // Built on first use, so it is ready even if called during static initialization.
    static std::array<std::string, SpecificationTypes::Count> const names = {
        "Architecture",
        "BuildPhase",
        "BuildSettings",
        "BuildStep",
        "BuildSystem",
        "Compiler",
        "FileType",
        "Linker",
        "PackageType",
        "ProductType",
        "Tool",
    };
    return names;
}

std::string const &SpecificationTypes::Name(SpecificationType type)
{
    return Names()[static_cast<size_t>(type)];
}

ext::optional<SpecificationType> SpecificationTypes::Parse(std::string const &name)
{
    // The comparison is exact, case included: "Tool" is found, "tool" gives nullopt.
    std::array<std::string, Count> const &names = Names();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<SpecificationType>(i);
        }
    }
    return ext::nullopt;
}

}
