#ifndef pbxbuild_Tool_CompilationInfo_h
#define pbxbuild_Tool_CompilationInfo_h

#include <pbxbuild/Tool/PrecompiledHeaderInfo.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// What a target's compiles leave for its link step.
class CompilationInfo {
public:
    /// Precompiled headers by their `hash()`.
    std::unordered_map<std::string, PrecompiledHeaderInfo> precompiledHeaderInfo;
    /// The program the link runs as its compiler driver; empty until set.
    std::string linkerDriver;
    /// Whether a C++ or Objective-C++ source was compiled: the link then
    /// runs the program `LDPLUSPLUS` names rather than `LD`'s.
    bool linksCPlusPlus = false;
    /// Extra link arguments the compiles contribute.
    std::vector<std::string> linkerArguments;

public:
    CompilationInfo();
};

}
}

#endif
