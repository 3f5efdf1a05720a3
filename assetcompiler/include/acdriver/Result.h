#ifndef acdriver_Result_h
#define acdriver_Result_h

#include <ext/optional.h>
#include <plist/Array.h>
#include <plist/Dictionary.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace acdriver {

class Output;

/// The diagnostics of one run of the asset-catalogue compiler: normal
/// entries about the run, and document entries about an asset of a
/// catalogue. Each family keeps one list per severity, in the order added.
class Result {
public:
    enum class Severity : uint32_t {
        Error = 0,
        Warning = 1,
        Notice = 2,
    };

    struct NormalEntry {
        Severity severity;
        std::string message;
        ext::optional<std::string> failureReason;
        ext::optional<std::string> file;
    };

    struct DocumentEntry {
        Severity severity;
        std::string catalog;
        std::vector<std::string> affectedItems;
        std::string type;
        std::string message;
    };

private:
    std::unordered_map<std::string, std::vector<NormalEntry>> _normalEntries;
    std::unordered_map<std::string, std::vector<DocumentEntry>> _documentEntries;

public:
    Result();

public:
    void normal(Severity severity, std::string const &message, ext::optional<std::string> const &failureReason = ext::nullopt, ext::optional<std::string> const &file = ext::nullopt);
    void document(Severity severity, std::string const &catalog, std::vector<std::string> const &affectedItems, std::string const &type, std::string const &message);

    /// True when no error of either family was added.
    bool success() const;

    /// Adds every diagnostic key that holds an entry to the output: errors,
    /// warnings, notices, then the document errors, warnings and notices.
    void write(Output *output) const;

public:
    /// The entries of one key as dictionaries; null when the key has none.
    std::unique_ptr<plist::Array> normalArray(Severity severity) const;
    std::unique_ptr<plist::Array> documentArray(Severity severity) const;
    /// The entries of one key as text, each followed by a line end; unset
    /// when the key has none.
    ext::optional<std::string> normalText(Severity severity) const;
    ext::optional<std::string> documentText(Severity severity) const;

public:
    static std::unique_ptr<plist::Dictionary> NormalEntryValue(NormalEntry const &entry);
    static std::unique_ptr<plist::Dictionary> DocumentEntryValue(DocumentEntry const &entry);
    static std::string NormalEntryText(NormalEntry const &entry);
    static std::string DocumentEntryText(DocumentEntry const &entry);

    /// "error", "warning" or "notice".
    static std::string SeverityText(Severity severity);
    /// The result-document key of a family and severity.
    static std::string NormalKey(Severity severity);
    static std::string DocumentKey(Severity severity);
};

}

#endif
