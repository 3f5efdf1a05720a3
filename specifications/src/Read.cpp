/*
 * Holds the shared conversions from property list containers to the types that specifications
 * store: strings, setting values, options and setting levels. They have a common policy of
 * skipping elements of an unexpected type and keeping the order of the rest, so one bad element
 * does not fail the whole read.
 */
#include "Read.h"

#include <pbxsetting/Setting.h>

#include <cstdio>

namespace pbxspec {

// Only prints; the caller carries on with whatever it has read.
void Read::Report(plist::Keys::Unpack *unpack, bool check)
{
    if (!unpack->complete(check)) {
        std::string text = unpack->errorText();
        fwrite(text.data(), 1, text.size(), stderr);
    }
}

std::vector<std::string> Read::Strings(plist::Array const *array)
{
    std::vector<std::string> result;
    // An upper bound, since elements that are not strings add nothing.
    result.reserve(array->count());
    for (size_t i = 0; i < array->count(); ++i) {
        if (plist::String const *string = array->value<plist::String>(i)) {
            result.emplace_back(string->value());
        }
    }
    return result;
}

std::vector<pbxsetting::Value> Read::Values(plist::Array const *array)
{
    std::vector<pbxsetting::Value> result;
    result.reserve(array->count());
    for (size_t i = 0; i < array->count(); ++i) {
        if (plist::String const *string = array->value<plist::String>(i)) {
            result.push_back(pbxsetting::Value::Parse(std::string(string->value())));
        }
    }
    return result;
}

void Read::Options(plist::Array const *array, ext::optional<PBX::PropertyOption::vector> *options, PBX::PropertyOption::index *optionIndex)
{
    *options = PBX::PropertyOption::vector();
    // Cleared together with the list, because leftover positions would point into options that are
    // gone.
    optionIndex->clear();
    AppendOptions(array, options, optionIndex);
}

void Read::AppendOptions(plist::Array const *array, ext::optional<PBX::PropertyOption::vector> *options, PBX::PropertyOption::index *optionIndex)
{
    // A list that is still unset should come with an empty index, as positions are counted from
    // its start.
    if (!*options) {
        *options = PBX::PropertyOption::vector();
    }
    for (size_t i = 0; i < array->count(); ++i) {
        plist::Dictionary const *dictionary = array->value<plist::Dictionary>(i);
        if (dictionary == nullptr) {
            continue;
        }
        PBX::PropertyOption::shared_ptr option = PBX::PropertyOption::Create(dictionary);
        if (option != nullptr) {
            PBX::PropertyOption::Insert(&**options, optionIndex, option);
        }
    }
}

pbxsetting::Level Read::Settings(plist::Dictionary const *dictionary, bool conditions)
{
    std::vector<pbxsetting::Setting> settings;
    settings.reserve(dictionary->count());
    for (size_t i = 0; i < dictionary->count(); ++i) {
        if (plist::String const *string = plist::CastTo<plist::String>(dictionary->value(i))) {
            std::string key(dictionary->key(i));
            pbxsetting::Value value = pbxsetting::Value::Parse(std::string(string->value()));
            settings.push_back(conditions ? pbxsetting::Setting::FromKey(key, value) : pbxsetting::Setting(key, pbxsetting::Condition(), value));
        }
    }
    // Keys such as "NAME" and "NAME[sdk=macosx*]" stay two separate settings here; which one
    // applies is decided on lookup.
    return pbxsetting::Level(std::move(settings), pbxsetting::Level::Kind::Dictionary);
}

}
