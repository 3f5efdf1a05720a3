/*
 * Makes Mach-O and fat files in memory for the parser tests. BuildImage lays out header, segment
 * command, section headers and data back to back, and records the offsets that tests later use to
 * damage a field through put32. BuildFat wraps finished images, and its own numbers are big-endian
 * whatever the slices use.
 */
#include "MachOBuilder.h"

#include <cstring>

namespace imageflagstest {

void PutBig32(Bytes *bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        // at() throws on an offset outside the buffer, so a wrong offset in a test fails instead
        // of corrupting memory.
        bytes->at(offset + size_t(i)) = uint8_t(value >> (24 - 8 * i));
    }
}

uint32_t GetBig32(Bytes const &bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = (value << 8) | bytes.at(offset + size_t(i));
    }
    return value;
}

void Image::put32(size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        int shift = bigEndian ? 24 - 8 * i : 8 * i;
        bytes.at(offset + size_t(i)) = uint8_t(value >> shift);
    }
}

uint32_t Image::get32(size_t offset) const
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        int shift = bigEndian ? 24 - 8 * i : 8 * i;
        value |= uint32_t(bytes.at(offset + size_t(i))) << shift;
    }
    return value;
}

size_t Image::sectionFileOffsetField(size_t section) const
{
    return sectionOffsets.at(section) + (is64 ? 48 : 40);
}

Image BuildImage(bool is64, bool bigEndian, std::vector<SectionSpec> const &sections, uint32_t flags)
{
    Image image;
    image.is64 = is64;
    image.bigEndian = bigEndian;
    size_t headerSize = is64 ? 32 : 28;
    size_t segmentSize = is64 ? 72 : 56;
    size_t sectionSize = is64 ? 80 : 68;
    size_t commandSize = segmentSize + sectionSize * sections.size();
    // With one 64-bit section the command takes 72 + 80 = 152 bytes, the data starts at 32 + 152 =
    // 184 and the image ends at 192.
    size_t dataOffset = headerSize + commandSize;
    image.bytes.assign(dataOffset + 8 * sections.size(), 0);
    image.commandOffset = headerSize;

    // The magic is stored so that, read as a little-endian number, it names the byte order.
    image.put32(0, is64 ? 0xFEEDFACF : 0xFEEDFACE);
    image.put32(4, is64 ? 0x01000007 : 7);
    image.put32(12, 1);
    image.put32(16, 1);
    image.put32(20, uint32_t(commandSize));
    image.put32(headerSize, is64 ? 0x19 : 0x1);
    image.put32(headerSize + 4, uint32_t(commandSize));
    image.put32(headerSize + (is64 ? 64 : 48), uint32_t(sections.size()));

    for (size_t i = 0; i < sections.size(); ++i) {
        size_t header = headerSize + segmentSize + sectionSize * i;
        image.sectionOffsets.push_back(header);
        // Names are cut at 16 bytes; shorter ones keep the zeros from assign as padding.
        std::memcpy(image.bytes.data() + header, sections[i].section.data(), std::min<size_t>(16, sections[i].section.size()));
        std::memcpy(image.bytes.data() + header + 16, sections[i].segment.data(), std::min<size_t>(16, sections[i].segment.size()));
        size_t data = dataOffset + 8 * i;
        image.put32(image.sectionFileOffsetField(i), uint32_t(data));
        image.put32(data + 4, flags);
        image.flagsOffsets.push_back(data + 4);
    }
    return image;
}

Image BuildImage(uint32_t flags)
{
    return BuildImage(true, false, { { "__DATA", "__objc_imageinfo" } }, flags);
}

Bytes BuildFat(std::vector<Bytes> const &slices, uint32_t magic, uint32_t extraEntries)
{
    // Extra entries get zeroed space but are not counted in the header.
    size_t entries = slices.size() + extraEntries;
    // Rounds up to a multiple of 16: two entries end at 48 and stay there, three end at 68 and
    // move the first slice to 80.
    size_t offset = (8 + 20 * entries + 15) / 16 * 16;
    Bytes fat(offset, 0);
    PutBig32(&fat, 0, magic);
    PutBig32(&fat, 4, uint32_t(slices.size()));
    for (size_t i = 0; i < slices.size(); ++i) {
        PutBig32(&fat, FatEntry(i), 0x01000007);
        // Must be taken before the insert, while the size is still the start of this slice.
        PutBig32(&fat, FatEntry(i) + 8, uint32_t(fat.size()));
        PutBig32(&fat, FatEntry(i) + 12, uint32_t(slices[i].size()));
        // The alignment is stored as a power of two, 2^4 = 16.
        PutBig32(&fat, FatEntry(i) + 16, 4);
        fat.insert(fat.end(), slices[i].begin(), slices[i].end());
        fat.resize((fat.size() + 15) / 16 * 16, 0);
    }
    return fat;
}

}
