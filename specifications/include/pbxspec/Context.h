#ifndef pbxspec_Context_h
#define pbxspec_Context_h

#include <string>

namespace pbxspec {

/// What a specification reader knows about the file it reads.
class Context {
public:
    /// The domain whose files are being read; a specification without a
    /// "Domain" key belongs to it.
    std::string domain;
};

}

#endif
