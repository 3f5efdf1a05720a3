#ifndef acdriver_Version_h
#define acdriver_Version_h

#include <string>

namespace acdriver {

/// The compiler's own version numbers.
class Version {
public:
    static int BuildVersion();
    static std::string UserVersion();
};

}

#endif
