#include <pbxsetting/XC/Config.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace pbxsetting {
namespace XC {

Config::Include::Include(size_t position, Value path, std::shared_ptr<Config const> config) :
    _position(position),
    _path(std::move(path)),
    _config(std::move(config))
{
}

Config::Config(std::string path, std::vector<Setting> settings, std::vector<Include> includes) :
    _path(std::move(path)),
    _settings(std::move(settings)),
    _includes(std::move(includes))
{
}

Config::~Config()
{
}

namespace {

/* Calls `setting(index)` for each own setting of `config` and `include(file)`
 * for each included file that loaded, in file order. */
template<typename SettingVisitor, typename IncludeVisitor>
void Walk(Config const &config, SettingVisitor const &setting, IncludeVisitor const &include)
{
    size_t next = 0;
    for (Config::Include const &entry : config.includes()) {
        for (; next < entry.position(); ++next) {
            setting(next);
        }
        if (entry.config() != nullptr) {
            include(*entry.config());
        }
    }
    for (; next < config.settings().size(); ++next) {
        setting(next);
    }
}

void CollectSettings(Config const &config, std::vector<Setting> *settings)
{
    Walk(config,
         [&](size_t index) { settings->push_back(config.settings()[index]); },
         [&](Config const &included) { CollectSettings(included, settings); });
}

/*
 * Collects the settings from the last to the first, taking a file included
 * more than once (one shared object) at its last inclusion only: every
 * setting of an earlier inclusion is repeated after it, and the last
 * matching setting wins, so the level resolves the same, except that a
 * line adding to its own earlier value ("$(inherited)") adds once where it
 * was included many times.
 */
void CollectSettingsOnce(Config const &config, std::unordered_set<Config const *> *taken, std::vector<Setting const *> *settings)
{
    std::vector<Setting> const &own = config.settings();
    std::vector<Config::Include> const &includes = config.includes();
    size_t next = own.size();
    for (auto entry = includes.rbegin(); entry != includes.rend(); ++entry) {
        for (; next > entry->position(); --next) {
            settings->push_back(&own[next - 1]);
        }
        if (entry->config() != nullptr && taken->insert(entry->config().get()).second) {
            CollectSettingsOnce(*entry->config(), taken, settings);
        }
    }
    for (; next > 0; --next) {
        settings->push_back(&own[next - 1]);
    }
}

/* How many settings the file gives with every inclusion in full, counting
 * each shared file once; capped so that it cannot overflow. */
uint64_t CountSettings(Config const &config, std::unordered_map<Config const *, uint64_t> *counted)
{
    uint64_t const cap = uint64_t(1) << 62;
    uint64_t count = config.settings().size();
    for (Config::Include const &entry : config.includes()) {
        if (entry.config() != nullptr) {
            auto found = counted->find(entry.config().get());
            if (found == counted->end()) {
                found = counted->emplace(entry.config().get(), CountSettings(*entry.config(), counted)).first;
            }
            count = std::min(count + found->second, cap);
        }
    }
    return count;
}

}

Level Config::level() &&
{
    if (_includes.empty()) {
        return Level(std::move(_settings), Level::Kind::Sequence);
    }

    std::unordered_map<Config const *, uint64_t> counted;
    uint64_t count = CountSettings(*this, &counted);
    if (count > 8 * uint64_t(_settings.size() + _includes.size()) + 65536) {
        return static_cast<Config const &>(*this).level();
    }

    std::vector<Setting> settings;
    settings.reserve(size_t(count));
    Walk(*this,
         [&](size_t index) { settings.push_back(std::move(_settings[index])); },
         [&](Config const &included) { CollectSettings(included, &settings); });
    /* Given back before the level builds its index, so the two never
     * take memory at once. */
    std::vector<Setting>().swap(_settings);
    return Level(std::move(settings), Level::Kind::Sequence);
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
        return Level(std::move(settings), Level::Kind::Sequence);
    }

    std::vector<Setting> settings;
    settings.reserve(backwards.size());
    for (auto setting = backwards.rbegin(); setting != backwards.rend(); ++setting) {
        settings.push_back(**setting);
    }
    return Level(std::move(settings), Level::Kind::Sequence);
}

}
}
