#ifndef pbxbuild_Tool_SwiftModuleInfo_h
#define pbxbuild_Tool_SwiftModuleInfo_h

#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// One compiled Swift module and the files a compile made for it.
class SwiftModuleInfo {
public:
    std::string architecture;
    std::string moduleName;
    std::string modulePath;
    std::string docPath;
    /// The Objective-C interface header the compile writes.
    std::string headerPath;
    /// Whether that header is copied into the product.
    bool installHeader;
    /// Where the module's files are copied; filled by the phase planner.
    std::vector<std::string> outputs;

public:
    SwiftModuleInfo(
        std::string const &architecture,
        std::string const &moduleName,
        std::string const &modulePath,
        std::string const &docPath,
        std::string const &headerPath,
        bool installHeader);
};

}
}

#endif
