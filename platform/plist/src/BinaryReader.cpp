/*
 * Reading binary property lists ("bplist00"). The file ends in a 32-byte
 * trailer that gives the size of offsets and object references, the object
 * count, the top object and where the offset table starts; the table maps
 * each object number to the byte offset of its object.
 *
 * Nothing in the file is trusted. Every size and position is checked in
 * 64-bit arithmetic against the object area (the bytes between the header
 * and the offset table) before it is used, so a count can never make the
 * reader allocate more than the bytes that would have to back it. Objects
 * being read are marked so that a container that holds itself, directly or
 * through others, is an error rather than endless recursion; nesting is
 * capped; a budget on the number of values created stops files whose
 * containers share each other so often that the tree would grow
 * exponentially; and a budget on the bytes of text and data copied out, a
 * fixed multiple of the file's size, stops files that refer to one long
 * string or data object many times (each reference is a copy).
 */

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "FormatLimits.h"
#include "UTF8Text.h"

#include <cstring>

namespace plist {
namespace Format {

namespace {

char const kMagic[] = "bplist00";
size_t const kHeaderSize = 8;
size_t const kTrailerSize = 32;

uint64_t ReadUnsigned(uint8_t const *p, size_t size)
{
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value = (value << 8) | p[i];
    }
    return value;
}

std::string Hex(unsigned value)
{
    static char const digits[] = "0123456789abcdef";
    return std::string("0x") + digits[(value >> 4) & 0xF] + digits[value & 0xF];
}

class BinaryReader {
private:
    uint8_t const *_data;
    uint64_t _size;
    unsigned _offsetSize = 0;
    unsigned _refSize = 0;
    uint64_t _count = 0;
    uint64_t _top = 0;
    uint64_t _tableOffset = 0;
    std::vector<uint8_t> _active;
    uint64_t _budget;
    uint64_t _bytesBudget;
    std::string _error;
    /* Where UTF-16 strings are decoded before they are stored. */
    std::string _scratch;

public:
    explicit BinaryReader(std::vector<uint8_t> const &contents) :
        _data(contents.data()),
        _size(contents.size()),
        /* Without shared containers every value but the top one stands
         * for a reference of at least one byte. */
        _budget(2 * uint64_t(contents.size()) + 1024),
        /* Real files share short keys and values; copies of them stay far
         * below this. */
        _bytesBudget(32 * uint64_t(contents.size()) + (uint64_t(1) << 20))
    {
    }

    std::string const &error() const { return _error; }

private:
    bool fail(std::string message)
    {
        if (_error.empty()) {
            _error = "invalid binary property list: " + std::move(message);
        }
        return false;
    }

    bool readTrailer()
    {
        if (_size < kHeaderSize + 1 + kTrailerSize) {
            return fail("file too short");
        }
        if (std::memcmp(_data, kMagic, kHeaderSize) != 0) {
            return fail("missing \"bplist00\" header");
        }
        uint8_t const *trailer = _data + _size - kTrailerSize;
        _offsetSize = trailer[6];
        _refSize = trailer[7];
        _count = ReadUnsigned(trailer + 8, 8);
        _top = ReadUnsigned(trailer + 16, 8);
        _tableOffset = ReadUnsigned(trailer + 24, 8);

        if (_offsetSize < 1 || _offsetSize > 8) {
            return fail("offset size " + std::to_string(_offsetSize) + " not between 1 and 8");
        }
        if (_refSize < 1 || _refSize > 8) {
            return fail("object reference size " + std::to_string(_refSize) + " not between 1 and 8");
        }
        if (_count == 0) {
            return fail("no objects");
        }
        if (_top >= _count) {
            return fail("top object " + std::to_string(_top) + " out of range");
        }
        uint64_t tableEnd = _size - kTrailerSize;
        if (_tableOffset <= kHeaderSize || _tableOffset > tableEnd) {
            return fail("offset table outside the file");
        }
        if (_count > (tableEnd - _tableOffset) / _offsetSize) {
            return fail("offset table of " + std::to_string(_count) + " objects does not fit in the file");
        }
        _active.assign(_count, 0);
        return true;
    }

    /* The position of an object: inside the object area, which ends where the
     * offset table begins. */
    bool offsetOf(uint64_t index, uint64_t *offset)
    {
        uint64_t value = ReadUnsigned(_data + _tableOffset + index * _offsetSize, _offsetSize);
        if (value < kHeaderSize || value >= _tableOffset) {
            return fail("offset of object " + std::to_string(index) + " outside the object area");
        }
        *offset = value;
        return true;
    }

    /* A count that follows a marker: in the marker's low four bits, or when
     * those are all set, in an integer object right after the marker. */
    bool readLength(unsigned low, uint64_t *position, uint64_t *length)
    {
        if (low != 0xF) {
            *length = low;
            return true;
        }
        if (*position >= _tableOffset) {
            return fail("truncated length");
        }
        uint8_t marker = _data[*position];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3) {
            return fail("invalid length marker " + Hex(marker));
        }
        uint64_t bytes = uint64_t(1) << (marker & 0x0F);
        if (bytes > _tableOffset - *position - 1) {
            return fail("truncated length");
        }
        *length = ReadUnsigned(_data + *position + 1, size_t(bytes));
        *position += 1 + bytes;
        return true;
    }

    /* Whether `count` items of `unit` bytes fit between `position` and the
     * end of the object area. */
    bool fits(uint64_t position, uint64_t count, uint64_t unit)
    {
        uint64_t available = _tableOffset - position;
        return count <= available / unit;
    }

    bool readRef(uint64_t position, uint64_t *ref)
    {
        *ref = ReadUnsigned(_data + position, _refSize);
        if (*ref >= _count) {
            return fail("object reference " + std::to_string(*ref) + " out of range");
        }
        return true;
    }

    bool spend()
    {
        if (_budget == 0) {
            return fail("too many values: containers are shared too often");
        }
        --_budget;
        return true;
    }

    /* Accounts for `bytes` of text or data about to be copied out. */
    bool spendBytes(uint64_t bytes)
    {
        if (bytes > _bytesBudget) {
            return fail("too much text and data: strings and data are referred to too often");
        }
        _bytesBudget -= bytes;
        return true;
    }

    bool utf16(uint8_t const *p, uint64_t units, std::string *out)
    {
        out->clear();
        out->reserve(size_t(units));
        for (uint64_t i = 0; i < units; ++i) {
            uint32_t unit = uint32_t(p[2 * i]) << 8 | p[2 * i + 1];
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (i + 1 == units) {
                    return fail("unpaired surrogate in string");
                }
                uint32_t low = uint32_t(p[2 * i + 2]) << 8 | p[2 * i + 3];
                if (low < 0xDC00 || low > 0xDFFF) {
                    return fail("unpaired surrogate in string");
                }
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                return fail("unpaired surrogate in string");
            }
            UTF8::Append(out, unit);
        }
        return true;
    }

    /* The text of a string object at `position` with marker `marker`. */
    bool stringBody(uint8_t marker, uint64_t position, CompactString *out)
    {
        uint64_t length;
        if (!readLength(marker & 0x0F, &position, &length)) {
            return false;
        }
        if ((marker & 0xF0) == 0x50) {
            if (!fits(position, length, 1)) {
                return fail("string longer than the file");
            }
            if (!spendBytes(length)) {
                return false;
            }
            char const *text = reinterpret_cast<char const *>(_data + position);
            for (uint64_t i = 0; i < length; ++i) {
                if (static_cast<uint8_t>(text[i]) >= 0x80) {
                    return fail("non-ASCII byte in ASCII string");
                }
            }
            out->assign(std::string_view(text, size_t(length)));
            return true;
        }
        if (!fits(position, length, 2)) {
            return fail("string longer than the file");
        }
        /* A UTF-16 unit becomes at most three bytes of UTF-8. */
        if (!spendBytes(3 * length)) {
            return false;
        }
        if (!utf16(_data + position, length, &_scratch)) {
            return false;
        }
        out->assign(_scratch);
        return true;
    }

    bool key(uint64_t index, CompactString *out)
    {
        uint64_t offset;
        if (!spend() || !offsetOf(index, &offset)) {
            return false;
        }
        uint8_t marker = _data[offset];
        if ((marker & 0xF0) != 0x50 && (marker & 0xF0) != 0x60) {
            return fail("dictionary key (object " + std::to_string(index) + ") is not a string");
        }
        return stringBody(marker, offset + 1, out);
    }

    std::unique_ptr<Object> container(uint64_t index, uint8_t marker, uint64_t position, size_t depth)
    {
        if (depth >= kMaxNestingDepth) {
            fail("nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
            return nullptr;
        }
        if (_active[index]) {
            fail("object " + std::to_string(index) + " contains itself");
            return nullptr;
        }
        uint64_t count;
        if (!readLength(marker & 0x0F, &position, &count)) {
            return nullptr;
        }

        _active[index] = 1;
        std::unique_ptr<Object> result;
        if ((marker & 0xF0) == 0xA0) {
            if (!fits(position, count, _refSize)) {
                fail("array of " + std::to_string(count) + " elements longer than the file");
                return nullptr;
            }
            std::unique_ptr<Array> array = Array::New();
            array->reserve(size_t(count));
            for (uint64_t i = 0; i < count; ++i) {
                uint64_t ref;
                if (!readRef(position + i * _refSize, &ref)) {
                    return nullptr;
                }
                std::unique_ptr<Object> element = object(ref, depth + 1);
                if (element == nullptr) {
                    return nullptr;
                }
                array->append(std::move(element));
            }
            result = std::move(array);
        } else {
            if (count > UINT64_MAX / 2 || !fits(position, count * 2, _refSize)) {
                fail("dictionary of " + std::to_string(count) + " entries longer than the file");
                return nullptr;
            }
            std::unique_ptr<Dictionary> dictionary = Dictionary::New();
            dictionary->reserve(size_t(count));
            CompactString name;
            for (uint64_t i = 0; i < count; ++i) {
                uint64_t keyRef;
                uint64_t valueRef;
                if (!readRef(position + i * _refSize, &keyRef) || !readRef(position + (count + i) * _refSize, &valueRef)) {
                    return nullptr;
                }
                if (!key(keyRef, &name)) {
                    return nullptr;
                }
                std::unique_ptr<Object> value = object(valueRef, depth + 1);
                if (value == nullptr) {
                    return nullptr;
                }
                dictionary->set(std::move(name), std::move(value));
            }
            result = std::move(dictionary);
        }
        _active[index] = 0;
        return result;
    }

public:
    std::unique_ptr<Object> object(uint64_t index, size_t depth)
    {
        uint64_t offset;
        if (!spend() || !offsetOf(index, &offset)) {
            return nullptr;
        }
        uint8_t marker = _data[offset];
        uint64_t position = offset + 1;
        unsigned low = marker & 0x0F;

        switch (marker & 0xF0) {
            case 0x00:
                if (marker == 0x00) {
                    return Null::New();
                }
                if (marker == 0x08 || marker == 0x09) {
                    return Boolean::New(marker == 0x09);
                }
                break;
            case 0x10: {
                if (low > 4) {
                    break;
                }
                uint64_t bytes = uint64_t(1) << low;
                if (!fits(position, bytes, 1)) {
                    fail("truncated integer");
                    return nullptr;
                }
                uint8_t const *p = _data + position;
                if (bytes < 8) {
                    return Integer::New(int64_t(ReadUnsigned(p, size_t(bytes))));
                }
                if (bytes == 8) {
                    return Integer::New(int64_t(ReadUnsigned(p, 8)));
                }
                /* Sixteen bytes: a 128-bit integer, kept when it fits in 64 bits. */
                uint64_t high = ReadUnsigned(p, 8);
                uint64_t value = ReadUnsigned(p + 8, 8);
                bool negative = (value >> 63) != 0;
                if (high != (negative ? UINT64_MAX : 0)) {
                    fail("integer out of the 64-bit range");
                    return nullptr;
                }
                return Integer::New(int64_t(value));
            }
            case 0x20:
                if (low == 2 && fits(position, 4, 1)) {
                    uint32_t bits = uint32_t(ReadUnsigned(_data + position, 4));
                    float value;
                    std::memcpy(&value, &bits, sizeof(value));
                    return Real::New(value);
                }
                if (low == 3 && fits(position, 8, 1)) {
                    uint64_t bits = ReadUnsigned(_data + position, 8);
                    double value;
                    std::memcpy(&value, &bits, sizeof(value));
                    return Real::New(value);
                }
                fail("invalid or truncated real");
                return nullptr;
            case 0x30:
                if (marker == 0x33 && fits(position, 8, 1)) {
                    uint64_t bits = ReadUnsigned(_data + position, 8);
                    double value;
                    std::memcpy(&value, &bits, sizeof(value));
                    return Date::New(value);
                }
                fail("invalid or truncated date");
                return nullptr;
            case 0x40: {
                uint64_t length;
                if (!readLength(low, &position, &length)) {
                    return nullptr;
                }
                if (!fits(position, length, 1)) {
                    fail("data longer than the file");
                    return nullptr;
                }
                if (!spendBytes(length)) {
                    return nullptr;
                }
                return Data::New(std::vector<uint8_t>(_data + position, _data + position + length));
            }
            case 0x50:
            case 0x60: {
                CompactString text;
                if (!stringBody(marker, position, &text)) {
                    return nullptr;
                }
                return String::New(std::move(text));
            }
            case 0x80: {
                uint64_t bytes = uint64_t(low) + 1;
                if (bytes > 8 || !fits(position, bytes, 1)) {
                    fail("invalid or truncated UID");
                    return nullptr;
                }
                uint64_t value = ReadUnsigned(_data + position, size_t(bytes));
                if (value > UINT32_MAX) {
                    fail("UID out of range");
                    return nullptr;
                }
                return UID::New(uint32_t(value));
            }
            case 0xA0:
            case 0xD0:
                return container(index, marker, position, depth);
            default:
                break;
        }
        fail("unsupported object marker " + Hex(marker) + " (object " + std::to_string(index) + ")");
        return nullptr;
    }

    std::unique_ptr<Object> read()
    {
        if (!readTrailer()) {
            return nullptr;
        }
        return object(_top, 0);
    }
};

}

template<>
std::unique_ptr<Binary> Format<Binary>::Identify(std::vector<uint8_t> const &contents)
{
    if (contents.size() >= kHeaderSize && std::memcmp(contents.data(), kMagic, kHeaderSize) == 0) {
        return std::unique_ptr<Binary>(new Binary(Binary::Create()));
    }
    return nullptr;
}

template<>
std::pair<std::unique_ptr<Object>, std::string> Format<Binary>::Deserialize(std::vector<uint8_t> const &contents, Binary const &)
{
    BinaryReader reader(contents);
    std::unique_ptr<Object> root = reader.read();
    if (root == nullptr) {
        return std::make_pair(nullptr, reader.error());
    }
    return std::make_pair(std::move(root), std::string());
}

}
}
