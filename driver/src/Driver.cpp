/*
 * Takes a command from its raw arguments to its exit status. It sets up a context of its own,
 * parses that context's arguments into Options, lets Action::Determine choose one action and
 * returns the status that action gives. The parser and the actions work from the same adjusted
 * context, not the caller's.
 */
#include <xcdriver/Driver.h>
#include <xcdriver/Action.h>
#include <xcdriver/BuildActions.h>
#include <xcdriver/Options.h>
#include <xcdriver/SDKActions.h>
#include <xcdriver/Usage.h>
#include <libutil/Options.h>
#include <process/Context.h>
#include <process/MemoryContext.h>
#include <xcexecution/NinjaExecutor.h>

#include <cstdio>

using xcdriver::Driver;
using xcdriver::Action;
using xcdriver::Options;

int Driver::
Run(process::User const *user, process::Context const *processContext, process::Launcher *launcher, libutil::Filesystem *filesystem)
{
    /* Started by a Ninja of a build in stages (to regenerate its files, or
     * by a script), this run goes by the environment the user gave. */
    process::MemoryContext userContext(processContext);
    // Works on the variables through a pointer, so it has to run before anything looks one up,
    // such as XCODE_XCCONFIG_FILE for the override levels.
    xcexecution::NinjaExecutor::UserEnvironment(&userContext.environmentVariables());
    processContext = &userContext;

    Options options;
    std::pair<bool, std::string> result = libutil::Options::ParseArguments(&options, processContext->commandLineArguments());
    // No action runs after a parse error, even if -help was among the arguments already read.
    if (!result.first) {
        fprintf(stderr, "error: %s\n\n", result.second.c_str());
        UsageAction::Run(processContext);
        return 1;
    }

    switch (Action::Determine(options)) {
        case Action::Build:
            return BuildAction::Run(user, processContext, launcher, filesystem, options);
        case Action::ShowBuildSettings:
            return ShowBuildSettingsAction::Run(user, processContext, filesystem, options);
        case Action::List:
            return ListAction::Run(user, processContext, filesystem, options);
        case Action::Version:
            return VersionAction::Run(user, processContext, filesystem, options);
        case Action::Usage:
            return UsageAction::Run(processContext);
        case Action::Help:
            return HelpAction::Run(processContext);
        case Action::License:
            return LicenseAction::Run();
        case Action::CheckFirstLaunch:
            fprintf(stderr, "warning: check first launch not implemented\n");
            return 0;
        case Action::ShowSDKs:
            return ShowSDKsAction::Run(user, processContext, filesystem, options);
        case Action::Find:
            return FindAction::Run(user, processContext, filesystem, options);
        case Action::ExportArchive:
            fprintf(stderr, "warning: export archive not implemented\n");
            return 0;
        case Action::Localizations:
            fprintf(stderr, "warning: localizations not implemented\n");
            return 0;
    }
    // The switch has no default label, which lets a compiler point out an action added without a
    // case. A value that matches no case ends here.
    return 1;
}
