#ifndef acdriver_Driver_h
#define acdriver_Driver_h

namespace libutil { class Filesystem; }
namespace process { class Context; }

namespace acdriver {

/// Runs one command line of the asset-catalogue compiler.
class Driver {
public:
    Driver();
    ~Driver();

public:
    /// Parses the arguments, runs the actions asked for and prints the
    /// result document on standard output. Returns 0 when the document holds
    /// no error and could be printed, else 1.
    static int Run(process::Context const *context, libutil::Filesystem *filesystem);
};

}

#endif
