#ifndef pbxbuild_Tool_HeadermapInfo_h
#define pbxbuild_Tool_HeadermapInfo_h

#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// The header maps a target's compiles search: system ones passed as
/// "-I<path>", user ones as "-iquote" and the path.
class HeadermapInfo {
public:
    std::vector<std::string> systemHeadermapFiles;
    std::vector<std::string> userHeadermapFiles;

public:
    HeadermapInfo();
};

}
}

#endif
