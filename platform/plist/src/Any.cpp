/*
 * Recognising and dispatching to the encodings. Binary property lists start
 * with "bplist00"; XML ones, past a byte-order mark and white space, with an
 * XML declaration, a plist document type or the plist element; any other
 * text is an ASCII property list, in the strings-file form unless it is one
 * dictionary or array. JSON is only read when asked for.
 */
#include "ASCIIText.h"
#include "UTF8Text.h"

#include <plist/Format/Any.h>

#include <cstring>

namespace plist {
namespace Format {

Any::Any(Type type) : _type(type) {}

Any::Any(Any const &other) :
    _type(other._type),
    _binary(other._binary != nullptr ? new Binary(*other._binary) : nullptr),
    _xml(other._xml != nullptr ? new XML(*other._xml) : nullptr),
    _ascii(other._ascii != nullptr ? new ASCII(*other._ascii) : nullptr),
    _json(other._json != nullptr ? new JSON(*other._json) : nullptr)
{
}

Any::Any(Any &&other) noexcept = default;

Any &Any::operator=(Any const &other)
{
    if (this != &other) {
        Any copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Any &Any::operator=(Any &&other) noexcept = default;

Any::~Any() = default;

Any Any::Create(Binary const &format)
{
    Any any(Type::Binary);
    any._binary.reset(new Binary(format));
    return any;
}

Any Any::Create(XML const &format)
{
    Any any(Type::XML);
    any._xml.reset(new XML(format));
    return any;
}

Any Any::Create(ASCII const &format)
{
    Any any(Type::ASCII);
    any._ascii.reset(new ASCII(format));
    return any;
}

Any Any::Create(JSON const &format)
{
    Any any(Type::JSON);
    any._json.reset(new JSON(format));
    return any;
}

namespace {

bool StartsWith(char const *begin, char const *end, char const *prefix)
{
    size_t length = std::strlen(prefix);
    return static_cast<size_t>(end - begin) >= length && std::memcmp(begin, prefix, length) == 0;
}

/*
 * The length of the start of UTF-8 text that identification looks at: at
 * most 64 KiB, cut at a character boundary.
 */
size_t ValidatedPrefix(char const *begin, char const *end)
{
    size_t const limit = 64 * 1024;
    size_t size = static_cast<size_t>(end - begin);
    if (size <= limit) {
        return size;
    }
    size = limit;
    while (size > 0 && (static_cast<unsigned char>(begin[size]) & 0xC0) == 0x80) {
        --size;
    }
    return size;
}

/* Whether UTF-8 text, past white space, starts like an XML property list. */
bool LooksLikeXML(char const *begin, char const *end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')) {
        ++begin;
    }
    return StartsWith(begin, end, "<?xml") || StartsWith(begin, end, "<!DOCTYPE plist") || StartsWith(begin, end, "<plist");
}

}

template<>
std::unique_ptr<Any> Format<Any>::Identify(std::vector<uint8_t> const &contents)
{
    if (contents.size() >= 8 && std::memcmp(contents.data(), "bplist00", 8) == 0) {
        return std::unique_ptr<Any>(new Any(Any::Create(Binary::Create())));
    }

    auto bom = Encodings::DetectBOM(contents);
    Encoding encoding = bom ? bom->first : Encoding::UTF8;
    std::string storage;
    char const *begin;
    char const *end;
    if (encoding == Encoding::UTF8) {
        size_t skip = bom ? bom->second : 0;
        begin = reinterpret_cast<char const *>(contents.data()) + skip;
        end = reinterpret_cast<char const *>(contents.data()) + contents.size();
        /* Only the start is checked here; reading checks all of it. */
        if (!UTF8::Valid(begin, ValidatedPrefix(begin, end))) {
            return nullptr;
        }
    } else {
        auto decoded = Encodings::Decode(contents, encoding);
        if (!decoded) {
            return nullptr;
        }
        storage = std::move(*decoded);
        begin = storage.data();
        end = storage.data() + storage.size();
    }

    if (LooksLikeXML(begin, end)) {
        return std::unique_ptr<Any>(new Any(Any::Create(XML::Create(encoding))));
    }
    bool strings = !ASCIIText::StartsWithContainer(begin, end);
    return std::unique_ptr<Any>(new Any(Any::Create(ASCII::Create(strings, encoding))));
}

template<>
std::pair<std::unique_ptr<Object>, std::string> Format<Any>::Deserialize(std::vector<uint8_t> const &contents, Any const &format)
{
    switch (format.type()) {
        case Any::Type::Binary:
            return Format<Binary>::Deserialize(contents, *format.binary());
        case Any::Type::XML:
            return Format<XML>::Deserialize(contents, *format.xml());
        case Any::Type::ASCII:
            return Format<ASCII>::Deserialize(contents, *format.ascii());
        case Any::Type::JSON:
            return Format<JSON>::Deserialize(contents, *format.json());
    }
    return { nullptr, "unknown format" };
}

template<>
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Format<Any>::Serialize(Object const *object, Any const &format)
{
    switch (format.type()) {
        case Any::Type::Binary:
            return Format<Binary>::Serialize(object, *format.binary());
        case Any::Type::XML:
            return Format<XML>::Serialize(object, *format.xml());
        case Any::Type::ASCII:
            return Format<ASCII>::Serialize(object, *format.ascii());
        case Any::Type::JSON:
            return Format<JSON>::Serialize(object, *format.json());
    }
    return { nullptr, "unknown format" };
}

}
}
