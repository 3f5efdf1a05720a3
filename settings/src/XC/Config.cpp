#include <pbxsetting/XC/Config.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace pbxsetting {
namespace XC {

Config::Entry::Entry(pbxsetting::Setting const &setting) :
    _kind(Kind::Setting),
    _setting(setting)
{
}

Config::Entry::Entry(pbxsetting::Setting &&setting) :
    _kind(Kind::Setting),
    _setting(std::move(setting))
{
}

Config::Entry::Entry(Value const &path, std::shared_ptr<Config const> const &config) :
    _kind(Kind::Include),
    _path(path),
    _config(config)
{
}

Config::Config(std::string path, std::vector<Entry> entries) :
    _path(std::move(path)),
    _entries(std::move(entries))
{
}

Config::~Config()
{
}

namespace {

void CollectSettings(Config const &config, std::vector<Setting> *settings)
{
    for (Config::Entry const &entry : config.entries()) {
        if (entry.kind() == Config::Entry::Kind::Setting) {
            settings->push_back(*entry.setting());
        } else if (entry.config() != nullptr) {
            CollectSettings(*entry.config(), settings);
        }
    }
}

/*
 * Collects the settings from the last to the first, taking a file included
 * more than once (one shared object) at its last inclusion only: every
 * setting of an earlier inclusion is repeated after it, and the last
 * matching setting wins, so the level resolves the same.
 */
void CollectSettingsOnce(Config const &config, std::unordered_set<Config const *> *taken, std::vector<Setting const *> *settings)
{
    std::vector<Config::Entry> const &entries = config.entries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->kind() == Config::Entry::Kind::Setting) {
            settings->push_back(&*entry->setting());
        } else if (entry->config() != nullptr && taken->insert(entry->config().get()).second) {
            CollectSettingsOnce(*entry->config(), taken, settings);
        }
    }
}

/* How many settings the file gives with every inclusion in full, counting
 * each shared file once; capped so that it cannot overflow. */
uint64_t CountSettings(Config const &config, std::unordered_map<Config const *, uint64_t> *counted)
{
    uint64_t const cap = uint64_t(1) << 62;
    uint64_t count = 0;
    for (Config::Entry const &entry : config.entries()) {
        if (entry.kind() == Config::Entry::Kind::Setting) {
            count++;
        } else if (entry.config() != nullptr) {
            auto found = counted->find(entry.config().get());
            if (found == counted->end()) {
                found = counted->emplace(entry.config().get(), CountSettings(*entry.config(), counted)).first;
            }
            count += found->second;
        }
        count = std::min(count, cap);
    }
    return count;
}

}

Level Config::level() &&
{
    std::unordered_map<Config const *, uint64_t> counted;
    uint64_t count = CountSettings(*this, &counted);
    if (count > 8 * uint64_t(_entries.size()) + 65536) {
        return static_cast<Config const &>(*this).level();
    }

    std::vector<Setting> settings;
    settings.reserve(size_t(count));
    for (Entry &entry : _entries) {
        if (entry.kind() == Entry::Kind::Setting) {
            settings.push_back(std::move(*entry._setting));
        } else if (entry.config() != nullptr) {
            CollectSettings(*entry.config(), &settings);
        }
    }
    /* Given back before the level builds its index, so the two never
     * take memory at once. */
    std::vector<Entry>().swap(_entries);
    return Level(std::move(settings));
}

Level Config::level() const &
{
    /* Each inclusion is given in full, unless files include one another
     * so often over that the list would be far larger than the settings
     * written in them: then each file counts once, at its last inclusion. */
    std::unordered_set<Config const *> taken;
    std::vector<Setting const *> backwards;
    CollectSettingsOnce(*this, &taken, &backwards);
    std::unordered_map<Config const *, uint64_t> counted;
    if (CountSettings(*this, &counted) <= 8 * uint64_t(backwards.size()) + 65536) {
        std::vector<Setting> settings;
        CollectSettings(*this, &settings);
        return Level(std::move(settings));
    }

    std::vector<Setting> settings;
    settings.reserve(backwards.size());
    for (auto setting = backwards.rbegin(); setting != backwards.rend(); ++setting) {
        settings.push_back(**setting);
    }
    return Level(std::move(settings));
}

}
}
