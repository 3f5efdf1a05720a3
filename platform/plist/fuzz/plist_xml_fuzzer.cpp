/*
 * Reads arbitrary bytes as a XML document. Whatever reads must also write,
 * and what was written must read again.
 */

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    using Format = plist::Format::Format<plist::Format::XML>;
    std::vector<uint8_t> contents(data, data + size);
    auto const format = plist::Format::XML::Create(plist::Format::Encoding::UTF8);

    Format::Identify(contents);
    auto read = Format::Deserialize(contents, format);
    if (read.first == nullptr) {
        if (read.second.empty()) {
            std::abort();
        }
        return 0;
    }

    auto written = Format::Serialize(read.first.get(), format);
    if (written.first == nullptr) {
        std::abort();
    }
    auto again = Format::Deserialize(*written.first, format);
    if (again.first == nullptr) {
        std::abort();
    }
    return 0;
}
