/*
 * Makes file URLs and registers them, through CoreFoundation and Launch Services on Apple
 * platforms and through a plain existence check elsewhere. Create is the way to obtain a FileURL,
 * which RegisterURL then reads: its platform object in the first case, its path in the second.
 */
#include <launchservices/LaunchServices.h>

#if defined(__APPLE__)
#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/CoreServices.h>
#else
#include <sys/stat.h>
#endif

namespace launchservices {

FileURL::FileURL(void const *url, std::string const &path) : _url(url), _path(path)
{
}

#if defined(__APPLE__)

FileURL::~FileURL()
{
    if (_url != nullptr) {
        CFRelease(static_cast<CFURLRef>(_url));
    }
}

std::unique_ptr<FileURL> FileURL::Create(std::string const &path, bool isDirectory)
{
    // The Create call returns a reference the caller owns; the FileURL takes it over and its
    // destructor releases it.
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault,
        reinterpret_cast<UInt8 const *>(path.data()),
        static_cast<CFIndex>(path.size()),
        isDirectory ? true : false);
    if (url == nullptr) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<FileURL>(new FileURL(url, path));
}

int32_t RegisterURL(FileURL const &url, bool update)
{
    return static_cast<int32_t>(LSRegisterURL(static_cast<CFURLRef>(url.platformURL()), update ? true : false));
}

#else

FileURL::~FileURL() = default;

std::unique_ptr<FileURL> FileURL::Create(std::string const &path, bool isDirectory)
{
    /* A URL needs a path; its bytes are otherwise taken as they are. */
    if (path.empty()) {
        return nullptr;
    }
    return std::unique_ptr<FileURL>(new FileURL(nullptr, path));
}

int32_t RegisterURL(FileURL const &url, bool update)
{
    struct stat st;
    // stat follows links, so a dangling link counts as not found.
    return ::stat(url.path().c_str(), &st) == 0 ? 0 : FileNotFoundStatus;
}

#endif

}
