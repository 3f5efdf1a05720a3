/*
 * Reads arbitrary bytes in whatever format they are recognised as. A value
 * that was read is copied and compared, written back in the same format and,
 * when the writer accepts it, read again.
 */
#include <plist/Format/Any.h>
#include <plist/plist.h>

#include <cstdlib>

using plist::Format::Any;
template<typename T>
using Fmt = plist::Format::Format<T>;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    std::unique_ptr<Any> format = Fmt<Any>::Identify(bytes);
    if (format == nullptr) {
        return 0;
    }
    auto read = Fmt<Any>::Deserialize(bytes, *format);
    if (read.first == nullptr) {
        if (read.second.empty()) {
            std::abort();
        }
        return 0;
    }

    std::unique_ptr<plist::Object> copy = read.first->copy();
    if (!copy->equals(read.first.get()) || !read.first->equals(copy.get())) {
        std::abort();
    }

    auto written = Fmt<Any>::Serialize(read.first.get(), *format);
    if (written.first == nullptr) {
        if (written.second.empty()) {
            std::abort();
        }
        return 0;
    }
    auto again = Fmt<Any>::Deserialize(*written.first, *format);
    if (again.first == nullptr) {
        std::abort();
    }
    if (format->type() == Any::Type::ASCII && !again.first->equals(read.first.get())) {
        std::abort();
    }
    return 0;
}
