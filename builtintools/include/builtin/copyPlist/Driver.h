#ifndef builtin_copyPlist_Driver_h
#define builtin_copyPlist_Driver_h

#include <builtin/Driver.h>

namespace builtin {
namespace copyPlist {

/// builtin-copyPlist: copies property lists into an output folder, byte for
/// byte or, when asked to validate or convert them, re-written.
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
