#ifndef pbxsetting_Level_h
#define pbxsetting_Level_h

#include <pbxsetting/Setting.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pbxsetting {

/// An ordered list of settings from one source (the process environment, a
/// specification's defaults, a configuration, an xcconfig file). The list is
/// fixed when the level is made and shared by every copy, so copying a level
/// costs one reference count. Which matching setting wins, and what
/// "$(inherited)" in a setting of the level refers to, depend on its kind.
class Level {
public:
    struct Data;

    /// How the settings of a level relate to one another.
    enum class Kind {
        /// The last matching setting wins; "$(inherited)" takes the value
        /// from the levels below.
        List,
        /// A settings dictionary (a project file's configuration, a
        /// specification's defaults), whose order means nothing: the
        /// matching setting with the most condition keys wins, the later
        /// one among equals; "$(inherited)" takes the value from the levels
        /// below.
        Dictionary,
        /// The lines of a configuration file, each assigning in turn: the
        /// last matching line wins, and "$(inherited)" (or the setting's own
        /// name) takes the value the earlier matching lines of the level
        /// give, and only where there is none, the levels below.
        Sequence,
    };

    /// Where a setting was written: a file and a line in it.
    struct Origin {
        std::shared_ptr<std::string const> file;
        uint32_t line;
    };

private:
    std::shared_ptr<Data const> _data;

public:
    /// A level over a shared copy of `settings`, in their order.
    explicit Level(std::vector<Setting> const &settings, Kind kind = Kind::List);
    explicit Level(std::vector<Setting> &&settings, Kind kind = Kind::List);
    /// The same, with where each setting was written (`origins` is empty
    /// or as long as `settings`).
    Level(std::vector<Setting> &&settings, std::vector<Origin> &&origins, Kind kind);
    ~Level();

public:
    std::vector<Setting> const &settings() const;
    Kind kind() const;

public:
    /// (true, value) of the setting named `name` that wins under
    /// `condition`; (false, the empty value) when none matches.
    std::pair<bool, Value> get(std::string const &name, Condition const &condition) const;

    /// The setting named `name` that wins under `condition`, or null. `hash`
    /// must be `Level::Hash(name)`; resolution computes it once per name
    /// instead of once per level.
    Setting const *find(std::string_view name, size_t hash, Condition const &condition) const;

    /// In a `Kind::Sequence` level, the setting of the same name as
    /// `setting` (one of this level's settings) written before it that wins
    /// under `condition`: what "$(inherited)" in `setting` refers to first.
    /// Null when there is none, and in levels of other kinds.
    Setting const *findEarlier(Setting const &setting, Condition const &condition) const;

    /// "file:line" of `setting` (one of this level's settings), or the
    /// empty text when the level does not know where it was written.
    std::string origin(Setting const &setting) const;

    /// `Level::Hash` of the name of `settings()[index]`.
    size_t nameHash(size_t index) const;

    static size_t Hash(std::string const &name);
};

}

#endif
