/*
 * Where a build writes comes from settings a project may set: a folder
 * written relative ("build/tmp") is the project's, as the tools that run in
 * the project's folder see it, and the build's own files (header maps, link
 * file lists, Ninja files) must land in the same place wherever the build
 * was started; a folder that comes out empty (a reference to a setting
 * nobody set) would put the build at the root of the file system. Each
 * setting is settled in turn, those a default is made of first, so that a
 * folder inside one already settled follows it without a value of its own.
 */

#include "BuildFolders.h"

#include <libutil/FSUtil.h>
#include <pbxsetting/Setting.h>

namespace pbxbuild {
namespace Target {

namespace {

/* Each after the settings its default names. */
char const *const FolderSettings[] = {
    "SYMROOT",
    "OBJROOT",
    "BUILD_DIR",
    "BUILD_ROOT",
    "TEMP_ROOT",
    "PROJECT_TEMP_ROOT",
    "PROJECT_TEMP_DIR",
    "PROJECT_DERIVED_FILE_DIR",
    "SHARED_PRECOMPS_DIR",
    "UNINSTALLED_PRODUCTS_DIR",
    "CONFIGURATION_BUILD_DIR",
    "CONFIGURATION_TEMP_DIR",
    "TARGET_TEMP_DIR",
    "TEMP_DIR",
    "TEMP_FILE_DIR",
    "TEMP_FILES_DIR",
    "OBJECT_FILE_DIR",
    "DERIVED_FILE_DIR",
    "DERIVED_FILES_DIR",
    "DERIVED_SOURCES_DIR",
    "PRECOMP_DESTINATION_DIR",
    "TARGET_BUILD_DIR",
    "BUILT_PRODUCTS_DIR",
    "SHARED_DERIVED_FILE_DIR",
    "DWARF_DSYM_FOLDER_PATH",
};

bool NamesNoFolder(std::string const &path)
{
    return path.empty() || libutil::FSUtil::NormalizePath(path) == "/";
}

/* Whether a level above the build system's defaults sets `name`. The
 * defaults make each folder of another one, so a folder no such level sets
 * is in place once the folders before it are. */
bool SetAboveDefaults(pbxsetting::Environment const &environment, std::string const &name)
{
    size_t remaining = environment.nonDefaultCount();
    for (pbxsetting::Level const &level : environment.levels()) {
        if (remaining-- == 0) {
            break;
        }
        if (level.get(name, environment.condition()).first) {
            return true;
        }
    }
    return false;
}

ext::optional<pbxsetting::Value>
DefaultValue(pbxsetting::Environment const &defaults, std::string const &name, pbxsetting::Condition const &condition)
{
    for (pbxsetting::Level const &level : defaults.levels()) {
        std::pair<bool, pbxsetting::Value> found = level.get(name, condition);
        if (found.first) {
            return found.second;
        }
    }
    return ext::nullopt;
}

}

ext::optional<pbxsetting::Level> BuildFolderLevel(
    pbxsetting::Environment const &environment,
    pbxsetting::Environment const &defaults,
    std::string const &projectFolder,
    std::string const &targetName,
    std::vector<std::string> *warnings,
    std::string *error)
{
    std::vector<pbxsetting::Setting> settled;
    /* `environment` with the folders settled so far; copied only when the
     * first is. */
    ext::optional<pbxsetting::Environment> settledEnvironment;
    for (char const *name : FolderSettings) {
        if (!SetAboveDefaults(environment, name)) {
            continue;
        }
        pbxsetting::Environment const &working = settledEnvironment ? *settledEnvironment : environment;
        std::string path = working.resolve(name);
        if (NamesNoFolder(path)) {
            /* A folder of another kind of target (a legacy target's dSYM
             * folder) has no default, and nothing of this target uses it;
             * nor is there a better folder than an empty default. */
            ext::optional<pbxsetting::Value> value = DefaultValue(defaults, name, working.condition());
            if (!value || NamesNoFolder(defaults.expand(*value, working.condition()))) {
                continue;
            }
            std::string fallback = working.expand(*value);
            if (NamesNoFolder(fallback)) {
                *error = std::string(name) + " of target " + targetName + " names no folder, nor does its default";
                return ext::nullopt;
            }
            fallback = libutil::FSUtil::ResolveRelativePath(fallback, projectFolder);
            warnings->push_back(std::string(name) + " of target " + targetName + " names no folder; using " + fallback);
            path = fallback;
        } else if (!libutil::FSUtil::IsAbsolutePath(path)) {
            path = libutil::FSUtil::ResolveRelativePath(path, projectFolder);
        } else {
            continue;
        }
        pbxsetting::Setting setting = pbxsetting::Setting::Create(name, path);
        settled.push_back(setting);
        if (!settledEnvironment) {
            settledEnvironment = environment;
        }
        settledEnvironment->insertFront(pbxsetting::Level(std::vector<pbxsetting::Setting> { setting }), false);
    }
    return pbxsetting::Level(std::move(settled));
}

}
}
