#ifndef pbxbuild_Tool_TouchResolver_h
#define pbxbuild_Tool_TouchResolver_h

#include <pbxbuild/Tool/Context.h>
#include <pbxspec/Manager.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Updates the times of an existing file ("/usr/bin/touch -c") once the
/// given paths are made.
class TouchResolver {
private:
    pbxspec::PBX::Tool::shared_ptr _tool;

public:
    explicit TouchResolver(pbxspec::PBX::Tool::shared_ptr const &tool);

public:
    pbxspec::PBX::Tool::shared_ptr const &tool() const { return _tool; }

public:
    void resolve(Context *toolContext, std::string const &path, std::vector<std::string> const &dependencies) const;

public:
    /// Empty, after a warning, when the catalogue has no touch tool.
    static std::unique_ptr<TouchResolver> Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains);
};

}
}

#endif
