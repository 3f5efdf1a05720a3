// Reads arbitrary bytes as a thin or fat Mach-O file and writes every flags
// word found into a copy, as imageflags would.
#include <imageflags/Flags.h>
#include <imageflags/MachO.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    std::vector<imageflags::ImageInfo> infos;
    std::string error;
    if (!imageflags::FindImageInfos("fuzz", copy.data(), copy.size(), &infos, &error)) {
        return 0;
    }
    for (imageflags::ImageInfo const &info : infos) {
        uint32_t flags = (info.flags | 0x2) & ~uint32_t(0x40);
        imageflags::WriteFlags(copy.data(), info, flags);
        (void)imageflags::FormatFlags(flags);
    }
    return 0;
}
