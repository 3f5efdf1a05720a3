#ifndef acdriver_ContentsAction_h
#define acdriver_ContentsAction_h

namespace libutil { class Filesystem; }

namespace acdriver {

class Options;
class Output;
class Result;

/// Describes the asset tree of every catalogue of the command line.
class ContentsAction {
public:
    ContentsAction();

public:
    void run(libutil::Filesystem const *filesystem, Options const &options, Output *output, Result *result);
};

}

#endif
