/*
 * Collects the keyed values of a run and renders them in one of three formats. A value goes into
 * the property list document and its text into a map under the same key; the human-readable form
 * walks the document's keys and looks up the texts, so it follows the document's order.
 */
#include <acdriver/Output.h>

#include <plist/Format/Formats.h>

using acdriver::Output;

Output::
Output() :
    _document(plist::Dictionary::New())
{
}

void Output::
add(std::string const &key, std::unique_ptr<plist::Object> value, std::string const &text)
{
    /* A key added again moves to the end, as the actions' keys follow the order they ran in. */
    _document->remove(key);
    _document->set(key, std::move(value));
    _texts.emplace(key, text);
}

ext::optional<std::vector<uint8_t>> Output::
serialize(Format format) const
{
    if (format == Format::HumanReadable) {
        std::string text;
        for (size_t i = 0; i < _document->count(); ++i) {
            std::string key(_document->key(i));
            auto it = _texts.find(key);
            text += "/* " + key + " */\n" + (it != _texts.end() ? it->second : std::string()) + "\n";
        }
        return std::vector<uint8_t>(text.begin(), text.end());
    }

    // An empty document gives zero bytes rather than an empty property list; nullopt is kept for a
    // serialization that failed.
    if (_document->empty()) {
        return std::vector<uint8_t>();
    }

    std::unique_ptr<std::vector<uint8_t>> bytes;
    if (format == Format::Binary) {
        bytes = plist::Format::Format<plist::Format::Binary>::Serialize(_document.get(), plist::Format::Binary::Create()).first;
    } else {
        bytes = plist::Format::Format<plist::Format::XML>::Serialize(_document.get(), plist::Format::XML::Create(plist::Format::Encoding::UTF8)).first;
    }
    if (bytes == nullptr) {
        return ext::nullopt;
    }
    return *bytes;
}
