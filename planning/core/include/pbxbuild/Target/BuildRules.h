#ifndef pbxbuild_Target_BuildRules_h
#define pbxbuild_Target_BuildRules_h

#include <pbxproj/PBX/Target.h>
#include <pbxsetting/Value.h>
#include <pbxspec/Manager.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Target {

/// The ordered build rules of one target: its own rules from the project,
/// then the catalogue's registered rules, then its synthesized ones. The
/// first rule that matches an input builds it.
class BuildRules {
public:
    /// One rule: either it names a tool, or it carries a script with the
    /// outputs that script produces.
    class BuildRule {
    public:
        typedef std::shared_ptr<BuildRule> shared_ptr;
        typedef std::vector<shared_ptr> vector;

    private:
        std::string _filePatterns;
        pbxspec::PBX::FileType::vector _fileTypes;
        pbxspec::PBX::Tool::shared_ptr _tool;
        std::string _script;
        std::vector<pbxsetting::Value> _outputFiles;

    public:
        BuildRule(
            std::string const &filePatterns,
            pbxspec::PBX::FileType::vector const &fileTypes,
            pbxspec::PBX::Tool::shared_ptr const &tool,
            std::string const &script,
            std::vector<pbxsetting::Value> const &outputFiles);

    public:
        /// A wildcard matched against the base name; empty for a rule
        /// chosen by file type.
        std::string const &filePatterns() const { return _filePatterns; }
        /// The accepted input types (and the types derived from them).
        pbxspec::PBX::FileType::vector const &fileTypes() const { return _fileTypes; }
        /// Empty for a script rule.
        pbxspec::PBX::Tool::shared_ptr const &tool() const { return _tool; }
        /// Empty unless the project's rule is a script rule (one that
        /// names no tool) and carries a script.
        std::string const &script() const { return _script; }
        std::vector<pbxsetting::Value> const &outputFiles() const { return _outputFiles; }
    };

private:
    BuildRule::vector _rules;

public:
    explicit BuildRules(BuildRule::vector const &rules);

public:
    BuildRule::vector const &rules() const { return _rules; }

public:
    /// The first rule matching the file (by pattern against the base name
    /// of `path`, or by `fileType` or one of its bases); null when none.
    BuildRule::shared_ptr resolve(pbxspec::PBX::FileType::shared_ptr const &fileType, std::string const &path) const;

public:
    /// The rules of `target`. Never fails: a project rule whose tool or
    /// file type is unknown is left out after a warning.
    static BuildRules
    Create(pbxspec::Manager::shared_ptr const &manager, std::vector<std::string> const &domains, pbxproj::PBX::Target::shared_ptr const &target);
};

}
}

#endif
