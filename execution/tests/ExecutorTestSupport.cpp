/*
 * Stands in for the formatter and the launcher in executor tests: each call is noted as text in a
 * list, and no program is run. Formatter events pass through add(), while launches are answered
 * from tables the test fills beforehand. MakeInvocation builds small steps whose log messages can
 * be recognised in those lists.
 */
#include "ExecutorTestSupport.h"

namespace exectest {

std::string RecordingFormatter::failure(pbxbuild::Build::Context const &, std::vector<pbxbuild::Tool::Invocation> const &failing)
{
    std::string event = "failure";
    for (pbxbuild::Tool::Invocation const &invocation : failing) {
        event += " " + invocation.logMessage;
    }
    return add(event);
}

std::string RecordingFormatter::beginInvocation(pbxbuild::Tool::Invocation const &invocation, std::string const &executable, bool bare)
{
    // `bare` shows up as the extra word "structure", so a test can tell such steps from others by
    // the event alone.
    return add(std::string("beginInvocation ") + (bare ? "structure " : "") + invocation.logMessage + " " + executable);
}

std::string RecordingFormatter::finishInvocation(pbxbuild::Tool::Invocation const &invocation, std::string const &, bool)
{
    return add("finishInvocation " + invocation.logMessage);
}

std::string RecordingFormatter::add(std::string const &event)
{
    events.push_back(event);
    // Returns no text, so there is nothing for the caller to print.
    return std::string();
}

ext::optional<int> RecordingLauncher::launch(libutil::Filesystem *filesystem, process::Context const *context)
{
    std::string command = context->executablePath();
    for (std::string const &argument : context->commandLineArguments()) {
        command += " " + argument;
    }
    commands.push_back(command);
    environments.emplace_back(context->environmentVariables().begin(), context->environmentVariables().end());
    auto failure = startFailures.find(context->executablePath());
    // Set anew on each launch, so a reason from an earlier program does not linger. An entry with
    // an empty reason counts as not listed.
    _startFailure = failure != startFailures.end() ? failure->second : std::string();
    if (!_startFailure.empty()) {
        return ext::nullopt;
    }
    // Runs after the command is recorded, and not at all for a program that does not start.
    if (effect) {
        effect(context, filesystem);
    }
    auto status = statuses.find(context->executablePath());
    return status != statuses.end() ? status->second : ext::optional<int>(0);
}

pbxbuild::Tool::Invocation MakeInvocation(
    std::string const &program,
    int priority,
    std::vector<std::string> const &inputs,
    std::vector<std::string> const &outputs)
{
    pbxbuild::Tool::Invocation invocation;
    invocation.executable = pbxbuild::Tool::Invocation::Executable::Determine(program);
    invocation.priority = priority;
    invocation.inputs = inputs;
    invocation.outputs = outputs;
    invocation.workingDirectory = "/work";
    invocation.logMessage = program + (outputs.empty() ? std::string() : " " + outputs.front());
    // The inputs double as arguments, so they appear in the command the launcher records.
    invocation.arguments = inputs;
    return invocation;
}

}
