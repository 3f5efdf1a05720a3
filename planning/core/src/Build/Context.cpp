/*
 * Binds one build request (scheme, action, configuration and overrides) to the projects loaded for
 * it. Identifier lookups turn the ids held by schemes and proxies into targets, while the settings
 * methods produce the levels that carry the action, the configuration and the output folders.
 * Target environments are created on first request and kept in a cache held through a shared
 * pointer, which is how const methods can fill it.
 */
#include <pbxbuild/Build/Context.h>

#include <pbxsetting/Setting.h>

namespace pbxbuild {
namespace Build {

Context::Context(
    WorkspaceContext const &workspaceContext,
    std::shared_ptr<xcscheme::XC::Scheme> const &scheme,
    std::shared_ptr<xcscheme::SchemeGroup> const &schemeGroup,
    std::string const &action,
    std::string const &configuration,
    bool defaultConfiguration,
    std::vector<pbxsetting::Level> const &overrideLevels) :
    _workspaceContext(workspaceContext),
    _scheme(scheme),
    _schemeGroup(schemeGroup),
    _action(action),
    _configuration(configuration),
    _defaultConfiguration(defaultConfiguration),
    _overrideLevels(overrideLevels),
    _targetEnvironments(std::make_shared<TargetEnvironmentCache>())
{
    _targetEnvironments->max_load_factor(1.0f);
}

pbxproj::PBX::Target::shared_ptr
Context::resolveTargetIdentifier(pbxproj::PBX::Project::shared_ptr const &project, std::string const &identifier) const
{
    if (project == nullptr) {
        return nullptr;
    }
    for (pbxproj::PBX::Target::shared_ptr const &target : project->targets()) {
        if (target->identifier() == identifier) {
            return target;
        }
    }
    return nullptr;
}

ext::optional<std::pair<pbxproj::PBX::Target::shared_ptr, pbxproj::PBX::FileReference::shared_ptr>>
Context::resolveProductIdentifier(pbxproj::PBX::Project::shared_ptr const &project, std::string const &identifier) const
{
    if (project == nullptr) {
        return ext::nullopt;
    }
    for (pbxproj::PBX::Target::shared_ptr const &target : project->targets()) {
        if (target->type() != pbxproj::PBX::Target::Type::Native) {
            continue;
        }
        auto native = std::static_pointer_cast<pbxproj::PBX::NativeTarget>(target);
        pbxproj::PBX::FileReference::shared_ptr const &product = native->productReference();
        // The id compared is that of the product's file reference, not of the target, and only the
        // given project is searched.
        if (product != nullptr && product->identifier() == identifier) {
            return std::make_pair(target, product);
        }
    }
    return ext::nullopt;
}

ext::optional<Target::Environment>
Context::targetEnvironment(Environment const &buildEnvironment, pbxproj::PBX::Target::shared_ptr const &target) const
{
    // The target pointer is the whole key: buildEnvironment takes no part, so a later call with
    // another build environment still gets the first result.
    auto it = _targetEnvironments->find(target);
    if (it != _targetEnvironments->end()) {
        return it->second;
    }

    ext::optional<Target::Environment> environment = Target::Environment::Create(buildEnvironment, *this, target);
    // Failures are not cached, so asking again for a target that failed runs Create again and
    // repeats its error output.
    if (environment) {
        _targetEnvironments->emplace(target, *environment);
    }
    return environment;
}

pbxsetting::Level Context::actionSettings() const
{
    std::vector<pbxsetting::Setting> settings = {
        pbxsetting::Setting::Create("ACTION", _action),
        pbxsetting::Setting::Create("BUILD_COMPONENTS", "headers build"),
        pbxsetting::Setting::Create("CONFIGURATION", _configuration),
    };
    for (pbxsetting::Setting const &setting : _workspaceContext.derivedDataHash().overrideSettings()) {
        settings.push_back(setting);
    }
    return pbxsetting::Level(std::move(settings));
}

pbxsetting::Level Context::baseSettings() const
{
    // The references stay unexpanded until a setting is resolved. With BUILD_DIR /b, CONFIGURATION
    // Debug and EFFECTIVE_PLATFORM_NAME -iphoneos, the first becomes /b/Debug-iphoneos; with an
    // empty platform name it is /b/Debug.
    return pbxsetting::Level(std::vector<pbxsetting::Setting> {
        pbxsetting::Setting::Parse("CONFIGURATION_BUILD_DIR", "$(BUILD_DIR)/$(CONFIGURATION)$(EFFECTIVE_PLATFORM_NAME)"),
        pbxsetting::Setting::Parse("CONFIGURATION_TEMP_DIR", "$(PROJECT_TEMP_DIR)/$(CONFIGURATION)$(EFFECTIVE_PLATFORM_NAME)"),
    });
}

}
}
