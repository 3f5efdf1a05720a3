#include "Converter.h"

#include "FileReplacer.h"
#include "Options.h"

#include <dependency/BinaryDependencyInfo.h>
#include <dependency/DirectoryDependencyInfo.h>
#include <dependency/MakefileDependencyInfo.h>
#include <libutil/Escape.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <process/Context.h>

#include <algorithm>
#include <ostream>

using dependency::DependencyInfo;
using dependency::DependencyInfoFormat;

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
        << "  -x, --exclude\n"
        << "\n"
        << "Inputs:\n"
        << "  <format>:<path>\n"
        << "  format: makefile, binary, directory\n"
        << "\n";
}

/* Appends the inputs of one report to `inputs`; false after printing why
 * the report cannot be used. */
bool
ReadInputs(libutil::Filesystem const *filesystem, DependencyInfoFormat format, std::string const &path, std::vector<std::string> *inputs, std::ostream &err)
{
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
            if (resolved.empty()) {
                err << "error: failed to open " << path << "\n";
                return false;
            }
            ext::optional<libutil::FilesystemEntryType> type = filesystem->type(resolved);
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

/* `inputs` but those that are, or lie below, one of `excluded`, all
 * compared as absolute paths in normal form. */
std::vector<std::string>
WithoutExcluded(std::string const &currentDirectory, std::vector<std::string> const &inputs, std::vector<std::string> const &excluded)
{
    std::vector<std::string> folders;
    for (std::string const &path : excluded) {
        folders.push_back(libutil::FSUtil::NormalizePath(libutil::FSUtil::ResolveRelativePath(path, currentDirectory)));
    }
    std::vector<std::string> kept;
    for (std::string const &input : inputs) {
        std::string path = libutil::FSUtil::NormalizePath(libutil::FSUtil::ResolveRelativePath(input, currentDirectory));
        bool left = std::any_of(folders.begin(), folders.end(), [&](std::string const &folder) {
            return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                (folder.back() == '/' || path[folder.size()] == '/'));
        });
        if (!left) {
            kept.push_back(input);
        }
    }
    return kept;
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

/*
 * The depfile text, or none after printing that the name cannot be written
 * (a tab or a line feed splits it; a colon in it ends the name early).
 * Ninja reads each input back as another path, or as several, where it
 * cannot read it however it is written (a quote, "*", ";" or a control
 * byte in it): such a path would be a file that never exists, and the step
 * would run on every build. It is left out, with one line naming it: the
 * step still runs again when its other inputs change.
 */
ext::optional<std::string>
SerializeMakefileDependencyInfo(std::string const &currentDirectory, std::string const &name, std::vector<std::string> const &inputs, std::ostream &err)
{
    if (!ReadsBack(Serialize(name, {}), name, {})) {
        err << "error: cannot write path to a depfile: " << libutil::Escape::Printable(name) << "\n";
        return ext::nullopt;
    }

    std::vector<std::string> readable;
    readable.reserve(inputs.size());
    for (std::string const &input : inputs) {
        std::string path = libutil::FSUtil::ResolveRelativePath(input, currentDirectory);
        size_t unreadable = libutil::Escape::MakefileUnreadable(path);
        if (unreadable != std::string::npos) {
            err << dependency::MakefileDependencyInfo::LeftOutWarning(path, unreadable, name);
            continue;
        }
        readable.push_back(std::move(path));
    }
    return Serialize(name, readable);
}

}

int prereqconv::
Run(libutil::Filesystem const *filesystem, FileReplacer *replacer, process::Context const *context, std::ostream &out, std::ostream &err)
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

    if (options.inputs().empty() || !options.output() || !options.name()) {
        Help(err, "missing option(s)");
        return 1;
    }

    std::vector<std::string> inputs;
    for (auto const &input : options.inputs()) {
        if (!ReadInputs(filesystem, input.first, input.second, &inputs, err)) {
            return 1;
        }
    }

    if (!options.excluded().empty()) {
        inputs = WithoutExcluded(context->currentDirectory(), inputs, options.excluded());
    }

    ext::optional<std::string> text = SerializeMakefileDependencyInfo(context->currentDirectory(), *options.name(), inputs, err);
    if (!text) {
        return 1;
    }
    std::string error;
    if (!replacer->replace(std::vector<uint8_t>(text->begin(), text->end()), *options.output(), &error)) {
        err << "error: " << error << "\n";
        return 1;
    }
    return 0;
}
