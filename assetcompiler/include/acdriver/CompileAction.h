#ifndef acdriver_CompileAction_h
#define acdriver_CompileAction_h

namespace libutil { class Filesystem; }

namespace acdriver {

class Options;
class Output;
class Result;

/// Compiles the catalogues of the command line into the output folder: the
/// compiled catalogue file, copied icons and launch images, the partial
/// Info.plist and dependency information.
class CompileAction {
public:
    CompileAction();

public:
    void run(libutil::Filesystem *filesystem, Options const &options, Output *output, Result *result);
};

}

#endif
