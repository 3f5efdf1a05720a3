#ifndef builtin_productPackagingUtility_Driver_h
#define builtin_productPackagingUtility_Driver_h

#include <builtin/Driver.h>

namespace builtin {
namespace productPackagingUtility {

/// builtin-productPackagingUtility: accepts the product packaging command
/// line and reports that packaging is not supported.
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
