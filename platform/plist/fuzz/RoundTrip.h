#ifndef plist_fuzz_RoundTrip_h
#define plist_fuzz_RoundTrip_h

/*
 * The checks every property-list fuzz target makes: a failed read or a
 * refused write must say why, and whatever a writer produced must read
 * again. A broken promise aborts, which the fuzzer reports as a crash.
 */

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace plistfuzz {

template<typename T>
using Fmt = plist::Format::Format<T>;

/// The tree read from `bytes` as `format`; null when they do not read.
template<typename T>
std::unique_ptr<plist::Object> Read(std::vector<uint8_t> const &bytes, T const &format)
{
    auto read = Fmt<T>::Deserialize(bytes, format);
    if (read.first == nullptr && read.second.empty()) {
        std::abort();
    }
    return std::move(read.first);
}

/// The tree read from `data` when they are recognised as a `T` (whose
/// settings then go to `format`); null when they are not, or do not read.
template<typename T>
std::unique_ptr<plist::Object> IdentifyAndRead(uint8_t const *data, size_t size, std::unique_ptr<T> *format)
{
    std::vector<uint8_t> bytes(data, data + size);
    *format = Fmt<T>::Identify(bytes);
    if (*format == nullptr) {
        return nullptr;
    }
    return Read(bytes, **format);
}

/// Writes `object` as `format` and returns the tree read back from what was
/// written; null when the writer refused, which only `mayRefuse` allows.
template<typename T>
std::unique_ptr<plist::Object> WriteAndRead(plist::Object const *object, T const &format, bool mayRefuse)
{
    auto written = Fmt<T>::Serialize(object, format);
    if (written.first == nullptr) {
        if (!mayRefuse || written.second.empty()) {
            std::abort();
        }
        return nullptr;
    }
    auto again = Fmt<T>::Deserialize(*written.first, format);
    if (again.first == nullptr) {
        std::abort();
    }
    return std::move(again.first);
}

/// The whole test of a format that can write everything it reads: identify,
/// read, and write and read again in the same `format`.
template<typename T>
int RoundTrip(uint8_t const *data, size_t size, T const &format)
{
    std::vector<uint8_t> bytes(data, data + size);
    Fmt<T>::Identify(bytes);
    if (std::unique_ptr<plist::Object> read = Read(bytes, format)) {
        WriteAndRead(read.get(), format, false);
    }
    return 0;
}

}

#endif
