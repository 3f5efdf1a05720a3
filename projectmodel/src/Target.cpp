/*
 * Reads what the kinds of target have in common and turns it into build settings. Target::parse is
 * called by the derived classes before they read their own keys; it takes the name, configuration
 * list, build phases, dependencies and synchronized folders, with referenced objects parsed
 * through the shared context. References of an unknown kind are skipped, but a known object that
 * cannot be read fails the target. settings() later works from the stored fields alone, and asks a
 * native target for its product as well.
 */
#include <pbxproj/PBX/Target.h>
#include <pbxproj/PBX/AppleScriptBuildPhase.h>
#include <pbxproj/PBX/CopyFilesBuildPhase.h>
#include <pbxproj/PBX/FrameworksBuildPhase.h>
#include <pbxproj/PBX/HeadersBuildPhase.h>
#include <pbxproj/PBX/NativeTarget.h>
#include <pbxproj/PBX/Project.h>
#include <pbxproj/PBX/ResourcesBuildPhase.h>
#include <pbxproj/PBX/RezBuildPhase.h>
#include <pbxproj/PBX/ShellScriptBuildPhase.h>
#include <pbxproj/PBX/SourcesBuildPhase.h>
#include <pbxproj/PBX/TargetDependency.h>
#include <pbxproj/Context.h>

#include "Read.h"

#include <cstdio>

namespace pbxproj {
namespace PBX {

Target::Target(char const *isa, Type type) :
    Object(isa),
    _type(type)
{
}

namespace {

/* The phase kinds in the order they are tried; an identifier has one
 * kind, so one lookup decides. */
BuildPhase::shared_ptr ParsePhase(Context &context, std::string const &identifier, bool *matched)
{
    *matched = true;
    std::string_view isa;
    // The isa found by the lookup picks the context's cache, and with it the class that is made.
    // As in a project's target list, `matched` separates a known phase that failed to parse from
    // an identifier that is no supported phase.
    if (plist::Dictionary const *object = context.lookup(identifier, &isa)) {
        if (isa == HeadersBuildPhase::IsaName()) {
            return context.parseObject(&context.headersBuildPhases, identifier, object);
        }
        if (isa == SourcesBuildPhase::IsaName()) {
            return context.parseObject(&context.sourcesBuildPhases, identifier, object);
        }
        if (isa == ResourcesBuildPhase::IsaName()) {
            return context.parseObject(&context.resourcesBuildPhases, identifier, object);
        }
        if (isa == FrameworksBuildPhase::IsaName()) {
            return context.parseObject(&context.frameworksBuildPhases, identifier, object);
        }
        if (isa == CopyFilesBuildPhase::IsaName()) {
            return context.parseObject(&context.copyFilesBuildPhases, identifier, object);
        }
        if (isa == ShellScriptBuildPhase::IsaName()) {
            return context.parseObject(&context.shellScriptBuildPhases, identifier, object);
        }
        if (isa == AppleScriptBuildPhase::IsaName()) {
            return context.parseObject(&context.appleScriptBuildPhases, identifier, object);
        }
        if (isa == RezBuildPhase::IsaName()) {
            return context.parseObject(&context.rezBuildPhases, identifier, object);
        }
    }
    *matched = false;
    return nullptr;
}

/* How a folder synchronized with the file system is named to the user:
 * its path, else its name, else the identifier that refers to it. */
std::string SynchronizedFolderName(Context const &context, std::string_view identifier)
{
    std::string_view isa;
    if (plist::Dictionary const *object = context.lookup(identifier, &isa)) {
        // An empty text counts as absent. A folder with an empty path and the name "Shared" is
        // called Shared, and one with neither is called by its identifier.
        for (char const *key : { "path", "name" }) {
            plist::String const *text = object->value<plist::String>(key);
            if (text != nullptr && !text->value().empty()) {
                return std::string(text->value());
            }
        }
    }
    return std::string(identifier);
}

}

bool Target::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Object::parse(context, dictionary, seen, false)) {
        return false;
    }
    // The owning project comes from the context of the load, not from a key of the target.
    _project = context.project;

    plist::Keys::Unpack unpack("Target", dictionary, seen);
    plist::String const *name = unpack.cast<plist::String>("name");
    plist::String const *productName = unpack.cast<plist::String>("productName");
    std::string buildConfigurationListIdentifier;
    plist::Dictionary const *buildConfigurationList = context.indirect<XC::ConfigurationList>(&unpack, "buildConfigurationList", &buildConfigurationListIdentifier);
    plist::Array const *buildPhases = unpack.cast<plist::Array>("buildPhases");
    plist::Array const *dependencies = unpack.cast<plist::Array>("dependencies");
    plist::Array const *synchronizedGroups = unpack.cast<plist::Array>("fileSystemSynchronizedGroups");
    // A target with package products cannot be built from what is read here, so only an empty list
    // is consumed; a filled one stays unread for the check to report.
    Read::SkipEmpty(&unpack, dictionary, "packageProductDependencies");
    Read::Complete(context, &unpack, check);

    // The name has to be stored before the build phases are read, because the warning about an
    // unsupported phase prints it.
    if (name != nullptr) {
        _name = name->value();
    }
    if (productName != nullptr) {
        _productName = productName->value();
    }

    if (buildConfigurationList != nullptr) {
        _buildConfigurationList = context.parseObject(&context.configurationLists, buildConfigurationListIdentifier, buildConfigurationList);
        if (_buildConfigurationList == nullptr) {
            return false;
        }
    }

    if (buildPhases != nullptr) {
        for (size_t n = 0; n < buildPhases->count(); n++) {
            plist::String const *element = buildPhases->value<plist::String>(n);
            if (element == nullptr) {
                continue;
            }
            bool matched = false;
            BuildPhase::shared_ptr phase = ParsePhase(context, std::string(element->value()), &matched);
            // Unlike an unknown target in the project, an unknown phase is worth a warning, since
            // the target is then built without that step. With phases A, B and C where B is
            // unsupported, the target keeps A and C in that order.
            if (!matched) {
                fprintf(stderr, "warning: target '%s' contains unsupported build phase reference to '%s'\n", _name.c_str(), std::string(element->value()).c_str());
                continue;
            }
            if (phase == nullptr) {
                return false;
            }
            _buildPhases.push_back(std::move(phase));
        }
    }

    if (dependencies != nullptr) {
        std::string identifier;
        for (size_t n = 0; n < dependencies->count(); n++) {
            plist::Dictionary const *object = context.get<TargetDependency>(dependencies->value(n), &identifier);
            // An entry that does not lead to a target dependency is dropped silently, while a
            // dependency that is found but unreadable fails the target.
            if (object == nullptr) {
                continue;
            }
            TargetDependency::shared_ptr dependency = context.parseObject(&context.targetDependencies, identifier, object);
            if (dependency == nullptr) {
                return false;
            }
            _dependencies.push_back(std::move(dependency));
        }
    }
    if (synchronizedGroups != nullptr) {
        for (size_t n = 0; n < synchronizedGroups->count(); n++) {
            if (plist::String const *element = synchronizedGroups->value<plist::String>(n)) {
                // Only the folder's display name is kept; the folder itself is not parsed into an
                // object.
                _synchronizedFolders.push_back(SynchronizedFolderName(context, element->value()));
            }
        }
    }
    return true;
}

pbxsetting::Level Target::settings() const
{
    // Both spellings of the target's name carry the same value. PRODUCT_NAME is set even when the
    // file gave no product name, and is then empty.
    std::vector<pbxsetting::Setting> settings = {
        pbxsetting::Setting::Create("TARGETNAME", _name),
        pbxsetting::Setting::Create("TARGET_NAME", _name),
        pbxsetting::Setting::Create("PRODUCT_NAME", _productName),
    };
    // The cast below depends on the type passed to the constructor. NativeTarget passes
    // Type::Native; if a class not derived from it did the same, the cast would be undefined
    // behaviour.
    if (_type == Type::Native) {
        FileReference::shared_ptr const &product = static_cast<NativeTarget const *>(this)->productReference();
        // A native target without a product reference gets no FULL_PRODUCT_NAME at all, rather
        // than an empty one. Otherwise the product's name wins over its path: no name and the path
        // "App.app" give App.app.
        if (product != nullptr) {
            settings.push_back(pbxsetting::Setting::Create("FULL_PRODUCT_NAME", !product->name().empty() ? product->name() : product->path()));
        }
    }
    return pbxsetting::Level(std::move(settings));
}

}
}
