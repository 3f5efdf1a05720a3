#include <pbxspec/Inherit.h>

namespace pbxspec {

ext::optional<std::unordered_set<std::string>> Inherit::Combine(ext::optional<std::unordered_set<std::string>> const &own, ext::optional<std::unordered_set<std::string>> const &base)
{
    if (!own && !base) {
        return ext::nullopt;
    }
    std::unordered_set<std::string> result;
    if (base) {
        result = *base;
    }
    if (own) {
        result.insert(own->begin(), own->end());
    }
    return result;
}

ext::optional<pbxsetting::Level> Inherit::Combine(ext::optional<pbxsetting::Level> const &own, ext::optional<pbxsetting::Level> const &base)
{
    if (!own && !base) {
        return ext::nullopt;
    }
    std::vector<pbxsetting::Setting> settings;
    if (base) {
        settings.insert(settings.end(), base->settings().begin(), base->settings().end());
    }
    if (own) {
        settings.insert(settings.end(), own->settings().begin(), own->settings().end());
    }
    /* Both are dictionaries: the result is the base's with the own keys
     * added or replaced, so a key of the base more specific than the own
     * one still wins where it matches. */
    return pbxsetting::Level(std::move(settings), pbxsetting::Level::Kind::Dictionary);
}

ext::optional<std::unordered_map<std::string, pbxsetting::Value>> Inherit::Combine(ext::optional<std::unordered_map<std::string, pbxsetting::Value>> const &own, ext::optional<std::unordered_map<std::string, pbxsetting::Value>> const &base)
{
    if (!own && !base) {
        return ext::nullopt;
    }
    std::unordered_map<std::string, pbxsetting::Value> result;
    if (base) {
        result = *base;
    }
    if (own) {
        /* insert keeps an entry already present: the base's value stays. */
        result.insert(own->begin(), own->end());
    }
    return result;
}

}
