/*
 * Holds a build rule, either read from a dictionary or built directly from a list of file types
 * and a compiler specification.
 */
#include <pbxspec/PBX/BuildRule.h>
#include <plist/Keys/Unpack.h>

#include "Read.h"

using pbxspec::PBX::BuildRule;

BuildRule::BuildRule()
{
}

BuildRule::BuildRule(std::vector<std::string> const &fileTypes, std::string const &compilerSpec) :
    _fileTypes(fileTypes),
    _compilerSpec(compilerSpec)
{
}

bool BuildRule::parse(plist::Dictionary const *dictionary)
{
    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("BuildRule", dictionary, &seen);

    auto N = unpack.cast<plist::String>("Name");
    auto FT = unpack.cast<plist::String>("FileType");
    auto CS = unpack.cast<plist::String>("CompilerSpec");

    Read::Report(&unpack, true);

    Read::AssignText(&_name, N);
    if (FT != nullptr) {
        // The dictionary names one type but the field is a list: "sourcecode.c" becomes a list
        // with that single entry, replacing what was there.
        _fileTypes = std::vector<std::string>{ std::string(FT->value()) };
    }
    Read::AssignText(&_compilerSpec, CS);
    return true;
}
