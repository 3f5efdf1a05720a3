#ifndef acdriver_Output_h
#define acdriver_Output_h

#include <ext/optional.h>
#include <plist/Dictionary.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace acdriver {

/// The result document of one run: a dictionary with one key per action
/// that ran and per kind of diagnostic, and beside each key the text that
/// stands for it in the human-readable form.
class Output {
public:
    enum class Format : uint32_t {
        XML = 0,
        Binary = 1,
        HumanReadable = 2,
    };

private:
    std::unique_ptr<plist::Dictionary> _document;
    std::unordered_map<std::string, std::string> _texts;

public:
    Output();

public:
    plist::Dictionary const *document() const { return _document.get(); }
    std::unordered_map<std::string, std::string> const &texts() const { return _texts; }

public:
    /// Sets the value under `key`, moving the key to the end of the
    /// document; the key keeps the first text it was given.
    void add(std::string const &key, std::unique_ptr<plist::Object> value, std::string const &text);

    /// The bytes to print: empty bytes for an empty property-list document,
    /// unset when the property-list writer fails. The human-readable form
    /// never fails.
    ext::optional<std::vector<uint8_t>> serialize(Format format) const;
};

}

#endif
