#ifndef pbxspec_PBX_BuildRule_h
#define pbxspec_PBX_BuildRule_h

#include <ext/optional.h>

#include <memory>
#include <string>
#include <vector>

namespace plist { class Dictionary; }

namespace pbxspec {
namespace PBX {

/// Which compiler, linker or tool specification processes input files of
/// given file types.
class BuildRule {
public:
    typedef std::shared_ptr<BuildRule> shared_ptr;
    typedef std::vector<shared_ptr> vector;

private:
    ext::optional<std::string> _name;
    ext::optional<std::vector<std::string>> _fileTypes;
    ext::optional<std::string> _compilerSpec;

public:
    /// Every field unset.
    BuildRule();
    /// A rule for `fileTypes` run by the specification `compilerSpec`.
    BuildRule(std::vector<std::string> const &fileTypes, std::string const &compilerSpec);

public:
    ext::optional<std::string> const &name() const { return _name; }
    ext::optional<std::vector<std::string>> const &fileTypes() const { return _fileTypes; }
    ext::optional<std::string> const &compilerSpec() const { return _compilerSpec; }

public:
    /// Reads "Name", "FileType" and "CompilerSpec", reporting other keys and
    /// wrong types on standard error. Always true.
    bool parse(plist::Dictionary const *dictionary);
};

}
}

#endif
