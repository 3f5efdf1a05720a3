#ifndef xcsdk_RecordValues_h
#define xcsdk_RecordValues_h

#include <pbxsetting/Level.h>

#include <ext/optional.h>

#include <string>
#include <vector>

namespace plist { class Dictionary; namespace Keys { class Unpack; } }

namespace xcsdk {

/*
 * The readers of the SDK model all read keys the same way: a value of the
 * wrong type is recorded by the unpacker and leaves the field unset.
 */

/// A dictionary of build settings as one level: every string value, in the
/// dictionary's key order, parsed for references; other values are dropped
/// silently. A present dictionary always gives a level, even an empty one.
pbxsetting::Level SettingsLevel(plist::Dictionary const *dict);

/// The string under `key`.
ext::optional<std::string> ReadString(plist::Keys::Unpack *unpack, std::string const &key);
/// The value under `key` coerced to text.
ext::optional<std::string> ReadCoercedString(plist::Keys::Unpack *unpack, std::string const &key);
/// The value under `key` coerced to a boolean.
ext::optional<bool> ReadBoolean(plist::Keys::Unpack *unpack, std::string const &key);
/// The value under `key` coerced to an integer.
ext::optional<int64_t> ReadInteger(plist::Keys::Unpack *unpack, std::string const &key);
/// The string elements of the array under `key`, in order.
ext::optional<std::vector<std::string>> ReadStrings(plist::Keys::Unpack *unpack, std::string const &key);
/// The dictionary under `key` as a settings level (`SettingsLevel`).
ext::optional<pbxsetting::Level> ReadLevel(plist::Keys::Unpack *unpack, std::string const &key);

/// Writes the unpacker's report to standard error, as it is, when
/// `complete(check)` fails.
void ReportKeys(plist::Keys::Unpack *unpack, bool check);

}

#endif
