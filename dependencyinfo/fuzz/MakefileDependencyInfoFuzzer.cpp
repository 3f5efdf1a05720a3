#include <dependency/MakefileDependencyInfo.h>

#include <cstddef>
#include <cstdint>

using dependency::MakefileDependencyInfo;

/* The reader must stop on any text without crashing; whatever it reads
 * must write out without crashing either. */
extern "C" int
LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::string contents(reinterpret_cast<char const *>(data), size);
    ext::optional<MakefileDependencyInfo> info = MakefileDependencyInfo::Deserialize(contents);
    if (info) {
        (void)info->serialize();
    }
    return 0;
}
