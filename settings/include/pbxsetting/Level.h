#ifndef pbxsetting_Level_h
#define pbxsetting_Level_h

#include <pbxsetting/Setting.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace pbxsetting {

/// An ordered list of settings from one source (the process environment, a
/// specification's defaults, a configuration, an xcconfig file). The list is
/// fixed when the level is made and shared by every copy, so copying a level
/// costs one reference count. Within a level the last matching setting wins.
class Level {
public:
    struct Data;

private:
    std::shared_ptr<Data const> _data;

public:
    /// A level over a shared copy of `settings`, in their order.
    explicit Level(std::vector<Setting> const &settings);
    explicit Level(std::vector<Setting> &&settings);
    ~Level();

public:
    std::vector<Setting> const &settings() const;

public:
    /// (true, value) of the last setting named `name` whose condition matches
    /// `condition`; (false, the empty value) when none does.
    std::pair<bool, Value> get(std::string const &name, Condition const &condition) const;

    /// The last setting named `name` matching `condition`, or null. `hash`
    /// must be `Level::Hash(name)`; resolution computes it once per name
    /// instead of once per level.
    Setting const *find(std::string_view name, size_t hash, Condition const &condition) const;

    /// `Level::Hash` of the name of `settings()[index]`.
    size_t nameHash(size_t index) const;

    static size_t Hash(std::string const &name);
};

}

#endif
