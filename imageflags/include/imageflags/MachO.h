#ifndef imageflags_MachO_h
#define imageflags_MachO_h

#include <cstdint>
#include <string>
#include <vector>

namespace imageflags {

/// Where one image-info flags word lies in a file and what it holds.
struct ImageInfo {
    /// Offset of the flags word from the start of the file.
    uint64_t offset;
    /// Whether the image's fields are big-endian.
    bool bigEndian;
    uint32_t flags;
};

/**
 * Finds the image-info flags words of the one Mach-O image of `size` bytes
 * at `image`, which starts `base` bytes into the file, and appends them to
 * `infos`. Every load command, section header and flags word is checked to
 * lie within the image. False with the message (without "error: ") in
 * `*error` when the image is not Mach-O or is badly formed.
 */
bool parse_macho(char const *path, uint8_t const *image, uint64_t size, uint64_t base, std::vector<ImageInfo> *infos, std::string *error);

/**
 * Finds the image-info flags words of a thin Mach-O file or of every slice of
 * a fat file, checking the fat header and each slice against the file. False
 * with the message (without "error: ") in `*error` on the first fault; then
 * `infos` is incomplete and nothing may be written.
 */
bool FindImageInfos(char const *path, uint8_t const *data, uint64_t size, std::vector<ImageInfo> *infos, std::string *error);

/// Stores `flags` into the word described by `info` in the file's bytes.
void WriteFlags(uint8_t *data, ImageInfo const &info, uint32_t flags);

}

#endif
