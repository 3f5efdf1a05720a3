/*
 * Converts property list values into the optional fields and settings levels of the records. The
 * readers each fetch one key through the unpacker and return a copy, so the result does not depend
 * on the dictionary's lifetime. `ReportKeys` belongs after the last read, when the unpacker has
 * gathered its errors.
 */
#include "RecordValues.h"

#include <plist/Keys/Unpack.h>
#include <plist/plist.h>

#include <cstdio>

namespace xcsdk {

pbxsetting::Level SettingsLevel(plist::Dictionary const *dict)
{
    std::vector<pbxsetting::Setting> settings;
    settings.reserve(dict->count());
    for (size_t i = 0; i < dict->count(); ++i) {
        // With A = "x" and B = 3, the level holds A alone.
        if (plist::String const *value = plist::CastTo<plist::String>(dict->value(i))) {
            settings.push_back(pbxsetting::Setting::Parse(std::string(dict->key(i)), std::string(value->value())));
        }
    }
    return pbxsetting::Level(std::move(settings));
}

ext::optional<std::string> ReadString(plist::Keys::Unpack *unpack, std::string const &key)
{
    if (plist::String const *value = unpack->cast<plist::String>(key)) {
        return std::string(value->value());
    }
    return ext::nullopt;
}

ext::optional<std::string> ReadCoercedString(plist::Keys::Unpack *unpack, std::string const &key)
{
    // Coercion returns an object owned here, unlike the pointer from `cast`, so the text is copied
    // before that object is freed.
    if (std::unique_ptr<plist::String> value = unpack->coerce<plist::String>(key)) {
        return std::string(value->value());
    }
    return ext::nullopt;
}

ext::optional<bool> ReadBoolean(plist::Keys::Unpack *unpack, std::string const &key)
{
    // A stored false gives a present optional holding false; callers must test presence and value
    // separately.
    if (std::unique_ptr<plist::Boolean> value = unpack->coerce<plist::Boolean>(key)) {
        return value->value();
    }
    return ext::nullopt;
}

ext::optional<int64_t> ReadInteger(plist::Keys::Unpack *unpack, std::string const &key)
{
    // The full 64-bit value is passed on, and narrowing is left to the caller: 4294967297 cut to
    // 32 bits is 1.
    if (std::unique_ptr<plist::Integer> value = unpack->coerce<plist::Integer>(key)) {
        return value->value();
    }
    return ext::nullopt;
}

ext::optional<std::vector<std::string>> ReadStrings(plist::Keys::Unpack *unpack, std::string const &key)
{
    plist::Array const *array = unpack->cast<plist::Array>(key);
    if (array == nullptr) {
        return ext::nullopt;
    }
    std::vector<std::string> strings;
    for (size_t i = 0; i < array->count(); ++i) {
        // Elements are cast directly, not through the unpacker, so a wrong type here is skipped
        // unrecorded. An array of numbers gives a present but empty list.
        if (plist::String const *value = plist::CastTo<plist::String>(array->value(i))) {
            strings.emplace_back(value->value());
        }
    }
    return strings;
}

ext::optional<pbxsetting::Level> ReadLevel(plist::Keys::Unpack *unpack, std::string const &key)
{
    if (plist::Dictionary const *dict = unpack->cast<plist::Dictionary>(key)) {
        return SettingsLevel(dict);
    }
    return ext::nullopt;
}

void ReportKeys(plist::Keys::Unpack *unpack, bool check)
{
    if (!unpack->complete(check)) {
        std::string text = unpack->errorText();
        // `fputs` interprets no format, so a percent sign in a key prints unchanged.
        fputs(text.c_str(), stderr);
    }
}

}
