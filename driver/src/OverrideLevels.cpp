/*
 * Prepares what a build request takes from the options: the override levels, the parameters that
 * carry them, and a check of the action words. The levels stand in a fixed order: -sdk and -arch,
 * the assignments, the -xcconfig file, then the file named by the environment. CreateParameters
 * takes the levels together with their count of environment levels, so both must come from the
 * same CreateOverrideLevels call.
 */
#include <xcdriver/Action.h>
#include <xcdriver/Options.h>
#include <pbxsetting/Environment.h>
#include <pbxsetting/XC/Config.h>
#include <libutil/FSUtil.h>
#include <process/Context.h>
#include <xcexecution/Parameters.h>

#include <cstdio>

using xcdriver::Action;
using xcdriver::Options;

namespace {

/* The level of the file at `path`; empty, with `*refused` set, when it
 * cannot be read or is no text at all. Prints what the load found. */
ext::optional<pbxsetting::Level>
LoadConfig(libutil::Filesystem const *filesystem, pbxsetting::Environment const &baseEnvironment, std::string const &path, bool *refused)
{
    pbxsetting::XC::Config::Diagnostics diagnostics;
    ext::optional<pbxsetting::XC::Config> config = pbxsetting::XC::Config::Load(filesystem, baseEnvironment, path, &diagnostics);
    // Printed before the result is tested, so that a refused file shows its diagnostics too.
    diagnostics.print();
    if (!config) {
        *refused = true;
        return ext::nullopt;
    }
    return std::move(*config).level();
}

}

ext::optional<std::vector<pbxsetting::Level>> Action::
CreateOverrideLevels(
    process::Context const *processContext,
    libutil::Filesystem const *filesystem,
    pbxsetting::Environment const &baseEnvironment,
    Options const &options,
    std::string const &workingDirectory,
    size_t *environmentLevelCount)
{
    std::vector<pbxsetting::Level> levels;
    // Noted and acted on only at the end, so when both files are refused, one run prints the
    // diagnostics of both.
    bool refused = false;
    if (environmentLevelCount != nullptr) {
        *environmentLevelCount = 0;
    }

    /* The SDK and architecture options, as literal text. */
    std::vector<pbxsetting::Setting> chosen;
    if (options.sdk) {
        chosen.push_back(pbxsetting::Setting::Create("SDKROOT", *options.sdk));
    }
    if (options.arch) {
        chosen.push_back(pbxsetting::Setting::Create("ARCHS", *options.arch));
    }
    // Added even when neither option was given, as is the assignment level after it, so a
    // successful result has at least two levels.
    levels.push_back(pbxsetting::Level(chosen));

    /* Each assignment in turn, as in a configuration file: a re-run gets
     * the levels of a -xcconfig file back as such assignments. */
    levels.push_back(pbxsetting::Level(options.settings, pbxsetting::Level::Kind::Sequence));

    if (options.xcconfig) {
        std::string path = libutil::FSUtil::ResolveRelativePath(*options.xcconfig, workingDirectory);
        if (ext::optional<pbxsetting::Level> level = LoadConfig(filesystem, baseEnvironment, path, &refused)) {
            levels.push_back(*level);
        }
    }

    /* Set but empty names no file: the variable counts as unset. */
    ext::optional<std::string> file = processContext->environmentVariable("XCODE_XCCONFIG_FILE");
    if (file && !file->empty()) {
        std::string path = libutil::FSUtil::ResolveRelativePath(*file, workingDirectory);
        if (ext::optional<pbxsetting::Level> level = LoadConfig(filesystem, baseEnvironment, path, &refused)) {
            // Pushed last of all; the count set below records that this level exists, which its
            // place in the vector alone does not show.
            levels.push_back(*level);
            if (environmentLevelCount != nullptr) {
                *environmentLevelCount = 1;
            }
        }
    }

    // Drops the levels gathered so far, so that no command goes on with part of its configuration.
    if (refused) {
        return ext::nullopt;
    }
    return levels;
}

xcexecution::Parameters Action::
CreateParameters(Options const &options, std::vector<pbxsetting::Level> const &overrideLevels, size_t environmentLevelCount)
{
    // Stays unset without -target, which keeps "no targets named" apart from a list of zero names.
    ext::optional<std::vector<std::string>> targets;
    if (!options.targets.empty()) {
        targets = options.targets;
    }
    return xcexecution::Parameters(
        options.workspace,
        options.project,
        options.scheme,
        targets,
        IsSet(options.allTargets),
        options.actions,
        options.configuration,
        overrideLevels,
        environmentLevelCount);
}

// Stops at the first unknown word. An empty list passes, so a command line without action words is
// accepted.
bool Action::
VerifyBuildActions(std::vector<std::string> const &actions)
{
    // Being listed is not the same as being carried out: `archive` passes here, yet BuildAction
    // warns about it.
    static char const *const known[] = {
        "build", "build-for-testing", "analyze", "archive", "test", "test-without-building", "install-src", "install", "clean",
    };
    for (std::string const &action : actions) {
        bool found = false;
        for (char const *word : known) {
            if (action == word) {
                found = true;
                break;
            }
        }
        if (!found) {
            fprintf(stderr, "error: unknown build action '%s'\n", action.c_str());
            return false;
        }
    }
    return true;
}
