#ifndef pbxbuild_Tool_SymlinkResolver_h
#define pbxbuild_Tool_SymlinkResolver_h

#include <pbxbuild/Tool/CommandPlatform.h>
#include <pbxbuild/Tool/Context.h>
#include <pbxspec/Manager.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Creates a symbolic link, replacing one already there: "/bin/ln -sfh" on
/// macOS, "/bin/ln -sfn" (the same meaning for GNU ln) on Linux.
class SymlinkResolver {
private:
    pbxspec::PBX::Tool::shared_ptr _tool;
    CommandPlatform _platform;

public:
    SymlinkResolver(pbxspec::PBX::Tool::shared_ptr const &tool, CommandPlatform platform);

public:
    pbxspec::PBX::Tool::shared_ptr const &tool() const { return _tool; }

public:
    /// Appends the link at `symlinkPath` holding `symlinkTarget`, run in
    /// `workingDirectory`.
    void resolve(Context *toolContext, std::string const &workingDirectory, std::string const &symlinkPath, std::string const &symlinkTarget, bool productStructure) const;

public:
    /// Empty, after a warning, when the catalogue has no symlink tool.
    static std::unique_ptr<SymlinkResolver> Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains, CommandPlatform platform = HostCommandPlatform());
};

}
}

#endif
