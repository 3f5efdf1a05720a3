#ifndef pbxbuild_Phase_ModuleMapResolver_h
#define pbxbuild_Phase_ModuleMapResolver_h

namespace pbxbuild {
namespace Phase {

class Context;
class Environment;

/// Writes the target's module maps and copies them into the product's
/// Modules folder when the target defines a module.
class ModuleMapResolver {
public:
    ModuleMapResolver();
    ~ModuleMapResolver();

public:
    /// False only when the copy tool is missing.
    bool resolve(Environment const &phaseEnvironment, Context *phaseContext) const;
};

}
}

#endif
