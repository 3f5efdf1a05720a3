/*
 * Reads what the build phases have in common and defines the five kinds that add no keys of their
 * own. Each of those supplies just its isa and type and relies on BuildPhase::parse, whereas a
 * phase with further keys calls it first from its own parse with check false. The build files
 * listed in a phase are loaded through the context while the phase itself is being read.
 */
#include <pbxproj/PBX/BuildPhase.h>
#include <pbxproj/PBX/FrameworksBuildPhase.h>
#include <pbxproj/PBX/HeadersBuildPhase.h>
#include <pbxproj/PBX/ResourcesBuildPhase.h>
#include <pbxproj/PBX/RezBuildPhase.h>
#include <pbxproj/PBX/SourcesBuildPhase.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

// These defaults hold when the keys are missing or cannot be coerced. The mask starts with its low
// 31 bits set.
BuildPhase::BuildPhase(char const *isa, Type type) :
    Object(isa),
    _type(type),
    _runOnlyForDeploymentPostprocessing(false),
    _buildActionMask(0x7FFFFFFF)
{
}

bool BuildPhase::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Object::parse(context, dictionary, seen, false)) {
        return false;
    }

    // Made once, as the key is too long for a short string and every phase asks for it.
    static std::string const RunOnlyForDeploymentPostprocessing = "runOnlyForDeploymentPostprocessing";

    plist::Keys::Unpack unpack("BuildPhase", dictionary, seen);
    plist::String const *name = unpack.cast<plist::String>("name");
    plist::Array const *files = unpack.cast<plist::Array>("files");
    // coerce returns an object owned here, while the pointers from cast belong to the dictionary
    // being read.
    std::unique_ptr<plist::Boolean> runOnlyForDeploymentPostprocessing = unpack.coerce<plist::Boolean>(RunOnlyForDeploymentPostprocessing);
    std::unique_ptr<plist::Integer> buildActionMask = unpack.coerce<plist::Integer>("buildActionMask");
    Read::Complete(context, &unpack, check);

    if (name != nullptr) {
        _name = name->value();
    }

    if (files != nullptr) {
        // An upper bound, since entries that are not build files are skipped below.
        _files.reserve(files->count());
        std::string identifier;
        for (size_t n = 0; n < files->count(); n++) {
            // get checks the entry's kind and fills in identifier, which is reused from one turn
            // to the next and means nothing after a null result.
            plist::Dictionary const *object = context.get<BuildFile>(files->value(n), &identifier);
            if (object == nullptr) {
                continue;
            }
            BuildFile::shared_ptr file = context.parseObject(&context.buildFiles, identifier, object);
            // One build file that cannot be read fails the whole phase; those before it are
            // already in _files, so the phase must not be used after false.
            if (file == nullptr) {
                return false;
            }
            _files.push_back(std::move(file));
        }
    }

    if (runOnlyForDeploymentPostprocessing != nullptr) {
        _runOnlyForDeploymentPostprocessing = runOnlyForDeploymentPostprocessing->value();
    }
    if (buildActionMask != nullptr) {
        _buildActionMask = Read::Low32(buildActionMask->value());
    }
    return true;
}

// The constructor and IsaName must give the same constant: objects are looked up by the isa from
// IsaName, while a made object reports the one given to its constructor.
HeadersBuildPhase::HeadersBuildPhase() : BuildPhase(ISA::PBXHeadersBuildPhase, Type::Headers) {}
char const *HeadersBuildPhase::IsaName() { return ISA::PBXHeadersBuildPhase; }

SourcesBuildPhase::SourcesBuildPhase() : BuildPhase(ISA::PBXSourcesBuildPhase, Type::Sources) {}
char const *SourcesBuildPhase::IsaName() { return ISA::PBXSourcesBuildPhase; }

ResourcesBuildPhase::ResourcesBuildPhase() : BuildPhase(ISA::PBXResourcesBuildPhase, Type::Resources) {}
char const *ResourcesBuildPhase::IsaName() { return ISA::PBXResourcesBuildPhase; }

FrameworksBuildPhase::FrameworksBuildPhase() : BuildPhase(ISA::PBXFrameworksBuildPhase, Type::Frameworks) {}
char const *FrameworksBuildPhase::IsaName() { return ISA::PBXFrameworksBuildPhase; }

RezBuildPhase::RezBuildPhase() : BuildPhase(ISA::PBXRezBuildPhase, Type::Rez) {}
char const *RezBuildPhase::IsaName() { return ISA::PBXRezBuildPhase; }

}
}
