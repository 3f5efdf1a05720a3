/*
 * The build command as far as the executors need it, for the end-to-end
 * tests: reads the request's options, builds it with the chosen executor,
 * and answers the Ninja files' own regeneration command. Built beside the
 * built-in tool programs and prereqconv, as the build command is.
 */

#include <xcexecution/NinjaExecutor.h>
#include <xcexecution/Parameters.h>
#include <xcexecution/SimpleExecutor.h>
#include <xcdriver/Options.h>
#include <xcformatter/DefaultFormatter.h>
#include <builtin/Registry.h>
#include <libutil/DefaultFilesystem.h>
#include <process/DefaultContext.h>
#include <process/DefaultLauncher.h>
#include <process/DefaultUser.h>

#include <cstdio>

int main(int argc, char **argv)
{
    process::DefaultUser user;
    process::DefaultContext processContext;
    process::DefaultLauncher launcher;
    libutil::DefaultFilesystem filesystem;

    // Skips the program's own name, so that the parser sees just the request.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    xcdriver::Options options;
    for (xcdriver::Options::Iterator position = arguments.cbegin(); position != arguments.cend(); ++position) {
        // The position goes in by pointer so that an option can take the words after it; the
        // loop's increment then moves on from wherever the parser left it.
        std::pair<bool, std::string> result = options.parseArgument(arguments, &position);
        if (!result.first) {
            fprintf(stderr, "error: %s\n", result.second.c_str());
            return 1;
        }
    }

    // Made before any executor, as build() below dereferences it; without one the runner stops
    // with status 1.
    ext::optional<pbxbuild::Build::Environment> buildEnvironment = pbxbuild::Build::Environment::Default(&user, &processContext, &filesystem);
    if (!buildEnvironment) {
        fprintf(stderr, "error: couldn't create build environment\n");
        return 1;
    }

    // The SDK option becomes an ordinary SDKROOT setting in a level of its own, listed ahead of
    // the settings given as arguments.
    std::vector<pbxsetting::Setting> fixed;
    if (options.sdk) {
        fixed.push_back(pbxsetting::Setting::Create("SDKROOT", *options.sdk));
    }
    std::vector<pbxsetting::Level> levels = { pbxsetting::Level(fixed), pbxsetting::Level(options.settings) };
    // An empty target list is passed as no list at all, so "none named" stays distinct from a list
    // of names.
    xcexecution::Parameters parameters(
        options.workspace,
        options.project,
        options.scheme,
        options.targets.empty() ? ext::nullopt : ext::optional<std::vector<std::string>>(options.targets),
        options.allTargets.value_or(false),
        options.actions,
        options.configuration,
        levels);

    std::shared_ptr<xcformatter::Formatter> formatter = xcformatter::DefaultFormatter::Create(false);
    std::unique_ptr<xcexecution::Executor> executor;
    // Every name but "ninja", and no name at all, selects the simple executor. The generate option
    // reaches just the Ninja one, and the built-in tool registry just the simple one.
    if (options.executor.value_or("simple") == "ninja") {
        executor = xcexecution::NinjaExecutor::Create(formatter, options.dryRun.value_or(false), options.generate.value_or(false));
    } else {
        executor = xcexecution::SimpleExecutor::Create(formatter, options.dryRun.value_or(false), builtin::Registry::Default());
    }
    // The tests read the result from the exit status: 0 for a build that succeeded, 1 for a failed
    // one, the same 1 as for a bad option.
    return executor->build(&user, &processContext, &launcher, &filesystem, *buildEnvironment, parameters) ? 0 : 1;
}
