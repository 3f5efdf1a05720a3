/*
 * Maps the parsed options to a single action by testing them in a fixed order, so the first match
 * wins whatever order the arguments had.
 */
#include <xcdriver/Action.h>
#include <xcdriver/Options.h>

using xcdriver::Action;
using xcdriver::Options;

Action::Type Action::
Determine(Options const &options)
{
    if (IsSet(options.version)) {
        return Version;
    }
    if (IsSet(options.usage)) {
        return Usage;
    }
    if (IsSet(options.help)) {
        return Help;
    }
    if (IsSet(options.license)) {
        return License;
    }
    if (IsSet(options.checkFirstLaunchStatus)) {
        return CheckFirstLaunch;
    }
    if (IsSet(options.showsdks)) {
        return ShowSDKs;
    }
    // Presence alone decides here, since these two options hold text and not a flag.
    if (options.findExecutable || options.findLibrary) {
        return Find;
    }
    if (IsSet(options.exportArchive)) {
        return ExportArchive;
    }
    if (IsSet(options.exportLocalizations) || IsSet(options.importLocalizations)) {
        return Localizations;
    }
    if (IsSet(options.list)) {
        return List;
    }
    if (IsSet(options.showBuildSettings)) {
        return ShowBuildSettings;
    }
    // Action words are not looked at: `clean` without other options also ends here.
    return Build;
}
