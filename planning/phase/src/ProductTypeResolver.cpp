/*
 * Plans the steps that depend on the kind of product rather than on a single phase: bundle
 * directories, framework links, the Info.plist and the final touch of the wrapper. It decides much
 * of this by looking at outputs already planned in the shared tool context, so it has to run after
 * the build phases. Its own steps build on each other too, as the touch collects outputs planned
 * before it. Most missing tools only cause a warning; the one that makes resolve return false is
 * the symbolic-link tool, when a framework needs it.
 */
#include <pbxbuild/Phase/ProductTypeResolver.h>

#include "CompilerDispatch.h"

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Tool/MakeDirectoryResolver.h>
#include <pbxbuild/Tool/SymlinkResolver.h>
#include <pbxbuild/Tool/TouchResolver.h>
#include <pbxproj/PBX/CopyFilesBuildPhase.h>
#include <pbxsetting/Setting.h>
#include <pbxsetting/Type.h>
#include <libutil/FSUtil.h>
#include <xcsdk/SDK/Platform.h>
#include <xcsdk/SDK/Target.h>

#include <algorithm>
#include <cstdio>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;
using Symlink = pbxbuild::Phase::ProductTypeResolver::Symlink;
using pbxproj::PBX::BuildPhase;

// The product type must not be null by the time resolve runs, as resolve dereferences it untested.
// Create builds a resolver only for a target that has one.
Phase::ProductTypeResolver::
ProductTypeResolver(std::shared_ptr<pbxspec::PBX::ProductType> const &productType) :
    _productType(productType)
{
}

Phase::ProductTypeResolver::
~ProductTypeResolver()
{
}

// Returns the given directories that have at least one planned output below them. The test is on
// the text of the paths and never touches the disk, so both sides must be spelled the same way.
std::set<std::string> Phase::ProductTypeResolver::
DirectoriesContainingOutputs(std::vector<Tool::Invocation> const &invocations, std::set<std::string> const &directories)
{
    std::set<std::string> result;
    for (std::string const &directory : directories) {
        // The slash keeps the match to whole path components: "/b/Foo" does not claim
        // "/b/Foobar/x". It also means that an output equal to the directory itself does not count
        // as content.
        std::string prefix = directory + "/";
        bool found = false;
        for (Tool::Invocation const &invocation : invocations) {
            for (std::string const &output : invocation.outputs) {
                // An output shorter than the prefix is compared by what it has and simply fails to
                // match.
                if (output.compare(0, prefix.size(), prefix) == 0) {
                    found = true;
                    break;
                }
            }
            if (found) {
                break;
            }
        }
        if (found) {
            result.insert(directory);
        }
    }
    return result;
}

namespace {

// Walks from the specification through its bases until the identifier matches, so a type derived
// from a bundle counts as a bundle. The pointer is taken by value because the loop moves it; null
// gives false.
bool
OnChain(pbxspec::PBX::Specification::shared_ptr specification, std::string const &identifier)
{
    for (; specification != nullptr; specification = specification->base()) {
        if (specification->identifier() == identifier) {
            return true;
        }
    }
    return false;
}

// Maps a link to the place of the real item, as an unexpanded value relative to the target build
// directory. The caller expands it, so one table serves every target.
pbxsetting::Value
ItemPath(Symlink symlink)
{
    switch (symlink) {
        case Symlink::PublicHeaders: return pbxsetting::Value::Variable("PUBLIC_HEADERS_FOLDER_PATH");
        case Symlink::PrivateHeaders: return pbxsetting::Value::Variable("PRIVATE_HEADERS_FOLDER_PATH");
        case Symlink::XPCServices: return pbxsetting::Value::Variable("XPCSERVICES_FOLDER_PATH");
        case Symlink::Resources: return pbxsetting::Value::Variable("UNLOCALIZED_RESOURCES_FOLDER_PATH");
        case Symlink::PlugIns: return pbxsetting::Value::Variable("PLUGINS_FOLDER_PATH");
        case Symlink::Modules: return pbxsetting::Value::Parse("$(CONTENTS_FOLDER_PATH)/Modules");
        case Symlink::InfoPlist: return pbxsetting::Value::Variable("INFOPLIST_PATH");
        case Symlink::Executable: return pbxsetting::Value::Variable("EXECUTABLE_PATH");
    }
    return pbxsetting::Value::Empty();
}

bool
Contains(std::vector<std::string> const &list, std::string const &item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

/* The links a framework needs, from its settings, what was planned into
 * it and its phases. */
std::set<Symlink>
FrameworkSymlinks(Phase::Environment const &phaseEnvironment, Tool::Context const &toolContext, std::string const &targetBuildDirectory)
{
    pbxsetting::Environment const &environment = phaseEnvironment.targetEnvironment().environment();

    // A set, because several sources can ask for the same link: both an INFOPLIST_FILE and a
    // filled resources phase add Resources, which must be linked once.
    std::set<Symlink> symlinks;
    if (pbxsetting::Type::ParseBoolean(environment.resolve("DEFINES_MODULE"))) {
        symlinks.insert(Symlink::Modules);
    }
    if (!environment.resolve("INFOPLIST_FILE").empty()) {
        symlinks.insert(Symlink::InfoPlist);
        symlinks.insert(Symlink::Resources);
    }
    std::string plugins = targetBuildDirectory + "/" + environment.resolve("PLUGINS_FOLDER_PATH");
    // Plug-ins are judged by what was planned into their folder, not by a setting, so the link
    // appears only when something is placed there.
    if (!Phase::ProductTypeResolver::DirectoriesContainingOutputs(toolContext.invocations, { plugins }).empty()) {
        symlinks.insert(Symlink::PlugIns);
    }

    // Kept unexpanded, because the comparison below is between setting expressions: a copy phase
    // must spell its destination in this form, and a literal path to the same folder is not
    // matched.
    pbxsetting::Value xpcServices = pbxsetting::Value::Parse("$(CONTENTS_FOLDER_PATH)/XPCServices");
    // This is the target's own list, not the filtered one Create works from, so null entries have
    // to be skipped here.
    for (BuildPhase::shared_ptr const &buildPhase : phaseEnvironment.target()->buildPhases()) {
        if (buildPhase == nullptr) {
            continue;
        }
        switch (buildPhase->type()) {
            case BuildPhase::Type::Headers:
                if (symlinks.count(Symlink::PublicHeaders) == 0 && symlinks.count(Symlink::PrivateHeaders) == 0) {
                    for (pbxproj::PBX::BuildFile::shared_ptr const &buildFile : buildPhase->files()) {
                        if (Contains(buildFile->attributes(), "Public")) {
                            symlinks.insert(Symlink::PublicHeaders);
                        }
                        if (Contains(buildFile->attributes(), "Private")) {
                            symlinks.insert(Symlink::PrivateHeaders);
                        }
                    }
                }
                break;
            case BuildPhase::Type::Sources:
                // An empty sources phase does not ask for a link to the executable.
                if (!buildPhase->files().empty()) {
                    symlinks.insert(Symlink::Executable);
                }
                break;
            case BuildPhase::Type::Resources:
                if (!buildPhase->files().empty()) {
                    symlinks.insert(Symlink::Resources);
                }
                break;
            case BuildPhase::Type::CopyFiles: {
                auto copyFiles = std::static_pointer_cast<pbxproj::PBX::CopyFilesBuildPhase>(buildPhase);
                if (copyFiles->dstSubfolderSpec() == 16 && copyFiles->dstPath() == xpcServices) {
                    symlinks.insert(Symlink::XPCServices);
                }
                break;
            }
            default:
                break;
        }
    }
    return symlinks;
}

/* Links the framework's top-level items and its current version. False
 * when the symbolic-link tool is missing. */
bool
ResolveFrameworkStructure(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext, std::string const &targetBuildDirectory)
{
    pbxsetting::Environment const &environment = phaseEnvironment.targetEnvironment().environment();
    Tool::Context &toolContext = phaseContext->toolContext();

    std::set<Symlink> symlinks = FrameworkSymlinks(phaseEnvironment, toolContext, targetBuildDirectory);

    Tool::SymlinkResolver *symlinkResolver = phaseContext->symlinkResolver(phaseEnvironment);
    // A framework without its links is not usable as planned, so here a missing tool is a failure
    // and not just a warning.
    if (symlinkResolver == nullptr) {
        return false;
    }

    // For Foo.framework at version A in "/b", the four paths are "/b/Foo.framework",
    // "/b/Foo.framework/Versions", "/b/Foo.framework/Versions/Current" and
    // "/b/Foo.framework/Versions/A".
    std::string wrapper = targetBuildDirectory + "/" + environment.resolve("WRAPPER_NAME");
    std::string versions = targetBuildDirectory + "/" + environment.resolve("VERSIONS_FOLDER_PATH");
    std::string current = versions + "/" + environment.resolve("CURRENT_VERSION");
    std::string version = versions + "/" + environment.resolve("FRAMEWORK_VERSION");

    for (Symlink symlink : symlinks) {
        // The headers item "/b/Foo.framework/Versions/A/Headers" gets the link
        // "/b/Foo.framework/Headers". Its path below version A is "Headers"; put under Current and
        // made relative to the wrapper, it becomes the target "Versions/Current/Headers". Going
        // through Current means the top-level links need not name a version, and relative targets
        // keep working when the framework is moved.
        std::string item = targetBuildDirectory + "/" + environment.expand(ItemPath(symlink));
        std::string link = wrapper + "/" + libutil::FSUtil::GetBaseName(item);
        std::string target = libutil::FSUtil::GetRelativePath(current + "/" + libutil::FSUtil::GetRelativePath(item, version), wrapper);
        symlinkResolver->resolve(&toolContext, wrapper, link, target, true);
    }

    // The one link that names the real version: in the example, Current points to "A". The links
    // planned above all pass through it.
    symlinkResolver->resolve(&toolContext, versions, current, libutil::FSUtil::GetRelativePath(version, versions), true);
    return true;
}

}

bool Phase::ProductTypeResolver::
resolve(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext) const
{
    Target::Environment const &targetEnvironment = phaseEnvironment.targetEnvironment();
    pbxsetting::Environment const &environment = targetEnvironment.environment();
    Tool::Context &toolContext = phaseContext->toolContext();

    // A framework type can match both tests through its chain; the bundle steps then run first and
    // the framework steps follow.
    bool bundle = OnChain(_productType, "com.apple.product-type.bundle");
    bool framework = OnChain(_productType, "com.apple.product-type.framework");

    std::string targetBuildDirectory = environment.resolve("TARGET_BUILD_DIR");
    std::string wrapper = targetBuildDirectory + "/" + environment.resolve("WRAPPER_NAME");

    if (bundle) {
        // Folders that resolve to the same path, such as contents and executable folder in a flat
        // bundle, merge into one entry here.
        std::set<std::string> candidates;
        for (char const *setting : {
            "CONTENTS_FOLDER_PATH",
            "EXECUTABLE_FOLDER_PATH",
            "PUBLIC_HEADERS_FOLDER_PATH",
            "PRIVATE_HEADERS_FOLDER_PATH",
            "UNLOCALIZED_RESOURCES_FOLDER_PATH",
            "PLUGINS_FOLDER_PATH",
        }) {
            /* A folder a bundle does not have is no folder to create: an
             * empty one would be the products folder itself. */
            std::string folder = environment.resolve(setting);
            if (!folder.empty()) {
                candidates.insert(targetBuildDirectory + "/" + folder);
            }
        }

        // The set is complete before the loop starts, so steps added to the tool context inside it
        // cannot disturb the iteration or add directories to it.
        for (std::string const &directory : DirectoriesContainingOutputs(toolContext.invocations, candidates)) {
            // In a flat bundle the contents folder can be the wrapper itself; it gets no directory
            // step of its own.
            if (directory == wrapper) {
                continue;
            }
            /* A missing tool has warned when it was asked for. */
            if (Tool::MakeDirectoryResolver *makeDirectoryResolver = phaseContext->makeDirectoryResolver(phaseEnvironment)) {
                makeDirectoryResolver->resolve(&toolContext, directory, true);
            }
        }
    }

    // A shallow bundle has no version folders, so there is nothing for the links to lead to.
    if (bundle && framework && !pbxsetting::Type::ParseBoolean(environment.resolve("SHALLOW_BUNDLE"))) {
        if (!ResolveFrameworkStructure(phaseEnvironment, phaseContext, targetBuildDirectory)) {
            return false;
        }
    }

    std::string infoPlistFile = environment.resolve("INFOPLIST_FILE");
    // An unset product type flag counts as no, and an empty INFOPLIST_FILE means there is no
    // source file to process.
    if (_productType->hasInfoPlist().value_or(false) && !infoPlistFile.empty()) {
        Tool::Input input = Tool::Input(infoPlistFile, nullptr);

        if (pbxsetting::Type::ParseBoolean(environment.resolve("INFOPLIST_PREPROCESS"))) {
            Tool::ToolResolver *preprocessor = phaseContext->toolResolver(phaseEnvironment, "com.apple.compilers.cpp");
            if (preprocessor == nullptr) {
                fprintf(stderr, "warning: could not find preprocessor tool\n");
            } else {
                std::string preprocessed = environment.resolve("TEMP_DIR") + "/" + "Preprocessed-Info.plist";
                // Works on a copy, so the swapped preprocessor settings stay out of the Info.plist
                // step below, which uses the original environment.
                pbxsetting::Environment preprocessEnvironment = environment;
                // Placed in front, these two settings hide the target's own definitions and prefix
                // header, so the plist is preprocessed with the INFOPLIST_ variants instead.
                preprocessEnvironment.insertFront(pbxsetting::Level({
                    pbxsetting::Setting::Create("CPP_PREPROCESSOR_DEFINITIONS", pbxsetting::Value::Variable("INFOPLIST_PREPROCESSOR_DEFINITIONS")),
                    pbxsetting::Setting::Create("CPP_PREFIX_HEADER", pbxsetting::Value::Variable("INFOPLIST_PREFIX_HEADER")),
                }), false);
                preprocessor->resolve(&toolContext, preprocessEnvironment, { input }, std::vector<std::string>({ preprocessed }), std::string());
                // From here the Info.plist step reads the preprocessed file. If the preprocessor
                // was not found, the input stays the source plist.
                input = Tool::Input(preprocessed, nullptr);
            }
        }

        /* A missing Info.plist tool has warned when it was asked for. */
        CompilerDispatch::InfoPlist(phaseContext, phaseEnvironment, environment, input);
    }

    if (pbxsetting::Type::ParseBoolean(environment.resolve("VALIDATE_PRODUCT"))) {
        ext::optional<pbxspec::PBX::ProductType::Validation> const &validation = _productType->validation();
        if (validation && validation->validationToolSpec()) {
            std::string const &identifier = *validation->validationToolSpec();
            if (phaseContext->toolResolver(phaseEnvironment, identifier) == nullptr) {
                fprintf(stderr, "warning: could not find validation tool %s\n", identifier.c_str());
            }
        }
    }

    if (_productType->isWrapper().value_or(false)) {
        std::vector<std::string> dependencies;
        // Gathers what is planned by now, including the directories, links and plist from above;
        // moving this block up would leave their outputs out of the touch step's dependencies.
        for (Tool::Invocation const &invocation : toolContext.invocations) {
            for (std::string const &output : invocation.outputs) {
                if (output.compare(0, wrapper.size(), wrapper) == 0) {
                    dependencies.push_back(output);
                }
            }
        }
        /* A missing touch tool has warned when it was asked for. */
        if (Tool::TouchResolver *touchResolver = phaseContext->touchResolver(phaseEnvironment)) {
            touchResolver->resolve(&toolContext, wrapper, dependencies);
        }
    }

    // An exact comparison, unlike the chain tests above: a type merely derived from the
    // application type does not enter.
    if (_productType->identifier() == "com.apple.product-type.application") {
        // The target may have no SDK, and the platform is held weakly, so locking it can also give
        // null. Both cases skip the check.
        std::shared_ptr<xcsdk::SDK::Platform> platform = targetEnvironment.sdk() != nullptr ? targetEnvironment.sdk()->platform().lock() : nullptr;
        if (platform != nullptr && platform->name() == "macosx") {
            if (phaseContext->toolResolver(phaseEnvironment, "com.apple.build-tasks.ls-register-url") == nullptr) {
                fprintf(stderr, "warning: could not find register tool\n");
            }
        }
    }

    return true;
}
