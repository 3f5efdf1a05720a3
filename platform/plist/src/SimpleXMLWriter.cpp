/*
 * Writing values back as a plain XML document, the reverse of the reader:
 * the root dictionary's single entry is the root element; in an element's
 * dictionary, scalars are attributes, dictionaries are child elements and
 * arrays of dictionaries are runs of child elements of one name. The layout
 * is the one of workspace and scheme files: three spaces per level and each
 * attribute on its own line.
 */

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "FormatLimits.h"
#include "NumberText.h"
#include "TextOutput.h"
#include "UTF8Text.h"

namespace plist {
namespace Format {

namespace {

// Digits, '-' and '.' are allowed after the first character only: "a1" passes, "1a" and "-x" do
// not. Any byte from 0x80 up counts as a letter in the loop, so the final UTF-8 check is what
// refuses malformed sequences. An empty name is refused.
bool ValidName(std::string_view name)
{
    if (name.empty()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
        bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) {
            return false;
        }
    }
    return UTF8::Valid(name.data(), name.size());
}

// Writes elements straight into the output buffer while walking the tree. A failure records its
// message and returns false up through each level, leaving a half-written document behind, so the
// output is usable only when the outermost element() call succeeds.
class SimpleXMLWriter : public TextWriter {
private:
    /* Attribute text: markup characters and white space other than the
     * space are written as references so they survive normalisation. */
    bool attributeText(std::string_view text)
    {
        // Checked once for the whole value, so that the loop below can pass bytes of multi-byte
        // characters through one at a time.
        if (!UTF8::Valid(text.data(), text.size())) {
            return fail("attribute value is not valid UTF-8");
        }
        for (char ch : text) {
            unsigned char c = static_cast<unsigned char>(ch);
            switch (c) {
                case '&': _out.append("&amp;"); break;
                case '<': _out.append("&lt;"); break;
                case '>': _out.append("&gt;"); break;
                case '"': _out.append("&quot;"); break;
                case '\t': _out.append("&#9;"); break;
                case '\n': _out.append("&#10;"); break;
                case '\r': _out.append("&#13;"); break;
                default:
                    // Tab, line feed and carriage return were handled above; the remaining
                    // characters below 0x20 cannot appear in XML 1.0 even as references, so the
                    // value is refused rather than altered.
                    if (c < 0x20) {
                        return fail("attribute value holds control character " + std::to_string(c) + ", which XML cannot represent");
                    }
                    _out.push(ch);
                    break;
            }
        }
        return true;
    }

    // Starts its own line, one level deeper than the element's tag: at depth 0 the name follows 3
    // spaces, at depth 1 it follows 6. The caller has already checked the name and that `value` is
    // not null.
    bool attribute(std::string_view name, Object const *value, size_t depth)
    {
        _out.push('\n');
        _out.fill(3 * depth + 3, ' ');
        _out.append(name);
        _out.append(" = \"");
        switch (value->type()) {
            case ObjectType::String:
                if (!attributeText(static_cast<String const *>(value)->value())) {
                    return false;
                }
                break;
            case ObjectType::Integer:
                _out.append(NumberText::FormatInteger(static_cast<Integer const *>(value)->value()));
                break;
            case ObjectType::Real:
                _out.append(NumberText::FormatReal(static_cast<Real const *>(value)->value()));
                break;
            case ObjectType::Boolean:
                _out.append(static_cast<Boolean const *>(value)->value() ? "YES" : "NO");
                break;
            // Reached by Data, Date, Null and UID. They are refused so that a value is not
            // silently dropped from the document.
            default:
                return fail("attribute \"" + std::string(name) + "\" of type " + ObjectTypes::Name(value->type()) + " has no XML form");
        }
        _out.push('"');
        return true;
    }

public:
    // Goes over the dictionary twice, because attributes must all stand inside the start tag
    // before a child can be written. Attributes keep their order among themselves and so do
    // children, but an entry's place relative to the other kind is not kept.
    bool element(std::string_view name, Dictionary const *dictionary, size_t depth)
    {
        // The root has depth 0, so exactly kMaxNestingDepth levels can be written, the same number
        // the reader accepts. The limit also bounds the recursion.
        if (depth >= kMaxNestingDepth) {
            return fail("document nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
        }
        if (!ValidName(name)) {
            return fail("\"" + std::string(name) + "\" is not an XML name");
        }
        _out.fill(3 * depth, ' ');
        _out.push('<');
        _out.append(name);
        for (size_t i = 0; i < dictionary->count(); ++i) {
            Object const *value = dictionary->value(i);
            // The second loop relies on this check having covered each entry.
            if (value == nullptr) {
                return fail("missing value");
            }
            // Left for the second loop, where element() checks the key as an element name. Only
            // attribute names need checking in this one.
            if (value->type() == ObjectType::Dictionary || value->type() == ObjectType::Array) {
                continue;
            }
            if (!ValidName(dictionary->key(i))) {
                return fail("\"" + std::string(dictionary->key(i)) + "\" is not an XML name");
            }
            if (!attribute(dictionary->key(i), value, depth)) {
                return false;
            }
        }
        // Closes the start tag directly after the last attribute. An element without children
        // still gets a separate end tag.
        _out.append(">\n");

        for (size_t i = 0; i < dictionary->count(); ++i) {
            Object const *value = dictionary->value(i);
            if (auto child = CastTo<Dictionary>(value)) {
                if (!element(dictionary->key(i), child, depth + 1)) {
                    return false;
                }
            } else if (auto children = CastTo<Array>(value)) {
                // Each member becomes an element named after the key. An array of one reads back
                // as a plain dictionary, since the reader builds arrays only for repeated names,
                // and an empty array writes nothing.
                for (auto const &member : *children) {
                    auto memberDictionary = CastTo<Dictionary>(member.get());
                    if (memberDictionary == nullptr) {
                        return fail("element list \"" + std::string(dictionary->key(i)) + "\" holds a value that is not a dictionary");
                    }
                    if (!element(dictionary->key(i), memberDictionary, depth + 1)) {
                        return false;
                    }
                }
            }
        }

        _out.fill(3 * depth, ' ');
        _out.append("</");
        _out.append(name);
        _out.append(">\n");
        return true;
    }
};

}

// Checks the shape before writing: a null object, zero or several entries, or a root entry that is
// not a dictionary are all refused with a message. The key of the single entry becomes the root
// element's name.
template<>
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Format<SimpleXML>::Serialize(Object const *object, SimpleXML const &format)
{
    auto root = CastTo<Dictionary>(object);
    if (root == nullptr || root->count() != 1 || CastTo<Dictionary>(root->value(size_t(0))) == nullptr) {
        return std::make_pair(nullptr, std::string("document must be a dictionary with one root element"));
    }

    SimpleXMLWriter writer;
    // This is the writer's own buffer, so the declaration must be added before element() appends
    // the document after it.
    TextOutput &out = writer.out();
    out.append(XMLDeclaration(format.encoding()));
    if (!writer.element(root->key(0), CastTo<Dictionary>(root->value(size_t(0))), 0)) {
        return std::make_pair(nullptr, writer.error());
    }
    /* Names and attribute text were checked as they were written. */
    return Encoded(&out, format.encoding());
}

}
}
