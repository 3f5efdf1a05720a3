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
    pbxspec::PBX::Tool const &tool = *toolEnvironment.tool();
    if (!Options::ToolPlan::Worthwhile(tool)) {
        /* A few options cost less to walk than to share. */
        static pbxspec::PBX::PropertyOption::vector const none;
        static std::unordered_set<std::string> const kept;
        OptionsResult walk = Create(settings, workingDirectory, tool.options() ? *tool.options() : none, fileType, tool.deletedProperties() ? *tool.deletedProperties() : kept);
        std::unordered_map<std::string, std::string> environment = std::move(walk._environment);
        if (tool.environmentVariables()) {
            for (auto const &variable : *tool.environmentVariables()) {
                if (environment.count(variable.first) == 0) {
                    environment.emplace(variable.first, settings.expand(variable.second));
                }
            }
        }
        environment["PATH"] = settings.resolve("PATH");
        environment["DEVELOPER_DIR"] = settings.resolve("DEVELOPER_DIR");
        return OptionsResult(std::move(walk._arguments), std::move(environment), std::move(walk._linkerArgs));
    }
    Options::ToolPlan &plan = Options::ToolPlan::Get(toolEnvironment);

    auto segments = plan.segments(toolEnvironment, workingDirectory, fileType);
    ext::optional<std::string> arch;
    Collector collector;
    collector.arguments.reserve(segments.second + 16);
    for (Options::ToolPlan::Segment const &segment : *segments.first) {
        if (segment.slot == nullptr) {
            collector.arguments.insert(collector.arguments.end(), segment.arguments.begin(), segment.arguments.end());
            collector.linkerArgs.insert(collector.linkerArgs.end(), segment.linkerArgs.begin(), segment.linkerArgs.end());
            for (auto const &variable : segment.environment) {
                collector.environment.insert(variable);
            }
        } else {
            if (!arch) {
                arch = settings.resolve("arch");
            }
            collector.add(Options::Evaluate(*segment.slot->parsed, settings, workingDirectory, *arch, segment.slot->substituteValue));
        }
    }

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
