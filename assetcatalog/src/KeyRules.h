#ifndef xcassets_KeyRules_h
#define xcassets_KeyRules_h

/*
 * Every reader of a Contents.json level works the same way: read each key
 * of its table in order through one key reader, report what the key reader
 * found (wrong types, and on request keys nobody read), and only then turn
 * each present value into its field, in the same order. So a report always
 * comes before the warnings of the words it lets through. A table is a
 * list of rules, one per key, each saying how the key is read (cast to an
 * exact type or coerced) and which field it fills.
 */

#include "Diagnostics.h"

#include <plist/Keys/Unpack.h>
#include <plist/plist.h>

#include <ext/optional.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace xcassets {

/// A value as the key reader gave it: borrowed from the dictionary, or
/// owned when it was converted.
struct ReadValue {
    plist::Object const *object = nullptr;
    std::unique_ptr<plist::Object> owned;
};

template<typename Record>
struct KeyRule {
    std::string key;
    std::function<ReadValue(plist::Keys::Unpack *, std::string const &)> read;
    std::function<void(plist::Object const *, Record *)> convert;
};

template<typename Record>
using KeyRules = std::vector<KeyRule<Record>>;

template<typename T>
ReadValue CastValue(plist::Keys::Unpack *unpack, std::string const &key)
{
    ReadValue value;
    value.object = unpack->cast<T>(key);
    return value;
}

template<typename T>
ReadValue CoerceValue(plist::Keys::Unpack *unpack, std::string const &key)
{
    ReadValue value;
    value.owned = unpack->coerce<T>(key);
    value.object = value.owned.get();
    return value;
}

/// Writes the key reader's report, if any, to standard error.
inline void ReportKeys(plist::Keys::Unpack *unpack, bool check)
{
    if (!unpack->complete(check)) {
        PrintReport(unpack->errorText());
    }
}

/// A string key whose text goes through `parse` (a word table, a grammar,
/// or the identity); with `coerce`, numbers and booleans are taken as text.
template<typename Record, typename T, typename Parse>
KeyRule<Record> ParsedKey(std::string key, ext::optional<T> Record::*field, Parse parse, bool coerce = false)
{
    return KeyRule<Record> {
        std::move(key),
        coerce ? CoerceValue<plist::String> : CastValue<plist::String>,
        [field, parse](plist::Object const *object, Record *record) {
            record->*field = parse(std::string(static_cast<plist::String const *>(object)->value()));
        },
    };
}

/// A string key kept as text.
template<typename Record>
KeyRule<Record> TextKey(std::string key, ext::optional<std::string> Record::*field, bool coerce = false)
{
    return ParsedKey(std::move(key), field, [](std::string const &text) { return text; }, coerce);
}

/// A boolean key.
template<typename Record>
KeyRule<Record> FlagKey(std::string key, ext::optional<bool> Record::*field)
{
    return KeyRule<Record> {
        std::move(key),
        CastValue<plist::Boolean>,
        [field](plist::Object const *object, Record *record) {
            record->*field = static_cast<plist::Boolean const *>(object)->value();
        },
    };
}

/// A number (or numeric text), kept as read.
template<typename Record>
KeyRule<Record> NumberKey(std::string key, ext::optional<double> Record::*field)
{
    return KeyRule<Record> {
        std::move(key),
        CoerceValue<plist::Real>,
        [field](plist::Object const *object, Record *record) {
            record->*field = static_cast<plist::Real const *>(object)->value();
        },
    };
}

/// An array of tags: its string elements in order, other elements skipped.
template<typename Record>
KeyRule<Record> TagsKey(std::string key, ext::optional<std::vector<std::string>> Record::*field)
{
    return KeyRule<Record> {
        std::move(key),
        CastValue<plist::Array>,
        [field](plist::Object const *object, Record *record) {
            std::vector<std::string> tags;
            for (auto const &element : *static_cast<plist::Array const *>(object)) {
                if (auto string = plist::CastTo<plist::String>(element.get())) {
                    tags.emplace_back(string->value());
                }
            }
            record->*field = std::move(tags);
        },
    };
}

/// A dictionary read by the `parse` of a new `T`, which the field takes
/// when that succeeds.
template<typename Record, typename T>
KeyRule<Record> RecordKey(std::string key, ext::optional<T> Record::*field)
{
    return KeyRule<Record> {
        std::move(key),
        CastValue<plist::Dictionary>,
        [field](plist::Object const *object, Record *record) {
            T value;
            if (value.parse(static_cast<plist::Dictionary const *>(object))) {
                record->*field = std::move(value);
            }
        },
    };
}

/// Reads the keys of `rules` from `dict` with one key reader named `name`
/// on the set `seen`, reports, then fills the fields of `record`.
template<typename Record>
void ReadKeys(std::string const &name, KeyRules<Record> const &rules, plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check, Record *record)
{
    plist::Keys::Unpack unpack(name, dict, seen);
    std::vector<ReadValue> values;
    values.reserve(rules.size());
    for (KeyRule<Record> const &rule : rules) {
        values.push_back(rule.read(&unpack, rule.key));
    }
    ReportKeys(&unpack, check);
    for (size_t i = 0; i < rules.size(); ++i) {
        if (values[i].object != nullptr) {
            rules[i].convert(values[i].object, record);
        }
    }
}

/// The reader of a record of its own (a list element, insets, ...): a key
/// reader on a new set that reports every key it did not read. Always true.
template<typename Record>
bool ReadRecord(std::string const &name, KeyRules<Record> const &rules, plist::Dictionary const *dict, Record *record)
{
    plist::Keys::Seen seen;
    ReadKeys(name, rules, dict, &seen, true, record);
    return true;
}

}

#endif
