/*
 * Finding the image-info flags word of one Mach-O image. Every count, size
 * and offset comes from the file, so each is checked against the image in
 * 64-bit arithmetic before it is followed: the header, each load command
 * (at least 8 bytes and within the image), each segment's section headers
 * (within their command) and each flags word (within the image).
 */
#include <imageflags/MachO.h>

#include "Bytes.h"

#include <cstring>

namespace imageflags {

namespace {

/// Field offsets of the two word sizes.
struct Layout {
    uint64_t headerSize;
    uint64_t segmentSize;
    uint64_t sectionCountField;
    uint64_t sectionSize;
    uint64_t sectionOffsetField;
};

// Both headers keep the command count at byte 16, so that offset needs no entry here.
constexpr Layout Layout32 = { 28, 56, 48, 68, 40 };
constexpr Layout Layout64 = { 32, 72, 64, 80, 48 };

constexpr uint32_t SegmentCommand = 0x1;
constexpr uint32_t SegmentCommand64 = 0x19;

bool IsImageInfo(uint8_t const *section)
{
    char const *sectionName = reinterpret_cast<char const *>(section);
    char const *segmentName = reinterpret_cast<char const *>(section + 16);
    // The segment is matched by its first 6 bytes, so __DATA_CONST counts as well. The section
    // name fills all 16 bytes and has no terminator, which rules out strcmp.
    if (memcmp(segmentName, "__DATA", 6) == 0 && memcmp(sectionName, "__objc_imageinfo", 16) == 0) {
        return true;
    }
    // The arrays pad the names with zeros to the full field, so a longer name such as __OBJC2 does
    // not match.
    static char const objcSegment[16] = "__OBJC";
    static char const legacySection[16] = "__image_info";
    return memcmp(segmentName, objcSegment, 16) == 0 && memcmp(sectionName, legacySection, 16) == 0;
}

}

// Appends to infos as it goes, so after a false return the vector may hold entries found before
// the bad part. The base is added to the recorded offsets only; the checks use offsets within this
// image.
bool parse_macho(char const *path, uint8_t const *image, uint64_t size, uint64_t base, std::vector<ImageInfo> *infos, std::string *error)
{
    if (size < 4) {
        *error = Format("file '%s' is too small", path);
        return false;
    }
    // The magic is read as little-endian whatever the file's order, so a big-endian image shows it
    // byte-swapped: FE ED FA CE reads as 0xCEFAEDFE.
    uint32_t magic = ReadLittle32(image);
    Layout layout;
    bool bigEndian;
    switch (magic) {
    case 0xFEEDFACE: layout = Layout32; bigEndian = false; break;
    case 0xFEEDFACF: layout = Layout64; bigEndian = false; break;
    case 0xCEFAEDFE: layout = Layout32; bigEndian = true; break;
    case 0xCFFAEDFE: layout = Layout64; bigEndian = true; break;
    default:
        *error = Format("file '%s' is not mach-o (magic %x)", path, magic);
        return false;
    }
    if (size < layout.headerSize) {
        *error = Format("file '%s' is badly formed: its header needs %llu bytes and the image has %llu", path,
                        (unsigned long long)layout.headerSize, (unsigned long long)size);
        return false;
    }

    uint32_t commandCount = Read32(image + 16, bigEndian);
    uint64_t offset = layout.headerSize;
    for (uint32_t command = 0; command < commandCount; ++command) {
        // The offset cannot exceed the size here, as the header and each earlier command were
        // checked, so the subtraction does not wrap.
        if (size - offset < 8) {
            *error = Format("file '%s' is badly formed: load command %u lies outside the image", path, command);
            return false;
        }
        uint32_t type = Read32(image + offset, bigEndian);
        uint64_t commandSize = Read32(image + offset + 4, bigEndian);
        if (commandSize < 8 || commandSize > size - offset) {
            *error = Format("file '%s' is badly formed: load command %u has size %llu", path, command, (unsigned long long)commandSize);
            return false;
        }

        if (type == SegmentCommand || type == SegmentCommand64) {
            uint8_t const *segment = image + offset;
            // The count is read only if the command reaches that field; a shorter one fails below
            // and is reported with 0 sections.
            uint64_t sectionCount = commandSize >= layout.segmentSize ? Read32(segment + layout.sectionCountField, bigEndian) : 0;
            // A 64-bit command of 152 bytes leaves 152 - 72 = 80, room for one section header.
            if (commandSize < layout.segmentSize || sectionCount > (commandSize - layout.segmentSize) / layout.sectionSize) {
                *error = Format("file '%s' is badly formed: segment command %u of size %llu cannot hold its %llu sections", path, command,
                                (unsigned long long)commandSize, (unsigned long long)sectionCount);
                return false;
            }
            for (uint64_t i = 0; i < sectionCount; ++i) {
                uint8_t const *section = segment + layout.segmentSize + i * layout.sectionSize;
                if (!IsImageInfo(section)) {
                    continue;
                }
                uint64_t infoOffset = Read32(section + layout.sectionOffsetField, bigEndian);
                if (infoOffset > size || size - infoOffset < 8) {
                    *error = Format("file '%s' is badly formed: image info at offset %llu lies outside the image", path, (unsigned long long)infoOffset);
                    return false;
                }
                uint64_t flagsOffset = infoOffset + 4;
                // The flags are the second word of the 8-byte record.
                infos->push_back(ImageInfo{ base + flagsOffset, bigEndian, Read32(image + flagsOffset, bigEndian) });
            }
        }
        offset += commandSize;
    }
    return true;
}

void WriteFlags(uint8_t *data, ImageInfo const &info, uint32_t flags)
{
    // The offset must come from parsing these same bytes, as no bound is checked here.
    uint8_t *p = data + info.offset;
    for (int i = 0; i < 4; ++i) {
        // Flags 0x6 are stored as 06 00 00 00, or as 00 00 00 06 when big-endian.
        int shift = info.bigEndian ? 24 - 8 * i : 8 * i;
        p[i] = uint8_t(flags >> shift);
    }
}

}
