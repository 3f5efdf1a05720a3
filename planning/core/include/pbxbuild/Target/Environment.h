#ifndef pbxbuild_Target_Environment_h
#define pbxbuild_Target_Environment_h

#include <pbxbuild/Target/BuildRules.h>
#include <pbxproj/PBX/BuildFile.h>
#include <pbxproj/PBX/Target.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>
#include <xcsdk/SDK/Target.h>
#include <xcsdk/SDK/Toolchain.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pbxbuild {

namespace Build { class Environment; class Context; }

namespace Target {

/// Everything planning knows about one target for the requested
/// configuration: its SDK, toolchains and search folders, specification
/// domains, build system, product and package types, build rules, the
/// layered settings every build setting resolves from, the variants and
/// architectures to build, and unique object names for colliding sources.
class Environment {
public:
    typedef std::unordered_map<pbxproj::PBX::BuildFile::shared_ptr, std::string> BuildFileDisambiguation;

private:
    std::shared_ptr<xcsdk::SDK::Target> _sdk;
    std::vector<std::shared_ptr<xcsdk::SDK::Toolchain>> _toolchains;
    std::vector<std::string> _executablePaths;
    BuildRules _buildRules;
    std::vector<std::string> _specDomains;
    pbxspec::PBX::BuildSystem::shared_ptr _buildSystem;
    pbxspec::PBX::ProductType::shared_ptr _productType;
    pbxspec::PBX::PackageType::shared_ptr _packageType;
    pbxsetting::Environment _environment;
    std::vector<std::string> _variants;
    std::vector<std::string> _architectures;
    std::string _workingDirectory;
    BuildFileDisambiguation _buildFileDisambiguation;

public:
    Environment(
        std::shared_ptr<xcsdk::SDK::Target> const &sdk,
        std::vector<std::shared_ptr<xcsdk::SDK::Toolchain>> const &toolchains,
        std::vector<std::string> const &executablePaths,
        BuildRules const &buildRules,
        std::vector<std::string> const &specDomains,
        pbxspec::PBX::BuildSystem::shared_ptr const &buildSystem,
        pbxspec::PBX::ProductType::shared_ptr const &productType,
        pbxspec::PBX::PackageType::shared_ptr const &packageType,
        pbxsetting::Environment const &environment,
        std::vector<std::string> const &variants,
        std::vector<std::string> const &architectures,
        std::string const &workingDirectory,
        BuildFileDisambiguation const &buildFileDisambiguation);

public:
    std::shared_ptr<xcsdk::SDK::Target> const &sdk() const { return _sdk; }
    std::vector<std::shared_ptr<xcsdk::SDK::Toolchain>> const &toolchains() const { return _toolchains; }
    /// The SDK's, platform's, toolchains' and developer folders, then the
    /// process's `PATH`.
    std::vector<std::string> const &executablePaths() const { return _executablePaths; }
    BuildRules const &buildRules() const { return _buildRules; }
    /// The domains of every later specification lookup, in search order.
    std::vector<std::string> const &specDomains() const { return _specDomains; }
    pbxspec::PBX::BuildSystem::shared_ptr const &buildSystem() const { return _buildSystem; }
    /// Native targets only; null otherwise.
    pbxspec::PBX::ProductType::shared_ptr const &productType() const { return _productType; }
    /// Null unless the product type names package types.
    pbxspec::PBX::PackageType::shared_ptr const &packageType() const { return _packageType; }
    pbxsetting::Environment const &environment() const { return _environment; }
    std::vector<std::string> const &variants() const { return _variants; }
    /// Sorted.
    std::vector<std::string> const &architectures() const { return _architectures; }
    /// The project's source root.
    std::string const &workingDirectory() const { return _workingDirectory; }
    /// Object-file base names of sources whose names collide.
    BuildFileDisambiguation const &buildFileDisambiguation() const { return _buildFileDisambiguation; }

public:
    /// Resolves the target. Nothing, after one "error: " line (two for a
    /// target of an unknown kind), when a configuration, the SDK, the build
    /// system, the product type or the package type cannot be found.
    static ext::optional<Environment>
    Create(Build::Environment const &buildEnvironment, Build::Context const &buildContext, pbxproj::PBX::Target::shared_ptr const &target);
};

}
}

#endif
