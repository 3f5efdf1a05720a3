#include <dependency/BinaryDependencyInfo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using dependency::BinaryDependencyInfo;

/* Any bytes either fail to read or read into a report that writes back to
 * bytes reading into the same report. */
extern "C" int
LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::vector<uint8_t> contents(data, data + size);
    ext::optional<BinaryDependencyInfo> info = BinaryDependencyInfo::Deserialize(contents);
    if (!info) {
        return 0;
    }

    ext::optional<BinaryDependencyInfo> again = BinaryDependencyInfo::Deserialize(info->serialize());
    if (!again || again->version() != info->version() || again->missing() != info->missing() ||
        again->dependencyInfo().inputs() != info->dependencyInfo().inputs() ||
        again->dependencyInfo().outputs() != info->dependencyInfo().outputs()) {
        std::abort();
    }
    return 0;
}
