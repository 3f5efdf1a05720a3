/*
 * Writing JSON in the layout of asset-catalogue files: two spaces per level,
 * one member or element per line, " : " between name and value. Only values
 * that JSON can hold are written; dates, data, UIDs and non-finite reals
 * are refused rather than approximated. A real that happens to be whole
 * keeps a ".0" so that it reads back as a real.
 */

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "NumberText.h"
#include "TextOutput.h"
#include "UTF8Text.h"

#include <cmath>

namespace plist {
namespace Format {

namespace {

// Walks a value tree recursively and appends its text to `_out`, which it gets from TextWriter. A
// false result is passed straight up through every level; by then part of the text may already be
// in `_out`, so the output is usable only if the outermost value() returned true.
class JSONWriter : public TextWriter {
private:
    // Starts a line indented for the given level: depth 2 gives a newline and four spaces.
    void newline(size_t depth)
    {
        _out.push('\n');
        _out.fill(2 * depth, ' ');
    }

    // Writes a quoted string, copying stretches that need no escape in one piece. `run` marks the
    // first byte not yet written: for a"b the loop stops at index 1, writes a and the escaped
    // quote, sets `run` to 2, and the final append writes b.
    bool string(std::string_view text)
    {
        // Checked up front because bytes from 0x80 up are copied through unchanged below.
        if (!UTF8::Valid(text.data(), text.size())) {
            return fail("string is not valid UTF-8");
        }
        static char const hex[] = "0123456789abcdef";
        _out.push('"');
        size_t run = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c != '"' && c != '\\') {
                continue;
            }
            _out.append(text.data() + run, i - run);
            run = i + 1;
            switch (c) {
                case '"': _out.append("\\\""); break;
                case '\\': _out.append("\\\\"); break;
                case '\b': _out.append("\\b"); break;
                case '\f': _out.append("\\f"); break;
                case '\n': _out.append("\\n"); break;
                case '\r': _out.append("\\r"); break;
                case '\t': _out.append("\\t"); break;
                default:
                    _out.append("\\u00");
                    _out.push(hex[c >> 4]);
                    _out.push(hex[c & 0xF]);
                    break;
            }
        }
        _out.append(text.data() + run, text.size() - run);
        _out.push('"');
        return true;
    }

public:
    // `depth` is the level of this value. Its children are indented and written at `depth + 1`,
    // while its closing bracket goes back to `depth`.
    bool value(Object const *object, size_t depth)
    {
        if (!writable(object, depth)) {
            return false;
        }
        switch (object->type()) {
            case ObjectType::Dictionary: {
                auto dictionary = static_cast<Dictionary const *>(object);
                // Without this case an empty object would be split over two lines by the newline
                // before the closing brace.
                if (dictionary->empty()) {
                    _out.append("{}");
                    return true;
                }
                _out.push('{');
                for (size_t i = 0; i < dictionary->count(); ++i) {
                    // Putting the comma before every member but the first leaves none after the
                    // last, which strict JSON forbids.
                    if (i != 0) {
                        _out.push(',');
                    }
                    newline(depth + 1);
                    // Keys go through the same check and escaping as string values, so a key with
                    // invalid UTF-8 fails the whole document.
                    if (!string(dictionary->key(i))) {
                        return false;
                    }
                    _out.append(" : ");
                    if (!value(dictionary->value(i), depth + 1)) {
                        return false;
                    }
                }
                newline(depth);
                _out.push('}');
                return true;
            }
            case ObjectType::Array: {
                auto array = static_cast<Array const *>(object);
                if (array->empty()) {
                    _out.append("[]");
                    return true;
                }
                _out.push('[');
                for (size_t i = 0; i < array->count(); ++i) {
                    if (i != 0) {
                        _out.push(',');
                    }
                    newline(depth + 1);
                    if (!value(array->value(i), depth + 1)) {
                        return false;
                    }
                }
                newline(depth);
                _out.push(']');
                return true;
            }
            case ObjectType::String:
                return string(static_cast<String const *>(object)->value());
            case ObjectType::Integer:
                _out.append(NumberText::FormatInteger(static_cast<Integer const *>(object)->value()));
                return true;
            case ObjectType::Real: {
                double number = static_cast<Real const *>(object)->value();
                // FormatReal would give "nan" or "+infinity" here, which are not JSON.
                if (!std::isfinite(number)) {
                    return fail("JSON cannot hold a non-finite number");
                }
                std::string text = NumberText::FormatReal(number);
                // The number 3.0 is formatted as "3", which the reader would turn into an integer,
                // so it is written as "3.0". Text with an exponent, such as 1e+30, already reads
                // back as a real and must not get the suffix.
                if (text.find_first_of(".eE") == std::string::npos) {
                    text.append(".0");
                }
                _out.append(text);
                return true;
            }
            case ObjectType::Boolean:
                _out.append(static_cast<Boolean const *>(object)->value() ? "true" : "false");
                return true;
            case ObjectType::Null:
                _out.append("null");
                return true;
            default:
                return fail("JSON cannot hold a value of type " + ObjectTypes::Name(object->type()));
        }
    }
};

}

// Returns either the bytes with no error or null with the writer's message; text written before a
// failure is dropped with the writer.
template<>
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Format<JSON>::Serialize(Object const *object, JSON const &)
{
    JSONWriter writer;
    // Reserves room from an estimate before writing, to save regrowing the buffer.
    writer.out().reserve(TextOutput::Estimate(object, 16, 2));
    if (!writer.value(object, 0)) {
        return std::make_pair(nullptr, writer.error());
    }
    TextOutput &out = writer.out();
    // Ends the text with a newline, which value() does not write after the outermost value.
    out.push('\n');
    return Encoded(&out, Encoding::UTF8);
}

}
}
