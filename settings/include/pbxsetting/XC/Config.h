#ifndef pbxsetting_XC_Config_h
#define pbxsetting_XC_Config_h

#include <pbxsetting/Level.h>
#include <pbxsetting/Setting.h>
#include <pbxsetting/Value.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <vector>

namespace libutil { class Filesystem; }

namespace pbxsetting {

class Environment;

namespace XC {

/// One loaded xcconfig file with the files it includes.
class Config {
public:
    /// One line that counts: a setting, or an include with its loaded file.
    class Entry {
    public:
        enum class Kind {
            Setting,
            Include,
        };

    private:
        Kind _kind;
        ext::optional<pbxsetting::Setting> _setting;
        ext::optional<Value> _path;
        std::shared_ptr<Config const> _config;

    public:
        explicit Entry(pbxsetting::Setting const &setting);
        explicit Entry(pbxsetting::Setting &&setting);
        /// An include: the path as written (unexpanded) and the loaded file.
        Entry(Value const &path, std::shared_ptr<Config const> const &config);

    private:
        friend class Config;

    public:
        Kind kind() const { return _kind; }
        ext::optional<pbxsetting::Setting> const &setting() const { return _setting; }
        ext::optional<Value> const &path() const { return _path; }
        std::shared_ptr<Config const> const &config() const { return _config; }
    };

private:
    std::string _path;
    std::vector<Entry> _entries;
    std::vector<std::string> _filePaths;

public:
    Config(std::string path, std::vector<Entry> entries);
    Config(Config const &) = default;
    Config(Config &&) = default;
    Config &operator=(Config const &) = default;
    Config &operator=(Config &&) = default;
    ~Config();

public:
    /// The path the file was loaded from, as given to `Load`.
    std::string const &path() const { return _path; }
    std::vector<Entry> const &entries() const { return _entries; }
    /// Of a file that `Load` returned: every path the load read (the file
    /// itself and each included file, once, in the order first read) and
    /// every path of an optional include that was missing, so that a
    /// caller can tell when what the load would give has changed. Empty
    /// for the included files themselves.
    std::vector<std::string> const &filePaths() const { return _filePaths; }

public:
    /// All settings of the file in order, each include replaced in place by
    /// the settings of the included file.
    Level level() const &;
    /// The same, taking this file's own settings over instead of copying
    /// them: for a file loaded only to make its level.
    Level level() &&;

public:
    /// Loads the file at `path` and, recursively, the files it includes
    /// (include paths expanded in `environment` and taken relative to the
    /// including file). A path included more than once is read and parsed
    /// once, and its loaded file shared. An include naming a file that is
    /// not there adds nothing, like "#include?", but is worth a warning.
    /// Empty when the file or an included file cannot be read, holds a NUL
    /// byte, a line does not parse, files include each other
    /// in a cycle, includes nest deeper than `MaximumIncludeDepth` or name
    /// more than `MaximumIncludedFiles` paths; `error`, when given, then
    /// receives the reason naming the file and the line, ready to follow
    /// "error: ". Prints nothing.
    static ext::optional<Config> Load(
        libutil::Filesystem const *filesystem,
        Environment const &environment,
        std::string const &path,
        std::string *error = nullptr);

public:
    /// What a load found besides the file itself.
    struct Diagnostics {
        /// Why the load failed, naming the file and the line, ready to
        /// follow "error: " or "warning: "; empty when it did not.
        std::string error;
        /// Whether it failed because a file holds a NUL byte: not text at
        /// all, so a caller refuses it outright.
        bool notText = false;
        /// What a load that went on passed over (an include naming a file
        /// that is not there), each naming the file and the line.
        std::vector<std::string> warnings;

        /// Prints each warning as a "warning: " line, then the failure: an
        /// "error: " line for a file that is not text, a "warning: " line
        /// for any other.
        void print() const;
    };

    /// `Load`, reporting into `diagnostics`.
    static ext::optional<Config> Load(
        libutil::Filesystem const *filesystem,
        Environment const &environment,
        std::string const &path,
        Diagnostics *diagnostics);

public:
    /// How deeply files may include one another, the loaded file being 1.
    static constexpr size_t MaximumIncludeDepth = 256;
    /// How many different paths one load may include.
    static constexpr size_t MaximumIncludedFiles = 1000;
};

}
}

#endif
