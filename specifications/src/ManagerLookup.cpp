/*
 * Answers queries for specifications by type, and optionally by identifier, within a list of
 * domains. The untyped queries return the base class, while a macro generates a list method and a
 * single-item method for each concrete class on top of the findSpecifications and
 * findSpecification templates. The methods are const and keep no state of their own.
 */
#include <pbxspec/Manager.h>

using pbxspec::Manager;
using pbxspec::SpecificationType;
namespace PBX = pbxspec::PBX;

// The string is created on first use and deliberately not destroyed, so the reference stays valid
// even while other static objects are being torn down at exit.
std::string const &Manager::AnyDomain()
{
    static std::string const *any = new std::string("<<domain>>");
    return *any;
}

// Gives null when no visited kind holds the identifier. The callback returns true on a match and
// false to report a miss.
PBX::Specification::shared_ptr Manager::find(std::vector<std::string> const &domains, std::string const &identifier, SpecificationType type) const
{
    PBX::Specification::shared_ptr result;
    visit(domains, type, [&](Kind const &kind) {
        auto it = kind.byIdentifier.find(identifier);
        if (it == kind.byIdentifier.end()) {
            return false;
        }
        result = it->second;
        return true;
    });
    return result;
}

PBX::Specification::vector Manager::specifications(SpecificationType type, std::vector<std::string> const &domains) const
{
    return findSpecifications<PBX::Specification>(domains, type);
}

PBX::Specification::shared_ptr Manager::specification(SpecificationType type, std::string const &identifier, std::vector<std::string> const &domains) const
{
    return find(domains, identifier, type);
}

// Class is used both as the PBX class and as the SpecificationType enumerator, so the two must
// have the same name. The plural is passed separately because it cannot be derived, as
// "buildSettingses" shows.
#define ZENDREL_SPECIFICATION_LOOKUPS(Class, single, list)                                                   \
    PBX::Class::vector Manager::list(std::vector<std::string> const &domains) const                        \
    {                                                                                                        \
        return findSpecifications<PBX::Class>(domains, SpecificationType::Class);                           \
    }                                                                                                        \
    PBX::Class::shared_ptr Manager::single(std::string const &identifier, std::vector<std::string> const &domains) const \
    {                                                                                                        \
        return findSpecification<PBX::Class>(domains, identifier, SpecificationType::Class);                \
    }

ZENDREL_SPECIFICATION_LOOKUPS(Architecture, architecture, architectures)
ZENDREL_SPECIFICATION_LOOKUPS(BuildPhase, buildPhase, buildPhases)
ZENDREL_SPECIFICATION_LOOKUPS(BuildSettings, buildSettings, buildSettingses)
ZENDREL_SPECIFICATION_LOOKUPS(BuildStep, buildStep, buildSteps)
ZENDREL_SPECIFICATION_LOOKUPS(BuildSystem, buildSystem, buildSystems)
ZENDREL_SPECIFICATION_LOOKUPS(Compiler, compiler, compilers)
ZENDREL_SPECIFICATION_LOOKUPS(FileType, fileType, fileTypes)
ZENDREL_SPECIFICATION_LOOKUPS(Linker, linker, linkers)
ZENDREL_SPECIFICATION_LOOKUPS(PackageType, packageType, packageTypes)
ZENDREL_SPECIFICATION_LOOKUPS(ProductType, productType, productTypes)
ZENDREL_SPECIFICATION_LOOKUPS(Tool, tool, tools)

#undef ZENDREL_SPECIFICATION_LOOKUPS
