/*
 * Makes the strings by which the parts of a generated Ninja build refer to one another: node
 * names, file names, synthetic outputs, and the hash that tells whether the files are current. No
 * state is kept between calls, so a statement that makes a node and one that depends on it agree
 * by calling the same function with the same input. The overloads that take a target first derive
 * its unique name, then hand it to those that take a string. Paths and commands go into names as
 * MD5 digests, which hold no slashes or spaces. The last two functions work on the filesystem: one
 * writes a serialized Ninja file, the other finds a program.
 */
#include "NinjaNames.h"
#include "NinjaWrittenFiles.h"
#include "NormalOutputs.h"
#include "SettingArgument.h"

#include <dependency/DependencyInfoFormat.h>
#include <ninja/Writer.h>
#include <libutil/Escape.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <libutil/md5.h>
#include <pbxproj/PBX/Project.h>
#include <process/Context.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace xcexecution {

std::string NinjaHash(std::string const &bytes)
{
    md5_state_t state;
    md5_init(&state);
    md5_append(&state, reinterpret_cast<md5_byte_t const *>(bytes.data()), bytes.size());
    return libutil::MD5FinishHex(&state);
}

std::string NinjaDescription(std::string const &text)
{
    // Without a line feed `find` gives `npos`, and `substr` then takes the whole text.
    return text.substr(0, text.find('\n'));
}

std::string TargetNinjaName(pbxproj::PBX::Target::shared_ptr const &target)
{
    pbxproj::PBX::Project::shared_ptr project = target->project();
    // A target without a project hashes the empty path, so its name still has the suffix.
    std::string projectPath = project != nullptr ? project->projectFilePath() : std::string();
    return target->name() + "-" + NinjaHash(projectPath).substr(0, 8);
}

std::string TargetNinjaBegin(std::string const &targetName)
{
    return "begin-target-" + targetName;
}

std::string TargetNinjaFinish(std::string const &targetName)
{
    return "finish-target-" + targetName;
}

std::string TargetPhaseNinjaBegin(std::string const &targetName, int priority)
{
    // For "App-1a2b3c4d" and priority 2 this gives "begin-target-App-1a2b3c4d-phase-priority-2";
    // the finish node differs only in its first word, so both must be given the same name and
    // priority.
    return "begin-target-" + targetName + "-phase-priority-" + std::to_string(priority);
}

std::string TargetPhaseNinjaFinish(std::string const &targetName, int priority)
{
    return "finish-target-" + targetName + "-phase-priority-" + std::to_string(priority);
}

std::string TargetNinjaBegin(pbxproj::PBX::Target::shared_ptr const &target)
{
    return TargetNinjaBegin(TargetNinjaName(target));
}

std::string TargetNinjaFinish(pbxproj::PBX::Target::shared_ptr const &target)
{
    return TargetNinjaFinish(TargetNinjaName(target));
}

std::string TargetNinjaAuxiliaryFiles(pbxproj::PBX::Target::shared_ptr const &target)
{
    return "write-auxiliary-files-" + TargetNinjaName(target);
}

std::string TargetPhaseNinjaBegin(pbxproj::PBX::Target::shared_ptr const &target, int priority)
{
    return TargetPhaseNinjaBegin(TargetNinjaName(target), priority);
}

std::string TargetPhaseNinjaFinish(pbxproj::PBX::Target::shared_ptr const &target, int priority)
{
    return TargetPhaseNinjaFinish(TargetNinjaName(target), priority);
}

std::string TargetTemporaryDirectory(pbxbuild::Target::Environment const &targetEnvironment)
{
    return targetEnvironment.environment().resolve("TARGET_TEMP_DIR");
}

std::string TargetNinjaPath(pbxbuild::Target::Environment const &targetEnvironment)
{
    return TargetTemporaryDirectory(targetEnvironment) + "/build.ninja";
}

std::vector<std::string> NinjaInvocationOutputs(pbxbuild::Tool::Invocation const &invocation, std::string const &temporaryDirectory)
{
    if (!invocation.outputs.empty()) {
        return NormalOutputs(invocation.outputs);
    }

    /* Two targets may run the same command (two legacy targets running
     * make) in different folders: both the folder and the target's own
     * temporary folder keep their synthetic outputs apart. */
    std::string command = invocation.workingDirectory;
    // No path holds a NUL, so the end of the folder cannot be mistaken for the start of the
    // command.
    command.push_back('\0');
    if (invocation.executable) {
        command += invocation.executable->builtin ? *invocation.executable->builtin : invocation.executable->path.value_or(std::string());
    }
    for (std::string const &argument : invocation.arguments) {
        command += " " + argument;
    }
    return NormalOutputs({ temporaryDirectory + "/.ninja-phony-output-" + NinjaHash(command) });
}

bool NinjaRunsOncePerBuild(pbxbuild::Tool::Invocation const &invocation)
{
    // The test for empty outputs must stay the one `NinjaInvocationOutputs` uses to choose a
    // synthetic path.
    return invocation.alwaysOutOfDate || invocation.outputs.empty();
}

std::string NinjaBuildStartName()
{
    return ".ninja-build-start";
}

std::string NinjaStageListName()
{
    return ".ninja-stages";
}

std::string NinjaScriptMarkListName()
{
    return ".ninja-script-marks";
}

std::string NinjaWrittenRecordName()
{
    return ".ninja-written";
}

std::string NinjaDryRunName()
{
    return "dryrun.ninja";
}

std::string NinjaRegenerationDescription()
{
    return "Regenerating Ninja files...";
}

std::string NinjaStageNode(size_t number)
{
    return "build-stage-" + std::to_string(number);
}

std::string NinjaDepfilePath(std::string const &temporaryDirectory, std::string const &firstOutput)
{
    // The hash turns an output path with slashes into one file name. `NinjaLinkFolder` hashes the
    // same string, so a statement's depfile and link folder share their digits.
    return temporaryDirectory + "/.ninja-dependency-info-" + NinjaHash(firstOutput) + ".d";
}

std::string NinjaLinkFolder(std::string const &temporaryDirectory, std::string const &firstOutput)
{
    return temporaryDirectory + "/.ninja-links-" + NinjaHash(firstOutput);
}

bool NinjaReportsThroughLinks(pbxbuild::Tool::Invocation const &invocation)
{
    // `all_of` is true for an empty list, so an invocation without reports has to be ruled out
    // first.
    return !invocation.dependencyInfo.empty() &&
        std::all_of(invocation.dependencyInfo.begin(), invocation.dependencyInfo.end(), [](pbxbuild::Tool::Invocation::DependencyInfo const &info) {
            return info.format == dependency::DependencyInfoFormat::Directory;
        });
}

bool NinjaReadsDepfileName(std::vector<std::string> const &outputs, bool writtenInto)
{
    return outputs.size() > 1 || writtenInto;
}

bool NinjaDepfileNameUnreadable(std::string const &name)
{
    // A colon ends the target name in a makefile rule, so "/a:b" would be read as "/a". The second
    // test asks the escaper for the position of a byte it cannot carry; `npos` means there is
    // none.
    return name.find_first_of("\t\n\r:") != std::string::npos || libutil::Escape::MakefileUnreadable(name) != std::string::npos;
}

std::string NinjaDepfileName(std::vector<std::string> const &outputs, std::string const &depfile, bool writtenInto)
{
    // `outputs` must hold at least one path, as `front` has no meaning on an empty vector.
    std::string const &first = outputs.front();
    // When Ninja compares the name, the first output is kept even if unreadable, since another
    // name could not match; the depfile's path steps in only when both tests fail.
    return NinjaReadsDepfileName(outputs, writtenInto) || !NinjaDepfileNameUnreadable(first) ? first : depfile;
}

bool IsUntrackedVariable(std::string const &name)
{
    return name == "PWD" || name == "OLDPWD" || name == "SHLVL" || name == "_" || name == "NINJA_STATUS";
}

std::string NinjaConfigurationHash(process::Context const *processContext, Parameters const &buildParameters)
{
    std::string hash = buildParameters.canonicalHash();
    // The text starts as the hash itself, so the comparison at the end can tell whether anything
    // was added.
    std::string text = hash;

    /* Every environment variable is a build setting of the lowest level
     * (those beginning with an underscore aside), and a re-run reads them
     * from its environment again, so they decide as the arguments do; the
     * shell's own bookkeeping aside. */
    std::vector<std::string> variables;
    for (auto const &variable : processContext->environmentVariables()) {
        std::string const &name = variable.first;
        // The underscore test also skips the variable in which `NinjaProgress` carries the user's
        // own status format, so that one does not change the hash either.
        if ((name.empty() || name[0] != '_') && !IsUntrackedVariable(name)) {
            variables.push_back(name + "=" + variable.second);
        }
    }
    // Sorting makes the hash independent of the order in which the environment lists its
    // variables.
    std::sort(variables.begin(), variables.end());
    for (std::string const &variable : variables) {
        // An environment value cannot hold a NUL, so "A=1" followed by "B=2" differs from a single
        // "A=1B=2".
        text.push_back('\0');
        text += variable;
    }

    ext::optional<std::string> file = processContext->environmentVariable("XCODE_XCCONFIG_FILE");
    if (file && !file->empty()) {
        text.push_back('\0');
        // The path is made absolute because the same relative value names another file when the
        // build starts in another folder.
        text += "XCODE_XCCONFIG_FILE=" + libutil::FSUtil::ResolveRelativePath(*file, processContext->currentDirectory());
        std::vector<pbxsetting::Level> const &levels = buildParameters.overrideLevels();
        // The levels from the environment are the last ones: with 5 levels and a count of 2, the
        // loop takes indexes 3 and 4. `min` keeps the unsigned subtraction from wrapping when the
        // count exceeds the levels.
        for (size_t i = levels.size() - std::min(levels.size(), buildParameters.environmentLevelCount()); i < levels.size(); ++i) {
            for (pbxsetting::Setting const &setting : levels[i].settings()) {
                text.push_back('\0');
                text += SettingArgument(setting);
            }
        }
    }
    return text == hash ? hash : NinjaHash(text);
}

bool WriteNinja(libutil::Filesystem *filesystem, NinjaWrittenFiles *written, ninja::Writer const &writer, std::string const &path)
{
    std::string error;
    ext::optional<std::string> text = writer.serialize(&error);
    // On a refusal nothing is written or recorded, and a file already at `path` stays as it was.
    if (!text) {
        fprintf(stderr, "error: %s\n", error.c_str());
        return false;
    }
    return written->write(filesystem, std::vector<uint8_t>(text->begin(), text->end()), path, NinjaWrittenFiles::Check::Size);
}

ext::optional<std::string> NinjaBuiltinExecutablePath(process::Context const *processContext, libutil::Filesystem const *filesystem, std::string const &name)
{
    std::vector<std::string> folders;
    // Keeps each folder at its first place, as the order of `folders` is the order of the search.
    auto addFolder = [&](std::string const &path) {
        std::string folder = libutil::FSUtil::GetDirectoryName(path);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    };

    /* Each link target in turn; a path seen before is a cycle. */
    std::string path = processContext->executablePath();
    std::unordered_set<std::string> seen;
    while (seen.insert(path).second) {
        addFolder(path);
        ext::optional<libutil::FilesystemEntryType> type = filesystem->type(path);
        // The folder of this path is already added, so a missing file or the end of the links just
        // stops the walk.
        if (!type || *type != libutil::FilesystemEntryType::SymbolicLink) {
            break;
        }
        ext::optional<std::string> target = filesystem->readSymbolicLink(path);
        if (!target) {
            break;
        }
        // A relative link target counts from the link's own folder, not the current one:
        // "/opt/bin/tool" linking to "../lib/tool" leads to "/opt/lib".
        path = libutil::FSUtil::ResolveRelativePath(*target, libutil::FSUtil::GetDirectoryName(path));
    }

    // The walk follows only links at the program's own path; the canonical path also sees through
    // linked parent folders. An empty result adds nothing.
    std::string canonical = filesystem->resolvePath(processContext->executablePath());
    if (!canonical.empty()) {
        addFolder(canonical);
    }

    return filesystem->findExecutable(name, folders);
}

}
