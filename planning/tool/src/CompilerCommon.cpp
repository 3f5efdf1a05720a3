#include <pbxbuild/Tool/CompilerCommon.h>

using pbxbuild::Tool::CompilerCommon;

void CompilerCommon::
AppendCompoundFlags(std::vector<std::string> *arguments, std::string const &prefix, bool concatenate, std::vector<std::string> const &values)
{
    for (std::string const &value : values) {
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
    AppendCompoundFlags(arguments, "-I", true, headermapInfo.systemHeadermapFiles);
    AppendCompoundFlags(arguments, "-iquote", false, headermapInfo.userHeadermapFiles);

    /* Only the exact word: "yes" or "1" leave the symlink folder out. */
    if (environment.resolve("USE_HEADER_SYMLINKS") == "YES") {
        arguments->push_back("-I" + environment.resolve("CPP_HEADER_SYMLINKS_DIR"));
    }

    arguments->push_back("-I" + environment.resolve("BUILT_PRODUCTS_DIR") + "/include");
    AppendCompoundFlags(arguments, "-I", true, searchPaths.userHeaderSearchPaths);
    AppendCompoundFlags(arguments, "-I", true, searchPaths.headerSearchPaths);

    std::string derivedFileDir = environment.resolve("DERIVED_FILE_DIR");
    arguments->push_back("-I" + derivedFileDir + "/" + environment.resolve("arch"));
    arguments->push_back("-I" + derivedFileDir);
}
