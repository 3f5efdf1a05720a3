/*
 * Reads the root object of a project file and derives from it the folder and build settings its
 * targets build on. Project::parse first takes the keys of its own dictionary, then reads the
 * configuration list, groups, references to other projects and targets through the shared context,
 * and stops at the first failure it does not tolerate. Project::Open fills in the name and the
 * paths only after parse has succeeded, so sourceRoot() and settings() give useful results only on
 * a project that Open returned, not during parsing.
 */
#include <pbxproj/PBX/Project.h>
#include <pbxproj/PBX/AggregateTarget.h>
#include <pbxproj/PBX/LegacyTarget.h>
#include <pbxproj/PBX/NativeTarget.h>
#include <pbxproj/PBX/TargetDependency.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>
#include <libutil/FSUtil.h>

#include "Read.h"


namespace pbxproj {
namespace PBX {

Project::Project() :
    Object(ISA::PBXProject),
    _hasScannedForEncodings(false)
{
}

/* Targets that depend on one another hold each other through their
 * dependencies; letting go of the dependencies' targets frees such cycles
 * together with the project. */
Project::~Project()
{
    for (auto const &dependency : _dependencies) {
        dependency->releaseTarget();
    }
}

char const *Project::IsaName()
{
    return ISA::PBXProject;
}

bool Project::ProjectReference::parse(Context &context, plist::Dictionary const *dictionary)
{
    // This dictionary sits directly in the project's list and has no identifier of its own. It
    // gets its own set of seen keys, apart from the project's, and since no base class shares the
    // reading, the check for unread keys is on at once.
    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("ProjectReference", dictionary, &seen);
    std::string productGroupIdentifier;
    plist::Dictionary const *productGroup = context.indirect<Group>(&unpack, "ProductGroup", &productGroupIdentifier);
    std::string projectRefIdentifier;
    plist::Dictionary const *projectRef = context.indirect<FileReference>(&unpack, "ProjectRef", &projectRefIdentifier);
    Read::Complete(context, &unpack, true);

    if (productGroup != nullptr) {
        _productGroup = context.parseObject(&context.groups, productGroupIdentifier, productGroup);
        // Null here means the group was found but could not be read, which fails the whole
        // project. When no group was found, the field just stays empty.
        if (_productGroup == nullptr) {
            return false;
        }
    }
    if (projectRef != nullptr) {
        _projectRef = context.parseObject(&context.fileReferences, projectRefIdentifier, projectRef);
        if (_projectRef == nullptr) {
            return false;
        }
    }
    return true;
}

namespace {

/* The target kinds in the order the project's list tries them: native,
 * legacy, aggregate. */
Target::shared_ptr ParseTarget(Context &context, std::string const &identifier, bool *matched)
{
    *matched = true;
    std::string_view isa;
    // One lookup yields both the dictionary and its isa. `matched` tells two null results apart:
    // it stays true when a target of a known kind failed to parse, and becomes false when the
    // identifier is unknown or names another kind of object.
    if (plist::Dictionary const *object = context.lookup(identifier, &isa)) {
        if (isa == NativeTarget::IsaName()) {
            return context.parseObject(&context.nativeTargets, identifier, object);
        }
        if (isa == LegacyTarget::IsaName()) {
            return context.parseObject(&context.legacyTargets, identifier, object);
        }
        if (isa == AggregateTarget::IsaName()) {
            return context.parseObject(&context.aggregateTargets, identifier, object);
        }
    }
    *matched = false;
    return nullptr;
}

}

bool Project::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Object::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("Project", dictionary, seen);
    std::string buildConfigurationListIdentifier;
    plist::Dictionary const *buildConfigurationList = context.indirect<XC::ConfigurationList>(&unpack, "buildConfigurationList", &buildConfigurationListIdentifier);
    // Taken only so that the key counts as read and its type is checked; nothing uses the value.
    unpack.cast<plist::Dictionary>("attributes");
    plist::String const *compatibilityVersion = unpack.cast<plist::String>("compatibilityVersion");
    plist::String const *developmentRegion = unpack.cast<plist::String>("developmentRegion");
    std::unique_ptr<plist::Boolean> hasScannedForEncodings = unpack.coerce<plist::Boolean>("hasScannedForEncodings");
    plist::Array const *knownRegions = unpack.cast<plist::Array>("knownRegions");
    std::string mainGroupIdentifier;
    plist::Dictionary const *mainGroup = context.indirect<Group>(&unpack, "mainGroup", &mainGroupIdentifier);
    std::string productRefGroupIdentifier;
    plist::Dictionary const *productRefGroup = context.indirect<Group>(&unpack, "productRefGroup", &productRefGroupIdentifier);
    plist::String const *projectDirPath = unpack.cast<plist::String>("projectDirPath");
    plist::String const *projectRoot = unpack.cast<plist::String>("projectRoot");
    plist::Array const *projectReferences = unpack.cast<plist::Array>("projectReferences");
    plist::Array const *targets = unpack.cast<plist::Array>("targets");
    /* The file format Xcode offers to save in, not the one it is in; and
     * whether Xcode writes the proxies of other projects' products only
     * where they are used, which the proxies it wrote show. */
    Read::Skip(&unpack, "preferredProjectObjectVersion");
    Read::Skip(&unpack, "minimizedProjectReferenceProxies");
    // The keys of this level are settled before any referenced object is read, so its messages
    // come ahead of those about nested objects.
    Read::Complete(context, &unpack, check);

    if (buildConfigurationList != nullptr) {
        _buildConfigurationList = context.parseObject(&context.configurationLists, buildConfigurationListIdentifier, buildConfigurationList);
        // A list that was found but cannot be read ends the load, as does an unreadable main group
        // below; the product group is treated more leniently.
        if (_buildConfigurationList == nullptr) {
            return false;
        }
    }

    if (compatibilityVersion != nullptr) {
        _compatibilityVersion = compatibilityVersion->value();
    }
    if (developmentRegion != nullptr) {
        _developmentRegion = developmentRegion->value();
    }
    if (hasScannedForEncodings != nullptr) {
        _hasScannedForEncodings = hasScannedForEncodings->value();
    }
    if (knownRegions != nullptr) {
        for (size_t n = 0; n < knownRegions->count(); n++) {
            // Entries that are not strings are dropped without failing the project.
            if (plist::String const *region = knownRegions->value<plist::String>(n)) {
                _knownRegions.emplace_back(region->value());
            }
        }
    }

    if (mainGroup != nullptr) {
        _mainGroup = context.parseObject(&context.groups, mainGroupIdentifier, mainGroup);
        if (_mainGroup == nullptr) {
            return false;
        }
    }
    /* A product group that cannot be read leaves the project without one. */
    if (productRefGroup != nullptr) {
        _productRefGroup = context.parseObject(&context.groups, productRefGroupIdentifier, productRefGroup);
    }

    if (projectDirPath != nullptr) {
        _projectDirPath = projectDirPath->value();
    }
    if (projectRoot != nullptr) {
        _projectRoot = projectRoot->value();
    }

    if (projectReferences != nullptr) {
        for (size_t n = 0; n < projectReferences->count(); n++) {
            plist::Dictionary const *entry = projectReferences->value<plist::Dictionary>(n);
            if (entry == nullptr) {
                continue;
            }
            ProjectReference reference;
            // The reference is built in a local and moved into the list only once it has been read
            // in full, so the list never holds a half-read one.
            if (!reference.parse(context, entry)) {
                return false;
            }
            _projectReferences.push_back(std::move(reference));
        }
    }

    if (targets != nullptr) {
        // The count is an upper bound, since skipped entries add nothing: three entries of which
        // one is not a string give at most two targets.
        _targets.reserve(targets->count());
        for (size_t n = 0; n < targets->count(); n++) {
            plist::String const *element = targets->value<plist::String>(n);
            if (element == nullptr) {
                continue;
            }
            bool matched = false;
            Target::shared_ptr target = ParseTarget(context, std::string(element->value()), &matched);
            // This test has to come before the null test. An identifier of an unknown kind also
            // comes back as null, and would otherwise fail the whole project instead of being
            // passed over.
            if (!matched) {
                continue;
            }
            if (target == nullptr) {
                return false;
            }
            _targets.push_back(std::move(target));
        }
    }
    return true;
}

// The folder that source paths start from. For a file at /work/App/App.xcodeproj/project.pbxproj,
// Open sets the container directory to /work/App; an empty project folder then gives /work/App,
// and a project folder of "src" gives /work/App/src.
std::string Project::sourceRoot() const
{
    if (_projectDirPath.empty()) {
        return libutil::FSUtil::NormalizePath(_containerDirectory);
    }
    /* An absolute folder stands on its own rather than below the container. */
    return libutil::FSUtil::NormalizePath(libutil::FSUtil::ResolveRelativePath(_projectDirPath, _containerDirectory));
}

// Builds a new level from the current fields on each call. PROJECT_DIR and SRCROOT share one
// computed root, so they cannot differ, and a project without a development region gets English as
// its language.
pbxsetting::Level Project::settings() const
{
    std::string root = sourceRoot();
    return pbxsetting::Level(std::vector<pbxsetting::Setting>{
        pbxsetting::Setting::Create("PROJECT", _name),
        pbxsetting::Setting::Create("PROJECT_NAME", _name),
        pbxsetting::Setting::Create("PROJECT_DIR", root),
        pbxsetting::Setting::Create("PROJECT_FILE_PATH", _projectFilePath),
        pbxsetting::Setting::Create("SRCROOT", root),
        pbxsetting::Setting::Create("DEVELOPMENT_LANGUAGE", !_developmentRegion.empty() ? _developmentRegion : std::string("English")),
    });
}

}
}
