/*
 * Loading an xcconfig file: setting lines, "//" comments and "#include"
 * directives, each included file loaded in full where its directive stands.
 *
 * A line that cannot be used (one that does not parse, an include that
 * names no usable file) is passed over with a warning naming the file and
 * the line, and everything else applies: dropping the whole file for one
 * bad line would build with none of its settings and say nothing more.
 * Only the file asked for must be readable text.
 *
 * A file that includes itself, directly or through others, would otherwise
 * be loaded without end; the loader keeps the canonical paths of the files
 * it is inside of and passes over an include that names one of them.
 * Within one load each path is read and parsed once: a path included again
 * shares the file loaded the first time (what a file loads depends only on
 * its path and the environment), so files that each include the next twice
 * cost no more than a chain. Nesting depth and the number of paths read are
 * capped, which bounds the recursion and the work that include paths
 * spelled many ways could cause; so is the number of warnings kept.
 */

#include <pbxsetting/Environment.h>
#include <pbxsetting/XC/Config.h>

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace pbxsetting {
namespace XC {

namespace {

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string Trim(std::string const &text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsWhiteSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

/* What the lines of one file gave so far. */
struct Lines {
    std::vector<Setting> settings;
    /* The line of each setting. */
    std::vector<uint32_t> numbers;
    std::vector<Config::Include> includes;
};

bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

/*
 * Why the left side of a setting line (trimmed, with an "=") cannot be
 * read as NAME and condition groups "[key=pattern,...]" before the "=";
 * empty when it can. Without this check an unclosed group would leave the
 * "=" inside it as the separator, and the rest of the group would become
 * the value of an unconditional setting.
 */
std::string SettingLineProblem(std::string const &text)
{
    size_t position = 0;
    while (position < text.size() && IsNameCharacter(text[position])) {
        position++;
    }
    if (position == 0) {
        if (text[0] == '=' || text[0] == '[') {
            return "the setting has no name";
        }
        return std::string("a setting name cannot hold the character '") + text[0] + "'";
    }
    while (position < text.size()) {
        char c = text[position];
        if (c == '=') {
            return std::string();
        }
        if (c == '[') {
            size_t close = text.find(']', position + 1);
            if (close == std::string::npos) {
                return "the condition '" + text.substr(position) + "' is not closed with ']'";
            }
            position = close + 1;
        } else if (IsWhiteSpace(c)) {
            position++;
        } else {
            return "a setting name cannot hold the character '" + std::string(1, c) + "'";
        }
    }
    return std::string();
}

class Loader {
private:
    /* A loaded file and how deeply its includes nest, itself counted. */
    struct Loaded {
        std::shared_ptr<Config const> config;
        size_t height;
    };

private:
    libutil::Filesystem const *_filesystem;
    Environment const &_environment;
    /* Canonical paths of the files being loaded, outermost first. */
    std::vector<std::string> _loading;
    /* Included files loaded so far, by the path they were loaded from. */
    std::unordered_map<std::string, Loaded> _loaded;
    size_t _files;
    /* Height of the file just parsed, for its includer. */
    size_t _height;
    std::string _error;
    /* Every path read or looked for, in order, each once. */
    std::vector<std::string> _paths;
    std::unordered_set<std::string> _recorded;
    bool _notText;
    std::vector<std::string> _warnings;
    /* Warnings past `Config::MaximumWarnings`, counted only. */
    size_t _unshown;

public:
    Loader(libutil::Filesystem const *filesystem, Environment const &environment) :
        _filesystem(filesystem),
        _environment(environment),
        _files(0),
        _height(0),
        _notText(false),
        _unshown(0)
    {
    }

    std::string const &error() const { return _error; }
    std::vector<std::string> const &paths() const { return _paths; }
    bool notText() const { return _notText; }
    /* The warnings, the last one saying how many more there were. */
    std::vector<std::string> takeWarnings(std::string const &path)
    {
        if (_unshown != 0) {
            _warnings.push_back(path + ": " + std::to_string(_unshown) + " more lines passed over in it or the files it includes");
        }
        return std::move(_warnings);
    }

    /* Reads and parses one file, loading what it includes. `includer` is
     * "file:line" of the include directive, empty for the file the caller
     * asked for. Empty when the file cannot be read or is not text: an
     * error for the file asked for, a warning naming the includer for an
     * included one. */
    ext::optional<Config> load(std::string const &path, std::string const &includer);

private:
    /* An included file: the one loaded before from the same path, or a new
     * load. Sets `_height` to its nesting. Null, after a warning, when it
     * is not to be included. */
    std::shared_ptr<Config const> included(std::string const &path, std::string const &includer);
    void processLine(std::string const &path, std::string const &directory, size_t number, std::string const &line, Lines *lines, size_t *height);
    void include(std::string const &directory, std::string const &location, std::string const &line, Lines *lines, size_t *height);
    void tooDeep(std::string const &includer)
    {
        warn(includer + ": includes nested deeper than " + std::to_string(Config::MaximumIncludeDepth) + " files; going on without it");
    }
    void record(std::string const &path)
    {
        if (_recorded.insert(path).second) {
            _paths.push_back(path);
        }
    }
    void warn(std::string message)
    {
        if (_warnings.size() < Config::MaximumWarnings) {
            _warnings.push_back(std::move(message));
        } else {
            _unshown++;
        }
    }
    void fail(std::string const &message)
    {
        _error = message;
    }
};

std::string CanonicalPath(libutil::Filesystem const *filesystem, std::string const &path)
{
    std::string resolved = filesystem->resolvePath(path);
    return resolved.empty() ? libutil::FSUtil::NormalizePath(path) : resolved;
}

std::shared_ptr<Config const> Loader::included(std::string const &path, std::string const &includer)
{
    auto found = _loaded.find(path);
    if (found != _loaded.end()) {
        if (_loading.size() + found->second.height > Config::MaximumIncludeDepth) {
            tooDeep(includer);
            return nullptr;
        }
        _height = found->second.height;
        return found->second.config;
    }
    if (_loading.size() >= Config::MaximumIncludeDepth) {
        tooDeep(includer);
        return nullptr;
    }
    if (_files > Config::MaximumIncludedFiles) {
        warn(includer + ": more than " + std::to_string(Config::MaximumIncludedFiles) + " included files; going on without it");
        return nullptr;
    }

    ext::optional<Config> config = load(path, includer);
    if (!config) {
        return nullptr;
    }
    std::shared_ptr<Config const> shared = std::make_shared<Config const>(std::move(*config));
    _loaded.emplace(path, Loaded { shared, _height });
    return shared;
}

ext::optional<Config> Loader::load(std::string const &path, std::string const &includer)
{
    std::string canonical = CanonicalPath(_filesystem, path);
    if (std::find(_loading.begin(), _loading.end(), canonical) != _loading.end()) {
        warn(includer + ": include cycle: '" + path + "' includes itself; going on without it");
        return ext::nullopt;
    }

    _files++;
    record(path);
    std::vector<uint8_t> contents;
    if (!_filesystem->read(&contents, path)) {
        if (includer.empty()) {
            fail("unable to read xcconfig file '" + path + "'");
        } else {
            warn(includer + ": unable to read included file '" + path + "'; going on without it");
        }
        return ext::nullopt;
    }
    /* Text never holds a NUL byte: a file that does is something else
     * entirely, and its "lines" could be of any length. */
    auto nul = std::find(contents.begin(), contents.end(), uint8_t(0));
    if (nul != contents.end()) {
        std::string line = std::to_string(size_t(std::count(contents.begin(), nul, uint8_t('\n'))) + 1);
        if (includer.empty()) {
            _notText = true;
            fail(path + ":" + line + ": not a text file: it holds a NUL byte");
        } else {
            warn(includer + ": included file '" + path + "' is not a text file: it holds a NUL byte (line " + line + "); going on without it");
        }
        return ext::nullopt;
    }
    if (contents.empty() || contents.back() != '\n') {
        contents.push_back('\n');
    }
    /* Some editors begin a UTF-8 file with a byte-order mark; it is no
     * part of the first line. */
    size_t begin = 0;
    if (contents.size() >= 3 && contents[0] == 0xEF && contents[1] == 0xBB && contents[2] == 0xBF) {
        begin = 3;
    }

    std::string directory = libutil::FSUtil::GetDirectoryName(path);
    if (directory.empty()) {
        directory = ".";
    }

    /* At most one setting per line: reserving that much spares the copies
     * of a growing list, and what is left over is given back below. */
    Lines lines;
    lines.settings.reserve(size_t(std::count(contents.begin(), contents.end(), uint8_t('\n'))));
    lines.numbers.reserve(lines.settings.capacity());

    _loading.push_back(canonical);
    size_t height = 1;
    std::string line;
    bool comment = false;
    size_t number = 1;
    for (size_t i = begin; i < contents.size(); ++i) {
        char c = static_cast<char>(contents[i]);
        if (c == '\r' || c == '\n') {
            if (!line.empty()) {
                processLine(path, directory, number, line, &lines, &height);
            }
            line.clear();
            comment = false;
            if (c == '\n' || i + 1 >= contents.size() || contents[i + 1] != '\n') {
                number++;
            }
        } else if (comment) {
            continue;
        } else if (c == '/' && !line.empty() && line.back() == '/') {
            line.pop_back();
            comment = true;
        } else {
            line += c;
        }
    }
    _loading.pop_back();
    _height = height;

    std::vector<uint8_t>().swap(contents);
    std::vector<Setting> &settings = lines.settings;
    if (settings.capacity() - settings.size() > settings.size() / 4) {
        settings.shrink_to_fit();
        lines.numbers.shrink_to_fit();
    }
    return Config(path, std::move(settings), std::move(lines.includes), std::move(lines.numbers));
}

void Loader::processLine(std::string const &path, std::string const &directory, size_t number, std::string const &line, Lines *lines, size_t *height)
{
    if (line[0] == '#') {
        include(directory, path + ":" + std::to_string(number), line, lines, height);
        return;
    }

    std::string text = Trim(line);
    if (text.empty()) {
        return;
    }
    if (text.back() == ';') {
        text.pop_back();
    }

    ext::optional<Setting> setting = Setting::Parse(text);
    if (!setting) {
        warn(path + ":" + std::to_string(number) + ": expected a setting assignment (NAME = value), found '" + Trim(line) + "'; ignoring the line");
        return;
    }
    std::string problem = SettingLineProblem(text);
    if (!problem.empty()) {
        warn(path + ":" + std::to_string(number) + ": " + problem + " in '" + Trim(line) + "'; ignoring the line");
        return;
    }
    lines->settings.push_back(std::move(*setting));
    lines->numbers.push_back(static_cast<uint32_t>(std::min(number, size_t(UINT32_MAX))));
}

void Loader::include(std::string const &directory, std::string const &location, std::string const &line, Lines *lines, size_t *height)
{
    if (line.compare(1, 7, "include") != 0) {
        warn(location + ": unsupported directive '" + Trim(line) + "'; ignoring the line");
        return;
    }

    /* "#include?" names a file that may be missing: then it adds nothing. */
    size_t start = std::min(line.size(), size_t(8));
    bool optional = start < line.size() && line[start] == '?';
    if (optional) {
        start++;
    }
    std::string text = Trim(line.substr(start));
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        warn(location + ": include path must be in double quotes, found '" + text + "'; ignoring the line");
        return;
    }
    std::string includePath = text.substr(1, text.size() - 2);

    static std::string const developerDirectory = "<DEVELOPER_DIR>";
    Value value = Value::String(includePath);
    if (includePath.compare(0, developerDirectory.size(), developerDirectory) == 0) {
        value = Value::Variable("DEVELOPER_DIR") + Value::String(includePath.substr(developerDirectory.size()));
    }

    std::string error;
    ext::optional<std::string> expanded = _environment.expand(value, _environment.condition(), &error);
    if (!expanded) {
        warn(location + ": " + error + "; ignoring the line");
        return;
    }
    std::string resolved = libutil::FSUtil::ResolveRelativePath(*expanded, directory);
    if (optional && !_filesystem->isReadable(resolved)) {
        record(resolved);
        return;
    }
    if (!_filesystem->exists(resolved)) {
        record(resolved);
        warn(location + ": included file '" + resolved + "' does not exist; going on without it");
        return;
    }
    std::shared_ptr<Config const> config = included(resolved, location);
    if (config == nullptr) {
        return;
    }
    *height = std::max(*height, _height + 1);
    lines->includes.emplace_back(lines->settings.size(), std::move(value), std::move(config));
}

}

ext::optional<Config> Config::Load(libutil::Filesystem const *filesystem, Environment const &environment, std::string const &path, std::string *error)
{
    Diagnostics diagnostics;
    ext::optional<Config> config = Load(filesystem, environment, path, &diagnostics);
    if (!config && error != nullptr) {
        *error = std::move(diagnostics.error);
    }
    return config;
}

ext::optional<Config> Config::Load(libutil::Filesystem const *filesystem, Environment const &environment, std::string const &path, Diagnostics *diagnostics)
{
    Loader loader(filesystem, environment);
    ext::optional<Config> config = loader.load(path, std::string());
    diagnostics->warnings = loader.takeWarnings(path);
    if (config) {
        config->_filePaths = loader.paths();
    } else {
        diagnostics->error = loader.error();
        diagnostics->notText = loader.notText();
    }
    return config;
}

void Config::Diagnostics::print() const
{
    for (std::string const &warning : warnings) {
        fprintf(stderr, "warning: %s\n", warning.c_str());
    }
    if (!error.empty()) {
        fprintf(stderr, "error: %s\n", error.c_str());
    }
}

}
}
