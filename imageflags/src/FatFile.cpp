/*
 * A fat file's header lists its slices; each is one Mach-O image. The fat
 * header's fields are big-endian whichever of its two magics the file has.
 * Every slice is checked against the file before its image is read.
 */
#include <imageflags/MachO.h>

#include "Bytes.h"

namespace imageflags {

namespace {

constexpr uint64_t FatHeaderSize = 8;
constexpr uint64_t FatEntrySize = 20;
constexpr uint32_t CpuTypeArm64 = 0x0100000C;

bool IsFat(uint8_t const *data)
{
    uint32_t magic = ReadBig32(data);
    return magic == 0xCAFEBABE || magic == 0xBEBAFECA;
}

}

bool FindImageInfos(char const *path, uint8_t const *data, uint64_t size, std::vector<ImageInfo> *infos, std::string *error)
{
    if (size <= 3) {
        *error = Format("file '%s' is too small", path);
        return false;
    }
    if (!IsFat(data)) {
        return parse_macho(path, data, size, 0, infos, error);
    }

    uint64_t declared = size >= FatHeaderSize ? ReadBig32(data + 4) : 0;
    if (size < FatHeaderSize || size < FatHeaderSize + FatEntrySize * declared) {
        *error = Format("file '%s' is too small", path);
        return false;
    }
    // A 64-bit Arm slice may follow the declared ones without being counted.
    uint64_t slices = declared;
    uint64_t hidden = FatHeaderSize + FatEntrySize * declared;
    if (declared != 0 && size >= hidden + FatEntrySize && ReadBig32(data + hidden) == CpuTypeArm64) {
        slices = declared + 1;
    }

    for (uint64_t i = 0; i < slices; ++i) {
        uint8_t const *entry = data + FatHeaderSize + FatEntrySize * i;
        uint64_t offset = ReadBig32(entry + 8);
        uint64_t length = ReadBig32(entry + 12);
        if (offset < FatHeaderSize + FatEntrySize * slices) {
            *error = "file is badly formed";
            return false;
        }
        if (offset > size || length > size || offset + length > size) {
            *error = Format("file '%s' is badly formed", path);
            return false;
        }
        if (!parse_macho(path, data + offset, length, offset, infos, error)) {
            return false;
        }
    }
    return true;
}

}
