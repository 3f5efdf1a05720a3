#ifndef pbxbuild_Phase_SwiftResolver_h
#define pbxbuild_Phase_SwiftResolver_h

namespace pbxbuild {
namespace Phase {

class Context;
class Environment;

/// Copies the Swift runtime libraries into a wrapper product that needs
/// them: an application with Swift compiles, or any product whose
/// embedded content contains Swift.
class SwiftResolver {
public:
    SwiftResolver();
    ~SwiftResolver();

public:
    /// False only when the copy is needed and the Swift standard-library
    /// tool is missing.
    bool resolve(Environment const &phaseEnvironment, Context *phaseContext) const;
};

}
}

#endif
