/*
 * A level answers "the last setting named N that matches condition C" for
 * every reference resolved against it, so it keeps an index beside its
 * settings: an open-addressing table from name to the last setting of that
 * name, and for each setting the previous one of the same name. A lookup
 * hashes the name once (the caller passes the hash) and then walks only the
 * settings of that name, newest first.
 */

#include <pbxsetting/Level.h>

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
    std::vector<size_t> hashes;
    std::vector<Slot> slots;
    /* One past the index of the previous setting of the same name, or 0. */
    std::vector<uint32_t> previous;

    explicit Data(std::vector<Setting> &&list);
};

Level::Data::Data(std::vector<Setting> &&list) :
    settings(std::move(list))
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
}

Level::Level(std::vector<Setting> const &settings) :
    _data(std::make_shared<Data const>(std::vector<Setting>(settings)))
{
}

Level::Level(std::vector<Setting> &&settings) :
    _data(std::make_shared<Data const>(std::move(settings)))
{
}

Level::~Level()
{
}

std::vector<Setting> const &Level::settings() const
{
    return _data->settings;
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

std::pair<bool, Value> Level::get(std::string const &name, Condition const &condition) const
{
    Setting const *setting = find(name, Hash(name), condition);
    if (setting == nullptr) {
        return { false, Value::Empty() };
    }
    return { true, setting->value() };
}

}
