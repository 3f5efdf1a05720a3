#ifndef xcexecution_StartFailure_h
#define xcexecution_StartFailure_h

#include <string>

namespace libutil { class Filesystem; }

namespace xcexecution {

/// The line that says the program at `path` did not start, with the
/// system's `reason`. A script that exists but "does not exist" to the
/// system names its interpreter, the file that is truly missing.
std::string StartFailureMessage(libutil::Filesystem const *filesystem, std::string const &path, std::string const &reason);

}

#endif
