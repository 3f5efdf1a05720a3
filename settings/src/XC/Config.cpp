#include <pbxsetting/XC/Config.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <unordered_set>

namespace pbxsetting {
namespace XC {

Config::Include::Include(size_t position, Value path, std::shared_ptr<Config const> config) :
    _position(position),
    _path(std::move(path)),
    _config(std::move(config))
{
}

Config::Config(std::string path, std::vector<Setting> settings, std::vector<Include> includes, std::vector<uint32_t> lines) :
    _path(std::move(path)),
    _settings(std::move(settings)),
    _includes(std::move(includes)),
    _lines(std::move(lines))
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

/* Where the settings of each file were written: one shared copy of the
 * file's path for all of its settings. */
class Origins {
private:
    std::unordered_map<Config const *, std::shared_ptr<std::string const>> _files;

public:
    Level::Origin of(Config const &config, size_t index)
    {
        std::shared_ptr<std::string const> &file = _files[&config];
        if (file == nullptr) {
            file = std::make_shared<std::string const>(config.path());
        }
        uint32_t line = index < config.lines().size() ? config.lines()[index] : 0;
        return Level::Origin { file, line };
    }
};

void CollectSettings(Config const &config, Origins *origins, std::vector<Setting> *settings, std::vector<Level::Origin> *where)
{
    Walk(config,
         [&](size_t index) {
             settings->push_back(config.settings()[index]);
             where->push_back(origins->of(config, index));
         },
         [&](Config const &included) { CollectSettings(included, origins, settings, where); });
}

/*
 * Collects the settings from the last to the first, taking a file included
 * more than once (one shared object) at its last inclusion only: every
 * setting of an earlier inclusion is repeated after it, and the last
 * matching setting wins, so the level resolves the same, except that a
 * line adding to its own earlier value ("$(inherited)") adds once where it
 * was included many times.
 */
void CollectSettingsOnce(Config const &config, std::unordered_set<Config const *> *taken, std::vector<std::pair<Config const *, size_t>> *settings)
{
    std::vector<Setting> const &own = config.settings();
    std::vector<Config::Include> const &includes = config.includes();
    size_t next = own.size();
    for (auto entry = includes.rbegin(); entry != includes.rend(); ++entry) {
        for (; next > entry->position(); --next) {
            settings->emplace_back(&config, next - 1);
        }
        if (entry->config() != nullptr && taken->insert(entry->config().get()).second) {
            CollectSettingsOnce(*entry->config(), taken, settings);
        }
    }
    for (; next > 0; --next) {
        settings->emplace_back(&config, next - 1);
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
    Origins origins;
    if (_includes.empty()) {
        std::vector<Level::Origin> where;
        where.reserve(_settings.size());
        for (size_t index = 0; index < _settings.size(); ++index) {
            where.push_back(origins.of(*this, index));
        }
        return Level(std::move(_settings), std::move(where), Level::Kind::Sequence);
    }

    std::unordered_map<Config const *, uint64_t> counted;
    uint64_t count = CountSettings(*this, &counted);
    if (count > 8 * uint64_t(_settings.size() + _includes.size()) + 65536) {
        return static_cast<Config const &>(*this).level();
    }

    std::vector<Setting> settings;
    std::vector<Level::Origin> where;
    settings.reserve(size_t(count));
    where.reserve(size_t(count));
    Walk(*this,
         [&](size_t index) {
             settings.push_back(std::move(_settings[index]));
             where.push_back(origins.of(*this, index));
         },
         [&](Config const &included) { CollectSettings(included, &origins, &settings, &where); });
    /* Given back before the level builds its index, so the two never
     * take memory at once. */
    std::vector<Setting>().swap(_settings);
    return Level(std::move(settings), std::move(where), Level::Kind::Sequence);
}

Level Config::level() const &
{
    /* Each inclusion is given in full, unless files include one another
     * so often over that the list would be far larger than the settings
     * written in them: then each file counts once, at its last inclusion. */
    std::unordered_set<Config const *> taken;
    std::vector<std::pair<Config const *, size_t>> backwards;
    CollectSettingsOnce(*this, &taken, &backwards);
    Origins origins;
    std::vector<Setting> settings;
    std::vector<Level::Origin> where;
    std::unordered_map<Config const *, uint64_t> counted;
    if (CountSettings(*this, &counted) <= 8 * uint64_t(backwards.size()) + 65536) {
        CollectSettings(*this, &origins, &settings, &where);
        return Level(std::move(settings), std::move(where), Level::Kind::Sequence);
    }

    settings.reserve(backwards.size());
    where.reserve(backwards.size());
    for (auto setting = backwards.rbegin(); setting != backwards.rend(); ++setting) {
        settings.push_back(setting->first->settings()[setting->second]);
        where.push_back(origins.of(*setting->first, setting->second));
    }
    return Level(std::move(settings), std::move(where), Level::Kind::Sequence);
}

}
}
