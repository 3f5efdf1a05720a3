/*
 * A target's settings are a stack of levels; the order of the stack decides
 * which source of a setting wins. The SDK must be known before most levels
 * can be stacked, so it is first found through a smaller stack of the
 * project's, target's and request's own levels; then the full stack is built
 * from the build system's defaults up to the levels this file computes
 * (variants and architectures, SDK root and toolchains, search path), which
 * win over everything.
 */

#include <pbxbuild/Target/Environment.h>
#include "BuildFolders.h"
#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/Environment.h>

#include <libutil/FSUtil.h>
#include <pbxproj/pbxproj.h>
#include <pbxsetting/Type.h>
#include <xcsdk/SDK/Manager.h>
#include <xcsdk/SDK/Platform.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <set>
#include <tuple>
#include <unordered_set>

namespace pbxbuild {
namespace Target {

namespace {

using pbxsetting::Level;
using pbxsetting::Setting;

pbxproj::XC::BuildConfiguration::shared_ptr
FindConfiguration(pbxproj::XC::ConfigurationList::shared_ptr const &list, std::string const &name)
{
    if (list == nullptr) {
        return nullptr;
    }
    for (pbxproj::XC::BuildConfiguration::shared_ptr const &configuration : list->buildConfigurations()) {
        if (configuration->name() == name) {
            return configuration;
        }
    }
    return nullptr;
}

ext::optional<Level>
ConfigurationFile(WorkspaceContext const &workspaceContext, pbxproj::XC::BuildConfiguration::shared_ptr const &configuration)
{
    auto it = workspaceContext.configs().find(configuration);
    if (it == workspaceContext.configs().end()) {
        return ext::nullopt;
    }
    return it->second.level();
}

/* Prints `message` as an "error: " (or `kind`) line unless it was printed
 * before: the environment of a target is asked for more than once (by the
 * dependency resolution, then the build), and the failures are not kept. */
void ReportOnce(std::string const &message, char const *kind = "error")
{
    static std::unordered_set<std::string> reported;
    if (reported.insert(std::string(kind) + ": " + message).second) {
        fprintf(stderr, "%s: %s\n", kind, message.c_str());
    }
}

/* The levels the project, target and request contribute, in stack order.
 * The name the target was created with (its "productName" attribute) is
 * only a default: a project whose configurations say PRODUCT_NAME =
 * $(TARGET_NAME) names each target's product after the target, also
 * targets duplicated from one another, which keep the original's
 * attribute. */
void InsertProjectLevels(
    pbxsetting::Environment *environment,
    Build::Context const &context,
    pbxproj::PBX::Project const &project,
    Level const &productName,
    Level const &targetSettings,
    pbxproj::XC::BuildConfiguration const &projectConfiguration,
    ext::optional<Level> const &projectFile,
    pbxproj::XC::BuildConfiguration const &targetConfiguration,
    ext::optional<Level> const &targetFile)
{
    environment->insertFront(productName, false);
    environment->insertFront(project.settings(), false);
    if (projectFile) {
        environment->insertFront(*projectFile, false);
    }
    environment->insertFront(projectConfiguration.buildSettings(), false);
    environment->insertFront(targetSettings, false);
    if (targetFile) {
        environment->insertFront(*targetFile, false);
    }
    environment->insertFront(targetConfiguration.buildSettings(), false);
    environment->insertFront(context.actionSettings(), false);
    for (Level const &level : context.overrideLevels()) {
        environment->insertFront(level, false);
    }
}

/* The product name of the target's "productName" attribute, as a level of
 * its own; none when the attribute is empty or absent, so that the build
 * system's default (the target's name) stands. */
Level ProductNameSettings(pbxproj::PBX::Target const &target)
{
    std::vector<Setting> settings;
    if (!target.productName().empty()) {
        settings.push_back(Setting::Create("PRODUCT_NAME", target.productName()));
    }
    return Level(std::move(settings));
}

/* The target's own settings, but for its product name (above). Where the
 * product type says what the product is called, that name wins over the
 * one the project file stored for the product reference: the stored name
 * is of whichever configuration the project was last saved with. */
Level TargetSettings(pbxproj::PBX::Target const &target, pbxspec::PBX::ProductType::shared_ptr const &productType)
{
    bool typeNamesProduct = productType != nullptr && productType->defaultBuildProperties() &&
        productType->defaultBuildProperties()->get("FULL_PRODUCT_NAME", pbxsetting::Condition::Empty()).first;
    Level settings = target.settings();
    std::vector<Setting> kept;
    for (Setting const &setting : settings.settings()) {
        if (setting.name() == "PRODUCT_NAME" || (typeNamesProduct && setting.name() == "FULL_PRODUCT_NAME")) {
            continue;
        }
        kept.push_back(setting);
    }
    return Level(std::move(kept));
}

std::vector<std::string> SpecificationDomains(std::string const &platformName)
{
    std::vector<std::string> domains = { platformName };

    size_t simulator = platformName.find("simulator");
    if (simulator != std::string::npos) {
        domains.push_back(platformName.substr(0, simulator) + "os-shared");
    } else {
        domains.push_back(platformName + "-shared");
    }

    if (platformName != "macosx") {
        domains.push_back(simulator != std::string::npos ? "embedded-simulator" : "embedded");
        domains.push_back("embedded-shared");
    }

    domains.push_back("default");
    return domains;
}

Level ArchitectureLevel(pbxspec::Manager const &manager, std::vector<std::string> const &domains)
{
    std::vector<Setting> settings;
    std::vector<std::string> validArchitectures;
    std::unordered_set<std::string> seen;

    for (pbxspec::PBX::Architecture::shared_ptr const &architecture : manager.architectures(domains)) {
        if (ext::optional<Setting> setting = architecture->defaultSetting()) {
            settings.push_back(*setting);
        }
        if (!architecture->realArchitectures() && seen.insert(architecture->identifier()).second) {
            validArchitectures.push_back(architecture->identifier());
        }
    }

    settings.push_back(Setting::Create("VALID_ARCHS", pbxsetting::Type::FormatList(validArchitectures)));
    return Level(std::move(settings));
}

std::vector<std::string> Architectures(pbxsetting::Environment const &environment)
{
    std::vector<std::string> valid = pbxsetting::Type::ParseList(environment.resolve("VALID_ARCHS"));
    std::unordered_set<std::string> validSet(valid.begin(), valid.end());

    std::vector<std::string> architectures;
    std::unordered_set<std::string> seen;
    for (std::string const &architecture : pbxsetting::Type::ParseList(environment.resolve("ARCHS"))) {
        if (validSet.count(architecture) != 0 && seen.insert(architecture).second) {
            architectures.push_back(architecture);
        }
    }
    std::sort(architectures.begin(), architectures.end());
    return architectures;
}

Level VariantArchitectureLevel(std::vector<std::string> const &variants, std::vector<std::string> const &architectures)
{
    std::vector<Setting> settings;
    if (!variants.empty()) {
        settings.push_back(Setting::Create("CURRENT_VARIANT", variants.front()));
        settings.push_back(Setting::Create("variant", variants.front()));
    }
    if (!architectures.empty()) {
        settings.push_back(Setting::Create("CURRENT_ARCH", architectures.front()));
        settings.push_back(Setting::Create("arch", architectures.front()));
    }
    for (std::string const &variant : variants) {
        settings.push_back(Setting::Parse("OBJECT_FILE_DIR_" + variant, "$(OBJECT_FILE_DIR)-" + variant));
        for (std::string const &architecture : architectures) {
            settings.push_back(Setting::Parse(
                "LINK_FILE_LIST_" + variant + "_" + architecture,
                "$(OBJECT_FILE_DIR_" + variant + ")/" + architecture + "/$(PRODUCT_NAME).LinkFileList"));
        }
    }
    return Level(std::move(settings));
}

/* The SDK goes by its canonical name ("macosx14.2"); an SDK without one
 * matches no "sdk" condition. */
pbxsetting::Condition LookupCondition(xcsdk::SDK::Target const &sdk, std::string const &configuration)
{
    pbxsetting::Condition condition({ { "config", configuration } });
    if (sdk.canonicalName()) {
        condition = condition.with("sdk", *sdk.canonicalName());
    }
    return condition;
}

std::string Lowercase(std::string text)
{
    for (char &c : text) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

Environment::BuildFileDisambiguation Disambiguation(pbxproj::PBX::Target const &target)
{
    struct Seen {
        pbxproj::PBX::BuildFile::shared_ptr file;
        std::string base;
    };

    Environment::BuildFileDisambiguation result;
    std::unordered_map<std::string, std::vector<Seen>> byKey;
    for (pbxproj::PBX::BuildPhase::shared_ptr const &phase : target.buildPhases()) {
        if (phase->type() != pbxproj::PBX::BuildPhase::Type::Sources) {
            continue;
        }
        /* A file added twice to a phase (one reference twice, or two
         * references to one path of one group) is built once, under its
         * own name. */
        std::unordered_set<pbxproj::PBX::GroupItem const *> inPhase;
        std::set<std::tuple<void const *, std::string, std::string>> pathsInPhase;
        for (pbxproj::PBX::BuildFile::shared_ptr const &file : phase->files()) {
            if (file->fileRef() == nullptr || !inPhase.insert(file->fileRef().get()).second) {
                continue;
            }
            pbxproj::PBX::GroupItem const &item = *file->fileRef();
            if (!item.path().empty() && !pathsInPhase.emplace(item.parent(), item.sourceTree(), item.path()).second) {
                continue;
            }
            std::string base = libutil::FSUtil::GetBaseNameWithoutExtension(item.name().empty() ? item.path() : item.name());

            std::vector<Seen> &earlier = byKey[Lowercase(base)];
            if (!earlier.empty()) {
                result[file] = base + "-" + std::string(file->identifier());
                for (Seen const &seen : earlier) {
                    result.emplace(seen.file, seen.base + "-" + std::string(seen.file->identifier()));
                }
            }
            earlier.push_back(Seen { file, base });
        }
    }
    return result;
}

}

Environment::Environment(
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
    BuildFileDisambiguation const &buildFileDisambiguation) :
    _sdk(sdk),
    _toolchains(toolchains),
    _executablePaths(executablePaths),
    _buildRules(buildRules),
    _specDomains(specDomains),
    _buildSystem(buildSystem),
    _productType(productType),
    _packageType(packageType),
    _environment(environment),
    _variants(variants),
    _architectures(architectures),
    _workingDirectory(workingDirectory),
    _buildFileDisambiguation(buildFileDisambiguation)
{
}

ext::optional<Environment> Environment::
Create(Build::Environment const &buildEnvironment, Build::Context const &buildContext, pbxproj::PBX::Target::shared_ptr const &target)
{
    pbxproj::PBX::Project::shared_ptr project = target->project();
    if (project == nullptr) {
        fprintf(stderr, "error: unable to find project of target %s\n", target->name().c_str());
        return ext::nullopt;
    }
    std::string workingDirectory = project->sourceRoot();

    /* The configurations. */
    pbxproj::XC::BuildConfiguration::shared_ptr projectConfiguration =
        FindConfiguration(project->buildConfigurationList(), buildContext.configuration());
    if (projectConfiguration == nullptr) {
        fprintf(stderr, "error: unable to find project configuration %s\n", buildContext.configuration().c_str());
        return ext::nullopt;
    }
    pbxproj::XC::BuildConfiguration::shared_ptr targetConfiguration =
        FindConfiguration(target->buildConfigurationList(), buildContext.configuration());
    if (targetConfiguration == nullptr) {
        fprintf(stderr, "error: unable to find target configuration %s\n", buildContext.configuration().c_str());
        return ext::nullopt;
    }
    for (pbxproj::XC::BuildConfiguration::shared_ptr const &configuration : { projectConfiguration, targetConfiguration }) {
        if (std::string const *refusal = buildContext.workspaceContext().refusedConfig(configuration)) {
            ReportOnce(*refusal);
            return ext::nullopt;
        }
    }
    ext::optional<Level> projectFile = ConfigurationFile(buildContext.workspaceContext(), projectConfiguration);
    ext::optional<Level> targetFile = ConfigurationFile(buildContext.workspaceContext(), targetConfiguration);

    /* The SDK, found through the project's and request's own levels. */
    std::shared_ptr<xcsdk::SDK::Target> sdk;
    {
        pbxsetting::Environment sdkEnvironment = buildEnvironment.baseEnvironment();
        sdkEnvironment.setCondition(pbxsetting::Condition({ { "config", buildContext.configuration() } }));
        sdkEnvironment.insertFront(buildContext.baseSettings(), false);
        InsertProjectLevels(&sdkEnvironment, buildContext, *project, ProductNameSettings(*target), TargetSettings(*target, nullptr), *projectConfiguration, projectFile, *targetConfiguration, targetFile);

        std::string sdkroot = sdkEnvironment.resolve("SDKROOT");
        sdk = buildEnvironment.sdkManager()->findTarget(nullptr, sdkroot);
        if (sdk == nullptr) {
            fprintf(stderr, "error: unable to find sdkroot %s\n", sdkroot.c_str());
            return ext::nullopt;
        }
    }
    std::shared_ptr<xcsdk::SDK::Platform> platform = sdk->platform().lock();
    if (platform == nullptr) {
        fprintf(stderr, "error: unable to find platform of sdk %s\n", sdk->path().c_str());
        return ext::nullopt;
    }

    std::vector<std::string> specDomains = SpecificationDomains(platform->name());
    pbxspec::Manager const &specManager = *buildEnvironment.specManager();

    /* The build system. */
    std::string buildSystemIdentifier;
    switch (target->type()) {
        case pbxproj::PBX::Target::Type::Native:
            buildSystemIdentifier = "com.apple.build-system.native";
            break;
        case pbxproj::PBX::Target::Type::Legacy:
        case pbxproj::PBX::Target::Type::Aggregate:
            buildSystemIdentifier = "com.apple.build-system.external";
            break;
        default:
            fprintf(stderr, "error: unknown target type\n");
            fprintf(stderr, "error: unable to create build system\n");
            return ext::nullopt;
    }
    pbxspec::PBX::BuildSystem::shared_ptr buildSystem = specManager.buildSystem(buildSystemIdentifier, specDomains);
    if (buildSystem == nullptr) {
        fprintf(stderr, "error: unable to create build system\n");
        return ext::nullopt;
    }

    /* Product and package types. */
    pbxspec::PBX::ProductType::shared_ptr productType;
    pbxspec::PBX::PackageType::shared_ptr packageType;
    if (target->type() == pbxproj::PBX::Target::Type::Native) {
        auto native = std::static_pointer_cast<pbxproj::PBX::NativeTarget>(target);
        productType = specManager.productType(native->productType(), specDomains);
        if (productType == nullptr) {
            fprintf(stderr, "error: unable to find product type %s\n", native->productType().c_str());
            return ext::nullopt;
        }
        if (productType->packageTypes() && !productType->packageTypes()->empty()) {
            std::string const &identifier = productType->packageTypes()->front();
            packageType = specManager.packageType(identifier, specDomains);
            if (packageType == nullptr) {
                fprintf(stderr, "error: unable to find package type %s\n", identifier.c_str());
                return ext::nullopt;
            }
        }
    }

    /* The target's settings. */
    pbxsetting::Environment environment = buildEnvironment.baseEnvironment();
    environment.insertFront(buildSystem->defaultSettings(), true);
    environment.insertFront(buildContext.baseSettings(), false);
    environment.insertFront(Level(std::vector<Setting> { Setting::Parse("GCC_VERSION", "$(DEFAULT_COMPILER)") }), false);
    if (platform->defaultProperties()) {
        environment.insertFront(*platform->defaultProperties(), false);
    }
    environment.insertFront(ArchitectureLevel(specManager, specDomains), false);
    if (sdk->defaultProperties()) {
        environment.insertFront(*sdk->defaultProperties(), false);
    }
    environment.insertFront(platform->settings(), false);
    environment.insertFront(sdk->settings(), false);
    if (sdk->customProperties()) {
        environment.insertFront(*sdk->customProperties(), false);
    }
    if (platform->overrideProperties()) {
        environment.insertFront(*platform->overrideProperties(), false);
    }
    if (packageType != nullptr) {
        std::vector<Setting> settings = { Setting::Create("PACKAGE_TYPE", packageType->identifier()) };
        if (packageType->defaultBuildSettings()) {
            std::vector<Setting> const &defaults = packageType->defaultBuildSettings()->settings();
            settings.insert(settings.end(), defaults.begin(), defaults.end());
        }
        environment.insertFront(Level(std::move(settings)), false);
    }
    if (productType != nullptr) {
        std::vector<Setting> settings = { Setting::Create("PRODUCT_TYPE", productType->identifier()) };
        if (productType->defaultBuildProperties()) {
            std::vector<Setting> const &defaults = productType->defaultBuildProperties()->settings();
            settings.insert(settings.end(), defaults.begin(), defaults.end());
        }
        environment.insertFront(Level(std::move(settings)), false);
    }
    size_t nonDefaultBefore = environment.nonDefaultCount();
    /* What a build folder falls back to when the project empties it: the
     * build system's defaults and the build's own folders. */
    pbxsetting::Environment folderDefaults = environment;
    folderDefaults.insertFront(buildContext.actionSettings(), false);
    InsertProjectLevels(&environment, buildContext, *project, ProductNameSettings(*target), TargetSettings(*target, productType), *projectConfiguration, projectFile, *targetConfiguration, targetFile);

    /* Variants and architectures, then the lookup condition of everything
     * resolved for the target: its SDK, configuration, first variant and
     * first architecture (per-variant and per-architecture steps replace
     * the last two with their own). */
    environment.setCondition(LookupCondition(*sdk, buildContext.configuration()));

    std::vector<std::string> variants = pbxsetting::Type::ParseList(environment.resolve("BUILD_VARIANTS"));
    std::vector<std::string> architectures = Architectures(environment);
    environment.insertFront(VariantArchitectureLevel(variants, architectures), false);
    pbxsetting::Condition condition = environment.condition();
    if (!variants.empty()) {
        condition = condition.with("variant", variants.front());
    }
    if (!architectures.empty()) {
        condition = condition.with("arch", architectures.front());
    }
    environment.setCondition(condition);

    /* What the project, its configuration files and the request write (with
     * the variant and architecture level in front of them) must resolve
     * within the length limit, or every later use would fail. */
    {
        size_t written = environment.nonDefaultCount() - nonDefaultBefore;
        std::vector<Level> levels(environment.levels().begin(), std::next(environment.levels().begin(), static_cast<std::ptrdiff_t>(written)));
        std::string error;
        if (!environment.checkLength(levels, environment.condition(), &error)) {
            ReportOnce(error);
            return ext::nullopt;
        }
    }

    /* Toolchains. */
    std::vector<std::shared_ptr<xcsdk::SDK::Toolchain>> toolchains;
    std::vector<std::string> toolchainPaths;
    for (std::string const &name : pbxsetting::Type::ParseList(environment.resolve("TOOLCHAINS"))) {
        if (std::shared_ptr<xcsdk::SDK::Toolchain> toolchain = buildEnvironment.sdkManager()->findToolchain(nullptr, name)) {
            toolchains.push_back(toolchain);
            toolchainPaths.push_back(toolchain->path());
        }
    }
    environment.insertFront(Level(std::vector<Setting> {
        Setting::Create("SDKROOT", sdk->path()),
        Setting::Create("EFFECTIVE_TOOLCHAINS_DIRS", pbxsetting::Type::FormatList(toolchainPaths)),
    }), false);

    /* Search path. */
    std::vector<std::string> executablePaths = buildEnvironment.sdkManager()->executablePaths(platform, sdk, toolchains);
    executablePaths.insert(executablePaths.end(), buildEnvironment.executablePaths().begin(), buildEnvironment.executablePaths().end());
    std::string path;
    for (std::string const &folder : executablePaths) {
        if (!path.empty() || &folder != &executablePaths.front()) {
            path += ":";
        }
        path += folder;
    }
    environment.insertFront(Level(std::vector<Setting> { Setting::Create("PATH", path) }), false);

    /* Build folders, where the tools and the build's own files both find
     * them. */
    {
        std::vector<std::string> warnings;
        std::string error;
        ext::optional<Level> folders = BuildFolderLevel(environment, folderDefaults, workingDirectory, target->name(), &warnings, &error);
        for (std::string const &warning : warnings) {
            ReportOnce(warning, "warning");
        }
        if (!folders) {
            ReportOnce(error);
            return ext::nullopt;
        }
        if (!folders->settings().empty()) {
            environment.insertFront(*folders, false);
        }
    }

    BuildRules buildRules = BuildRules::Create(buildEnvironment.specManager(), specDomains, target);

    return Environment(
        sdk,
        toolchains,
        executablePaths,
        buildRules,
        specDomains,
        buildSystem,
        productType,
        packageType,
        environment,
        variants,
        architectures,
        workingDirectory,
        Disambiguation(*target));
}

}
}
