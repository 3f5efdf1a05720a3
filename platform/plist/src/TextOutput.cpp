/*
 * Holds what the text writers share: a size estimate, a check on values, the XML declaration and
 * the final encoding step. A writer builds its document as UTF-8 text, and Encoded then turns that
 * buffer into the result bytes. Failures travel back as a message beside a null result.
 */
#include "TextOutput.h"

#include "FormatLimits.h"

#include <plist/plist.h>

namespace plist {
namespace Format {

namespace {

// Adds up a guess, not a bound. With 10 per value and 1 per level, a dictionary holding "name"
// with the string "abc" counts 10 + 15 + 14 = 39. Values nested too deeply count nothing, which
// also stops the recursion.
size_t EstimateAt(Object const *object, size_t depth, size_t perValue, size_t perLevel)
{
    if (object == nullptr || depth > kMaxNestingDepth) {
        return 0;
    }
    size_t size = perValue + depth * perLevel;
    switch (object->type()) {
        case ObjectType::String:
            size += static_cast<String const *>(object)->value().size();
            break;
        case ObjectType::Data:
            size += static_cast<Data const *>(object)->value().size() * 3 / 2;
            break;
        case ObjectType::Array:
            for (auto const &element : *static_cast<Array const *>(object)) {
                size += EstimateAt(element.get(), depth + 1, perValue, perLevel);
            }
            break;
        case ObjectType::Dictionary: {
            auto dictionary = static_cast<Dictionary const *>(object);
            for (size_t i = 0; i < dictionary->count(); ++i) {
                // A key is charged like a value of its own, one level below its dictionary.
                size += perValue + (depth + 1) * perLevel + dictionary->key(i).size();
                size += EstimateAt(dictionary->value(i), depth + 1, perValue, perLevel);
            }
            break;
        }
        default:
            break;
    }
    return size;
}

}

size_t TextOutput::Estimate(Object const *object, size_t perValue, size_t perLevel)
{
    return EstimateAt(object, 0, perValue, perLevel) + 256;
}

// A depth equal to the limit still passes; only a greater one fails.
bool TextWriter::writable(Object const *object, size_t depth)
{
    if (object == nullptr) {
        return fail("missing value");
    }
    if (depth > kMaxNestingDepth) {
        return fail("value nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    }
    return true;
}

std::string XMLDeclaration(Encoding encoding)
{
    char const *name = "UTF-8";
    switch (encoding) {
        case Encoding::UTF8: name = "UTF-8"; break;
        // The declaration names the family only, so both byte orders give the same text.
        case Encoding::UTF16LE: case Encoding::UTF16BE: name = "UTF-16"; break;
        case Encoding::UTF32LE: case Encoding::UTF32BE: name = "UTF-32"; break;
    }
    return std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?>\n";
}

std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Encoded(TextOutput *out, Encoding encoding)
{
    // Moves the buffer out instead of copying it, so `out` must not be used for its text
    // afterwards.
    if (encoding == Encoding::UTF8) {
        return std::make_pair(std::unique_ptr<std::vector<uint8_t>>(new std::vector<uint8_t>(std::move(out->bytes()))), std::string());
    }
    ext::optional<std::vector<uint8_t>> bytes = Encodings::Encode(out->text(), encoding);
    if (!bytes) {
        return std::make_pair(nullptr, std::string("text cannot be encoded"));
    }
    return std::make_pair(std::unique_ptr<std::vector<uint8_t>>(new std::vector<uint8_t>(std::move(*bytes))), std::string());
}

}
}
