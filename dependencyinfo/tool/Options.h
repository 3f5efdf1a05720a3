#ifndef prereqconv_Options_h
#define prereqconv_Options_h

#include <dependency/DependencyInfoFormat.h>
#include <ext/optional.h>

#include <string>
#include <utility>
#include <vector>

namespace prereqconv {

/// prereqconv's command line.
class Options {
public:
    /// One "format:path" argument.
    struct Input {
        dependency::DependencyInfoFormat format;
        std::string path;
        /// Given as "maybe-directory": a directory report for a path that
        /// may as well be a file, which then names nothing, without a word.
        bool mayBeFile;

        bool operator==(Input const &other) const
        {
            return format == other.format && path == other.path && mayBeFile == other.mayBeFile;
        }
    };

private:
    ext::optional<bool> _help;
    ext::optional<bool> _version;
    std::vector<Input> _inputs;
    ext::optional<std::string> _output;
    ext::optional<std::string> _name;
    ext::optional<std::string> _linkFolder;
    ext::optional<std::string> _madeLater;
    ext::optional<std::string> _scriptMarks;
    ext::optional<std::string> _mark;

public:
    Options();

public:
    ext::optional<bool> const &help() const { return _help; }
    ext::optional<bool> const &version() const { return _version; }
    /// The "format:path" arguments, in command-line order.
    std::vector<Input> const &inputs() const { return _inputs; }
    /// The depfile to write.
    ext::optional<std::string> const &output() const { return _output; }
    /// The target of the depfile's one rule.
    ext::optional<std::string> const &name() const { return _name; }
    /// The folder of the links through which the depfile names paths
    /// that Ninja cannot read back or that later steps make.
    ext::optional<std::string> const &linkFolder() const { return _linkFolder; }
    /// The file listing the paths that later steps make, each followed by
    /// a NUL byte: they and everything below them are named through links,
    /// or left out without a link folder.
    ext::optional<std::string> const &madeLater() const { return _madeLater; }
    /// The list of the marks of script phases that run before the step,
    /// each with the outputs it declares: an input that is such an output,
    /// or lies below one, also names its mark.
    ext::optional<std::string> const &scriptMarks() const { return _scriptMarks; }
    /// A mark of the list to bring up to date instead of writing a
    /// depfile: it is written anew only when what its outputs hold changed
    /// since it was last written; its run stamp is written in any case.
    ext::optional<std::string> const &mark() const { return _mark; }

public:
    /// Reads the argument at `*it`, moving `*it` past an option's value.
    /// False and the message to show when the argument is not usable.
    std::pair<bool, std::string> parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it);

    /// Reads every argument in order, stopping at the first that fails.
    std::pair<bool, std::string> parseArguments(std::vector<std::string> const &args);
};

}

#endif
