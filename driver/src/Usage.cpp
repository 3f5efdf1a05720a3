/*
 * Puts together the command-line help and prints it to stdout. The synopsis is built as a string
 * from a program name passed in, so it can be examined without running the program or capturing
 * output. The usage action prints that string under the base name of the running executable, and
 * the help action runs the usage action first and then adds the table of options. Both actions
 * return 0.
 */
#include <xcdriver/Usage.h>
#include <libutil/FSUtil.h>
#include <process/Context.h>

#include <cstdio>

using xcdriver::Usage;
using xcdriver::UsageAction;
using xcdriver::HelpAction;

std::string Usage::
Text(std::string const &name)
{
    // Each entry starts with a space because the loop appends it directly to the program name. The
    // Usage test counts ten lines and expects the -help line last, so adding or moving an entry
    // here means changing that test as well.
    static char const *const synopses[] = {
        " [-project <projectname>] [[-target <targetname>]...|-alltargets] [-configuration <configurationname>] [-arch <architecture>]... [-sdk [<sdkname>|<sdkpath>]] [-showBuildSettings] [<buildsetting>=<value>]... [-formatter [default]] [-executor [simple|ninja]] [-generate] [<buildaction>]...",
        " [-project <projectname>] -scheme <schemeName> [-destination <destinationspecifier>]... [-configuration <configurationname>] [-arch <architecture>]... [-sdk [<sdkname>|<sdkpath>]] [-showBuildSettings] [<buildsetting>=<value>]... [-formatter [default]] [-executor [simple|ninja]] [-generate] [<buildaction>]...",
        " -workspace <workspacename> -scheme <schemeName> [-destination <destinationspecifier>]... [-configuration <configurationname>] [-arch <architecture>]... [-sdk [<sdkname>|<sdkpath>]] [-showBuildSettings] [<buildsetting>=<value>]... [-formatter [default]] [-executor [simple|ninja]] [-generate] [<buildaction>]...",
        " -version [-sdk [<sdkfullpath>|<sdkname>] [<infoitem>] ]",
        " -list [[-project <projectname>]|[-workspace <workspacename>]]",
        " -showsdks",
        " -exportArchive -archivePath <xcarchivepath> -exportPath <destinationpath> -exportOptionsPlist <plistpath>",
        " -exportLocalizations -localizationPath <path> -project <projectname> [-exportLanguage <targetlanguage>...]",
        " -importLocalizations -localizationPath <path> -project <projectname>",
        " -help",
    };

    std::string text;
    bool first = true;
    for (char const *synopsis : synopses) {
        // The first prefix is seven characters long and the other is seven spaces, so the program
        // name starts in the same column on every line.
        text += first ? "Usage: " : "       ";
        text += name;
        text += synopsis;
        text += "\n";
        first = false;
    }
    return text;
}

int UsageAction::
Run(process::Context const *processContext)
{
    // Only the last part of the path is shown: /bin/zendrel appears as "zendrel".
    std::string name = libutil::FSUtil::GetBaseName(processContext->executablePath());
    // The text is written as it stands and not used as a format, so a percent sign in the
    // program's name would print unchanged. The temporary string lives until the call has
    // returned, which keeps the pointer valid.
    fputs(Usage::Text(name).c_str(), stdout);
    return 0;
}

int HelpAction::
Run(process::Context const *processContext)
{
    // Each row holds an option with the placeholder for its value, then its description, and rows
    // print in this order. The table is local to this function, so argument parsing cannot draw on
    // it: an option added to the parser shows up in the help only when a row is added here too.
    static char const *const options[][2] = {
        { "-usage", "print brief usage instructions" },
        { "-help", "print complete usage instructions" },
        { "-verbose", "print diagnostic messages and other detailed information when performing an action" },
        { "-license", "print license" },
        { "-checkFirstLaunchStatus", "not yet implemented" },
        { "-formatter NAME", "use the output formatter NAME. currently only 'default' is supported" },
        { "-executor NAME", "use the execution engine NAME. currently 'ninja' and 'simple' are supported" },
        { "-generate", "specify that an execution engine based on generating another build language should regenerate" },
        { "-project NAME", "build the project NAME" },
        { "-target NAME", "build the target NAME" },
        { "-alltargets", "build all targets" },
        { "-workspace NAME", "build the workspace NAME" },
        { "-scheme NAME", "build the scheme NAME" },
        { "-configuration NAME", "use the build configuration NAME for building each target" },
        { "-xcconfig PATH", "apply the build settings defined in the file at PATH, overriding any settings already specified elsewhere, such as the project file" },
        { "-arch ARCH", "instead of building the architectures defined in the project, build each target for the architecture ARCH" },
        { "-sdk NAME|PATH", "build using the SDK NAME, or using the SDK at the given PATH" },
        { "-toolchain NAME", "not yet implemented" },
        { "-destination DESTINATIONSPECIFIER", "not yet implemented" },
        { "-destination-timeout TIMEOUT", "not yet implemented" },
        { "-parallelizeTargets", "not yet implemented" },
        { "-jobs NUMBER", "not yet implemented" },
        { "-dry-run", "print build output without producing any build products" },
        { "-hideShellScriptEnvironment", "not yet implemented" },
        { "-showsdks", "print a list of the installed SDKs" },
        { "-showBuildSettings", "print the build settings and their values for the given target" },
        { "-list", "print the targets and configurations for a given project, or the schemes for a given workspace" },
        { "-find-executable NAME", "print the path to executable NAME in the provided SDK and toolchain" },
        { "-find-library NAME", "not yet implemented" },
        { "-version", "print version, or the version of any SDKs specified using the -sdk option" },
        { "-enableAddressSanitizer YES|NO", "not yet implemented" },
        { "-resultBundlePath PATH", "not yet implemented" },
        { "-derivedDataPath PATH", "not yet implemented" },
        { "-archivePath PATH", "not yet implemented" },
        { "-exportArchive", "export an archive after building" },
        { "-exportOptionsPlist PATH", "not yet implemented" },
        { "-enableCodeCoverage YES|NO", "not yet implemented" },
        { "-exportPath PATH", "not yet implemented" },
        { "-skipUnavailableActions", "specifies that scheme actions that cannot be performed should be skipped, instead of causing a failure" },
        { "-exportLocalizations", "not yet implemented" },
        { "-importLocalizations", "not yet implemented" },
        { "-localizationPath", "not yet implemented" },
        { "-exportLanguage", "not yet implemented" },
    };

    // The synopsis has to be printed before the "Options:" heading. The result can be dropped
    // because the usage action has no failing path.
    UsageAction::Run(processContext);
    fputs("Options:\n", stdout);
    for (auto const &option : options) {
        // The option is indented by four spaces and padded to 44 columns, so descriptions start
        // after 48 characters: "-usage" has 6 characters and gets 38 spaces. A longer option would
        // not be cut, but would push its description to the right. The program test compares this
        // spacing literally, so a new width must be changed there too.
        fprintf(stdout, "    %-44s%s\n", option[0], option[1]);
    }
    // This newline follows the one that ends the last row, so the help closes with an empty line,
    // which the program test checks.
    fputs("\n", stdout);
    return 0;
}
