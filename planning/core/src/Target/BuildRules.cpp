/*
 * Chooses what handles an input file: a tool or a script. Create converts a native target's own
 * rules, then the specification manager's rules, into one ordered list, leaving out rules whose
 * tool or file type can't be found. resolve walks that list and returns the first rule that
 * accepts the file, so list order is priority: a target's own rule wins over a catalogue rule for
 * the same input.
 */
#include <pbxbuild/Target/BuildRules.h>

#include <libutil/FSUtil.h>
#include <libutil/Wildcard.h>
#include <pbxproj/PBX/NativeTarget.h>

#include <algorithm>
#include <cstdio>

namespace pbxbuild {
namespace Target {

namespace {

using pbxspec::PBX::FileType;

// The three kinds are looked up in turn, so an identifier known both as a tool and as a compiler
// gives the tool. The result is null only when the linker lookup fails too; both callers check for
// that.
pbxspec::PBX::Tool::shared_ptr FindTool(pbxspec::Manager const &manager, std::vector<std::string> const &domains, std::string const &identifier)
{
    if (pbxspec::PBX::Tool::shared_ptr tool = manager.tool(identifier, domains)) {
        return tool;
    }
    if (pbxspec::PBX::Compiler::shared_ptr compiler = manager.compiler(identifier, domains)) {
        return compiler;
    }
    return manager.linker(identifier, domains);
}

BuildRules::BuildRule::shared_ptr
ProjectRule(pbxspec::Manager const &manager, std::vector<std::string> const &domains, pbxproj::PBX::BuildRule const &rule)
{
    // Stays null for the script proxy, and this null is what keeps the rule's script below. A
    // converted project rule thus carries a tool or a script, not both.
    pbxspec::PBX::Tool::shared_ptr tool;
    if (rule.compilerSpec() != "com.apple.compilers.proxy.script") {
        tool = FindTool(manager, domains, rule.compilerSpec());
        if (tool == nullptr) {
            fprintf(stderr, "warning: couldn't find tool %s specified in build rule\n", rule.compilerSpec().c_str());
            return nullptr;
        }
    }

    // Stays empty for "pattern.proxy": such a rule can match only through its file patterns.
    FileType::vector fileTypes;
    if (rule.fileType() != "pattern.proxy") {
        FileType::shared_ptr fileType = manager.fileType(rule.fileType(), domains);
        if (fileType == nullptr) {
            fprintf(stderr, "warning: couldn't find input file type %s specified in build rule\n", rule.fileType().c_str());
            return nullptr;
        }
        fileTypes.push_back(fileType);
    }

    std::vector<pbxsetting::Value> outputFiles;
    outputFiles.reserve(rule.outputFiles().size());
    for (std::string const &output : rule.outputFiles()) {
        outputFiles.push_back(pbxsetting::Value::Parse(output));
    }

    /* A rule that names a tool runs that tool: whatever text its script
     * holds (Xcode leaves a comment there) is never run. */
    std::string script = tool == nullptr ? rule.script() : std::string();
    return std::make_shared<BuildRules::BuildRule>(rule.filePatterns(), fileTypes, tool, script, outputFiles);
}

// Unlike ProjectRule, this drops a rule without a warning. One unknown file type drops the whole
// rule, even if its other types were found.
BuildRules::BuildRule::shared_ptr
CatalogueRule(pbxspec::Manager const &manager, std::vector<std::string> const &domains, pbxspec::PBX::BuildRule const &rule)
{
    if (!rule.compilerSpec()) {
        return nullptr;
    }
    pbxspec::PBX::Tool::shared_ptr tool = FindTool(manager, domains, *rule.compilerSpec());
    if (tool == nullptr) {
        return nullptr;
    }

    FileType::vector fileTypes;
    if (rule.fileTypes()) {
        for (std::string const &identifier : *rule.fileTypes()) {
            FileType::shared_ptr fileType = manager.fileType(identifier, domains);
            if (fileType == nullptr) {
                return nullptr;
            }
            fileTypes.push_back(fileType);
        }
    }

    return std::make_shared<BuildRules::BuildRule>(std::string(), fileTypes, tool, std::string(), std::vector<pbxsetting::Value>());
}

}

BuildRules::BuildRule::BuildRule(
    std::string const &filePatterns,
    pbxspec::PBX::FileType::vector const &fileTypes,
    pbxspec::PBX::Tool::shared_ptr const &tool,
    std::string const &script,
    std::vector<pbxsetting::Value> const &outputFiles) :
    _filePatterns(filePatterns),
    _fileTypes(fileTypes),
    _tool(tool),
    _script(script),
    _outputFiles(outputFiles)
{
}

BuildRules::BuildRules(BuildRule::vector const &rules) :
    _rules(rules)
{
}

// A null file type is allowed: the base walk then ends at once and only pattern rules can match.
// The result is null when no rule accepts the file.
BuildRules::BuildRule::shared_ptr BuildRules::resolve(FileType::shared_ptr const &fileType, std::string const &path) const
{
    std::string baseName = libutil::FSUtil::GetBaseName(path);
    for (BuildRule::shared_ptr const &rule : _rules) {
        // Patterns are tested against the base name alone: for "/src/a/Foo.proto" the text matched
        // is "Foo.proto". A rule with patterns is decided by them, and its file types are not
        // consulted.
        if (!rule->filePatterns().empty()) {
            if (libutil::Wildcard::Match(rule->filePatterns(), baseName)) {
                return rule;
            }
            continue;
        }

        FileType::vector const &accepted = rule->fileTypes();
        // Climbs from the file's type to its ancestors, comparing pointers. Since this loop is
        // inside the one over rules, an earlier rule for a base type wins over a later rule naming
        // the exact type.
        for (pbxspec::PBX::Specification::shared_ptr type = fileType; type != nullptr; type = type->base()) {
            if (std::find(accepted.begin(), accepted.end(), type) != accepted.end()) {
                return rule;
            }
        }
    }
    return nullptr;
}

BuildRules BuildRules::
Create(pbxspec::Manager::shared_ptr const &manager, std::vector<std::string> const &domains, pbxproj::PBX::Target::shared_ptr const &target)
{
    BuildRule::vector rules;

    // The cast below relies on this check. Other target types get the manager's rules alone.
    if (target->type() == pbxproj::PBX::Target::Type::Native) {
        auto native = std::static_pointer_cast<pbxproj::PBX::NativeTarget>(target);
        for (pbxproj::PBX::BuildRule::shared_ptr const &rule : native->buildRules()) {
            if (BuildRule::shared_ptr converted = ProjectRule(*manager, domains, *rule)) {
                rules.push_back(converted);
            }
        }
    }

    for (pbxspec::PBX::BuildRule::shared_ptr const &rule : manager->buildRules()) {
        if (BuildRule::shared_ptr converted = CatalogueRule(*manager, domains, *rule)) {
            rules.push_back(converted);
        }
    }
    // Added last, so a synthesized rule applies only where no earlier rule accepts the file.
    for (pbxspec::PBX::BuildRule::shared_ptr const &rule : manager->synthesizedBuildRules(domains)) {
        if (BuildRule::shared_ptr converted = CatalogueRule(*manager, domains, *rule)) {
            rules.push_back(converted);
        }
    }

    return BuildRules(rules);
}

}
}
