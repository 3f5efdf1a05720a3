/*
 * Builds the log text for each build event by joining plain strings with the escape sequences that
 * Style supplies. Each method works from its arguments and the colour flag alone, so calls do not
 * depend on earlier ones. Step headings and the blank lines that close them appear for native
 * targets only, while the lines for auxiliary files appear whatever the target. Settings and
 * environment variables pass through a sorted map first, which keeps the log the same from run to
 * run. Full invocation entries and the failure summary share FormatInvocation, so a command looks
 * alike in both.
 */
#include <xcformatter/DefaultFormatter.h>
#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxproj/PBX/Project.h>
#include <pbxproj/PBX/Target.h>
#include <pbxsetting/Environment.h>

#include <algorithm>
#include <cctype>
#include <map>

using xcformatter::DefaultFormatter;

namespace {

/* Select Graphic Rendition sequences, or nothing without colour. */
class Style {
private:
    bool _color;

public:
    explicit Style(bool color) : _color(color) { }

public:
    std::string bold() const { return sequence("1"); }
    std::string green() const { return sequence("32"); }
    std::string red() const { return sequence("31"); }
    std::string cyan() const { return sequence("36"); }
    // 22 ends bold but leaves the colour as it is, so text that also sets a colour needs reset()
    // after it, whose 0 clears all attributes.
    std::string normal() const { return sequence("22"); }
    std::string reset() const { return sequence("0"); }

private:
    std::string sequence(char const *parameter) const
    {
        // With colour, "32" becomes ESC, "[32m". Without it every sequence is empty, so callers
        // can join the pieces without testing the flag themselves.
        return _color ? std::string("\x1b[") + parameter + "m" : std::string();
    }
};

std::string UpperAction(pbxbuild::Build::Context const &buildContext)
{
    std::string action = buildContext.action();
    for (char &c : action) {
        // toupper takes an int that must be EOF or fit an unsigned char; without the inner cast a
        // negative char would be undefined behaviour. "install-src" becomes "INSTALL-SRC", the
        // hyphen unchanged.
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    return action;
}

bool IsNative(std::shared_ptr<pbxproj::PBX::Target> const &target)
{
    // The target must not be null. Legacy and aggregate targets both give false.
    return target->type() == pbxproj::PBX::Target::Type::Native;
}

/* The log message with its first word in bold. */
std::string FormatInvocation(pbxbuild::Tool::Invocation const &invocation, bool color)
{
    Style style(color);
    std::string const &message = invocation.logMessage;
    size_t space = message.find(' ');
    // A message of one word is bold as a whole; an empty one gives just the two sequences, or
    // nothing without colour.
    if (space == std::string::npos) {
        return style.bold() + message + style.normal();
    }
    // In "CompileC /obj/main.o" the space is at 8: the first 8 characters are bold and the rest
    // starts with the space itself, so none has to be added.
    return style.bold() + message.substr(0, space) + style.normal() + message.substr(space);
}

std::string CommandLine(std::string const &executable, std::vector<std::string> const &arguments)
{
    std::string text = executable;
    for (std::string const &argument : arguments) {
        // Arguments are added as they are, without quotes, since the result is text for display.
        text += " " + argument;
    }
    return text;
}

}

DefaultFormatter::DefaultFormatter(bool color) :
    _color(color)
{
}

DefaultFormatter::~DefaultFormatter()
{
}

std::string DefaultFormatter::
begin(pbxbuild::Build::Context const &buildContext)
{
    /* Only the command-line levels: a later level wins over an earlier one. */
    pbxsetting::Environment environment;
    for (pbxsetting::Level const &level : buildContext.overrideLevels()) {
        // Each level goes in front of those already there. With B=first in one level and B=second
        // in the next, B comes out as "second".
        environment.insertFront(level, false);
    }

    std::unordered_map<std::string, std::string> values = environment.computeValues(pbxsetting::Condition::Empty());
    // Without overrides the heading is left out too, not printed above an empty list.
    if (values.empty()) {
        return std::string();
    }

    // The order of an unordered map is unspecified; the copy lists the settings by name.
    std::map<std::string, std::string> sorted(values.begin(), values.end());
    std::string text = "Build settings from the command line:\n";
    for (auto const &entry : sorted) {
        text += "    " + entry.first + "=" + entry.second + "\n";
    }
    return text + "\n";
}

std::string DefaultFormatter::
success(pbxbuild::Build::Context const &buildContext)
{
    Style style(_color);
    // The newline follows the reset, so no styling runs on into the next line.
    return style.bold() + style.green() + "** " + UpperAction(buildContext) + " SUCCEEDED **" + style.normal() + style.reset() + "\n";
}

std::string DefaultFormatter::
failure(pbxbuild::Build::Context const &buildContext, std::vector<pbxbuild::Tool::Invocation> const &failingInvocations)
{
    Style style(_color);
    std::string text = style.bold() + style.red() + "** " + UpperAction(buildContext) + " FAILED **" + style.normal() + style.reset() + "\n";
    text += "\nThe following build commands failed:\n";
    for (pbxbuild::Tool::Invocation const &invocation : failingInvocations) {
        text += "    " + FormatInvocation(invocation, _color) + "\n";
    }
    size_t count = failingInvocations.size();
    // Only a count of one drops the "s": "(0 failures)", "(1 failure)", "(2 failures)".
    text += "(" + std::to_string(count) + " failure" + (count == 1 ? "" : "s") + ")\n";
    return text;
}

std::string DefaultFormatter::
beginTarget(pbxbuild::Build::Context const &buildContext, std::shared_ptr<pbxproj::PBX::Target> const &target)
{
    Style style(_color);
    // Aggregate targets have no wording of their own and share "TARGET" with native ones.
    std::string kind = target->type() == pbxproj::PBX::Target::Type::Legacy ? "LEGACY TARGET" : "TARGET";
    std::string project;
    // When the target has no project the name stays empty and the line is still produced.
    if (std::shared_ptr<pbxproj::PBX::Project> owner = target->project()) {
        project = owner->name();
    }
    std::string configuration = buildContext.defaultConfiguration()
        ? "WITH THE DEFAULT CONFIGURATION (" + buildContext.configuration() + ")"
        : "WITH CONFIGURATION " + buildContext.configuration();

    return style.bold() + style.cyan() + "=== " + UpperAction(buildContext) + " " + kind + " " + target->name() + " OF PROJECT " + project + " " + configuration + " ===" + style.normal() + style.reset() + "\n\n";
}

std::string DefaultFormatter::
finishTarget(pbxbuild::Build::Context const &, std::shared_ptr<pbxproj::PBX::Target> const &)
{
    return std::string();
}

std::string DefaultFormatter::
beginCheckDependencies(std::shared_ptr<pbxproj::PBX::Target> const &target)
{
    // The finish method makes the same test, so a heading and its closing blank line appear or
    // vanish together. The other two steps work the same way.
    return IsNative(target) ? "Check dependencies\n" : std::string();
}

std::string DefaultFormatter::
finishCheckDependencies(std::shared_ptr<pbxproj::PBX::Target> const &target)
{
    return IsNative(target) ? "\n" : std::string();
}

std::string DefaultFormatter::
beginWriteAuxiliaryFiles(std::shared_ptr<pbxproj::PBX::Target> const &target)
{
    return IsNative(target) ? "Write auxiliary files\n" : std::string();
}

std::string DefaultFormatter::
createAuxiliaryDirectory(std::string const &directory)
{
    return "/bin/mkdir -p " + directory + "\n";
}

std::string DefaultFormatter::
writeAuxiliaryFile(std::string const &file)
{
    return "write-file " + file + "\n";
}

std::string DefaultFormatter::
setAuxiliaryExecutable(std::string const &file)
{
    return "chmod 0755 " + file + "\n";
}

std::string DefaultFormatter::
finishWriteAuxiliaryFiles(std::shared_ptr<pbxproj::PBX::Target> const &target)
{
    return IsNative(target) ? "\n" : std::string();
}

std::string DefaultFormatter::
beginCreateProductStructure(std::shared_ptr<pbxproj::PBX::Target> const &target)
{
    return IsNative(target) ? "Create product structure\n" : std::string();
}

std::string DefaultFormatter::
finishCreateProductStructure(std::shared_ptr<pbxproj::PBX::Target> const &target)
{
    return IsNative(target) ? "\n" : std::string();
}

std::string DefaultFormatter::
beginInvocation(pbxbuild::Tool::Invocation const &invocation, std::string const &executable, bool bare)
{
    // A bare entry is one line: no message, directory or environment, and no indentation.
    if (bare) {
        return CommandLine(executable, invocation.arguments) + "\n";
    }

    std::string text = FormatInvocation(invocation, _color) + "\n";
    text += "    cd " + invocation.workingDirectory + "\n";
    // The exports stand between the cd and the command, in the order a shell would need them.
    if (invocation.showEnvironmentInLog) {
        std::map<std::string, std::string> sorted(invocation.environment.begin(), invocation.environment.end());
        for (auto const &entry : sorted) {
            text += "    export " + entry.first + "=" + entry.second + "\n";
        }
    }
    text += "    " + CommandLine(executable, invocation.arguments) + "\n";
    return text;
}

std::string DefaultFormatter::
finishInvocation(pbxbuild::Tool::Invocation const &, std::string const &, bool bare)
{
    return bare ? std::string() : "\n";
}

std::shared_ptr<DefaultFormatter> DefaultFormatter::
Create(bool color)
{
    return std::make_shared<DefaultFormatter>(color);
}
