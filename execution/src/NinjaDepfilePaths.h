#ifndef xcexecution_NinjaDepfilePaths_h
#define xcexecution_NinjaDepfilePaths_h

#include <pbxbuild/Tool/AuxiliaryFile.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxproj/PBX/Target.h>
#include <pbxsetting/Environment.h>
#include <ext/optional.h>

#include <string>
#include <vector>

namespace libutil { class Filesystem; }
namespace process { class Context; }

namespace xcexecution {

/// The version that the Ninja in the process's executable search paths
/// reports ("1.11.1"); empty when there is none or it tells none.
std::string NinjaVersion(process::Context const *processContext, libutil::Filesystem const *filesystem);

/// The bytes that a path cannot hold if it is to come back unchanged from
/// a depfile read by the Ninja of `version`: its depfile reader ends a path
/// at them, and the compiler writes a backslash as a slash.
std::string NinjaDepfileUnreadable(std::string const &version);

/// A path of an invocation that Ninja would have to read back from its
/// depfile, and the first byte of it that Ninja cannot read.
struct UnreadableDepfilePath {
    std::string path;
    char character;
};

/// The first path of `invocation` that Ninja reads from its depfile and
/// that holds one of `unreadable`: the inputs, the input dependencies the
/// tool reads (a prefix header; not a header map or precompiled header),
/// and, for a statement of several `outputs`, the first, which the depfile
/// is named for. A colon is refused in any of these paths and in the
/// first output, which the depfile names. None for an invocation without
/// dependency information.
ext::optional<UnreadableDepfilePath> FindUnreadableDepfilePath(
    pbxbuild::Tool::Invocation const &invocation,
    std::vector<std::string> const &outputs,
    std::string const &unreadable);

/// The headers that a compile of the target may read, and so name in its
/// depfile, beside what its invocations list: the files of the target's
/// Headers phases, with their paths expanded in `settings`, and the entries
/// of every header map that an invocation with dependency information
/// reads (its contents taken from `auxiliaryFiles`). Empty when no
/// invocation has dependency information.
std::vector<std::string> TargetHeaderPaths(
    pbxproj::PBX::Target const &target,
    pbxsetting::Environment const &settings,
    std::vector<pbxbuild::Tool::Invocation> const &invocations,
    std::vector<pbxbuild::Tool::AuxiliaryFile> const &auxiliaryFiles);

/// The first of `paths` that holds one of `unreadable`, or else a colon.
ext::optional<UnreadableDepfilePath> FindUnreadablePath(std::vector<std::string> const &paths, std::string const &unreadable);

/// The one line that refuses the target: the path, the character, and the
/// simple executor as the way to build it.
std::string UnreadableDepfilePathMessage(std::string const &targetName, std::string const &version, UnreadableDepfilePath const &found);

}

#endif
