#ifndef pbxbuild_Tool_LanguageStandards_h
#define pbxbuild_Tool_LanguageStandards_h

#include <functional>
#include <string>

namespace pbxbuild {
namespace Tool {

/// The names of the newest C and C++ standards that the compiler of a
/// build takes. A standard is known by its working name ("c++2b") before
/// its final one ("c++23"), and a compiler older than the final name takes
/// the working name alone: whichever the compiler takes is used, as the
/// compiler itself answers.
namespace LanguageStandards {

/// Whether the compiler named `executable` takes "-std=<standard>".
using Probe = std::function<bool(std::string const &executable, std::string const &standard)>;

/// The working name of a final standard name ("c++23" gives "c++2b");
/// empty for a name that has none.
std::string WorkingName(std::string const &standard);

/// `standard`, or its working name when the compiler takes only that. The
/// probe is asked only about standards that have a working name; when the
/// compiler takes neither, `standard` stays and the compiler says so.
std::string Accepted(std::string const &executable, std::string const &standard, Probe const &probe);

/// Asks the compiler itself: runs it once per program and standard on an
/// empty source with its output thrown away, and remembers the answer for
/// the rest of the run. A program that cannot be started takes nothing.
bool AskCompiler(std::string const &executable, std::string const &standard);

}

}
}

#endif
