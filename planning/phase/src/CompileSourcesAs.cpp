/*
 * Decides which file type a source is built as when a project overrides it through one setting.
 * Each public call reads that setting through the same helper, so an empty value and "automatic"
 * both count as no override. A name the manager does not know makes Type fall back to the file's
 * own type without a word; Problem is what turns that case into an error line.
 */
#include "CompileSourcesAs.h"

#include <algorithm>
#include <iterator>

namespace CompileSourcesAs = pbxbuild::Phase::CompileSourcesAs;

namespace {

/* The setting's value, empty when the compiler is left to go by each
 * file's own type. */
std::string
Named(pbxsetting::Environment const &environment)
{
    std::string name = environment.resolve("GCC_INPUT_FILETYPE");
    return name == "automatic" ? std::string() : name;
}

bool
IsCompiledSource(pbxspec::PBX::FileType::shared_ptr const &fileType)
{
    static char const *const sources[] = { "sourcecode.c.c", "sourcecode.c.objc", "sourcecode.cpp.cpp", "sourcecode.cpp.objcpp" };
    // Walks up the base types, so a type based on sourcecode.cpp.cpp counts although its own
    // identifier is not in the list. A null file type ends the loop at once and counts as no
    // source.
    for (pbxspec::PBX::Specification::shared_ptr type = fileType; type != nullptr; type = type->base()) {
        if (std::find(std::begin(sources), std::end(sources), type->identifier()) != std::end(sources)) {
            return true;
        }
    }
    return false;
}

}

pbxspec::PBX::FileType::shared_ptr CompileSourcesAs::
Type(pbxspec::Manager const &manager, std::vector<std::string> const &domains, pbxsetting::Environment const &environment,
    pbxproj::PBX::FileReference const &fileReference, pbxspec::PBX::FileType::shared_ptr const &fileType)
{
    if (!fileReference.explicitFileType().empty() || !IsCompiledSource(fileType)) {
        return fileType;
    }
    pbxspec::PBX::FileType::shared_ptr named = NamedType(manager, domains, environment);
    return named != nullptr ? named : fileType;
}

pbxspec::PBX::FileType::shared_ptr CompileSourcesAs::
NamedType(pbxspec::Manager const &manager, std::vector<std::string> const &domains, pbxsetting::Environment const &environment)
{
    std::string name = Named(environment);
    return name.empty() ? nullptr : manager.fileType(name, domains);
}

ext::optional<std::string> CompileSourcesAs::
Problem(pbxspec::Manager const &manager, std::vector<std::string> const &domains, pbxsetting::Environment const &environment)
{
    std::string name = Named(environment);
    // No override and a known name both give no problem, so a caller can ask for any source.
    if (name.empty() || manager.fileType(name, domains) != nullptr) {
        return ext::nullopt;
    }
    return "error: GCC_INPUT_FILETYPE names no file type: " + name;
}
