/*
 * Gathers errors, warnings and notices during a run and turns them into output. Entries come in
 * two shapes, normal ones with an optional file and document ones about items in a catalog, kept
 * in maps from output key to a list in the order reported. The key is derived from the severity
 * both when storing and when looking up, so the success test, the accessors and the final write
 * find the same lists. Writing builds both forms of a non-empty list and adds them to the output.
 */
#include <acdriver/Result.h>
#include <acdriver/Output.h>

#include <plist/Scalars.h>

using acdriver::Result;

// This is the order in which write puts the groups into the output, first for the normal entries
// and then again for the document ones.
static Result::Severity const AllSeverities[] = {
    Result::Severity::Error,
    Result::Severity::Warning,
    Result::Severity::Notice,
};

Result::
Result()
{
}

// The return after the switch is reached only by a value outside the enum, which is treated as an
// error; the two key functions below do the same.
std::string Result::
SeverityText(Severity severity)
{
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Notice: return "notice";
    }
    return "error";
}

std::string Result::
NormalKey(Severity severity)
{
    switch (severity) {
    case Severity::Error: return "com.apple.actool.errors";
    case Severity::Warning: return "com.apple.actool.warnings";
    case Severity::Notice: return "com.apple.actool.notices";
    }
    return "com.apple.actool.errors";
}

std::string Result::
DocumentKey(Severity severity)
{
    switch (severity) {
    case Severity::Error: return "com.apple.actool.document.errors";
    case Severity::Warning: return "com.apple.actool.document.warnings";
    case Severity::Notice: return "com.apple.actool.document.notices";
    }
    return "com.apple.actool.document.errors";
}

void Result::
normal(Severity severity, std::string const &message, ext::optional<std::string> const &failureReason, ext::optional<std::string> const &file)
{
    _normalEntries[NormalKey(severity)].push_back({severity, message, failureReason, file});
}

void Result::
document(Severity severity, std::string const &catalog, std::vector<std::string> const &affectedItems, std::string const &type, std::string const &message)
{
    _documentEntries[DocumentKey(severity)].push_back({severity, catalog, affectedItems, type, message});
}

// Gives null both for a key never used and for an empty list, so callers have a single case to
// test. The pointer leads into the map and holds only while the entry stays in place.
template<typename Entries>
static typename Entries::mapped_type const *
EntriesOf(Entries const &entries, std::string const &key)
{
    auto it = entries.find(key);
    return it != entries.end() && !it->second.empty() ? &it->second : nullptr;
}

// Warnings and notices do not count against success; a single error of either shape does.
bool Result::
success() const
{
    return EntriesOf(_normalEntries, NormalKey(Severity::Error)) == nullptr && EntriesOf(_documentEntries, DocumentKey(Severity::Error)) == nullptr;
}

std::unique_ptr<plist::Dictionary> Result::
NormalEntryValue(NormalEntry const &entry)
{
    std::unique_ptr<plist::Dictionary> dictionary = plist::Dictionary::New();
    dictionary->set("description", plist::String::New(entry.message));
    if (entry.failureReason) {
        dictionary->set("failure-reason", plist::String::New(*entry.failureReason));
    }
    return dictionary;
}

std::unique_ptr<plist::Dictionary> Result::
DocumentEntryValue(DocumentEntry const &entry)
{
    std::unique_ptr<plist::Dictionary> dictionary = plist::Dictionary::New();
    dictionary->set("catalog", plist::String::New(entry.catalog));
    std::unique_ptr<plist::Array> items = plist::Array::New();
    for (std::string const &item : entry.affectedItems) {
        items->append(plist::String::New(item));
    }
    dictionary->set("affected-items", std::move(items));
    dictionary->set("type", plist::String::New(entry.type));
    dictionary->set("message", plist::String::New(entry.message));
    return dictionary;
}

std::string Result::
NormalEntryText(NormalEntry const &entry)
{
    // An error m for file a.xcassets reads "a.xcassets: error: m"; a failure reason follows on a
    // line of its own.
    std::string text = entry.file.value_or(std::string()) + ": " + SeverityText(entry.severity) + ": " + entry.message;
    if (entry.failureReason) {
        text += "\n    Failure Reason: " + *entry.failureReason;
    }
    return text;
}

std::string Result::
DocumentEntryText(DocumentEntry const &entry)
{
    // Catalog c with affected items x and y and a warning m gives "c:x:y: warning: m". The entry's
    // type appears only in the dictionary form.
    std::string text = entry.catalog + ":";
    for (std::string const &item : entry.affectedItems) {
        text += item + ":";
    }
    return text + " " + SeverityText(entry.severity) + ": " + entry.message;
}

// Null in gives null out, so a severity with no entries yields no array rather than an empty one.
template<typename Entry, typename Value>
static std::unique_ptr<plist::Array>
ArrayOf(std::vector<Entry> const *entries, Value value)
{
    if (entries == nullptr) {
        return nullptr;
    }
    std::unique_ptr<plist::Array> array = plist::Array::New();
    for (Entry const &entry : *entries) {
        array->append(value(entry));
    }
    return array;
}

template<typename Entry, typename Text>
static ext::optional<std::string>
TextOf(std::vector<Entry> const *entries, Text text)
{
    if (entries == nullptr) {
        return ext::nullopt;
    }
    std::string result;
    for (Entry const &entry : *entries) {
        result += text(entry) + "\n";
    }
    return result;
}

std::unique_ptr<plist::Array> Result::
normalArray(Severity severity) const
{
    return ArrayOf(EntriesOf(_normalEntries, NormalKey(severity)), &NormalEntryValue);
}

std::unique_ptr<plist::Array> Result::
documentArray(Severity severity) const
{
    return ArrayOf(EntriesOf(_documentEntries, DocumentKey(severity)), &DocumentEntryValue);
}

ext::optional<std::string> Result::
normalText(Severity severity) const
{
    return TextOf(EntriesOf(_normalEntries, NormalKey(severity)), &NormalEntryText);
}

ext::optional<std::string> Result::
documentText(Severity severity) const
{
    return TextOf(EntriesOf(_documentEntries, DocumentKey(severity)), &DocumentEntryText);
}

void Result::
write(Output *output) const
{
    for (Severity severity : AllSeverities) {
        std::unique_ptr<plist::Array> array = normalArray(severity);
        ext::optional<std::string> text = normalText(severity);
        // Array and text come from the same list, so they are present or missing together, and a
        // severity without entries adds no key.
        if (array != nullptr && text) {
            output->add(NormalKey(severity), std::move(array), *text);
        }
    }
    for (Severity severity : AllSeverities) {
        std::unique_ptr<plist::Array> array = documentArray(severity);
        ext::optional<std::string> text = documentText(severity);
        if (array != nullptr && text) {
            output->add(DocumentKey(severity), std::move(array), *text);
        }
    }
}
