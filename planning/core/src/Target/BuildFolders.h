#ifndef pbxbuild_Target_BuildFolders_h
#define pbxbuild_Target_BuildFolders_h

#include <pbxsetting/Environment.h>
#include <pbxsetting/Level.h>
#include <ext/optional.h>

#include <string>
#include <vector>

namespace pbxbuild {
namespace Target {

/// A level that gives each build folder setting of `environment`
/// (`SYMROOT`, `OBJROOT`, `CONFIGURATION_TEMP_DIR`, `TARGET_TEMP_DIR`,
/// `BUILT_PRODUCTS_DIR`...) that resolves relative an absolute value, taken
/// from `projectFolder`, and each that resolves empty (or to the root
/// folder) the value of its default in `defaults`, resolved in
/// `environment`, so that nothing of the build is written at the root. The
/// level holds no settings when every folder is absolute already.
/// `warnings` gets one line, ready to follow "warning: ", per empty
/// setting. A folder without a default, or whose default names no folder
/// either, is left as it is. Empty, with `*error` ready to follow "error: ",
/// when a default naming a folder comes out empty with the project's
/// settings.
ext::optional<pbxsetting::Level> BuildFolderLevel(
    pbxsetting::Environment const &environment,
    pbxsetting::Environment const &defaults,
    std::string const &projectFolder,
    std::string const &targetName,
    std::vector<std::string> *warnings,
    std::string *error);

}
}

#endif
