#ifndef builtin_infoPlistUtility_Driver_h
#define builtin_infoPlistUtility_Driver_h

#include <builtin/Driver.h>

namespace builtin {
namespace infoPlistUtility {

/// builtin-infoPlistUtility: turns a target's Info.plist into the product's:
/// expands setting references, merges further property lists, adds the
/// build-environment keys, writes PkgInfo and the resource rules, and writes
/// the result in the chosen format. Build settings come from the
/// environment variables of the process context.
class Driver : public builtin::Driver {
public:
    Driver();
    ~Driver() override;

public:
    std::string name() override;
    int run(process::Context const *processContext, libutil::Filesystem *filesystem) override;
};

}
}

#endif
