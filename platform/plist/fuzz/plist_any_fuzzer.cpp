/*
 * Reads arbitrary bytes in whatever format they are recognised as. A value
 * that was read is copied and compared, written back in the same format and,
 * when the writer accepts it, read again.
 */
#include "RoundTrip.h"

#include <plist/Format/Any.h>

using plist::Format::Any;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::unique_ptr<Any> format;
    std::unique_ptr<plist::Object> read = plistfuzz::IdentifyAndRead(data, size, &format);
    if (read == nullptr) {
        return 0;
    }

    std::unique_ptr<plist::Object> copy = read->copy();
    if (!copy->equals(read.get()) || !read->equals(copy.get())) {
        std::abort();
    }

    std::unique_ptr<plist::Object> again = plistfuzz::WriteAndRead(read.get(), *format, true);
    if (again != nullptr && format->type() == Any::Type::ASCII && !again->equals(read.get())) {
        std::abort();
    }
    return 0;
}
