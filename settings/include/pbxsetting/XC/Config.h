#ifndef pbxsetting_XC_Config_h
#define pbxsetting_XC_Config_h

#include <pbxsetting/Level.h>
#include <pbxsetting/Setting.h>
#include <pbxsetting/Value.h>

#include <ext/optional.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace libutil { class Filesystem; }

namespace pbxsetting {

class Environment;

namespace XC {

/// One loaded xcconfig file with the files it includes.
///
/// The file's own settings are kept in one list, in file order, and each
/// include directive records where it stands among them: a file without
/// includes (the large ones are mostly so) then hands that list to its level
/// as it is, and no setting is ever held twice.
class Config {
public:
    /// An include directive with its loaded file.
    class Include {
    private:
        size_t _position;
        Value _path;
        std::shared_ptr<Config const> _config;

    public:
        /// An include standing after the first `position` settings of the
        /// file: the path as written (unexpanded) and the loaded file.
        Include(size_t position, Value path, std::shared_ptr<Config const> config);

    public:
        size_t position() const { return _position; }
        Value const &path() const { return _path; }
        std::shared_ptr<Config const> const &config() const { return _config; }
    };

private:
    std::string _path;
    std::vector<Setting> _settings;
    std::vector<Include> _includes;
    std::vector<uint32_t> _lines;
    std::vector<std::string> _filePaths;

public:
    /// `lines`, when given, holds the line of each setting in the file.
    Config(std::string path, std::vector<Setting> settings, std::vector<Include> includes = {}, std::vector<uint32_t> lines = {});
    Config(Config const &) = default;
    Config(Config &&) = default;
    Config &operator=(Config const &) = default;
    Config &operator=(Config &&) = default;
    ~Config();

public:
    /// The path the file was loaded from, as given to `Load`.
    std::string const &path() const { return _path; }
    /// The file's own setting lines, in file order.
    std::vector<Setting> const &settings() const { return _settings; }
    /// The file's include directives, in file order.
    std::vector<Include> const &includes() const { return _includes; }
    /// The line of each of `settings()` in the file; empty when unknown.
    std::vector<uint32_t> const &lines() const { return _lines; }
    /// Of a file that `Load` returned: every path the load read (the file
    /// itself and each included file, once, in the order first read) and
    /// every path of an optional include that was missing, so that a
    /// caller can tell when what the load would give has changed. Empty
    /// for the included files themselves.
    std::vector<std::string> const &filePaths() const { return _filePaths; }

public:
    /// All settings of the file in order, each include replaced in place by
    /// the settings of the included file: a `Level::Kind::Sequence` level,
    /// so a line using "$(inherited)" adds to what the lines before it gave.
    /// The level knows the file and line of each setting.
    Level level() const &;
    /// The same, taking this file's own settings over instead of copying
    /// them: for a file loaded only to make its level. The file keeps its
    /// includes and loses its own settings.
    Level level() &&;

public:
    /// Loads the file at `path` and, recursively, the files it includes
    /// (include paths expanded in `environment` and taken relative to the
    /// including file). A path included more than once is read and parsed
    /// once, and its loaded file shared.
    ///
    /// A line that cannot be used is passed over with a warning, and the
    /// rest of the file applies: a line that does not parse, a directive
    /// other than "#include", an include path not in double quotes, an
    /// include naming a file that is not there, cannot be read or is not
    /// text, one that closes a cycle, nests deeper than
    /// `MaximumIncludeDepth` or names more than `MaximumIncludedFiles`
    /// paths. Empty only when the file at `path` itself cannot be read or
    /// holds a NUL byte; `error`, when given, then receives the reason
    /// naming the file, ready to follow "error: ". Prints nothing.
    static ext::optional<Config> Load(
        libutil::Filesystem const *filesystem,
        Environment const &environment,
        std::string const &path,
        std::string *error = nullptr);

public:
    /// What a load found besides the file itself.
    struct Diagnostics {
        /// Why the load failed, naming the file, ready to follow "error: ";
        /// empty when it did not.
        std::string error;
        /// Whether it failed because the file holds a NUL byte.
        bool notText = false;
        /// The lines the load passed over, each naming the file and the
        /// line, ready to follow "warning: "; at most `MaximumWarnings`,
        /// and one more counting the rest.
        std::vector<std::string> warnings;

        /// Prints each warning as a "warning: " line, then the failure as
        /// an "error: " line.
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
    /// How many warnings one load keeps: a large file that is no
    /// configuration file at all would otherwise give one per line.
    static constexpr size_t MaximumWarnings = 100;
};

}
}

#endif
