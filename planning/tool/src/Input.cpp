/*
 * Builds the description of one file handed to a tool: its path and type and, in the long form,
 * the build rule and per-file details that go with it.
 */
#include <pbxbuild/Tool/Input.h>

using pbxbuild::Tool::Input;

Input::
Input(
    std::string const &path,
    pbxspec::PBX::FileType::shared_ptr const &fileType,
    Target::BuildRules::BuildRule::shared_ptr const &buildRule,
    ext::optional<std::string> const &fileNameDisambiguator,
    ext::optional<std::string> const &localization,
    ext::optional<std::string> const &localizationGroupIdentifier,
    ext::optional<std::vector<std::string>> const &attributes,
    ext::optional<std::vector<std::string>> const &compilerFlags) :
    path                       (path),
    fileType                   (fileType),
    buildRule                  (buildRule),
    fileNameDisambiguator      (fileNameDisambiguator),
    localization               (localization),
    localizationGroupIdentifier(localizationGroupIdentifier),
    attributes                 (attributes),
    compilerFlags              (compilerFlags)
{
}

// The short form leaves the other members at their defaults, so a reader of an optional one needs
// a fallback, as value_or gives for localization.
Input::
Input(std::string const &path, pbxspec::PBX::FileType::shared_ptr const &fileType) :
    path    (path),
    fileType(fileType)
{
}
