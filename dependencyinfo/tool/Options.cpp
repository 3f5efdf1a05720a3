/*
 * Turns the command line into option values and a list of inputs. libutil's parser is given this
 * object and the arguments, and parseArgument handles one at a time: a known option fills its own
 * field, and what does not start with a dash must be a "format:path" input. Which options go
 * together is not checked here; Run does that.
 */
#include "Options.h"

#include <libutil/Options.h>

using prereqconv::Options;

Options::
Options()
{
}

std::pair<bool, std::string> Options::
parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it)
{
    std::string const &arg = **it;

    if (arg == "-h" || arg == "--help") {
        return libutil::Options::Current<bool>(&_help, arg, false);
    } else if (arg == "-v" || arg == "--version") {
        return libutil::Options::Current<bool>(&_version, arg, false);
    } else if (arg == "-o" || arg == "--output") {
        return libutil::Options::Next<std::string>(&_output, args, it, false);
    } else if (arg == "-n" || arg == "--name") {
        return libutil::Options::Next<std::string>(&_name, args, it, false);
    } else if (arg == "-L" || arg == "--link-folder") {
        return libutil::Options::Next<std::string>(&_linkFolder, args, it, false);
    } else if (arg == "-m" || arg == "--made-later") {
        return libutil::Options::Next<std::string>(&_madeLater, args, it, false);
    } else if (arg == "-s" || arg == "--script-marks") {
        return libutil::Options::Next<std::string>(&_scriptMarks, args, it, false);
    } else if (arg == "-M" || arg == "--mark") {
        return libutil::Options::Next<std::string>(&_mark, args, it, false);
    }

    // Known options have returned by now, so a leading dash means an unknown one.
    if (arg.empty() || arg[0] == '-') {
        return std::make_pair(false, "unknown argument " + arg);
    }

    /* An input holds a colon somewhere between its first and last character;
     * the format is the text before the first colon. */
    std::string::size_type inner = arg.find(':', 1);
    // Refuses ":/x", which has no format, and "makefile:", which has no path.
    if (inner == std::string::npos || inner == arg.size() - 1) {
        return std::make_pair(false, "unknown input " + arg + " (use format:/path/to/input)");
    }
    // Searched from the start this time: ":a:b" passes the check above through its second colon
    // but splits at the first, giving an empty format name.
    std::string::size_type colon = arg.find(':');

    std::string formatName = arg.substr(0, colon);
    /* A copy's input is a folder or a file, as it turns out when the copy
     * runs; only a folder's contents are inputs. */
    bool mayBeFile = formatName == "maybe-directory";
    // This default is what "maybe-directory" ends up with, because Parse is not called for it.
    dependency::DependencyInfoFormat format = dependency::DependencyInfoFormat::Directory;
    if (!mayBeFile && !dependency::DependencyInfoFormats::Parse(formatName, &format)) {
        return std::make_pair(false, "unknown format " + formatName);
    }

    // Later colons stay in the path: "makefile:/a:b" gives "/a:b".
    _inputs.push_back({ format, arg.substr(colon + 1), mayBeFile });
    return std::make_pair(true, std::string());
}

std::pair<bool, std::string> Options::
parseArguments(std::vector<std::string> const &args)
{
    return libutil::Options::ParseArguments(this, args);
}
