#ifndef acdriver_tests_DriverRun_h
#define acdriver_tests_DriverRun_h

#include <plist/Dictionary.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace actest {

/// What one run of the driver printed and returned.
struct DriverRun {
    int status = -1;
    std::string out;
    std::string err;
    /// The printed XML document, or null when nothing (or no XML) was printed.
    std::unique_ptr<plist::Dictionary> document;

    /// The strings of "output-files", empty when there is no results key.
    std::vector<std::string> outputFiles() const;
    /// The texts of the "description" of each normal entry under `key`.
    std::vector<std::string> descriptions(std::string const &key) const;
    /// The "message" of each document entry under `key`.
    std::vector<std::string> messages(std::string const &key) const;
};

/// Runs the driver on the real filesystem with `arguments`.
DriverRun RunDriver(std::vector<std::string> const &arguments);

/// Writes a file, creating its folder; fails the test when it cannot.
void WriteFile(std::string const &path, std::vector<uint8_t> const &contents);
void WriteFile(std::string const &path, std::string const &contents);
/// A whole file, or empty.
std::vector<uint8_t> ReadFile(std::string const &path);
bool FileExists(std::string const &path);

}

#endif
