#ifndef pbxbuild_Tool_Input_h
#define pbxbuild_Tool_Input_h

#include <pbxbuild/Target/BuildRules.h>
#include <pbxspec/PBX/FileType.h>

#include <ext/optional.h>

#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// One input file of a build step as the phase planner hands it to a tool:
/// its path and type, the rule that handles it and the facts of the build
/// file it came from.
class Input {
public:
    std::string path;
    pbxspec::PBX::FileType::shared_ptr fileType;
    /// Null when no rule was chosen.
    Target::BuildRules::BuildRule::shared_ptr buildRule;
    /// A replacement base name for outputs whose names would collide.
    ext::optional<std::string> fileNameDisambiguator;
    /// The region of a localized file.
    ext::optional<std::string> localization;
    /// The build file whose variant group gave the file.
    ext::optional<std::string> localizationGroupIdentifier;
    ext::optional<std::vector<std::string>> attributes;
    ext::optional<std::vector<std::string>> compilerFlags;

public:
    Input(
        std::string const &path,
        pbxspec::PBX::FileType::shared_ptr const &fileType,
        Target::BuildRules::BuildRule::shared_ptr const &buildRule,
        ext::optional<std::string> const &fileNameDisambiguator,
        ext::optional<std::string> const &localization,
        ext::optional<std::string> const &localizationGroupIdentifier,
        ext::optional<std::vector<std::string>> const &attributes,
        ext::optional<std::vector<std::string>> const &compilerFlags);
    /// An input without rule and build-file facts.
    Input(std::string const &path, pbxspec::PBX::FileType::shared_ptr const &fileType);
};

}
}

#endif
