#include <pbxsetting/XC/Config.h>

namespace pbxsetting {
namespace XC {

Config::Entry::Entry(pbxsetting::Setting const &setting) :
    _kind(Kind::Setting),
    _setting(setting)
{
}

Config::Entry::Entry(Value const &path, std::shared_ptr<Config const> const &config) :
    _kind(Kind::Include),
    _path(path),
    _config(config)
{
}

Config::Config(std::string const &path, std::vector<Entry> const &entries) :
    _path(path),
    _entries(entries)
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

}

Level Config::level() const
{
    std::vector<Setting> settings;
    CollectSettings(*this, &settings);
    return Level(std::move(settings));
}

}
}
