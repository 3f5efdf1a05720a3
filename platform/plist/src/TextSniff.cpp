#include "TextSniff.h"

namespace plist {
namespace Format {

TextSniff::Detected TextSniff::DetectEncoding(std::vector<uint8_t> const &contents)
{
    if (ext::optional<std::pair<Encoding, size_t>> bom = Encodings::DetectBOM(contents)) {
        return { bom->first, true };
    }
    size_t size = contents.size();
    uint8_t const *p = contents.data();
    if (size >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] != 0) {
        return { Encoding::UTF32BE, true };
    }
    if (size >= 4 && p[0] != 0 && p[1] == 0 && p[2] == 0 && p[3] == 0) {
        return { Encoding::UTF32LE, true };
    }
    if (size >= 2 && p[0] == 0 && p[1] != 0) {
        return { Encoding::UTF16BE, true };
    }
    if (size >= 2 && p[0] != 0 && p[1] == 0) {
        return { Encoding::UTF16LE, true };
    }
    return { Encoding::UTF8, false };
}

std::string TextSniff::AsciiPrefix(std::vector<uint8_t> const &contents, Encoding encoding, size_t limit)
{
    size_t start = 0;
    if (ext::optional<std::pair<Encoding, size_t>> bom = Encodings::DetectBOM(contents)) {
        if (bom->first == encoding) {
            start = bom->second;
        }
    }

    size_t unit = 1;
    switch (encoding) {
        case Encoding::UTF8: unit = 1; break;
        case Encoding::UTF16LE: case Encoding::UTF16BE: unit = 2; break;
        case Encoding::UTF32LE: case Encoding::UTF32BE: unit = 4; break;
    }
    bool big = (encoding == Encoding::UTF16BE || encoding == Encoding::UTF32BE);

    std::string result;
    for (size_t i = start; i + unit <= contents.size() && result.size() < limit; i += unit) {
        uint32_t value = 0;
        for (size_t b = 0; b < unit; ++b) {
            size_t index = big ? i + b : i + unit - 1 - b;
            value = (value << 8) | contents[index];
        }
        result.push_back(value < 0x80 ? char(value) : '?');
    }
    return result;
}

size_t TextSniff::SkipSpace(std::string const &text, size_t start)
{
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n' || text[start] == '\r')) {
        ++start;
    }
    return start;
}

}
}
