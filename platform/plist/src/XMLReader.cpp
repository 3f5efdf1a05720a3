/*
 * Reading XML property lists. expat delivers elements and text; a stack of
 * open containers turns them into the value tree as they arrive, so a
 * document is read in one pass with no second representation. The values
 * of open containers wait in one shared list until their container closes,
 * which then takes them at their final count, sparing it the growing. Every
 * structural mistake (a value without a key, a key without a value, an
 * unknown element, text where none belongs) stops the read with a message
 * that names the line.
 */

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "Base64.h"
#include "DateText.h"
#include "ExpatDocument.h"
#include "FormatLimits.h"
#include "NumberText.h"
#include "TextSniff.h"

#include <cstring>

namespace plist {
namespace Format {

namespace {

enum class Element {
    Plist,
    Dict,
    Array,
    Key,
    String,
    Integer,
    Real,
    Date,
    Data,
    True,
    False,
    Unknown,
};

/* The element of a name: the first letter picks the candidates, so most
 * names cost one comparison. */
Element ElementNamed(char const *name)
{
    auto is = [name](char const *candidate) { return std::strcmp(name + 1, candidate + 1) == 0; };
    switch (name[0]) {
        case 'a':
            return is("array") ? Element::Array : Element::Unknown;
        case 'd':
            return is("dict") ? Element::Dict : is("data") ? Element::Data : is("date") ? Element::Date : Element::Unknown;
        case 'f':
            return is("false") ? Element::False : Element::Unknown;
        case 'i':
            return is("integer") ? Element::Integer : Element::Unknown;
        case 'k':
            return is("key") ? Element::Key : Element::Unknown;
        case 'p':
            return is("plist") ? Element::Plist : Element::Unknown;
        case 'r':
            return is("real") ? Element::Real : Element::Unknown;
        case 's':
            return is("string") ? Element::String : Element::Unknown;
        case 't':
            return is("true") ? Element::True : Element::Unknown;
        default:
            return Element::Unknown;
    }
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/* The text without surrounding white space, as a pointer and a length. */
struct Trimmed {
    char const *data;
    size_t size;

    explicit Trimmed(std::string const &text) : data(text.data()), size(text.size())
    {
        while (size > 0 && IsSpace(*data)) {
            ++data;
            --size;
        }
        while (size > 0 && IsSpace(data[size - 1])) {
            --size;
        }
    }

    std::string str() const { return std::string(data, size); }
};

/* A dictionary holding only "CF$UID" with a small integer is how XML
 * property lists write the UID values of keyed archives. */
std::unique_ptr<Object> UIDFromDictionary(std::unique_ptr<Dictionary> dictionary)
{
    if (dictionary->count() == 1 && dictionary->key(0) == "CF$UID") {
        if (auto integer = CastTo<Integer>(dictionary->value(size_t(0)))) {
            if (integer->value() >= 0 && integer->value() <= int64_t(UINT32_MAX)) {
                return UID::New(uint32_t(integer->value()));
            }
        }
    }
    return dictionary;
}

class PlistHandler : public ExpatDocument::Handler {
private:
    struct Frame {
        Element element;
        /* Where this container's values begin in `_pending`. */
        size_t start;
        CompactString key;
        bool hasKey;
    };

    std::vector<Frame> _stack;
    /* The keys (empty in arrays) and values of every open container. */
    std::vector<std::pair<CompactString, std::unique_ptr<Object>>> _pending;
    std::unique_ptr<Object> _root;
    bool _rootSeen = false;
    bool _plistSeen = false;

    /* The scalar element being read, if any, and its text so far. The
     * buffer is kept from one scalar to the next, so a key or string costs
     * one allocation of its exact size once it ends (none when short). */
    Element _scalar = Element::Unknown;
    bool _inScalar = false;
    std::string _text;

public:
    std::unique_ptr<Object> takeRoot() { return std::move(_root); }

private:
    bool fail(std::string message)
    {
        error = std::move(message);
        return false;
    }

    /* Whether a value may start here: a dictionary wants its key first. */
    bool checkValuePosition(char const *name)
    {
        if (!_stack.empty()) {
            Frame const &top = _stack.back();
            if (top.element == Element::Dict && !top.hasKey) {
                return fail(std::string("<") + name + "> in a dictionary without a preceding <key>");
            }
            if (top.element == Element::Plist && _rootSeen) {
                return fail(std::string("<") + name + "> after the top-level value");
            }
        } else if (_rootSeen) {
            return fail(std::string("<") + name + "> after the top-level value");
        }
        return true;
    }

    bool attach(std::unique_ptr<Object> value)
    {
        if (_stack.empty() || _stack.back().element == Element::Plist) {
            _root = std::move(value);
            _rootSeen = true;
            return true;
        }
        Frame &top = _stack.back();
        if (top.element == Element::Dict) {
            _pending.emplace_back(std::move(top.key), std::move(value));
            top.hasKey = false;
        } else {
            _pending.emplace_back(CompactString(), std::move(value));
        }
        return true;
    }

    std::unique_ptr<Dictionary> closeDictionary(size_t start)
    {
        std::unique_ptr<Dictionary> dictionary = Dictionary::New();
        dictionary->reserve(_pending.size() - start);
        for (size_t i = start; i < _pending.size(); ++i) {
            dictionary->set(std::move(_pending[i].first), std::move(_pending[i].second));
        }
        _pending.erase(_pending.begin() + ptrdiff_t(start), _pending.end());
        return dictionary;
    }

    std::unique_ptr<Array> closeArray(size_t start)
    {
        std::unique_ptr<Array> array = Array::New();
        array->reserve(_pending.size() - start);
        for (size_t i = start; i < _pending.size(); ++i) {
            array->append(std::move(_pending[i].second));
        }
        _pending.erase(_pending.begin() + ptrdiff_t(start), _pending.end());
        return array;
    }

    bool finishScalar()
    {
        _inScalar = false;
        switch (_scalar) {
            case Element::Key:
                _stack.back().key.assign(_text);
                _stack.back().hasKey = true;
                return true;
            case Element::String:
                return attach(String::New(std::string_view(_text)));
            case Element::Integer: {
                Trimmed text(_text);
                ext::optional<int64_t> value = NumberText::ParseInteger(text.data, text.size);
                if (!value) {
                    return fail("invalid <integer> value \"" + text.str() + "\"");
                }
                return attach(Integer::New(*value));
            }
            case Element::Real: {
                Trimmed text(_text);
                ext::optional<double> value = NumberText::ParseReal(text.data, text.size);
                if (!value) {
                    return fail("invalid <real> value \"" + text.str() + "\"");
                }
                return attach(Real::New(*value));
            }
            case Element::Date: {
                Trimmed text(_text);
                ext::optional<double> value = DateText::Parse(text.data, text.size);
                if (!value) {
                    return fail("invalid <date> value \"" + text.str() + "\"");
                }
                return attach(Date::New(*value));
            }
            case Element::Data: {
                ext::optional<std::vector<uint8_t>> value = Base64::Decode(_text.data(), _text.size());
                if (!value) {
                    return fail("invalid base64 text in <data>");
                }
                return attach(Data::New(std::move(*value)));
            }
            case Element::True:
                return attach(Boolean::New(true));
            case Element::False:
                return attach(Boolean::New(false));
            default:
                return fail("internal error: unexpected scalar");
        }
    }

public:
    bool startElement(char const *name, char const **) override
    {
        if (_inScalar) {
            return fail(std::string("unexpected element <") + name + "> inside a value");
        }
        if (_stack.size() >= kMaxNestingDepth) {
            return fail("property list nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
        }

        Element element = ElementNamed(name);
        switch (element) {
            case Element::Plist:
                if (!_stack.empty() || _plistSeen || _rootSeen) {
                    return fail("unexpected <plist> element");
                }
                _plistSeen = true;
                _stack.push_back(Frame { Element::Plist, _pending.size(), CompactString(), false });
                return true;
            case Element::Dict:
                if (!checkValuePosition(name)) {
                    return false;
                }
                _stack.push_back(Frame { Element::Dict, _pending.size(), CompactString(), false });
                return true;
            case Element::Array:
                if (!checkValuePosition(name)) {
                    return false;
                }
                _stack.push_back(Frame { Element::Array, _pending.size(), CompactString(), false });
                return true;
            case Element::Key:
                if (_stack.empty() || _stack.back().element != Element::Dict) {
                    return fail("<key> outside a dictionary");
                }
                if (_stack.back().hasKey) {
                    return fail("<key> \"" + _stack.back().key.str() + "\" has no value");
                }
                break;
            case Element::Unknown:
                return fail(std::string("unknown element <") + name + ">");
            default:
                if (!checkValuePosition(name)) {
                    return false;
                }
                break;
        }
        _scalar = element;
        _inScalar = true;
        _text.clear();
        return true;
    }

    bool endElement(char const *) override
    {
        if (_inScalar) {
            return finishScalar();
        }
        /* expat has matched the tags: this closes the top frame. */
        Frame frame = std::move(_stack.back());
        _stack.pop_back();
        switch (frame.element) {
            case Element::Plist:
                if (!_rootSeen) {
                    return fail("<plist> holds no value");
                }
                return true;
            case Element::Dict:
                if (frame.hasKey) {
                    return fail("<key> \"" + frame.key.str() + "\" has no value");
                }
                return attach(UIDFromDictionary(closeDictionary(frame.start)));
            default:
                return attach(closeArray(frame.start));
        }
    }

    bool text(char const *data, size_t length) override
    {
        if (_inScalar) {
            if (_scalar == Element::True || _scalar == Element::False) {
                for (size_t i = 0; i < length; ++i) {
                    if (!IsSpace(data[i])) {
                        return fail("text inside <true/> or <false/>");
                    }
                }
                return true;
            }
            _text.append(data, length);
            return true;
        }
        for (size_t i = 0; i < length; ++i) {
            if (!IsSpace(data[i])) {
                return fail("unexpected text outside a value");
            }
        }
        return true;
    }
};

/* Skips white space, the XML declaration, processing instructions and comments. */
size_t SkipProlog(std::string const &text)
{
    size_t i = TextSniff::SkipSpace(text, 0);
    while (i < text.size()) {
        if (text.compare(i, 2, "<?") == 0) {
            size_t end = text.find("?>", i + 2);
            if (end == std::string::npos) {
                return text.size();
            }
            i = TextSniff::SkipSpace(text, end + 2);
        } else if (text.compare(i, 4, "<!--") == 0) {
            size_t end = text.find("-->", i + 4);
            if (end == std::string::npos) {
                return text.size();
            }
            i = TextSniff::SkipSpace(text, end + 3);
        } else {
            break;
        }
    }
    return i;
}

bool StartsWithWord(std::string const &text, size_t at, char const *word)
{
    size_t length = std::strlen(word);
    if (text.compare(at, length, word) != 0) {
        return false;
    }
    if (at + length == text.size()) {
        return true;
    }
    char next = text[at + length];
    return IsSpace(next) || next == '>' || next == '/';
}

}

template<>
std::unique_ptr<XML> Format<XML>::Identify(std::vector<uint8_t> const &contents)
{
    TextSniff::Detected detected = TextSniff::DetectEncoding(contents);
    std::string prefix = TextSniff::AsciiPrefix(contents, detected.encoding, 4096);
    size_t start = SkipProlog(prefix);
    if (StartsWithWord(prefix, start, "<!DOCTYPE plist") || StartsWithWord(prefix, start, "<plist")) {
        return std::unique_ptr<XML>(new XML(detected.encoding));
    }
    return nullptr;
}

template<>
std::pair<std::unique_ptr<Object>, std::string> Format<XML>::Deserialize(std::vector<uint8_t> const &contents, XML const &)
{
    PlistHandler handler;
    std::string error;
    if (!ExpatDocument::Parse(contents, &handler, &error)) {
        return std::make_pair(nullptr, error);
    }
    std::unique_ptr<Object> root = handler.takeRoot();
    if (root == nullptr) {
        return std::make_pair(nullptr, std::string("property list holds no value"));
    }
    return std::make_pair(std::move(root), std::string());
}

}
}
