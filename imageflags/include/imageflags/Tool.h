#ifndef imageflags_Tool_h
#define imageflags_Tool_h

#include <ostream>
#include <string>
#include <vector>

namespace imageflags {

/**
 * Runs imageflags on `arguments` (the program's name first): shows, and when
 * asked changes, the image-info flags of each file. Every message goes to
 * `out`. Returns the exit status: 0 when every file was handled, 1 at the
 * first error, which leaves that file and every later one untouched.
 */
int Run(std::vector<std::string> const &arguments, std::ostream &out);

}

#endif
