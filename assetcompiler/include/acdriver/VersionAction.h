#ifndef acdriver_VersionAction_h
#define acdriver_VersionAction_h

namespace acdriver {

class Options;
class Output;
class Result;

/// Adds the compiler's version to the result document.
class VersionAction {
public:
    VersionAction();

public:
    void run(Options const &options, Output *output, Result *result);
};

}

#endif
