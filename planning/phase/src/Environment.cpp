/*
 * Holds what a phase is planned with and builds the setting levels that narrow an environment to
 * one variant or architecture. The two Select functions change the environment they are given, so
 * the frameworks resolver passes a fresh copy for each variant and copies that again for each
 * architecture.
 */
#include <pbxbuild/Phase/Environment.h>

#include <pbxsetting/Setting.h>

namespace Phase = pbxbuild::Phase;

Phase::Environment::
Environment(
    Build::Environment const &buildEnvironment,
    Build::Context const &buildContext,
    pbxproj::PBX::Target::shared_ptr const &target,
    Target::Environment const &targetEnvironment) :
    _buildEnvironment(buildEnvironment),
    _buildContext(buildContext),
    _target(target),
    _targetEnvironment(targetEnvironment)
{
}

pbxsetting::Level Phase::Environment::
VariantLevel(std::string const &variant)
{
    // The suffix is empty for "normal" and an underscore plus the name otherwise, so "debug" gives
    // "_debug".
    return pbxsetting::Level({
        pbxsetting::Setting::Create("CURRENT_VARIANT", variant),
        pbxsetting::Setting::Create("variant", variant),
        pbxsetting::Setting::Create("EXECUTABLE_VARIANT_SUFFIX", variant == "normal" ? std::string() : "_" + variant),
    });
}

pbxsetting::Level Phase::Environment::
ArchitectureLevel(std::string const &arch)
{
    return pbxsetting::Level({
        pbxsetting::Setting::Create("CURRENT_ARCH", arch),
        pbxsetting::Setting::Create("arch", arch),
    });
}

void Phase::Environment::
SelectVariant(pbxsetting::Environment *settings, std::string const &variant)
{
    // The level supplies the values, while the condition lets settings qualified by variant match.
    settings->insertFront(VariantLevel(variant), false);
    settings->setCondition(settings->condition().with("variant", variant));
}

void Phase::Environment::
SelectArchitecture(pbxsetting::Environment *settings, std::string const &arch)
{
    settings->insertFront(ArchitectureLevel(arch), false);
    settings->setCondition(settings->condition().with("arch", arch));
}
