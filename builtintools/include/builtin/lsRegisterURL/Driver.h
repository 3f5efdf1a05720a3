#ifndef builtin_lsRegisterURL_Driver_h
#define builtin_lsRegisterURL_Driver_h

#include <builtin/Driver.h>

namespace builtin {
namespace lsRegisterURL {

/// builtin-lsRegisterURL: registers a bundle with Launch Services. The path
/// is used as written, relative to the process's own working folder rather
/// than the context's current directory.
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
