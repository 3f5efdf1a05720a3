/*
 * Loading an xcconfig file: setting lines, "//" comments and "#include"
 * directives, each included file loaded in full where its directive stands.
 *
 * A file that includes itself, directly or through others, would otherwise
 * be loaded without end; the loader keeps the canonical paths of the files
 * it is inside of and fails the load when an include names one of them.
 * Every failure names the file and line, so the caller can print one
 * "error: " line.
 */

#include <pbxsetting/Environment.h>
#include <pbxsetting/XC/Config.h>

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>

#include <algorithm>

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

class Loader {
private:
    libutil::Filesystem const *_filesystem;
    Environment const &_environment;
    /* Canonical paths of the files being loaded, outermost first. */
    std::vector<std::string> _loading;
    std::string _error;

public:
    Loader(libutil::Filesystem const *filesystem, Environment const &environment) :
        _filesystem(filesystem),
        _environment(environment)
    {
    }

    std::string const &error() const { return _error; }

    /* `includer` is "file:line" of the include directive, empty for the
     * file the caller asked for. */
    std::shared_ptr<Config const> load(std::string const &path, std::string const &includer);

private:
    bool processLine(std::string const &path, std::string const &directory, size_t number, std::string const &line, std::vector<Config::Entry> *entries);
    bool include(std::string const &path, std::string const &directory, std::string const &location, std::string const &line, std::vector<Config::Entry> *entries);
    bool fail(std::string const &message)
    {
        _error = message;
        return false;
    }
};

std::string CanonicalPath(libutil::Filesystem const *filesystem, std::string const &path)
{
    std::string resolved = filesystem->resolvePath(path);
    return resolved.empty() ? libutil::FSUtil::NormalizePath(path) : resolved;
}

std::shared_ptr<Config const> Loader::load(std::string const &path, std::string const &includer)
{
    std::string canonical = CanonicalPath(_filesystem, path);
    if (std::find(_loading.begin(), _loading.end(), canonical) != _loading.end()) {
        fail(includer + ": include cycle: '" + path + "' includes itself");
        return nullptr;
    }

    std::vector<uint8_t> contents;
    if (!_filesystem->read(&contents, path)) {
        if (includer.empty()) {
            fail("unable to read xcconfig file '" + path + "'");
        } else {
            fail(includer + ": unable to read included file '" + path + "'");
        }
        return nullptr;
    }
    if (contents.empty() || contents.back() != '\n') {
        contents.push_back('\n');
    }

    std::string directory = libutil::FSUtil::GetDirectoryName(path);
    if (directory.empty()) {
        directory = ".";
    }

    _loading.push_back(canonical);
    std::vector<Config::Entry> entries;
    std::string line;
    bool comment = false;
    size_t number = 1;
    for (size_t i = 0; i < contents.size(); ++i) {
        char c = static_cast<char>(contents[i]);
        if (c == '\r' || c == '\n') {
            if (!line.empty() && !processLine(path, directory, number, line, &entries)) {
                _loading.pop_back();
                return nullptr;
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

    return std::make_shared<Config const>(path, entries);
}

bool Loader::processLine(std::string const &path, std::string const &directory, size_t number, std::string const &line, std::vector<Config::Entry> *entries)
{
    std::string location = path + ":" + std::to_string(number);

    if (line[0] == '#') {
        return include(path, directory, location, line, entries);
    }

    std::string text = Trim(line);
    if (text.empty()) {
        return true;
    }
    if (text.back() == ';') {
        text.pop_back();
    }

    ext::optional<Setting> setting = Setting::Parse(text);
    if (!setting) {
        return fail(location + ": expected a setting assignment (NAME = value), found '" + Trim(line) + "'");
    }
    entries->emplace_back(*setting);
    return true;
}

bool Loader::include(std::string const &path, std::string const &directory, std::string const &location, std::string const &line, std::vector<Config::Entry> *entries)
{
    if (line.compare(1, 7, "include") != 0) {
        return fail(location + ": unsupported directive '" + Trim(line) + "'");
    }

    /* "#include?" names a file that may be missing: then it adds nothing. */
    size_t start = std::min(line.size(), size_t(8));
    bool optional = start < line.size() && line[start] == '?';
    if (optional) {
        start++;
    }
    std::string text = Trim(line.substr(start));
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return fail(location + ": include path must be in double quotes, found '" + text + "'");
    }
    std::string includePath = text.substr(1, text.size() - 2);

    static std::string const developerDirectory = "<DEVELOPER_DIR>";
    Value value = Value::String(includePath);
    if (includePath.compare(0, developerDirectory.size(), developerDirectory) == 0) {
        value = Value::Variable("DEVELOPER_DIR") + Value::String(includePath.substr(developerDirectory.size()));
    }

    std::string resolved = libutil::FSUtil::ResolveRelativePath(_environment.expand(value), directory);
    if (optional && !_filesystem->isReadable(resolved)) {
        return true;
    }
    std::shared_ptr<Config const> config = load(resolved, location);
    if (config == nullptr) {
        return false;
    }
    entries->emplace_back(value, config);
    return true;
}

}

ext::optional<Config> Config::Load(libutil::Filesystem const *filesystem, Environment const &environment, std::string const &path, std::string *error)
{
    Loader loader(filesystem, environment);
    std::shared_ptr<Config const> config = loader.load(path, std::string());
    if (config == nullptr) {
        if (error != nullptr) {
            *error = loader.error();
        }
        return ext::nullopt;
    }
    return *config;
}

}
}
