#ifndef builtin_copyStrings_Driver_h
#define builtin_copyStrings_Driver_h

#include <builtin/Driver.h>
#include <plist/Format/Any.h>

#include <string>

namespace builtin {
namespace copyStrings {

/// builtin-copyStrings: re-writes localised strings files (".strings",
/// ".stringsdict") into an output folder, by default as UTF-16 strings
/// files, optionally checking their structure.
class Driver : public builtin::Driver {
public:
    Driver();
    ~Driver() override;

public:
    std::string name() override;
    int run(process::Context const *processContext, libutil::Filesystem *filesystem) override;
};

/// Sets `format` from an encoding word, compared without regard to case:
/// "binary" (binary property list), "utf-8", "utf-16" or "utf-32" (strings
/// file in that encoding). False, and `format` unchanged, for any other word.
bool ParseStringsEncoding(std::string const &word, plist::Format::Any *format);

}
}

#endif
