/*
 * What a build rule makes is built in turn: each file that a rule's script
 * or a tool without a resolver of its own writes goes back through the
 * target's build rules by its file type, in the phase that made it. A
 * grammar becomes a C source that is compiled and linked; a header that
 * no rule takes is only noted, so that the phase's compiles wait for it.
 */

#include <pbxbuild/Phase/Context.h>

#include <pbxbuild/FileTypeResolver.h>
#include <pbxbuild/Phase/Environment.h>
#include <libutil/MemoryFilesystem.h>

#include <cstdio>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

namespace {

/* A made file is typed by its name alone: it may not be there yet, and a
 * clean build is planned like any other. */
libutil::Filesystem const *
NameOnlyFilesystem()
{
    static libutil::MemoryFilesystem const filesystem;
    return &filesystem;
}

std::vector<std::string> const &
AnyDomain()
{
    static std::vector<std::string> const domains = { pbxspec::Manager::AnyDomain() };
    return domains;
}

}

bool Phase::Context::
IsArchitectureNeutral(Tool::Input const &input)
{
    if (input.buildRule == nullptr || input.buildRule->tool() == nullptr) {
        return true;
    }
    return input.buildRule->tool()->isArchitectureNeutral().value_or(false);
}

std::vector<std::string> Phase::Context::
takeGeneratedFiles()
{
    std::vector<std::string> files;
    files.swap(_generatedFiles);
    return files;
}

bool Phase::Context::
resolveRuleOutputs(
    Phase::Environment const &phaseEnvironment,
    pbxsetting::Environment const &environment,
    pbxproj::PBX::BuildPhase::shared_ptr const &buildPhase,
    Tool::Input const &source,
    size_t firstInvocation,
    std::string const &outputDirectory,
    std::string const &fallbackToolIdentifier,
    std::vector<Tool::Input> *perArchitecture)
{
    std::vector<std::string> outputs;
    for (size_t n = firstInvocation; n < _toolContext.invocations.size(); n++) {
        std::vector<std::string> const &made = _toolContext.invocations[n].outputs;
        outputs.insert(outputs.end(), made.begin(), made.end());
    }
    if (outputs.empty()) {
        return true;
    }

    RuleOutput from = { 0, source.path };
    auto found = _ruleOutputs.find(source.path);
    if (found != _ruleOutputs.end()) {
        from = found->second;
    }

    pbxspec::Manager::shared_ptr const &specManager = phaseEnvironment.buildEnvironment().specManager();
    Target::BuildRules const &buildRules = phaseEnvironment.targetEnvironment().buildRules();

    std::vector<Tool::Input> now;
    for (std::string const &path : outputs) {
        pbxspec::PBX::FileType::shared_ptr fileType = FileTypeResolver::Resolve(NameOnlyFilesystem(), specManager, AnyDomain(), path);
        Target::BuildRules::BuildRule::shared_ptr buildRule = buildRules.resolve(fileType, path);
        if (buildRule == nullptr) {
            if (buildPhase != nullptr && buildPhase->type() == pbxproj::PBX::BuildPhase::Type::Sources) {
                _generatedFiles.push_back(path);
            }
            continue;
        }
        if (from.depth + 1 > MaximumRuleDepth) {
            fprintf(stderr, "error: build rules lead into one another more than %d times in a row, from %s to %s: does a rule make a file that an earlier rule of the chain took?\n",
                MaximumRuleDepth, from.origin.c_str(), path.c_str());
            return false;
        }
        auto made = _ruleOutputs.find(path);
        if (made != _ruleOutputs.end() && made->second.origin != from.origin) {
            fprintf(stderr, "error: build rules make %s of both %s and %s\n", path.c_str(), made->second.origin.c_str(), from.origin.c_str());
            return false;
        }
        _ruleOutputs[path] = RuleOutput { from.depth + 1, from.origin };

        Tool::Input input(path, fileType, buildRule, ext::nullopt, ext::nullopt, ext::nullopt, std::vector<std::string>(), std::vector<std::string>());
        if (perArchitecture != nullptr && !IsArchitectureNeutral(input)) {
            perArchitecture->push_back(std::move(input));
        } else {
            now.push_back(std::move(input));
        }
    }

    if (now.empty()) {
        return true;
    }
    return resolveBuildFiles(phaseEnvironment, environment, buildPhase, Group(now), outputDirectory, fallbackToolIdentifier, perArchitecture);
}
