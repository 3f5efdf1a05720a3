#ifndef pbxspec_Inherit_h
#define pbxspec_Inherit_h

#include <pbxsetting/Level.h>
#include <pbxsetting/Value.h>
#include <ext/optional.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pbxspec {

/// How a specification's fields take over from its base's. Each function
/// takes the specification's own value first and the base's second; the
/// option-list merge lives with `PBX::PropertyOption`.
namespace Inherit {

/// A single value: the own value when set, else the base's.
template<typename T>
ext::optional<T> Override(ext::optional<T> const &own, ext::optional<T> const &base)
{
    return own ? own : base;
}

/// A list: the base's elements followed by the own ones; unset when both are.
template<typename T>
ext::optional<std::vector<T>> Combine(ext::optional<std::vector<T>> const &own, ext::optional<std::vector<T>> const &base)
{
    if (!own && !base) {
        return ext::nullopt;
    }
    std::vector<T> result;
    if (base) {
        result.insert(result.end(), base->begin(), base->end());
    }
    if (own) {
        result.insert(result.end(), own->begin(), own->end());
    }
    return result;
}

/// A set of strings: the union; unset when both are.
ext::optional<std::unordered_set<std::string>> Combine(ext::optional<std::unordered_set<std::string>> const &own, ext::optional<std::unordered_set<std::string>> const &base);

/// A settings level: a new level of the base's settings followed by the own
/// ones, so the own settings win; unset when both are.
ext::optional<pbxsetting::Level> Combine(ext::optional<pbxsetting::Level> const &own, ext::optional<pbxsetting::Level> const &base);

/// A map to setting values: every entry of both, the base's value kept for a
/// key both have; unset when both are.
ext::optional<std::unordered_map<std::string, pbxsetting::Value>> Combine(ext::optional<std::unordered_map<std::string, pbxsetting::Value>> const &own, ext::optional<std::unordered_map<std::string, pbxsetting::Value>> const &base);

}

}

#endif
