#ifndef toolfetch_Usage_h
#define toolfetch_Usage_h

#include <ostream>
#include <string>

namespace toolfetch {

/// Writes the usage text to `err`, preceded by "error: ", `error` and an
/// empty line when `error` is not empty. -1 when an error was given, else 0.
int Help(std::ostream &err, std::string const &error);

}

#endif
