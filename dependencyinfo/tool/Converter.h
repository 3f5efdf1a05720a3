#ifndef prereqconv_Converter_h
#define prereqconv_Converter_h

#include <iosfwd>

namespace libutil { class Filesystem; class FileReplacer; }
namespace process { class Context; }

namespace prereqconv {

/// The whole program: parses the context's arguments, reads every input
/// report through `filesystem`, rewrites the folder of links there, and
/// writes the depfile through `replacer`.
/// Returns the exit status: 0 after help, version or a written depfile, 1
/// otherwise; every diagnostic is one line on `err`.
int Run(libutil::Filesystem *filesystem, libutil::FileReplacer *replacer, process::Context const *context, std::ostream &out, std::ostream &err);

}

#endif
