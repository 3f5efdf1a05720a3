#ifndef pbxspec_src_Read_h
#define pbxspec_src_Read_h

#include <pbxspec/PBX/PropertyOption.h>
#include <pbxsetting/Level.h>
#include <pbxsetting/Value.h>
#include <plist/Keys/Unpack.h>
#include <ext/optional.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxspec {
namespace Read {

/// Prints the key reader's report on standard error when it has one.
void Report(plist::Keys::Unpack *unpack, bool check);

/// The string elements of an array, in order; other elements are skipped.
std::vector<std::string> Strings(plist::Array const *array);

/// The string elements of an array parsed as setting values, in order.
std::vector<pbxsetting::Value> Values(plist::Array const *array);

/// One parsed setting per string entry of a dictionary, in the dictionary's
/// order; entries of other types are skipped. A key with a condition,
/// "NAME[sdk=macosx*]", gives NAME under it (`pbxsetting::Setting::FromKey`);
/// without `conditions` every key is a whole name. A dictionary level: the
/// most specific matching key wins.
pbxsetting::Level Settings(plist::Dictionary const *dictionary, bool conditions = true);

/// Reads an options array into a list and its index, replacing what they
/// held; elements that are no dictionaries or fail to read are dropped.
void Options(plist::Array const *array, ext::optional<PBX::PropertyOption::vector> *options, PBX::PropertyOption::index *optionIndex);

/// Reads an options array after what a list and its index already hold (the
/// list becomes set); an option of a name already present replaces the
/// earlier one in place.
void AppendOptions(plist::Array const *array, ext::optional<PBX::PropertyOption::vector> *options, PBX::PropertyOption::index *optionIndex);

/// The text of a string as a setting value, when there is a string.
inline ext::optional<pbxsetting::Value> ParsedValue(plist::String const *string)
{
    if (string == nullptr) {
        return ext::nullopt;
    }
    return pbxsetting::Value::Parse(std::string(string->value()));
}

/// The text of a string, when there is a string.
inline ext::optional<std::string> Text(plist::String const *string)
{
    if (string == nullptr) {
        return ext::nullopt;
    }
    return std::string(string->value());
}

/// The value of a converted boolean, when there is one.
inline ext::optional<bool> Flag(std::unique_ptr<plist::Boolean> const &boolean)
{
    if (boolean == nullptr) {
        return ext::nullopt;
    }
    return boolean->value();
}

/// The low 32 bits of a converted integer, when there is one.
inline ext::optional<int32_t> Int32(std::unique_ptr<plist::Integer> const &integer)
{
    if (integer == nullptr) {
        return ext::nullopt;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(integer->value())));
}

/// Sets `field` to the text of `string`, when there is a string.
inline void AssignText(ext::optional<std::string> *field, plist::String const *string)
{
    if (string != nullptr) {
        *field = string->value();
    }
}

/// Sets `field` to the text of `string` parsed as a setting value, when
/// there is a string.
inline void AssignValue(ext::optional<pbxsetting::Value> *field, plist::String const *string)
{
    if (string != nullptr) {
        *field = pbxsetting::Value::Parse(std::string(string->value()));
    }
}

/// Sets `field` to the value of a converted boolean, when there is one.
inline void AssignFlag(ext::optional<bool> *field, std::unique_ptr<plist::Boolean> const &boolean)
{
    if (boolean != nullptr) {
        *field = boolean->value();
    }
}

/// Sets `field` to the string elements of `array`, when there is an array.
inline void AssignStrings(ext::optional<std::vector<std::string>> *field, plist::Array const *array)
{
    if (array != nullptr) {
        *field = Strings(array);
    }
}

}
}

#endif
