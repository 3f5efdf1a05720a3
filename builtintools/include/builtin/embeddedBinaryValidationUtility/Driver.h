#ifndef builtin_embeddedBinaryValidationUtility_Driver_h
#define builtin_embeddedBinaryValidationUtility_Driver_h

#include <builtin/Driver.h>

namespace builtin {
namespace embeddedBinaryValidationUtility {

/// builtin-embeddedBinaryValidationUtility: accepts the embedded binary
/// validation command line and reports that it is not supported.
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
