/*
 * Reading plain XML documents (workspace contents, schemes) into values.
 * Each open element keeps its attribute dictionary and the finished child
 * elements in document order; when the element closes, the children are
 * grouped by name in order of first appearance and added after the
 * attributes: a name seen once as its dictionary, a name seen more than
 * once as an array of the dictionaries. Nothing is copied on the way up.
 */

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "ExpatDocument.h"
#include "FormatLimits.h"
#include "TextSniff.h"

#include <cstring>
#include <unordered_map>

namespace plist {
namespace Format {

namespace {

/* "YES"/"NO" are flags; short runs of decimal digits are numbers (18 digits
 * always fit in 64 bits); everything else stays text. A run with a leading
 * zero ("0830", "007") stays text too, so nothing of it is lost: readers of
 * numbers take digit text as well. */
std::unique_ptr<Object> AttributeValue(char const *text)
{
    if (std::strcmp(text, "YES") == 0) {
        return Boolean::New(true);
    }
    if (std::strcmp(text, "NO") == 0) {
        return Boolean::New(false);
    }
    size_t length = std::strlen(text);
    if (length > 0 && length <= 18 && (text[0] != '0' || length == 1)) {
        int64_t value = 0;
        size_t i = 0;
        for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        if (i == length) {
            return Integer::New(value);
        }
    }
    return String::New(std::string_view(text, length));
}

class DocumentHandler : public ExpatDocument::Handler {
private:
    struct Frame {
        std::string name;
        std::unique_ptr<Dictionary> element;
        std::vector<std::pair<std::string, std::unique_ptr<Dictionary>>> children;
    };

    std::vector<Frame> _stack;
    std::unique_ptr<Dictionary> _root;

public:
    std::unique_ptr<Dictionary> takeRoot() { return std::move(_root); }

private:
    /* Adds the grouped children after the attributes. A child element with
     * the name of an attribute replaces the attribute's value: the element
     * carries more structure, and readers that expect one never look for
     * the other. */
    static void finish(Frame *frame)
    {
        std::unordered_map<std::string, size_t> groups;
        std::vector<std::vector<std::unique_ptr<Dictionary>>> members;
        std::vector<std::string const *> names;
        for (auto &child : frame->children) {
            auto found = groups.emplace(child.first, members.size());
            if (found.second) {
                members.emplace_back();
                names.push_back(&found.first->first);
            }
            members[found.first->second].push_back(std::move(child.second));
        }
        for (size_t i = 0; i < members.size(); ++i) {
            if (members[i].size() == 1) {
                frame->element->set(*names[i], std::move(members[i][0]));
            } else {
                std::unique_ptr<Array> array = Array::New();
                array->reserve(members[i].size());
                for (auto &member : members[i]) {
                    array->append(std::move(member));
                }
                frame->element->set(*names[i], std::move(array));
            }
        }
    }

public:
    bool startElement(char const *name, char const **attributes) override
    {
        if (_stack.size() >= kMaxNestingDepth) {
            error = "document nested deeper than " + std::to_string(kMaxNestingDepth) + " levels";
            return false;
        }
        std::unique_ptr<Dictionary> element = Dictionary::New();
        for (size_t i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
            element->set(attributes[i], AttributeValue(attributes[i + 1]));
        }
        _stack.push_back(Frame { name, std::move(element), {} });
        return true;
    }

    bool endElement(char const *) override
    {
        Frame frame = std::move(_stack.back());
        _stack.pop_back();
        finish(&frame);
        if (_stack.empty()) {
            _root = Dictionary::New();
            _root->set(frame.name, std::move(frame.element));
        } else {
            _stack.back().children.emplace_back(std::move(frame.name), std::move(frame.element));
        }
        return true;
    }

    bool text(char const *, size_t) override
    {
        return true;
    }
};

}

template<>
std::unique_ptr<SimpleXML> Format<SimpleXML>::Identify(std::vector<uint8_t> const &contents)
{
    TextSniff::Detected detected = TextSniff::DetectEncoding(contents);
    std::string prefix = TextSniff::AsciiPrefix(contents, detected.encoding, 64);
    size_t start = TextSniff::SkipSpace(prefix, 0);
    if (start < prefix.size() && prefix[start] == '<') {
        return std::unique_ptr<SimpleXML>(new SimpleXML(detected.encoding));
    }
    return nullptr;
}

template<>
std::pair<std::unique_ptr<Object>, std::string> Format<SimpleXML>::Deserialize(std::vector<uint8_t> const &contents, SimpleXML const &)
{
    DocumentHandler handler;
    std::string error;
    if (!ExpatDocument::Parse(contents, &handler, &error)) {
        return std::make_pair(nullptr, error);
    }
    std::unique_ptr<Dictionary> root = handler.takeRoot();
    if (root == nullptr) {
        return std::make_pair(nullptr, std::string("document has no root element"));
    }
    return std::make_pair(std::move(root), std::string());
}

}
}
