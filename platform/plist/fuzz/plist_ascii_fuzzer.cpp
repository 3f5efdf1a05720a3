/*
 * Reads arbitrary bytes as an ASCII property list. Whatever is read must be
 * written back in both forms (where the form can hold it) and read again to
 * an equal tree; a failed read must explain itself.
 */
#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include <cstdlib>

using plist::Format::ASCII;
template<typename T>
using Fmt = plist::Format::Format<T>;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    std::unique_ptr<ASCII> format = Fmt<ASCII>::Identify(bytes);
    if (format == nullptr) {
        return 0;
    }
    auto read = Fmt<ASCII>::Deserialize(bytes, *format);
    if (read.first == nullptr) {
        if (read.second.empty()) {
            std::abort();
        }
        return 0;
    }

    for (bool strings : { false, true }) {
        ASCII output = ASCII::Create(strings, format->encoding());
        auto written = Fmt<ASCII>::Serialize(read.first.get(), output);
        if (written.first == nullptr) {
            if (strings && read.first->type() != plist::ObjectType::Dictionary) {
                continue;
            }
            std::abort();
        }
        auto again = Fmt<ASCII>::Deserialize(*written.first, output);
        if (again.first == nullptr || !again.first->equals(read.first.get())) {
            std::abort();
        }
    }
    return 0;
}
