#ifndef pbxspec_Manager_h
#define pbxspec_Manager_h

#include <pbxspec/SpecificationType.h>
#include <pbxspec/PBX/Specification.h>
#include <pbxspec/PBX/Architecture.h>
#include <pbxspec/PBX/BuildPhase.h>
#include <pbxspec/PBX/BuildRule.h>
#include <pbxspec/PBX/BuildSettings.h>
#include <pbxspec/PBX/BuildStep.h>
#include <pbxspec/PBX/BuildSystem.h>
#include <pbxspec/PBX/Compiler.h>
#include <pbxspec/PBX/FileType.h>
#include <pbxspec/PBX/Linker.h>
#include <pbxspec/PBX/PackageType.h>
#include <pbxspec/PBX/ProductType.h>
#include <pbxspec/PBX/Tool.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace libutil { class Filesystem; }

namespace pbxspec {

/// The specifications of one developer directory, registered by domain and
/// kind, with their "BasedOn" bases resolved, and its built-in build rules.
///
/// Filled once (build rules, then the default, platform and
/// platform-dependent domains) and only read afterwards. Lookups take an
/// ordered list of domains: the first domain that holds a match wins. Each
/// domain keeps, per kind, its specifications in registration order and an
/// index by identifier (identifiers are unique within a domain and kind), so
/// a lookup costs one index probe per listed domain and never scans.
class Manager {
public:
    typedef std::shared_ptr<Manager> shared_ptr;
    /// (domain, path of a specification file or folder) pairs.
    typedef std::vector<std::pair<std::string, std::string>> DomainPairs;

private:
    struct Kind {
        PBX::Specification::vector specifications;
        std::unordered_map<std::string, PBX::Specification::shared_ptr> byIdentifier;
    };
    typedef std::array<Kind, SpecificationTypes::Count> Domain;

private:
    std::set<std::pair<std::string, std::string>> _registeredPairs;
    std::map<std::string, Domain> _registry;
    PBX::BuildRule::vector _buildRules;
    /* Specifications found on a "BasedOn" cycle; reported once, never resolved. */
    std::unordered_set<PBX::Specification::shared_ptr> _cyclic;

private:
    Manager();

public:
    ~Manager();

public:
    /// A new, empty manager; never empty.
    static shared_ptr Create();

public:
    /// Reads, registers and resolves the specifications of every pair not
    /// registered by an earlier call. Problems go to standard error.
    void registerDomains(libutil::Filesystem const *filesystem, DomainPairs const &domains);

    /// Registers one specification under its domain and kind, unless that
    /// kind, identifier and domain is taken ("error: " line, except for
    /// "PlatformStandardUniversal").
    void addSpecification(PBX::Specification::shared_ptr const &specification);

    /// Finds, resolves and inherits the base of `specification`. `chain`
    /// holds the specification that started the resolution and every base
    /// found since. False, after an "error: " line, when the base is missing,
    /// refuses to be inherited or lies on a cycle.
    bool inheritSpecification(PBX::Specification::shared_ptr const &specification, PBX::Specification::vector chain);

public:
    /// Appends the rules of a built-in build-rule list. False when the file
    /// cannot be read or is no property list; a root that is not an array
    /// adds nothing and gives true.
    bool registerBuildRules(libutil::Filesystem const *filesystem, std::string const &path);

    /// The registered build rules, in registration order.
    PBX::BuildRule::vector const &buildRules() const { return _buildRules; }

    /// Rules for the compilers, then linkers, then tools of `domains` that
    /// ask for one ("SynthesizeBuildRule" and "InputFileTypes").
    PBX::BuildRule::vector synthesizedBuildRules(std::vector<std::string> const &domains) const;

public:
    /// Every specification of `type` in `domains`, domain by domain in list
    /// order, in registration order within a domain.
    template<typename T>
    std::vector<std::shared_ptr<T>> findSpecifications(std::vector<std::string> const &domains, SpecificationType type) const
    {
        std::vector<std::shared_ptr<T>> result;
        visit(domains, type, [&](Kind const &kind) {
            for (PBX::Specification::shared_ptr const &specification : kind.specifications) {
                result.push_back(std::static_pointer_cast<T>(specification));
            }
            return false;
        });
        return result;
    }

    /// The first specification of `type` named `identifier` in `domains`, or
    /// empty.
    template<typename T>
    std::shared_ptr<T> findSpecification(std::vector<std::string> const &domains, std::string const &identifier, SpecificationType type) const
    {
        return std::static_pointer_cast<T>(find(domains, identifier, type));
    }

public:
    /// The family of lookups, one pair per kind: the single lookup gives the
    /// first specification of the kind named `identifier` in `domains`, or
    /// empty; the list lookup gives every specification of the kind in
    /// `domains`, in lookup order, or an empty list.
    PBX::Specification::vector specifications(SpecificationType type, std::vector<std::string> const &domains) const;
    PBX::Specification::shared_ptr specification(SpecificationType type, std::string const &identifier, std::vector<std::string> const &domains) const;

    PBX::Architecture::vector architectures(std::vector<std::string> const &domains) const;
    PBX::Architecture::shared_ptr architecture(std::string const &identifier, std::vector<std::string> const &domains) const;
    PBX::BuildPhase::vector buildPhases(std::vector<std::string> const &domains) const;
    PBX::BuildPhase::shared_ptr buildPhase(std::string const &identifier, std::vector<std::string> const &domains) const;
    PBX::BuildSettings::vector buildSettingses(std::vector<std::string> const &domains) const;
    PBX::BuildSettings::shared_ptr buildSettings(std::string const &identifier, std::vector<std::string> const &domains) const;
    PBX::BuildStep::vector buildSteps(std::vector<std::string> const &domains) const;
    PBX::BuildStep::shared_ptr buildStep(std::string const &identifier, std::vector<std::string> const &domains) const;
    PBX::BuildSystem::vector buildSystems(std::vector<std::string> const &domains) const;
    PBX::BuildSystem::shared_ptr buildSystem(std::string const &identifier, std::vector<std::string> const &domains) const;
    PBX::Compiler::vector compilers(std::vector<std::string> const &domains) const;
    PBX::Compiler::shared_ptr compiler(std::string const &identifier, std::vector<std::string> const &domains) const;
    PBX::FileType::vector fileTypes(std::vector<std::string> const &domains) const;
    PBX::FileType::shared_ptr fileType(std::string const &identifier, std::vector<std::string> const &domains) const;
    PBX::Linker::vector linkers(std::vector<std::string> const &domains) const;
    PBX::Linker::shared_ptr linker(std::string const &identifier, std::vector<std::string> const &domains) const;
    PBX::PackageType::vector packageTypes(std::vector<std::string> const &domains) const;
    PBX::PackageType::shared_ptr packageType(std::string const &identifier, std::vector<std::string> const &domains) const;
    PBX::ProductType::vector productTypes(std::vector<std::string> const &domains) const;
    PBX::ProductType::shared_ptr productType(std::string const &identifier, std::vector<std::string> const &domains) const;
    PBX::Tool::vector tools(std::vector<std::string> const &domains) const;
    PBX::Tool::shared_ptr tool(std::string const &identifier, std::vector<std::string> const &domains) const;

public:
    /// "<<domain>>": in a domain list, every registered domain in byte-wise
    /// order of their names.
    static std::string const &AnyDomain();

    /// Where the specifications of a developer directory lie.
    static DomainPairs DefaultDomains(std::string const &developerRoot);
    /// Where the specifications of the installed platforms lie, given the
    /// path of each platform by name.
    static DomainPairs PlatformDomains(std::unordered_map<std::string, std::string> const &platforms);
    /// Specifications of the developer directory that depend on platforms.
    static DomainPairs PlatformDependentDomains(std::string const &developerRoot);
    /// The built-in build-rule lists of a developer directory, in order.
    static std::vector<std::string> DeveloperBuildRules(std::string const &developerRoot);

private:
    /* Calls `visitor` for the registry entry of `type` in each listed domain
     * (expanding "<<domain>>") until it returns true. */
    template<typename Visitor>
    void visit(std::vector<std::string> const &domains, SpecificationType type, Visitor const &visitor) const
    {
        size_t kind = static_cast<size_t>(type);
        for (std::string const &name : domains) {
            if (name == AnyDomain()) {
                for (auto const &entry : _registry) {
                    if (visitor(entry.second[kind])) {
                        return;
                    }
                }
            } else {
                auto it = _registry.find(name);
                if (it != _registry.end() && visitor(it->second[kind])) {
                    return;
                }
            }
        }
    }

    PBX::Specification::shared_ptr find(std::vector<std::string> const &domains, std::string const &identifier, SpecificationType type) const;
    void registerPair(libutil::Filesystem const *filesystem, std::string const &domain, std::string const &path, PBX::Specification::vector *collected) const;
    void reportCycle(PBX::Specification::shared_ptr const &specification, PBX::Specification::vector const &chain, PBX::Specification::shared_ptr const &base);
};

}

#endif
