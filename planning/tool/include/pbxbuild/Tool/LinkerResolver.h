#ifndef pbxbuild_Tool_LinkerResolver_h
#define pbxbuild_Tool_LinkerResolver_h

#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/Input.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>
#include <pbxspec/PBX/Linker.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Plans one link with a linker specification: object files linked into an
/// executable or library, archived into a static library by the librarian,
/// or joined into one universal file.
class LinkerResolver {
private:
    pbxspec::PBX::Linker::shared_ptr _linker;

public:
    explicit LinkerResolver(pbxspec::PBX::Linker::shared_ptr const &linker);

public:
    pbxspec::PBX::Linker::shared_ptr const &linker() const { return _linker; }

public:
    /// One link of `inputs` (object files) with `libraries` into `output`.
    /// The template's special arguments are `specialArguments`, then the
    /// library folders ("-L"), the built products folder ("-F"), the
    /// libraries ("-framework", "-l") and the dependency-information
    /// arguments. A non-empty `executable` replaces the specification's.
    /// The librarian, and a linker that takes one, get the object files in
    /// a link file list. False, after an error line, when the link cannot
    /// be planned (for Linux, project flags that miss an operand).
    bool resolve(
        Context *toolContext,
        pbxsetting::Environment const &environment,
        std::vector<Input> const &inputs,
        std::vector<Input> const &libraries,
        std::string const &output,
        std::vector<std::string> const &specialArguments,
        std::string const &executable) const;

public:
    /// Empty, after a warning, when the catalogue has no such linker.
    static std::unique_ptr<LinkerResolver> Create(
        pbxspec::Manager::shared_ptr const &specManager,
        std::vector<std::string> const &specDomains,
        std::string const &identifier);

    /// Whether `linker` writes ELF files, as GNU ld and its kin do: the
    /// platform is Linux.
    static bool WritesELF(pbxspec::PBX::Linker const &linker);
};

}
}

#endif
