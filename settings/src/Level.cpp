/*
 * A level answers "the setting named N that wins under condition C" for
 * every reference resolved against it, so it keeps an index beside its
 * settings: an open-addressing table from name to the first setting of a
 * chain of all settings of that name, each linking to the next. A lookup
 * hashes the name once (the caller passes the hash) and then walks only the
 * settings of that name; the first that matches wins.
 *
 * The chain is in the order the settings take precedence: newest first,
 * and in a dictionary level those with more condition keys before those
 * with fewer (newest first among equals). So a lookup costs the same
 * whichever the kind.
 */

#include <pbxsetting/Level.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace pbxsetting {

namespace {

/* The part of a name's hash a slot keeps to pass over most other names
 * without comparing them: the high half, as the low bits pick the slot. */
uint32_t Tag(size_t hash)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(hash) >> 32);
}

}

struct Level::Data {
    struct Slot {
        uint32_t tag;
        /* One past the index of the last setting of this name; 0 when free. */
        uint32_t last;
    };

    std::vector<Setting> settings;
    /* Empty, or where each setting was written. */
    std::vector<Level::Origin> origins;
    Kind kind;
    std::vector<size_t> hashes;
    std::vector<Slot> slots;
    /* One past the index of the next setting of the same name in the
     * chain, or 0. */
    std::vector<uint32_t> previous;

    Data(std::vector<Setting> &&list, Kind kind);

private:
    void orderBySpecificity();
};

Level::Data::Data(std::vector<Setting> &&list, Kind levelKind) :
    settings(std::move(list)),
    kind(levelKind)
{
    if (settings.empty()) {
        return;
    }

    size_t capacity = 8;
    while (capacity < settings.size() * 2) {
        capacity *= 2;
    }
    slots.assign(capacity, Slot { 0, 0 });
    previous.assign(settings.size(), 0);
    hashes.reserve(settings.size());

    size_t mask = capacity - 1;
    for (size_t i = 0; i < settings.size(); ++i) {
        std::string const &name = settings[i].name();
        size_t hash = Level::Hash(name);
        hashes.push_back(hash);
        for (size_t probe = hash & mask;; probe = (probe + 1) & mask) {
            Slot &slot = slots[probe];
            if (slot.last == 0) {
                slot.tag = Tag(hash);
                slot.last = static_cast<uint32_t>(i + 1);
                break;
            }
            if (slot.tag == Tag(hash) && settings[slot.last - 1].name() == name) {
                previous[i] = slot.last;
                slot.last = static_cast<uint32_t>(i + 1);
                break;
            }
        }
    }

    if (kind == Kind::Dictionary) {
        orderBySpecificity();
    }
}

/* Reorders each chain holding a conditional setting: more condition keys
 * first, newest first among equals (a stable sort of the newest-first
 * chain). */
void Level::Data::orderBySpecificity()
{
    std::vector<uint32_t> chain;
    for (Slot &slot : slots) {
        if (slot.last == 0) {
            continue;
        }
        chain.clear();
        bool conditional = false;
        for (uint32_t index = slot.last; index != 0; index = previous[index - 1]) {
            chain.push_back(index);
            conditional = conditional || !settings[index - 1].condition().empty();
        }
        if (!conditional || chain.size() < 2) {
            continue;
        }
        std::stable_sort(chain.begin(), chain.end(), [&](uint32_t a, uint32_t b) {
            return settings[a - 1].condition().values().size() > settings[b - 1].condition().values().size();
        });
        slot.last = chain.front();
        for (size_t n = 0; n + 1 < chain.size(); ++n) {
            previous[chain[n] - 1] = chain[n + 1];
        }
        previous[chain.back() - 1] = 0;
    }
}

Level::Level(std::vector<Setting> const &settings, Kind kind) :
    _data(std::make_shared<Data const>(std::vector<Setting>(settings), kind))
{
}

Level::Level(std::vector<Setting> &&settings, Kind kind) :
    _data(std::make_shared<Data const>(std::move(settings), kind))
{
}

Level::Level(std::vector<Setting> &&settings, std::vector<Origin> &&origins, Kind kind)
{
    std::shared_ptr<Data> data = std::make_shared<Data>(std::move(settings), kind);
    if (origins.size() == data->settings.size()) {
        data->origins = std::move(origins);
    }
    _data = std::move(data);
}

Level::~Level()
{
}

std::vector<Setting> const &Level::settings() const
{
    return _data->settings;
}

Level::Kind Level::kind() const
{
    return _data->kind;
}

size_t Level::nameHash(size_t index) const
{
    return _data->hashes[index];
}

size_t Level::Hash(std::string const &name)
{
    return std::hash<std::string>()(name);
}

Setting const *Level::find(std::string_view name, size_t hash, Condition const &condition) const
{
    Data const &data = *_data;
    if (data.slots.empty()) {
        return nullptr;
    }

    size_t mask = data.slots.size() - 1;
    uint32_t tag = Tag(hash);
    for (size_t probe = hash & mask;; probe = (probe + 1) & mask) {
        Data::Slot const &slot = data.slots[probe];
        if (slot.last == 0) {
            return nullptr;
        }
        if (slot.tag == tag && data.settings[slot.last - 1].name() == name) {
            for (uint32_t index = slot.last; index != 0; index = data.previous[index - 1]) {
                Setting const &setting = data.settings[index - 1];
                if (setting.condition().match(condition)) {
                    return &setting;
                }
            }
            return nullptr;
        }
    }
}

Setting const *Level::findEarlier(Setting const &setting, Condition const &condition) const
{
    Data const &data = *_data;
    std::less<Setting const *> before;
    if (data.kind != Kind::Sequence || data.settings.empty() || before(&setting, data.settings.data()) ||
        !before(&setting, data.settings.data() + data.settings.size())) {
        return nullptr;
    }
    size_t position = static_cast<size_t>(&setting - data.settings.data());
    for (uint32_t index = data.previous[position]; index != 0; index = data.previous[index - 1]) {
        Setting const &earlier = data.settings[index - 1];
        if (earlier.condition().match(condition)) {
            return &earlier;
        }
    }
    return nullptr;
}

std::string Level::origin(Setting const &setting) const
{
    Data const &data = *_data;
    std::less<Setting const *> before;
    if (data.origins.empty() || before(&setting, data.settings.data()) ||
        !before(&setting, data.settings.data() + data.settings.size())) {
        return std::string();
    }
    Origin const &origin = data.origins[static_cast<size_t>(&setting - data.settings.data())];
    return (origin.file != nullptr ? *origin.file : std::string()) + ":" + std::to_string(origin.line);
}

std::pair<bool, Value> Level::get(std::string const &name, Condition const &condition) const
{
    Setting const *setting = find(name, Hash(name), condition);
    if (setting == nullptr) {
        return { false, Value::Empty() };
    }
    return { true, setting->value() };
}

}
