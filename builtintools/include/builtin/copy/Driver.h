#ifndef builtin_copy_Driver_h
#define builtin_copy_Driver_h

#include <builtin/Driver.h>

namespace builtin {
namespace copy {

/// builtin-copy: copies files, symbolic links and folders into one output
/// folder, each under its own base name, and makes every copy writable by
/// its owner.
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
