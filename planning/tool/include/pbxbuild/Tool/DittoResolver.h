#ifndef pbxbuild_Tool_DittoResolver_h
#define pbxbuild_Tool_DittoResolver_h

#include <pbxbuild/Tool/CommandPlatform.h>
#include <pbxbuild/Tool/Context.h>
#include <pbxspec/Manager.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Copies a file or a folder: "/usr/bin/ditto -rsrc" on macOS; on Linux a
/// copy that keeps links, modes and times and merges into an existing
/// folder, creating the destination's parent folders like ditto.
class DittoResolver {
private:
    pbxspec::PBX::Tool::shared_ptr _tool;
    CommandPlatform _platform;

public:
    DittoResolver(pbxspec::PBX::Tool::shared_ptr const &tool, CommandPlatform platform);

public:
    pbxspec::PBX::Tool::shared_ptr const &tool() const { return _tool; }

public:
    /// Appends the copy of `sourcePath` to `destinationPath`.
    void resolve(Context *toolContext, std::string const &sourcePath, std::string const &destinationPath) const;

public:
    /// Empty, after a warning, when the catalogue has no ditto tool.
    static std::unique_ptr<DittoResolver> Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains, CommandPlatform platform = HostCommandPlatform());
};

}
}

#endif
