/*
 * Locates test data and makes scratch folders: three paths come from macros fixed at compile time,
 * FilesBelow walks a tree, and TemporaryDirectory ties a folder's life to an object.
 */
#include <testsupport/Paths.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace testsupport {

std::string CorpusDir()
{
    std::error_code ec;
    if (fs::is_directory(ZENDREL_CORPUS_DIR, ec)) {
        return ZENDREL_CORPUS_DIR;
    }
    return std::string();
}

std::string FixturesDir()
{
    return ZENDREL_FIXTURES_DIR;
}

std::string BinDir()
{
    return ZENDREL_BIN_DIR;
}

std::vector<std::string> FilesBelow(std::string const &folder, std::vector<std::string> const &suffixes)
{
    std::vector<std::string> result;
    std::error_code ec;
    // Errors go to ec instead of being thrown: a missing folder gives an empty result, and a
    // failed step ends the walk with what was found so far.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) {
            continue;
        }
        std::string path = it->path().string();
        bool match = suffixes.empty();
        for (std::string const &suffix : suffixes) {
            // The size test keeps the subtraction from wrapping when the suffix is longer than the
            // path.
            if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
                match = true;
            }
        }
        if (match) {
            result.push_back(path);
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

TemporaryDirectory::TemporaryDirectory()
{
    std::string pattern = (fs::temp_directory_path() / "zendrel-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable, terminated copy. If it fails,
    // _path stays empty and the destructor removes nothing.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) != nullptr) {
        _path = buffer.data();
    }
}

TemporaryDirectory::~TemporaryDirectory()
{
    if (!_path.empty()) {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
}

}
