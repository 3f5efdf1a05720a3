/*
 * Finds the property list that names extra platform and toolchain folders and reads it into a
 * `Configuration`. `DefaultPaths` lists the candidate files by precedence; `Load` takes such a
 * list, stops at the first file it can read and extracts two string arrays from it. The two share
 * nothing but that list, so a caller can pass `Load` paths of its own.
 */
#include <xcsdk/Configuration.h>

#include <libutil/Filesystem.h>
#include <plist/Format/Any.h>
#include <plist/plist.h>
#include <process/Context.h>
#include <process/User.h>

namespace xcsdk {

namespace {

char const *const ConfigurationVariable = "XCSDK_CONFIGURATION_PATH";
char const *const UserConfiguration = "/.xcsdk/xcsdk_configuration.plist";
char const *const SystemConfiguration = "/var/db/xcsdk_configuration.plist";

// A missing key gives an empty list, the same as an empty array. Elements that are not strings are
// skipped, so ("/a", 5, "/b") gives "/a" and "/b".
std::vector<std::string> StringsOf(plist::Dictionary const *root, std::string const &key)
{
    std::vector<std::string> strings;
    if (plist::Array const *array = root->value<plist::Array>(key)) {
        for (size_t i = 0; i < array->count(); ++i) {
            if (plist::String const *string = array->value<plist::String>(i)) {
                strings.emplace_back(string->value());
            }
        }
    }
    return strings;
}

}

Configuration::Configuration(std::vector<std::string> const &extraPlatformsPaths, std::vector<std::string> const &extraToolchainsPaths) :
    _extraPlatformsPaths(extraPlatformsPaths),
    _extraToolchainsPaths(extraToolchainsPaths)
{
}

std::vector<std::string> Configuration::DefaultPaths(process::User const *user, process::Context const *context)
{
    // The variable replaces the whole list: if its file cannot be read, the user and system files
    // are not tried.
    if (ext::optional<std::string> path = context->environmentVariable(ConfigurationVariable)) {
        return { *path };
    }

    std::vector<std::string> paths;
    if (ext::optional<std::string> const &home = user->homeDirectory()) {
        paths.push_back(*home + UserConfiguration);
    }
    paths.push_back(SystemConfiguration);
    return paths;
}

ext::optional<Configuration> Configuration::Load(libutil::Filesystem const *filesystem, std::vector<std::string> const &paths)
{
    /* The first file that can be read decides, whatever it holds. */
    std::vector<uint8_t> contents;
    bool found = false;
    for (std::string const &path : paths) {
        if (filesystem->read(&contents, path)) {
            found = true;
            break;
        }
    }
    // An empty file has already ended the search, so an empty user file hides a filled system
    // file.
    if (!found || contents.empty()) {
        return ext::nullopt;
    }

    std::unique_ptr<plist::Format::Any> format = plist::Format::Format<plist::Format::Any>::Identify(contents);
    if (format == nullptr) {
        return ext::nullopt;
    }
    std::unique_ptr<plist::Object> root = plist::Format::Format<plist::Format::Any>::Deserialize(contents, *format).first;
    plist::Dictionary const *dict = plist::CastTo<plist::Dictionary>(root.get());
    if (dict == nullptr) {
        return ext::nullopt;
    }

    return Configuration(StringsOf(dict, "ExtraPlatformsPaths"), StringsOf(dict, "ExtraToolchainsPaths"));
}

}
