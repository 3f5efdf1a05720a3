#ifndef builtin_validationUtility_Driver_h
#define builtin_validationUtility_Driver_h

#include <builtin/Driver.h>

namespace builtin {
namespace validationUtility {

/// builtin-validationUtility: accepts the product validation command line
/// and reports that validation is not supported.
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
