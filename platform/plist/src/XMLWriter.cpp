/*
 * Writing XML property lists in the customary layout: one element per line,
 * a tab per level of nesting, empty containers as "<dict/>" and "<array/>",
 * data as base64 lines at the indentation of its element. The text is built
 * as UTF-8 in the output buffer, sized once from an estimate, and converted
 * at the end when another encoding is asked for.
 */

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "Base64.h"
#include "DateText.h"
#include "NumberText.h"
#include "TextOutput.h"
#include "UTF8Text.h"

#include <algorithm>

namespace plist {
namespace Format {

namespace {

class XMLWriter : public TextWriter {
private:
    void indent(size_t depth) { _out.fill(depth, '\t'); }

    /* Character data with the markup characters escaped. Carriage returns
     * are written as references because XML readers turn a literal one into
     * a line feed; other control characters have no XML 1.0 form at all. */
    bool escaped(std::string_view text)
    {
        if (!UTF8::Valid(text.data(), text.size())) {
            return fail("string is not valid UTF-8");
        }
        size_t run = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            char const *replacement = nullptr;
            unsigned char c = static_cast<unsigned char>(text[i]);
            switch (c) {
                case '&': replacement = "&amp;"; break;
                case '<': replacement = "&lt;"; break;
                case '>': replacement = "&gt;"; break;
                case '\r': replacement = "&#13;"; break;
                case '\t': case '\n': break;
                default:
                    if (c < 0x20) {
                        return fail("string holds control character " + std::to_string(c) + ", which XML cannot represent");
                    }
                    /* U+FFFE and U+FFFF (EF BF BE, EF BF BF) are not XML characters either. */
                    if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                        (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
                        return fail(std::string("string holds character U+") + (text[i + 2] == '\xBE' ? "FFFE" : "FFFF") + ", which XML cannot represent");
                    }
                    break;
            }
            if (replacement != nullptr) {
                _out.append(text.data() + run, i - run);
                _out.append(replacement);
                run = i + 1;
            }
        }
        _out.append(text.data() + run, text.size() - run);
        return true;
    }

    void simple(size_t depth, char const *element, std::string_view text)
    {
        indent(depth);
        _out.push('<');
        _out.append(element);
        _out.push('>');
        _out.append(text);
        _out.append("</");
        _out.append(element);
        _out.append(">\n");
    }

    bool data(size_t depth, std::vector<uint8_t> const &bytes)
    {
        indent(depth);
        _out.append("<data>\n");
        std::string encoded = Base64::Encode(bytes.data(), bytes.size());
        size_t const line = 68;
        for (size_t i = 0; i < encoded.size(); i += line) {
            indent(depth);
            _out.append(encoded.data() + i, std::min(line, encoded.size() - i));
            _out.push('\n');
        }
        indent(depth);
        _out.append("</data>\n");
        return true;
    }

public:
    bool value(Object const *object, size_t depth)
    {
        if (!writable(object, depth)) {
            return false;
        }
        switch (object->type()) {
            case ObjectType::Dictionary: {
                auto dictionary = static_cast<Dictionary const *>(object);
                indent(depth);
                if (dictionary->empty()) {
                    _out.append("<dict/>\n");
                    return true;
                }
                _out.append("<dict>\n");
                for (size_t i = 0; i < dictionary->count(); ++i) {
                    indent(depth + 1);
                    _out.append("<key>");
                    if (!escaped(dictionary->key(i))) {
                        return false;
                    }
                    _out.append("</key>\n");
                    if (!value(dictionary->value(i), depth + 1)) {
                        return false;
                    }
                }
                indent(depth);
                _out.append("</dict>\n");
                return true;
            }
            case ObjectType::Array: {
                auto array = static_cast<Array const *>(object);
                indent(depth);
                if (array->empty()) {
                    _out.append("<array/>\n");
                    return true;
                }
                _out.append("<array>\n");
                for (auto const &element : *array) {
                    if (!value(element.get(), depth + 1)) {
                        return false;
                    }
                }
                indent(depth);
                _out.append("</array>\n");
                return true;
            }
            case ObjectType::String:
                indent(depth);
                _out.append("<string>");
                if (!escaped(static_cast<String const *>(object)->value())) {
                    return false;
                }
                _out.append("</string>\n");
                return true;
            case ObjectType::Integer:
                simple(depth, "integer", NumberText::FormatInteger(static_cast<Integer const *>(object)->value()));
                return true;
            case ObjectType::Real:
                simple(depth, "real", NumberText::FormatReal(static_cast<Real const *>(object)->value()));
                return true;
            case ObjectType::Boolean:
                indent(depth);
                _out.append(static_cast<Boolean const *>(object)->value() ? "<true/>\n" : "<false/>\n");
                return true;
            case ObjectType::Date: {
                ext::optional<std::string> text = DateText::Format(static_cast<Date const *>(object)->value());
                if (!text) {
                    return fail("date outside the years 1 to 9999");
                }
                simple(depth, "date", *text);
                return true;
            }
            case ObjectType::Data:
                return data(depth, static_cast<Data const *>(object)->value());
            case ObjectType::UID:
                /* Keyed-archive references are written as a one-key dictionary. */
                indent(depth);
                _out.append("<dict>\n");
                indent(depth + 1);
                _out.append("<key>CF$UID</key>\n");
                simple(depth + 1, "integer", std::to_string(static_cast<UID const *>(object)->value()));
                indent(depth);
                _out.append("</dict>\n");
                return true;
            case ObjectType::Null:
                return fail("XML property lists cannot hold a null value");
            default:
                return fail("value of unknown type");
        }
    }
};

}

template<>
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Format<XML>::Serialize(Object const *object, XML const &format)
{
    XMLWriter writer;
    TextOutput &out = writer.out();
    out.reserve(TextOutput::Estimate(object, 32, 2));
    out.append(XMLDeclaration(format.encoding()));
    out.append(
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n");
    if (!writer.value(object, 0)) {
        return std::make_pair(nullptr, writer.error());
    }
    out.append("</plist>\n");
    return Encoded(&out, format.encoding());
}

}
}
