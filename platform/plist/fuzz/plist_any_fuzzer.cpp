/*
 * Reads arbitrary bytes in whatever format they are recognised as. Reading
 * them as a project is read (taking the bytes over) must give the same value
 * or the same error. A value that was read is copied and compared, written
 * back in the same format and, when the writer accepts it, read again.
 */
#include "RoundTrip.h"

#include <plist/Format/Any.h>

using plist::Format::Any;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    std::unique_ptr<Any> format = plist::Format::Format<Any>::Identify(bytes);
    if (format == nullptr) {
        return 0;
    }
    auto inPlace = plist::Format::Format<Any>::Deserialize(bytes, *format);
    auto consumed = plist::Format::DeserializeConsuming(std::move(bytes), *format);
    if ((inPlace.first == nullptr) != (consumed.first == nullptr) || inPlace.second != consumed.second) {
        std::abort();
    }
    std::unique_ptr<plist::Object> read = std::move(inPlace.first);
    if (read == nullptr) {
        return 0;
    }
    if (!consumed.first->equals(read.get())) {
        std::abort();
    }
    consumed.first.reset();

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
