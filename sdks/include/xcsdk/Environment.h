#ifndef xcsdk_Environment_h
#define xcsdk_Environment_h

#include <ext/optional.h>

#include <string>

namespace libutil { class Filesystem; }
namespace process { class Context; class User; }

namespace xcsdk {

/// Where the developer directory is: from "DEVELOPER_DIR", from the
/// selection links, or from the fixed install locations.
class Environment {
public:
    Environment() = delete;

public:
    /// The developer root. "DEVELOPER_DIR" wins (an application bundle given
    /// there stands for its "Contents/Developer" folder, a symbolic link for
    /// its target); then the per-user, system and third selection links; then
    /// "/Applications/Xcode.app/Contents/Developer" and "/Developer" when they
    /// are folders. A relative link target is taken against the folder that
    /// holds the link. Empty when no candidate qualifies; nothing is printed.
    static ext::optional<std::string>
    DeveloperRoot(process::User const *user, process::Context const *context, libutil::Filesystem const *filesystem);

    /// Replaces the system selection link "/var/db/xcode_select_link" with a
    /// link to `root` (resolved like "DEVELOPER_DIR"); with no root it only
    /// removes the link. False when the old link cannot be removed or the new
    /// one cannot be written.
    static bool
    WriteDeveloperRoot(libutil::Filesystem *filesystem, ext::optional<std::string> const &root);
};

}

#endif
