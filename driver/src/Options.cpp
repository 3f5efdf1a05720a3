/*
 * Sorts command-line arguments, one per call, into the members of Options. An argument is tried
 * against the tables of flags and value options, then against the special words and prefixes; what
 * remains is a setting or an action. The tables pair a word with a pointer to a member, so another
 * option of a known kind takes a member and a table row.
 */
#include <xcdriver/Options.h>
#include <libutil/Options.h>

using xcdriver::Options;

namespace {

// compare clips the range to the length of the text, so a text shorter than the prefix gives false
// and not an error.
bool StartsWith(std::string const &text, std::string const &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

}

Options::Options()
{
}

Options::~Options()
{
}

std::pair<bool, std::string> Options::
parseArgument(std::vector<std::string> const &arguments, Iterator *position)
{
    // `*position` must point at an argument, not at the end. The reference is to the string
    // itself, so it still names the option after `*position` has moved on to a value.
    std::string const &argument = **position;

    /* Flags. */
    struct Flag {
        char const *word;
        // Names a member without an object; `this->*` below applies it to the instance being
        // parsed, so one static table serves them all.
        ext::optional<bool> xcdriver::Options::*member;
    };
    // Several words may share a member: -dryrun, -dry-run and -n all set dryRun.
    static Flag const flags[] = {
        { "-usage", &xcdriver::Options::usage },
        { "-help", &xcdriver::Options::help },
        { "-license", &xcdriver::Options::license },
        { "-checkFirstLaunchStatus", &xcdriver::Options::checkFirstLaunchStatus },
        { "-version", &xcdriver::Options::version },
        { "-verbose", &xcdriver::Options::verbose },
        { "-quiet", &xcdriver::Options::quiet },
        { "-json", &xcdriver::Options::json },
        { "-alltargets", &xcdriver::Options::allTargets },
        { "-generate", &xcdriver::Options::generate },
        { "-parallelizeTargets", &xcdriver::Options::parallelizeTargets },
        { "-dryrun", &xcdriver::Options::dryRun },
        { "-dry-run", &xcdriver::Options::dryRun },
        { "-n", &xcdriver::Options::dryRun },
        { "-hideShellScriptEnvironment", &xcdriver::Options::hideShellScriptEnvironment },
        { "-list", &xcdriver::Options::list },
        { "-showsdks", &xcdriver::Options::showsdks },
        { "-showBuildSettings", &xcdriver::Options::showBuildSettings },
        { "-exportArchive", &xcdriver::Options::exportArchive },
        { "-skipUnavailableActions", &xcdriver::Options::skipUnavailableActions },
        { "-exportLocalizations", &xcdriver::Options::exportLocalizations },
        { "-importLocalizations", &xcdriver::Options::importLocalizations },
        { "-forceImport", &xcdriver::Options::forceImport },
    };
    for (Flag const &flag : flags) {
        if (argument == flag.word) {
            // The position is not passed, so a flag cannot consume the argument after it.
            return libutil::Options::Current<bool>(&(this->*flag.member), argument);
        }
    }

    /* Options whose value is the next argument. */
    struct Text {
        char const *word;
        ext::optional<std::string> xcdriver::Options::*member;
    };
    static Text const texts[] = {
        { "-project", &xcdriver::Options::project },
        { "-workspace", &xcdriver::Options::workspace },
        { "-scheme", &xcdriver::Options::scheme },
        { "-configuration", &xcdriver::Options::configuration },
        { "-xcconfig", &xcdriver::Options::xcconfig },
        { "-arch", &xcdriver::Options::arch },
        { "-sdk", &xcdriver::Options::sdk },
        { "-formatter", &xcdriver::Options::formatter },
        { "-executor", &xcdriver::Options::executor },
        { "-find", &xcdriver::Options::findExecutable },
        { "-find-executable", &xcdriver::Options::findExecutable },
        { "-find-library", &xcdriver::Options::findLibrary },
        { "-toolchain", &xcdriver::Options::toolchain },
        { "-destination", &xcdriver::Options::destination },
        { "-destination-timeout", &xcdriver::Options::destinationTimeout },
        { "-derivedDataPath", &xcdriver::Options::derivedDataPath },
        { "-resultBundlePath", &xcdriver::Options::resultBundlePath },
        { "-xctestrun", &xcdriver::Options::xctestrun },
        { "-archivePath", &xcdriver::Options::archivePath },
        { "-exportPath", &xcdriver::Options::exportPath },
        { "-exportOptionsPlist", &xcdriver::Options::exportOptionsPlist },
        { "-localizationPath", &xcdriver::Options::localizationPath },
        { "-exportLanguage", &xcdriver::Options::exportLanguage },
    };
    // Whole words are compared, so -destination and -destination-timeout cannot be confused,
    // whatever the order of the rows.
    for (Text const &text : texts) {
        if (argument == text.word) {
            return libutil::Options::Next<std::string>(&(this->*text.member), arguments, position);
        }
    }

    // These fill a bool like the flags above, but read it from the next argument, so they can also
    // turn something off.
    struct Boolean {
        char const *word;
        ext::optional<bool> xcdriver::Options::*member;
    };
    static Boolean const booleans[] = {
        { "-enableAddressSanitizer", &xcdriver::Options::enableAddressSanitizer },
        { "-enableThreadSanitizer", &xcdriver::Options::enableThreadSanitizer },
        { "-enableCodeCoverage", &xcdriver::Options::enableCodeCoverage },
    };
    for (Boolean const &boolean : booleans) {
        if (argument == boolean.word) {
            return libutil::Options::Next<bool>(&(this->*boolean.member), arguments, position);
        }
    }

    // Appends, so `-target A -target B` keeps both names in order, while a table option holds a
    // single value.
    if (argument == "-target") {
        return libutil::Options::AppendNext<std::string>(&targets, arguments, position);
    }
    if (argument == "-jobs") {
        return libutil::Options::Next<int>(&jobs, arguments, position);
    }

    /* Test selections carry their value after the colon. */
    if (StartsWith(argument, "-only-testing:")) {
        // Cuts at the first colon, so later ones stay in the value: `-only-testing:A/b:c` stores
        // `A/b:c`.
        onlyTesting.push_back(argument.substr(argument.find(':') + 1));
        return { true, std::string() };
    }
    if (StartsWith(argument, "-skip-testing:")) {
        skipTesting.push_back(argument.substr(argument.find(':') + 1));
        return { true, std::string() };
    }

    // Has to follow every option that starts with a dash and precede the test for `=`: `-foo=bar`
    // is thus an unknown argument and not a setting. An empty argument is refused too, or it would
    // become an action without a name.
    if (argument.empty() || argument[0] == '-') {
        return { false, "unknown argument " + argument };
    }

    // An equals sign commits the argument to being an assignment; if it does not parse, it is an
    // error and never falls through to the actions.
    if (argument.find('=') != std::string::npos) {
        ext::optional<pbxsetting::Setting> setting = pbxsetting::Setting::Parse(argument);
        if (!setting) {
            return { false, "unknown argument " + argument };
        }
        // Order and repeats are kept, because the level made from this list applies the
        // assignments in turn.
        settings.push_back(*setting);
        return { true, std::string() };
    }

    // Accepts any word, even `foo`; Action::VerifyBuildActions refuses unknown ones later, for the
    // commands that call it.
    actions.push_back(argument);
    return { true, std::string() };
}
