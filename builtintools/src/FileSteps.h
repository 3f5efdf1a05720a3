#ifndef builtin_FileSteps_h
#define builtin_FileSteps_h

/* The steps of reading an input, reading it as a property list and writing
 * an output that several tools share, each with the one line it prints on
 * failure. `input` and `output` are the paths as messages show them. */

#include <plist/Format/Any.h>
#include <plist/Object.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace libutil { class Filesystem; }

namespace builtin {

/// Reads the file at `path` into `contents`. Returns false, having written
/// "error: unable to read input <input>", when it cannot be read.
bool ReadInput(libutil::Filesystem const *filesystem, std::string const &path, std::string const &input, std::vector<uint8_t> *contents);

/// Reads `contents` as a property list in the format they are in, which
/// goes to `format`. Returns null, having written "error: input <input> is
/// not a plist" or "error: <input>: <reason>", when they are none.
std::unique_ptr<plist::Object> ReadPlist(std::vector<uint8_t> const &contents, std::string const &input, std::unique_ptr<plist::Format::Any> *format);

/// Writes `contents` to the file at `path`. Returns false, having written
/// "error: could not open output path <output> to write", when it cannot.
bool WriteOutput(libutil::Filesystem *filesystem, std::vector<uint8_t> const &contents, std::string const &path, std::string const &output);

}

#endif
