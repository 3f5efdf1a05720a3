/*
 * The ASCII format's entry points: finding the text encoding, then handing
 * UTF-8 text to the reader or taking it from the writer. UTF-8 input is read
 * in place; other encodings are converted to UTF-8 first.
 */
#include "ASCIIText.h"
#include "UTF8Text.h"

#include <plist/Format/Formats.h>

namespace plist {
namespace Format {

namespace {

/* The encoding of text bytes: their byte-order mark, else UTF-8. */
Encoding TextEncoding(std::vector<uint8_t> const &contents)
{
    auto bom = Encodings::DetectBOM(contents);
    return bom ? bom->first : Encoding::UTF8;
}

/*
 * The UTF-8 text of `contents` read as `encoding` (a byte-order mark wins
 * over the encoding asked for): a range inside `contents` or inside
 * `*storage`. False when the bytes are not text in that encoding (UTF-8 is
 * only checked with `check`).
 */
bool Text(std::vector<uint8_t> const &contents, Encoding encoding, bool check, std::string *storage, char const **begin, char const **end)
{
    auto bom = Encodings::DetectBOM(contents);
    if (bom) {
        encoding = bom->first;
    }
    if (encoding == Encoding::UTF8) {
        /* Read in place; the reader checks the strings it takes. */
        size_t skip = bom ? bom->second : 0;
        char const *text = reinterpret_cast<char const *>(contents.data()) + skip;
        size_t size = contents.size() - skip;
        if (check && !UTF8::Valid(text, size)) {
            return false;
        }
        *begin = text;
        *end = text + size;
        return true;
    }
    auto decoded = Encodings::Decode(contents, encoding);
    if (!decoded) {
        return false;
    }
    *storage = std::move(*decoded);
    *begin = storage->data();
    *end = storage->data() + storage->size();
    return true;
}

char const *EncodingName(Encoding encoding)
{
    switch (encoding) {
        case Encoding::UTF8: return "UTF-8";
        case Encoding::UTF16LE: return "UTF-16LE";
        case Encoding::UTF16BE: return "UTF-16BE";
        case Encoding::UTF32LE: return "UTF-32LE";
        case Encoding::UTF32BE: return "UTF-32BE";
    }
    return "unknown encoding";
}

/* The value of the text of `contents`; with `giveBack`, the memory of
 * the text read is given back as the reader goes (the caller lets go of
 * `contents` afterwards). */
std::pair<std::unique_ptr<Object>, std::string> ReadText(std::vector<uint8_t> const &contents, ASCII const &format, bool giveBack)
{
    std::string storage;
    char const *begin;
    char const *end;
    if (!Text(contents, format.encoding(), false, &storage, &begin, &end)) {
        auto bom = Encodings::DetectBOM(contents);
        return { nullptr, std::string("text is not valid ") + EncodingName(bom ? bom->first : format.encoding()) };
    }
    return giveBack ? ASCIIText::ParseGivingBack(begin, end, format.strings()) : ASCIIText::Parse(begin, end, format.strings());
}

}

template<>
std::unique_ptr<ASCII> Format<ASCII>::Identify(std::vector<uint8_t> const &contents)
{
    Encoding encoding = TextEncoding(contents);
    std::string storage;
    char const *begin;
    char const *end;
    if (!Text(contents, encoding, true, &storage, &begin, &end)) {
        return nullptr;
    }
    bool strings = !ASCIIText::StartsWithContainer(begin, end);
    return std::unique_ptr<ASCII>(new ASCII(strings, encoding));
}

template<>
std::pair<std::unique_ptr<Object>, std::string> Format<ASCII>::Deserialize(std::vector<uint8_t> const &contents, ASCII const &format)
{
    return ReadText(contents, format, false);
}

std::pair<std::unique_ptr<Object>, std::string> DeserializeConsuming(std::vector<uint8_t> &&contents, Any const &format)
{
    std::vector<uint8_t> owned = std::move(contents);
    if (format.type() == Any::Type::ASCII) {
        return ReadText(owned, *format.ascii(), true);
    }
    return Format<Any>::Deserialize(owned, format);
}

template<>
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Format<ASCII>::Serialize(Object const *object, ASCII const &format)
{
    if (object == nullptr) {
        return { nullptr, "no value to write" };
    }
    std::string text;
    if (format.encoding() == Encoding::UTF8 && !format.strings()) {
        text = "// !$*UTF8*$!\n";
    }
    std::string error;
    if (!ASCIIText::Write(object, format.strings(), &text, &error)) {
        return { nullptr, error };
    }
    auto bytes = Encodings::Encode(text, format.encoding());
    if (!bytes) {
        return { nullptr, "a string is not valid UTF-8" };
    }
    return { std::unique_ptr<std::vector<uint8_t>>(new std::vector<uint8_t>(std::move(*bytes))), std::string() };
}

}
}
