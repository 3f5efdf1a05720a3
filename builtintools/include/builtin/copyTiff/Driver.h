#ifndef builtin_copyTiff_Driver_h
#define builtin_copyTiff_Driver_h

#include <builtin/Driver.h>

namespace builtin {
namespace copyTiff {

/// builtin-copyTiff: accepts the TIFF copy command line and reports that
/// the copy is not supported.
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
