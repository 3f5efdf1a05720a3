#ifndef pbxbuild_Build_Context_h
#define pbxbuild_Build_Context_h

#include <pbxbuild/WorkspaceContext.h>
#include <pbxbuild/Target/Environment.h>
#include <pbxproj/pbxproj.h>
#include <pbxsetting/Level.h>
#include <xcscheme/SchemeGroup.h>
#include <xcscheme/XC/Scheme.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pbxbuild {
namespace Build {

class Environment;

/// One build request: the loaded workspace, the scheme, the action, the
/// configuration and the command-line settings levels. Copies share one
/// cache of target environments, so a target is resolved once per build.
class Context {
public:
    typedef std::unordered_map<pbxproj::PBX::Target::shared_ptr, Target::Environment> TargetEnvironmentCache;

private:
    WorkspaceContext _workspaceContext;
    std::shared_ptr<xcscheme::XC::Scheme> _scheme;
    std::shared_ptr<xcscheme::SchemeGroup> _schemeGroup;
    std::string _action;
    std::string _configuration;
    bool _defaultConfiguration;
    std::vector<pbxsetting::Level> _overrideLevels;
    std::shared_ptr<TargetEnvironmentCache> _targetEnvironments;

public:
    /// `scheme` and `schemeGroup` may be null. Makes a new empty cache.
    Context(
        WorkspaceContext const &workspaceContext,
        std::shared_ptr<xcscheme::XC::Scheme> const &scheme,
        std::shared_ptr<xcscheme::SchemeGroup> const &schemeGroup,
        std::string const &action,
        std::string const &configuration,
        bool defaultConfiguration,
        std::vector<pbxsetting::Level> const &overrideLevels);

public:
    WorkspaceContext const &workspaceContext() const { return _workspaceContext; }
    std::shared_ptr<xcscheme::XC::Scheme> const &scheme() const { return _scheme; }
    std::shared_ptr<xcscheme::SchemeGroup> const &schemeGroup() const { return _schemeGroup; }
    std::string const &action() const { return _action; }
    std::string const &configuration() const { return _configuration; }
    /// True when the request did not name the configuration.
    bool defaultConfiguration() const { return _defaultConfiguration; }
    /// Later levels win over earlier ones.
    std::vector<pbxsetting::Level> const &overrideLevels() const { return _overrideLevels; }
    /// The cache shared by every copy of this context.
    std::shared_ptr<TargetEnvironmentCache> const &targetEnvironments() const { return _targetEnvironments; }

public:
    /// The target of `project` with that object identifier; null when none.
    pbxproj::PBX::Target::shared_ptr
    resolveTargetIdentifier(pbxproj::PBX::Project::shared_ptr const &project, std::string const &identifier) const;

    /// The first native target of `project` whose product reference has
    /// that identifier, with the reference; nothing when none.
    ext::optional<std::pair<pbxproj::PBX::Target::shared_ptr, pbxproj::PBX::FileReference::shared_ptr>>
    resolveProductIdentifier(pbxproj::PBX::Project::shared_ptr const &project, std::string const &identifier) const;

    /// The target's environment, from the shared cache or made and cached
    /// now. Nothing (after the messages of `Target::Environment::Create`)
    /// when it cannot be made; failures are not cached.
    ext::optional<Target::Environment>
    targetEnvironment(Environment const &buildEnvironment, pbxproj::PBX::Target::shared_ptr const &target) const;

public:
    /// "ACTION", "BUILD_COMPONENTS", "CONFIGURATION", "SYMROOT", "OBJROOT".
    pbxsetting::Level actionSettings() const;
    /// "CONFIGURATION_BUILD_DIR" and "CONFIGURATION_TEMP_DIR".
    pbxsetting::Level baseSettings() const;
};

}
}

#endif
