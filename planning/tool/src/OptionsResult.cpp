/*
 * Turns a tool's options into the arguments, environment variables and linker arguments of one
 * run. Both `Create` overloads walk the options in order and feed each contribution to a
 * `Collector`, whose contents are moved into the result. One evaluates options afresh from plain
 * settings. The other takes a `ToolPlan` shared between runs, reuses the contributions that are
 * the same in each, evaluates the rest, and then adds the tool's variables.
 */
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Environment.h>

#include "OptionEvaluation.h"
#include "OptionsCache.h"

using pbxbuild::Tool::OptionsResult;
namespace Options = pbxbuild::Tool::Options;

namespace {

class Collector {
public:
    std::vector<std::string> arguments;
    std::unordered_map<std::string, std::string> environment;
    std::vector<std::string> linkerArgs;

public:
    void add(Options::Contribution const &contribution)
    {
        if (!contribution.applies) {
            return;
        }
        arguments.insert(arguments.end(), contribution.arguments.begin(), contribution.arguments.end());
        linkerArgs.insert(linkerArgs.end(), contribution.linkerArgs.begin(), contribution.linkerArgs.end());
        if (contribution.environmentVariable) {
            /* The first option to set a variable wins. */
            environment.insert(*contribution.environmentVariable);
        }
    }
};

}

OptionsResult::
OptionsResult(
    std::vector<std::string> arguments,
    std::unordered_map<std::string, std::string> environment,
    std::vector<std::string> linkerArgs) :
    _arguments  (std::move(arguments)),
    _environment(std::move(environment)),
    _linkerArgs (std::move(linkerArgs))
{
}

// No analysis of the settings is made here, so `substituteValue` keeps its default of false.
OptionsResult OptionsResult::
Create(
    pbxsetting::Environment const &settings,
    std::string const &workingDirectory,
    pbxspec::PBX::PropertyOption::vector const &options,
    pbxspec::PBX::FileType::shared_ptr const &fileType,
    std::unordered_set<std::string> const &deletedOptionNames)
{
    std::string arch = settings.resolve("arch");
    Collector collector;
    for (pbxspec::PBX::PropertyOption::shared_ptr const &option : options) {
        if (deletedOptionNames.count(option->name()) != 0 || !Options::AcceptsFileType(*option, fileType)) {
            continue;
        }
        collector.add(Options::Evaluate(Options::Parse(option), settings, workingDirectory, arch));
    }
    return OptionsResult(std::move(collector.arguments), std::move(collector.environment), std::move(collector.linkerArgs));
}

OptionsResult OptionsResult::
Create(Environment const &toolEnvironment, std::string const &workingDirectory, pbxspec::PBX::FileType::shared_ptr const &fileType)
{
    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();
    Options::ToolPlan &plan = Options::ToolPlan::Get(toolEnvironment);

    // This reference points into the plan; a call to `slots` for another directory may move the
    // storage, so make none while it is in use.
    std::vector<Options::ToolPlan::Slot> const &slots = plan.slots(toolEnvironment, workingDirectory);
    ext::optional<std::string> arch;
    Collector collector;
    // Needs the `slots` call above, or the count is 0. With 40 fixed arguments, room for 56 is
    // reserved; this is only capacity, and more may be added.
    collector.arguments.reserve(plan.fixedArguments(workingDirectory) + 16);
    for (Options::ToolPlan::Slot const &slot : slots) {
        // Tested per run because the plan is not keyed by file type.
        if (!Options::AcceptsFileType(*slot.parsed->option, fileType)) {
            continue;
        }
        if (slot.contribution) {
            collector.add(*slot.contribution);
        } else {
            // Resolved at most once, and not at all when no accepted slot needs evaluating.
            if (!arch) {
                arch = settings.resolve("arch");
            }
            collector.add(Options::Evaluate(*slot.parsed, settings, workingDirectory, *arch, slot.substituteValue));
        }
    }

    // Must follow the options: `emplace` keeps a value an option has set, while a replacing
    // variable overwrites it.
    for (Options::ToolPlan::Variable const &variable : plan.variables()) {
        std::string value = variable.expansion ? *variable.expansion : settings.expand(*variable.value);
        if (variable.replaces) {
            collector.environment[variable.name] = value;
        } else {
            collector.environment.emplace(variable.name, value);
        }
    }

    return OptionsResult(std::move(collector.arguments), std::move(collector.environment), std::move(collector.linkerArgs));
}
