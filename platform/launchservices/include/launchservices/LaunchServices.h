#ifndef launchservices_LaunchServices_h
#define launchservices_LaunchServices_h

#include <cstdint>
#include <memory>
#include <string>

namespace launchservices {

/// A file URL made by the platform from a path, released when destroyed.
class FileURL {
private:
    void const *_url;  // the platform's own URL object, where there is one
    std::string _path; // the path as given

private:
    FileURL(void const *url, std::string const &path);

public:
    ~FileURL();
    FileURL(FileURL const &) = delete;
    FileURL &operator=(FileURL const &) = delete;

public:
    std::string const &path() const { return _path; }
    void const *platformURL() const { return _url; }

public:
    /// A file URL from the bytes of `path` exactly as given (a relative path
    /// stays relative to the process's own working folder); `isDirectory`
    /// tells whether the path names a folder. Null when the platform cannot
    /// make one (an empty path, for instance).
    static std::unique_ptr<FileURL> Create(std::string const &path, bool isDirectory);
};

/// The status the stand-in registration gives for a path that does not exist.
constexpr int32_t FileNotFoundStatus = -43;

/// Registers the bundle at `url` with Launch Services; with `update`, an
/// existing registration is refreshed. Returns 0 on success, else the
/// platform's status code. Where the platform has no Launch Services, this
/// succeeds when the path exists and gives `FileNotFoundStatus` otherwise.
int32_t RegisterURL(FileURL const &url, bool update);

}

#endif
