#ifndef pbxbuild_Tool_CommandPlatform_h
#define pbxbuild_Tool_CommandPlatform_h

namespace pbxbuild {
namespace Tool {

/// Which system's programs the fixed file commands (links, ditto copies)
/// are planned for. macOS and Linux ship different programs, or read the
/// same flags differently, so each gets commands its own system runs.
enum class CommandPlatform {
    MacOS,
    Linux,
};

/// The system this build runs on.
CommandPlatform HostCommandPlatform();

}
}

#endif
