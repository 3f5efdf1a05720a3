/*
 * Plans the tool runs for groups of input files on behalf of a build phase. For each group, the
 * first file decides everything: its build rule, localization and type select a script, a tool or
 * the caller's fallback. Script rules and Clang take only that first file, while the other tools
 * take the whole group. Invocations go into the context's shared tool context, and those from
 * scripts and generic tools are followed by resolveRuleOutputs. The first real failure ends the
 * loop and returns false, leaving what was planned for earlier groups in place.
 */
#include <pbxbuild/Phase/Context.h>

#include "CompilerDispatch.h"

#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Tool/CopyResolver.h>
#include <pbxbuild/Tool/ScriptResolver.h>

#include <libutil/FSUtil.h>

#include <algorithm>
#include <cstdio>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

namespace {

/* The rule's tool when that takes the input's type, else the fallback. */
std::string
RuleToolIdentifier(Tool::Input const &input, pbxspec::PBX::Tool::shared_ptr const &tool, std::string const &fallbackToolIdentifier)
{
    // A tool that declares neither list puts no limit on its input, so the rule's choice stands
    // even for a file without a type.
    if (!tool->fileTypes() && !tool->inputFileTypes()) {
        return tool->identifier();
    }
    if (input.fileType == nullptr) {
        return fallbackToolIdentifier;
    }

    std::string const &type = input.fileType->identifier();
    // Stays true only while each declared list is empty. Such a tool restricts nothing and is
    // accepted, whereas a filled list without the type leads to the fallback.
    bool empty = true;
    for (auto const *list : { &tool->fileTypes(), &tool->inputFileTypes() }) {
        if (*list) {
            empty = empty && (*list)->empty();
            if (std::find((*list)->begin(), (*list)->end(), type) != (*list)->end()) {
                return tool->identifier();
            }
        }
    }
    return empty ? tool->identifier() : fallbackToolIdentifier;
}

/* The tool for `input`. A rule naming the C-family compiler, by any of its
 * names, compiles every file it matches where nothing else would take the
 * file (a C source named *.c.dist and typed as text): the compile decides
 * the language, and says when it has none. */
std::string
ToolIdentifier(Tool::Input const &input, std::string const &fallbackToolIdentifier)
{
    if (input.buildRule == nullptr || input.buildRule->tool() == nullptr) {
        return fallbackToolIdentifier;
    }

    pbxspec::PBX::Tool::shared_ptr const &tool = input.buildRule->tool();
    if (!Phase::CompilerDispatch::IsClang(*tool)) {
        return RuleToolIdentifier(input, tool, fallbackToolIdentifier);
    }
    std::string const clang = "com.apple.compilers.gcc";
    // Nothing else would take the file, so the type check is skipped altogether.
    if (fallbackToolIdentifier.empty()) {
        return clang;
    }
    std::string chosen = RuleToolIdentifier(input, tool, fallbackToolIdentifier);
    // The dispatch in resolveBuildFiles knows the compiler by one identifier only, so a rule that
    // names it differently is mapped to that one. If the type check chose the fallback, that is
    // passed on unchanged.
    return chosen == tool->identifier() ? clang : chosen;
}

// The name given to the copy step depends on the phase it comes from; a null phase gets the
// general name.
std::string
CopyRuleName(pbxproj::PBX::BuildPhase::shared_ptr const &buildPhase)
{
    if (buildPhase != nullptr) {
        switch (buildPhase->type()) {
            case pbxproj::PBX::BuildPhase::Type::Headers:
                return "CpHeader";
            case pbxproj::PBX::BuildPhase::Type::Resources:
                return "CpResource";
            default:
                break;
        }
    }
    return "PBXCp";
}

}

bool Phase::Context::
resolveBuildFiles(
    Phase::Environment const &phaseEnvironment,
    pbxsetting::Environment const &environment,
    pbxproj::PBX::BuildPhase::shared_ptr const &buildPhase,
    std::vector<std::vector<Tool::Input>> const &groups,
    std::string const &outputDirectory,
    std::string const &fallbackToolIdentifier,
    std::vector<Tool::Input> *perArchitecture)
{
    for (std::vector<Tool::Input> const &group : groups) {
        if (group.empty()) {
            continue;
        }
        Tool::Input const &first = group.front();

        std::string directory = outputDirectory;
        if (first.localization) {
            // A file localized as "en" with output directory "/out" goes to "/out/en.lproj".
            directory += "/" + *first.localization + ".lproj";
        }

        // Tested before any tool is chosen, so a rule with a script never reaches the tool
        // selection below.
        if (first.buildRule != nullptr && !first.buildRule->script().empty()) {
            Tool::ScriptResolver *scriptResolver = this->scriptResolver(phaseEnvironment);
            if (scriptResolver == nullptr) {
                return false;
            }
            // The count before the call marks where the invocations added by this rule begin, so
            // their outputs can be told from earlier ones.
            size_t planned = _toolContext.invocations.size();
            scriptResolver->resolve(&_toolContext, environment, first);
            if (!resolveRuleOutputs(phaseEnvironment, environment, buildPhase, first, planned, outputDirectory, fallbackToolIdentifier, perArchitecture)) {
                return false;
            }
            continue;
        }

        // Not a failure: the file is left out with a warning and the other groups go on.
        // HasObjectToLink later uses the recorded types to explain a target that ended up with
        // nothing to link.
        if (first.buildRule == nullptr && fallbackToolIdentifier.empty()) {
            std::string type = first.fileType != nullptr ? first.fileType->identifier() : "unknown";
            fprintf(stderr, "warning: no matching build rule for %s (type %s)\n", first.path.c_str(), type.c_str());
            bool seen = std::any_of(_unbuiltSourceTypes.begin(), _unbuiltSourceTypes.end(), [&](std::string const &entry) {
                // Entries look like "text (notes.txt)", so each type is recorded once, with the
                // first file that had it. Comparing up to the " (" keeps "sourcecode.c" from
                // matching an entry for "sourcecode.c.objc".
                return entry.compare(0, type.size() + 2, type + " (") == 0;
            });
            if (buildPhase != nullptr && buildPhase->type() == pbxproj::PBX::BuildPhase::Type::Sources && !seen) {
                _unbuiltSourceTypes.push_back(type + " (" + libutil::FSUtil::GetBaseName(first.path) + ")");
            }
            continue;
        }

        std::string identifier = ToolIdentifier(first, fallbackToolIdentifier);
        // Reached when a rule exists but gives no usable tool and there is no fallback. Unlike a
        // file without a rule, this fails the whole call.
        if (identifier.empty()) {
            fprintf(stderr, "warning: no tool available for build rule\n");
            return false;
        }

        if (identifier == "com.apple.compilers.assetcatalog") {
            if (!CompilerDispatch::AssetCatalog(this, phaseEnvironment, environment, group)) {
                return false;
            }
        } else if (identifier == "com.apple.compilers.gcc") {
            if (!CompilerDispatch::Clang(this, phaseEnvironment, environment, first, directory)) {
                return false;
            }
        } else if (identifier == "com.apple.compilers.pbxcp") {
            Tool::CopyResolver *copyResolver = this->copyResolver(phaseEnvironment);
            if (copyResolver == nullptr) {
                return false;
            }
            copyResolver->resolve(&_toolContext, environment, group, directory, CopyRuleName(buildPhase));
        } else if (identifier == "com.apple.xcode.tools.ibtool.compiler") {
            if (!CompilerDispatch::InterfaceBuilder(this, phaseEnvironment, environment, group, false)) {
                return false;
            }
        } else if (identifier == "com.apple.xcode.tools.ibtool.storyboard.compiler") {
            if (!CompilerDispatch::InterfaceBuilder(this, phaseEnvironment, environment, group, true)) {
                return false;
            }
        } else if (identifier == "com.apple.xcode.tools.swift.compiler") {
            if (!CompilerDispatch::Swift(this, phaseEnvironment, environment, group, directory)) {
                return false;
            }
        } else {
            // Tools without a branch of their own are looked up by identifier. Their outputs may
            // be inputs for further rules, so they take the same path as script outputs, with the
            // count again taken before planning.
            Tool::ToolResolver *toolResolver = this->toolResolver(phaseEnvironment, identifier);
            if (toolResolver == nullptr) {
                return false;
            }
            size_t planned = _toolContext.invocations.size();
            toolResolver->resolve(&_toolContext, environment, group, directory, std::string());
            if (!resolveRuleOutputs(phaseEnvironment, environment, buildPhase, first, planned, outputDirectory, fallbackToolIdentifier, perArchitecture)) {
                return false;
            }
        }
    }
    return true;
}
