/*
 * Reads arbitrary bytes as an ASCII property list. Whatever is read must be
 * written back in both forms (where the form can hold it) and read again to
 * an equal tree; a failed read must explain itself.
 */
#include "RoundTrip.h"

using plist::Format::ASCII;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::unique_ptr<ASCII> format;
    std::unique_ptr<plist::Object> read = plistfuzz::IdentifyAndRead(data, size, &format);
    if (read == nullptr) {
        return 0;
    }

    for (bool strings : { false, true }) {
        /* A strings file holds only a dictionary. */
        bool mayRefuse = strings && read->type() != plist::ObjectType::Dictionary;
        std::unique_ptr<plist::Object> again = plistfuzz::WriteAndRead(read.get(), ASCII::Create(strings, format->encoding()), mayRefuse);
        if (again != nullptr && !again->equals(read.get())) {
            std::abort();
        }
    }
    return 0;
}
