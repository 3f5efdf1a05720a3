#include "Converter.h"

#include "DepfileLinks.h"
#include "Options.h"
#include "OutputState.h"

#include <dependency/BinaryDependencyInfo.h>
#include <dependency/DirectoryDependencyInfo.h>
#include <dependency/LinkResolver.h>
#include <dependency/MakefileDependencyInfo.h>
#include <dependency/ScriptMarkList.h>
#include <libutil/Escape.h>
#include <libutil/FSUtil.h>
#include <libutil/FileReplacer.h>
#include <libutil/Filesystem.h>
#include <process/Context.h>

#include <algorithm>
#include <ostream>

using dependency::DependencyInfo;
using dependency::DependencyInfoFormat;
using prereqconv::DepfileLinks;

namespace {

void
Help(std::ostream &err, std::string const &error = std::string())
{
    if (!error.empty()) {
        err << "error: " << error << "\n\n";
    }
    err << "Usage: prereqconv [options] [inputs]\n"
        << "\n"
        << "Converts dependency info to Ninja format.\n"
        << "\n"
        << "Information:\n"
        << "  -h, --help\n"
        << "  -v, --version\n"
        << "\n"
        << "Conversion Options:\n"
        << "  -o, --output\n"
        << "  -n, --name\n"
        << "  -L, --link-folder\n"
        << "  -m, --made-later\n"
        << "  -s, --script-marks\n"
        << "  -M, --mark\n"
        << "\n"
        << "Inputs:\n"
        << "  <format>:<path>\n"
        << "  format: makefile, binary, directory, maybe-directory\n"
        << "\n";
}

/* Appends the inputs of one report to `inputs`; false after printing why
 * the report cannot be used. */
bool
ReadInputs(libutil::Filesystem const *filesystem, prereqconv::Options::Input const &input, std::vector<std::string> *inputs, std::ostream &err)
{
    DependencyInfoFormat format = input.format;
    std::string const &path = input.path;
    std::vector<DependencyInfo> taken;

    switch (format) {
        case DependencyInfoFormat::Binary:
        case DependencyInfoFormat::Makefile: {
            std::vector<uint8_t> contents;
            if (!filesystem->read(&contents, path)) {
                err << "error: failed to open " << path << "\n";
                return false;
            }
            if (format == DependencyInfoFormat::Binary) {
                /* A tool's report always begins with its version: an empty
                 * file or one without a version is no report. */
                ext::optional<dependency::BinaryDependencyInfo> info = dependency::BinaryDependencyInfo::Deserialize(contents);
                if (!info || info->version().empty()) {
                    err << "error: invalid binary dependency info\n";
                    return false;
                }
                taken.push_back(info->dependencyInfo());
            } else {
                ext::optional<dependency::MakefileDependencyInfo> info = dependency::MakefileDependencyInfo::Deserialize(std::string(contents.begin(), contents.end()));
                if (!info) {
                    err << "error: invalid makefile dependency info\n";
                    return false;
                }
                taken = info->dependencyInfo();
            }
            break;
        }
        case DependencyInfoFormat::Directory: {
            /* A folder named through symbolic links counts; a path that is
             * not there is an input that cannot be read. */
            std::string resolved = filesystem->resolvePath(path);
            ext::optional<libutil::FilesystemEntryType> type;
            if (!resolved.empty()) {
                type = filesystem->type(resolved);
            }
            /* A copied file, or a link to nothing that was copied as a
             * link, has nothing below it to follow. */
            if (input.mayBeFile && type != libutil::FilesystemEntryType::Directory) {
                return true;
            }
            if (resolved.empty()) {
                err << "error: failed to open " << path << "\n";
                return false;
            }
            if (!type || *type != libutil::FilesystemEntryType::Directory) {
                err << "warning: ignoring non-directory " << path << "\n";
                return true;
            }
            ext::optional<dependency::DirectoryDependencyInfo> info = dependency::DirectoryDependencyInfo::Deserialize(filesystem, path);
            if (!info) {
                err << "error: invalid directory\n";
                return false;
            }
            /* Ninja follows a link to what it names, and takes one that
             * names nothing for a file that is missing, which would make
             * the step run on every build. It is left out: its folder
             * still shows it come and go. */
            std::vector<std::string> entries;
            for (std::string const &entry : info->dependencyInfo().inputs()) {
                if (filesystem->type(entry) != libutil::FilesystemEntryType::SymbolicLink || !filesystem->resolvePath(entry).empty()) {
                    entries.push_back(entry);
                }
            }
            taken.push_back(DependencyInfo(entries, std::vector<std::string>()));
            break;
        }
    }

    for (DependencyInfo const &info : taken) {
        inputs->insert(inputs->end(), info.inputs().begin(), info.inputs().end());
    }
    return true;
}

/* Whether the depfile of one rule reads back as exactly that rule. */
bool
ReadsBack(std::string const &text, std::string const &name, std::vector<std::string> const &inputs)
{
    ext::optional<dependency::MakefileDependencyInfo> read = dependency::MakefileDependencyInfo::Deserialize(text);
    return read && read->dependencyInfo().size() == 1 &&
        read->dependencyInfo()[0].outputs() == std::vector<std::string>({ name }) &&
        read->dependencyInfo()[0].inputs() == inputs;
}

std::string
Serialize(std::string const &name, std::vector<std::string> const &inputs)
{
    dependency::MakefileDependencyInfo makefile;
    makefile.dependencyInfo().push_back(DependencyInfo(inputs, { name }));
    return makefile.serialize();
}

/* The paths listed in the file at `path`, each followed by a NUL byte
 * (a path may hold a line feed); none after printing that it cannot be
 * read. */
ext::optional<std::vector<std::string>>
ReadPathList(libutil::Filesystem const *filesystem, std::string const &path, std::ostream &err)
{
    std::vector<uint8_t> contents;
    if (!filesystem->read(&contents, path)) {
        err << "error: failed to open " << path << "\n";
        return ext::nullopt;
    }
    std::vector<std::string> paths;
    std::string current;
    for (uint8_t byte : contents) {
        if (byte != 0) {
            current.push_back(static_cast<char>(byte));
        } else if (!current.empty()) {
            paths.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) {
        paths.push_back(std::move(current));
    }
    return paths;
}

/* The one line for the paths left out of the depfile, the first named. */
std::string
LeftOutLine(std::string const &first, size_t count, std::string const &made)
{
    size_t unreadable = libutil::Escape::MakefileUnreadable(first);
    if (unreadable != std::string::npos) {
        return dependency::MakefileDependencyInfo::LeftOutWarning(first, unreadable, made, count - 1);
    }
    return "warning: ninja cannot follow the path '" + libutil::Escape::Printable(first) + "', which a later step makes, without a link" +
        dependency::MakefileDependencyInfo::LeftOutEnding(count - 1, made);
}

/*
 * The depfile's inputs: each of `inputs` made absolute, as it stands or
 * through a link of `links` (whose folder is then rewritten). Ninja reads
 * back as another path, or as several, a path with a quote, "*", ";" or a
 * control byte in it, however it is written: such a path would be a file
 * that never exists, and the step would run on every build. Where no link
 * can carry it, it is left out, and one line names the first path left out
 * and how many there are: the step still runs again when its other inputs
 * change. A path that a later step makes is left out without a word when
 * there is no folder for links.
 */
std::vector<std::string>
DepfileInputs(libutil::Filesystem *filesystem, DepfileLinks *links, std::string const &currentDirectory, std::string const &name, std::vector<std::string> const &inputs, std::ostream &err)
{
    std::vector<DepfileLinks::Written> written;
    std::vector<std::string> leftOut;
    written.reserve(inputs.size());
    for (std::string const &input : inputs) {
        std::string path = libutil::FSUtil::ResolveRelativePath(input, currentDirectory);
        ext::optional<DepfileLinks::Written> entry = links->write(path);
        if (entry) {
            written.push_back(std::move(*entry));
        } else if (libutil::Escape::MakefileUnreadable(path) != std::string::npos) {
            leftOut.push_back(path);
        }
    }

    std::vector<bool> made = links->rewrite(filesystem);
    std::vector<std::string> kept;
    kept.reserve(written.size());
    for (DepfileLinks::Written &entry : written) {
        if (!entry.link || made[*entry.link]) {
            kept.push_back(std::move(entry.path));
        } else {
            leftOut.push_back(links->targets()[*entry.link]);
        }
    }
    if (!leftOut.empty()) {
        err << LeftOutLine(leftOut.front(), leftOut.size(), name);
    }
    return kept;
}

/* The marks of the list at `path`, their paths made absolute; none
 * after printing that it cannot be read, or is empty or damaged: the build
 * command never writes an empty list, and a report made from fewer marks
 * than the step follows would leave it stale once the list is whole. */
ext::optional<std::vector<dependency::ScriptMark>>
ReadScriptMarks(libutil::Filesystem const *filesystem, std::string const &path, std::string const &currentDirectory, std::ostream &err)
{
    std::vector<uint8_t> contents;
    if (!filesystem->read(&contents, path)) {
        err << "error: failed to open " << path << "\n";
        return ext::nullopt;
    }
    std::string text(contents.begin(), contents.end());
    if (text.empty() || !dependency::IsWholeScriptMarkList(text)) {
        err << "error: the list of script marks " << libutil::Escape::Printable(path) << (text.empty() ? " is empty" : " is cut short or damaged") << "\n";
        return ext::nullopt;
    }
    std::vector<dependency::ScriptMark> marks = dependency::ParseScriptMarks(text);
    for (dependency::ScriptMark &mark : marks) {
        mark.mark = libutil::FSUtil::ResolveRelativePath(mark.mark, currentDirectory);
        for (std::string &output : mark.outputs) {
            output = libutil::FSUtil::ResolveRelativePath(output, currentDirectory);
        }
    }
    return marks;
}

/* Writes the mark anew when what its outputs hold changed since it was
 * last written, or when there is none: only then does what reads the
 * outputs run again. The script's run stamp is written in any case, and
 * first: the script's statement reads it, and a mark written anew must not
 * be older than it, or the script would look out of date. */
int
UpdateMark(libutil::Filesystem *filesystem, libutil::FileReplacer *replacer, std::vector<dependency::ScriptMark> const &marks, std::string const &path, std::ostream &err)
{
    auto mark = std::find_if(marks.begin(), marks.end(), [&](dependency::ScriptMark const &entry) { return entry.mark == path; });
    if (mark == marks.end()) {
        err << "error: no outputs listed for the mark " << libutil::Escape::Printable(path) << "\n";
        return 1;
    }
    bool exists = filesystem->type(path) == libutil::FilesystemEntryType::File;
    std::vector<uint8_t> contents;
    if (exists && !filesystem->read(&contents, path)) {
        contents.clear();
    }
    prereqconv::OutputState previous(std::string(contents.begin(), contents.end()));
    prereqconv::OutputState current = prereqconv::OutputState::Read(mark->outputs, previous);
    std::string error;
    if (!replacer->replace(std::vector<uint8_t>(), dependency::ScriptRunStamp(path), &error)) {
        err << "error: " << error << "\n";
        return 1;
    }
    if ((!exists || !current.same(previous)) && !replacer->replace(std::vector<uint8_t>(current.text().begin(), current.text().end()), path, &error)) {
        err << "error: " << error << "\n";
        return 1;
    }
    return 0;
}

/* Adds to `inputs` the mark of each script that declares one of them, or
 * a folder one of them lies below, once. An input that names none as it
 * is spelled may still reach one through symbolic links: it is compared
 * again with the links of both followed. */
void
AddScriptMarks(libutil::Filesystem const *filesystem, std::vector<dependency::ScriptMark> const &marks, std::string const &currentDirectory, std::vector<std::string> *inputs)
{
    dependency::LinkResolver resolver(filesystem);
    ext::optional<std::vector<dependency::ScriptMark>> resolved;
    std::vector<std::string> added;
    for (std::string const &input : *inputs) {
        if (added.size() >= marks.size()) {
            break;
        }
        std::string absolute = libutil::FSUtil::ResolveRelativePath(input, currentDirectory);
        std::vector<std::string> covering = dependency::MarksCovering(marks, libutil::FSUtil::NormalizePath(absolute));
        if (covering.empty()) {
            if (!resolved) {
                resolved = marks;
                for (dependency::ScriptMark &mark : *resolved) {
                    mark.outputs = resolver.resolve(mark.outputs);
                }
            }
            covering = dependency::MarksCovering(*resolved, resolver.resolve(absolute));
        }
        for (std::string &mark : covering) {
            if (std::find(added.begin(), added.end(), mark) == added.end()) {
                added.push_back(std::move(mark));
            }
        }
    }
    inputs->insert(inputs->end(), added.begin(), added.end());
}

}

int prereqconv::
Run(libutil::Filesystem *filesystem, libutil::FileReplacer *replacer, process::Context const *context, std::ostream &out, std::ostream &err)
{
    Options options;
    std::pair<bool, std::string> parsed = options.parseArguments(context->commandLineArguments());
    if (!parsed.first) {
        Help(err, parsed.second);
        return 1;
    }

    if (options.help().value_or(false)) {
        Help(err);
        return 0;
    } else if (options.version().value_or(false)) {
        out << "prereqconv version 1" << std::endl;
        return 0;
    }

    std::string const &currentDirectory = context->currentDirectory();
    ext::optional<std::vector<dependency::ScriptMark>> marks;
    if (options.scriptMarks()) {
        marks = ReadScriptMarks(filesystem, *options.scriptMarks(), currentDirectory, err);
        if (!marks) {
            return 1;
        }
    }
    if (options.mark()) {
        if (!marks || !options.inputs().empty() || options.output() || options.name()) {
            Help(err, "--mark goes with --script-marks alone");
            return 1;
        }
        return UpdateMark(filesystem, replacer, *marks, libutil::FSUtil::ResolveRelativePath(*options.mark(), currentDirectory), err);
    }

    if (options.inputs().empty() || !options.output() || !options.name()) {
        Help(err, "missing option(s)");
        return 1;
    }

    std::vector<std::string> inputs;
    for (auto const &input : options.inputs()) {
        if (!ReadInputs(filesystem, input, &inputs, err)) {
            return 1;
        }
    }

    if (marks) {
        AddScriptMarks(filesystem, *marks, currentDirectory, &inputs);
    }

    std::vector<std::string> late;
    if (options.madeLater()) {
        ext::optional<std::vector<std::string>> listed = ReadPathList(filesystem, *options.madeLater(), err);
        if (!listed) {
            return 1;
        }
        for (std::string const &path : *listed) {
            late.push_back(libutil::FSUtil::ResolveRelativePath(path, context->currentDirectory()));
        }
    }

    /* A tab or a line feed splits the name; a colon in it ends it early. */
    std::string const &name = *options.name();
    if (!ReadsBack(Serialize(name, {}), name, {})) {
        err << "error: cannot write path to a depfile: " << libutil::Escape::Printable(name) << "\n";
        return 1;
    }

    ext::optional<std::string> folder;
    if (options.linkFolder()) {
        folder = libutil::FSUtil::ResolveRelativePath(*options.linkFolder(), context->currentDirectory());
    }
    DepfileLinks links(folder, late);
    std::string text = Serialize(name, DepfileInputs(filesystem, &links, context->currentDirectory(), name, inputs, err));
    std::string error;
    if (!replacer->replace(std::vector<uint8_t>(text.begin(), text.end()), *options.output(), &error)) {
        err << "error: " << error << "\n";
        return 1;
    }
    return 0;
}
