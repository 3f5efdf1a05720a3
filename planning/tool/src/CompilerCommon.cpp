#include <pbxbuild/Tool/CompilerCommon.h>

#include "CompilerArguments.h"

#include <pbxsetting/Type.h>

using pbxbuild::Tool::CompilerCommon;

void CompilerCommon::
AppendCompoundFlags(std::vector<std::string> *arguments, std::string const &prefix, bool concatenate, std::vector<std::string> const &values)
{
    for (std::string const &value : values) {
        /* An empty value names no folder or definition: a bare flag would
         * take the next word as its own. */
        if (value.empty()) {
            continue;
        }
        if (concatenate) {
            arguments->push_back(prefix + value);
        } else {
            arguments->push_back(prefix);
            arguments->push_back(value);
        }
    }
}

void CompilerCommon::
AppendIncludePathFlags(std::vector<std::string> *arguments, pbxsetting::Environment const &environment, SearchPaths const &searchPaths, HeadermapInfo const &headermapInfo)
{
    pbxbuild::Tool::AppendIncludePathFlags(arguments, [&](std::string const &name) { return environment.resolve(name); }, searchPaths, headermapInfo);
}

void pbxbuild::Tool::
AppendIncludePathFlags(std::vector<std::string> *arguments, std::function<std::string(std::string const &)> const &resolve, SearchPaths const &searchPaths, HeadermapInfo const &headermapInfo)
{
    CompilerCommon::AppendCompoundFlags(arguments, "-I", true, headermapInfo.systemHeadermapFiles);
    CompilerCommon::AppendCompoundFlags(arguments, "-iquote", false, headermapInfo.userHeadermapFiles);

    /* Only the exact word: "yes" or "1" leave the symlink folder out. */
    if (resolve("USE_HEADER_SYMLINKS") == "YES") {
        CompilerCommon::AppendCompoundFlags(arguments, "-I", true, { resolve("CPP_HEADER_SYMLINKS_DIR") });
    }

    arguments->push_back("-I" + resolve("BUILT_PRODUCTS_DIR") + "/include");
    /* User header search paths serve #include "..." alone unless the
     * project asks for them to be searched for <...> as well. */
    if (pbxsetting::Type::ParseBoolean(resolve("ALWAYS_SEARCH_USER_PATHS"))) {
        CompilerCommon::AppendCompoundFlags(arguments, "-I", true, searchPaths.userHeaderSearchPaths);
    } else {
        CompilerCommon::AppendCompoundFlags(arguments, "-iquote", false, searchPaths.userHeaderSearchPaths);
    }
    CompilerCommon::AppendCompoundFlags(arguments, "-I", true, searchPaths.headerSearchPaths);

    std::string derivedFileDir = resolve("DERIVED_FILE_DIR");
    if (!derivedFileDir.empty()) {
        arguments->push_back("-I" + derivedFileDir + "/" + resolve("arch"));
        arguments->push_back("-I" + derivedFileDir);
    }
}
