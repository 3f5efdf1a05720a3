/*
 * Gives the tools common steps for reading, parsing and writing files, each reporting its own
 * failure so that the caller need only stop. The bytes from `ReadInput` feed `ReadPlist`, whose
 * detected format lets a caller write the result back as it came.
 */
#include "FileSteps.h"

#include <libutil/Filesystem.h>

#include <cstdio>

using plist::Format::Any;

namespace builtin {

bool ReadInput(libutil::Filesystem const *filesystem, std::string const &path, std::string const &input, std::vector<uint8_t> *contents)
{
    if (!filesystem->read(contents, path)) {
        fprintf(stderr, "error: unable to read input %s\n", input.c_str());
        return false;
    }
    return true;
}

std::unique_ptr<plist::Object> ReadPlist(std::vector<uint8_t> const &contents, std::string const &input, std::unique_ptr<Any> *format)
{
    *format = plist::Format::Format<Any>::Identify(contents);
    if (*format == nullptr) {
        fprintf(stderr, "error: input %s is not a plist\n", input.c_str());
        return nullptr;
    }
    auto deserialized = plist::Format::Format<Any>::Deserialize(contents, **format);
    // `format` is already set here, so after a failure only the null result tells the caller that
    // parsing went wrong.
    if (deserialized.first == nullptr) {
        fprintf(stderr, "error: %s: %s\n", input.c_str(), deserialized.second.c_str());
        return nullptr;
    }
    // The move is needed because a member of a local pair is not moved implicitly, and a
    // unique_ptr cannot be copied.
    return std::move(deserialized.first);
}

bool WriteOutput(libutil::Filesystem *filesystem, std::vector<uint8_t> const &contents, std::string const &path, std::string const &output)
{
    if (!filesystem->write(contents, path)) {
        fprintf(stderr, "error: could not open output path %s to write\n", output.c_str());
        return false;
    }
    return true;
}

}
