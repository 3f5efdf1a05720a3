#ifndef pbxbuild_Tool_MakeDirectoryResolver_h
#define pbxbuild_Tool_MakeDirectoryResolver_h

#include <pbxbuild/Tool/Context.h>
#include <pbxspec/Manager.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Creates a folder and its parents ("/bin/mkdir -p").
class MakeDirectoryResolver {
private:
    pbxspec::PBX::Tool::shared_ptr _tool;

public:
    explicit MakeDirectoryResolver(pbxspec::PBX::Tool::shared_ptr const &tool);

public:
    pbxspec::PBX::Tool::shared_ptr const &tool() const { return _tool; }

public:
    void resolve(Context *toolContext, std::string const &directory, bool productStructure) const;

public:
    /// Empty, after a warning, when the catalogue has no mkdir tool.
    static std::unique_ptr<MakeDirectoryResolver> Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains);
};

}
}

#endif
