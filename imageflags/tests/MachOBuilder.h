#ifndef imageflags_tests_MachOBuilder_h
#define imageflags_tests_MachOBuilder_h

#include <cstdint>
#include <string>
#include <vector>

namespace imageflagstest {

using Bytes = std::vector<uint8_t>;

/// One section header of a hand-made image.
struct SectionSpec {
    std::string segment;
    std::string section;
};

/// A hand-made Mach-O image: a header, one segment command with the given
/// sections, each section's data an 8-byte image-info record with `flags`.
struct Image {
    Bytes bytes;
    bool is64;
    bool bigEndian;
    size_t commandOffset;
    /// The offset of each section header.
    std::vector<size_t> sectionOffsets;
    /// The offset of each section's flags word.
    std::vector<size_t> flagsOffsets;

    void put32(size_t offset, uint32_t value);
    uint32_t get32(size_t offset) const;
    /// Where the section header field of the section's file offset lies.
    size_t sectionFileOffsetField(size_t section) const;
};

Image BuildImage(bool is64, bool bigEndian, std::vector<SectionSpec> const &sections, uint32_t flags);
/// A 64-bit little-endian image with one __DATA,__objc_imageinfo section.
Image BuildImage(uint32_t flags);

/// A fat file with `magic` and one 20-byte entry per slice, each slice at a
/// 16-byte aligned offset after the entries.
Bytes BuildFat(std::vector<Bytes> const &slices, uint32_t magic = 0xCAFEBABE, uint32_t extraEntries = 0);
/// The offset of slice `index`'s entry in a fat file.
inline size_t FatEntry(size_t index) { return 8 + 20 * index; }

void PutBig32(Bytes *bytes, size_t offset, uint32_t value);
uint32_t GetBig32(Bytes const &bytes, size_t offset);

}

#endif
