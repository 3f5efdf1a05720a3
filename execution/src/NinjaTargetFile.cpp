/*
 * One target's Ninja file. Its statements hang off a chain of phony nodes,
 * one pair per phase priority:
 *
 *     write-auxiliary-files-T -> begin-T-phase-priority-256
 *         -> finish-T-phase-priority-256 (after every output of 256)
 *         -> begin-T-phase-priority-512 -> ...
 *
 * and each invocation waits, order-only, for the begin node of its own
 * priority, so a phase starts only once the phases below it are done.
 * Literal chunks of auxiliary files are written beside the target file,
 * named by the hash of their bytes, and the auxiliary files are put
 * together from them by shell commands when Ninja runs.
 */

#include <xcexecution/NinjaExecutor.h>

#include "ArgumentLimits.h"
#include "NinjaGraph.h"
#include "NinjaNames.h"
#include "NinjaScriptMarks.h"
#include "NinjaScriptReaders.h"
#include "NinjaStartCheck.h"
#include "NinjaWrittenFiles.h"
#include "StartFailure.h"

#include <dependency/DependencyInfoFormat.h>
#include <dependency/MakefileDependencyInfo.h>
#include <ninja/Writer.h>
#include <libutil/Escape.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <process/Context.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace xcexecution {

using libutil::Escape;
using pbxbuild::Tool::AuxiliaryFile;
using pbxbuild::Tool::Invocation;

namespace {

/* Ninja hands a command to the shell as one argument, which the system
 * takes up to 128 KiB long; a command longer than this goes into a
 * script file. */
size_t const SafeCommandLength = size_t(64) << 10;

/* Whether a command runs from a script file of its own. */
bool NeedsScriptFile(std::string const &exec, std::string const &env)
{
    return exec.find_first_of("\r\n") != std::string::npos || env.find_first_of("\r\n") != std::string::npos ||
        exec.size() + env.size() > SafeCommandLength;
}

std::vector<ninja::Value> Values(std::vector<std::string> const &texts)
{
    std::vector<ninja::Value> values;
    values.reserve(texts.size());
    for (std::string const &text : texts) {
        values.push_back(ninja::Value::String(text));
    }
    return values;
}

std::string ShellCommand(std::string const &program, std::vector<std::string> const &arguments)
{
    std::string command = Escape::Shell(program);
    for (std::string const &argument : arguments) {
        command += " " + Escape::Shell(argument);
    }
    return command;
}

/* The NAME=VALUE words that `env` runs an invocation's program with, in
 * the order of the names. The variables of the shell that started the
 * build stay out: the command must read the same whichever folder the
 * files are written from. */
std::string InvocationEnvironment(Invocation const &invocation)
{
    std::vector<std::pair<std::string const, std::string> const *> variables;
    variables.reserve(invocation.environment.size());
    for (auto const &variable : invocation.environment) {
        if (!IsUntrackedVariable(variable.first)) {
            variables.push_back(&variable);
        }
    }
    std::sort(variables.begin(), variables.end(), [](auto const *a, auto const *b) { return a->first < b->first; });

    std::string env;
    for (auto const *variable : variables) {
        if (!env.empty()) {
            env += " ";
        }
        env += variable->first + "=" + Escape::Shell(variable->second);
    }
    return env;
}

/* The folder ("dir", shell-quoted) and environment ("env") that most
 * invocations with a program run with. */
void MostShared(std::vector<Invocation> const &invocations, std::string *dir, std::string *env)
{
    std::unordered_map<std::string, size_t> dirs;
    std::unordered_map<std::string, size_t> envs;
    for (Invocation const &invocation : invocations) {
        if (invocation.executable) {
            dirs[Escape::Shell(invocation.workingDirectory)]++;
            /* An environment of several lines, or a long one, goes into a
             * script file. */
            std::string env = InvocationEnvironment(invocation);
            if (!NeedsScriptFile(std::string(), env)) {
                envs[env]++;
            }
        }
    }
    auto most = [](std::unordered_map<std::string, size_t> const &counts) {
        std::pair<std::string, size_t> best;
        for (auto const &entry : counts) {
            if (entry.second > best.second || (entry.second == best.second && entry.first < best.first)) {
                best = entry;
            }
        }
        return best.first;
    };
    *dir = most(dirs);
    *env = most(envs);
}

/* A statement's own "dir" and "env" where they differ from those bound
 * for the whole file (an empty "env" too, so the file's does not apply). */
void AddUnshared(std::vector<ninja::Writer::Binding> *bindings, std::string const &sharedDir, std::string const &sharedEnv, std::string const &dir, std::string const &env)
{
    if (dir != sharedDir) {
        bindings->push_back({ "dir", ninja::Value::String(dir) });
    }
    if (env != sharedEnv) {
        bindings->push_back({ "env", ninja::Value::String(env) });
    }
}

/* A copy's inputs that may be files or folders are most often files,
 * which have nothing below them to report: unless one is a folder when
 * the copy ran, the depfile names none without starting the converter. */
std::string SkipReportOfFiles(Invocation const &invocation, std::string const &depexec, std::string const &name, std::string const &depfile)
{
    std::string folders;
    for (Invocation::DependencyInfo const &info : invocation.dependencyInfo) {
        if (info.format != dependency::DependencyInfoFormat::Directory || !info.mayBeFile) {
            return depexec;
        }
        folders += (folders.empty() ? "[ -d " : " || [ -d ") + Escape::Shell(info.path) + " ]";
    }
    dependency::MakefileDependencyInfo none;
    none.dependencyInfo().push_back(dependency::DependencyInfo({}, { name }));
    return "if " + folders + "; then " + depexec + "; else printf %s " + Escape::Shell(none.serialize()) + " > " + Escape::Shell(depfile) + "; fi";
}

}

std::string NinjaExecutor::
writtenFile(std::string const &temporaryDirectory, std::string const &stem, std::string const &text, std::string const &extension, ChunkMap *chunks)
{
    std::string path = temporaryDirectory + "/" + stem + NinjaHash(text) + extension;
    _commandScripts.emplace_back(text.begin(), text.end());
    chunks->emplace(path, Chunk { &_commandScripts.back(), false });
    return path;
}

void NinjaExecutor::
buildAuxiliaryFile(ninja::Writer *writer, AuxiliaryFile const &auxiliaryFile, std::string const &targetBegin, std::string const &temporaryDirectory, SharedBindings const &shared, ChunkMap *chunks)
{
    /* Made whole beside the file, then moved over it in one step: a build
     * stopped half-way never leaves a file with only part of its chunks. */
    std::string quoted = Escape::Shell(auxiliaryFile.path + ".tmp");
    std::string command = "echo -n > " + quoted;
    std::vector<std::string> inputs;

    for (AuxiliaryFile::Chunk const &chunk : auxiliaryFile.chunks) {
        std::string source;
        if (chunk.type == AuxiliaryFile::Chunk::Type::File) {
            source = *chunk.file;
        } else {
            std::vector<uint8_t> const &bytes = *chunk.data;
            std::string_view text(reinterpret_cast<char const *>(bytes.data()), bytes.size());
            std::vector<std::pair<std::string, std::string>> &candidates = _chunkHashes[std::hash<std::string_view>()(text)];
            auto known = std::find_if(candidates.begin(), candidates.end(), [&](std::pair<std::string, std::string> const &entry) {
                return entry.first == text;
            });
            if (known == candidates.end()) {
                std::string copy(text);
                std::string hash = NinjaHash(copy);
                candidates.emplace_back(std::move(copy), std::move(hash));
                known = candidates.end() - 1;
            }
            source = temporaryDirectory + "/.ninja-auxiliary-file-" + known->second + ".chunk";
            chunks->emplace(source, Chunk { &bytes, true });
        }
        command += " && cat " + Escape::Shell(source) + " >> " + quoted;
        inputs.push_back(source);
    }
    if (auxiliaryFile.executable) {
        command += " && chmod 0755 " + quoted;
    }
    command += " && mv -f " + quoted + " " + Escape::Shell(auxiliaryFile.path);

    std::vector<ninja::Writer::Binding> bindings = {
        { "description", ninja::Value::String(NinjaDescription(_formatter->writeAuxiliaryFile(auxiliaryFile.path))) },
        { "exec", ninja::Value::String(command) },
        { "depexec", ninja::Value::String("true") },
    };
    AddUnshared(&bindings, shared.dir, shared.env, Escape::Shell("/"), std::string());
    _graph->build(writer, { ninja::Value::String(libutil::FSUtil::NormalizePath(auxiliaryFile.path)) }, "invoke", Values(inputs), bindings, {}, { ninja::Value::String(targetBegin) });
}

bool NinjaExecutor::
buildInvocation(
    ninja::Writer *writer,
    Invocation const &invocation,
    std::string const &executablePath,
    ext::optional<std::string> const &converterPath,
    std::string const &temporaryDirectory,
    SharedBindings const &shared,
    std::string const &phaseBegin,
    std::string const &startCheck,
    ChunkMap *chunks)
{
    /* A script that may run in more than one Ninja of a build makes its
     * mark, which its declared outputs stand on, and reads its run stamp:
     * while the stamp is missing, the script runs. Ninja makes the folders
     * of a statement's outputs before it runs; those of the declared
     * outputs are made by the command. */
    std::vector<std::string> outputs = NinjaInvocationOutputs(invocation, temporaryDirectory);
    std::vector<std::string> declared;
    dependency::ScriptMark const *mark = nullptr;
    std::string exec = ShellCommand(executablePath, invocation.arguments);
    auto marked = _scriptReaders->marks.find(&invocation);
    if (marked != _scriptReaders->marks.end()) {
        mark = &marked->second;
        declared = std::move(outputs);
        outputs = { mark->mark };
        std::vector<std::string> wrapped = { "-c", NinjaScriptFolders(declared) + " && exec \"$@\"", "sh", executablePath };
        wrapped.insert(wrapped.end(), invocation.arguments.begin(), invocation.arguments.end());
        exec = ShellCommand("/bin/sh", wrapped);
    }
    std::string env = InvocationEnvironment(invocation);

    /* A Ninja binding is one line, and the shell's command line has a
     * limit. A command that spans several lines (a build rule's script,
     * mostly), or a long one (many long build settings), runs from a file
     * of its own, named by the hash of its text so that a changed command
     * runs again. One the system would not start says why and fails. */
    bool refused = false;
    if (exec.size() + startCheck.size() + env.size() + _inheritedLength >= ArgumentLengthLimit) {
        std::vector<std::string> arguments = { executablePath };
        arguments.insert(arguments.end(), invocation.arguments.begin(), invocation.arguments.end());
        refused = ArgumentListTooLong(arguments, invocation.environment, _inheritedEnvironment);
    }
    if (refused || NeedsScriptFile(exec + startCheck, env)) {
        std::string script;
        if (refused) {
            std::string message = ArgumentListTooLongMessage(invocation.logMessage);
            message.pop_back();
            script = "echo " + Escape::Shell(message) + " >&2\nexit 1\n";
        } else if (startCheck.empty()) {
            script = "exec env " + (env.empty() ? std::string() : env + " ") + exec + "\n";
        } else {
            script = "env " + (env.empty() ? std::string() : env + " ") + exec + startCheck + "\n";
        }
        exec = ShellCommand("/bin/sh", { writtenFile(temporaryDirectory, ".ninja-command-", script, ".sh", chunks) });
        env.clear();
    } else {
        exec += startCheck;
    }

    std::string const &name = invocation.executable->builtin ? *invocation.executable->builtin : executablePath;
    std::string description = NinjaDescription(_formatter->beginInvocation(invocation, name, false));

    std::string depexec = "true";
    ext::optional<std::string> depfile;
    if ((!invocation.dependencyInfo.empty() || mark) && !converterPath) {
        fprintf(stderr, "unable to find executable: %s\n", "prereqconv");
        return false;
    }
    if (!invocation.dependencyInfo.empty()) {
        depfile = NinjaDepfilePath(temporaryDirectory, outputs.front());
        std::string name = NinjaDepfileName(outputs, *depfile, _outputsWrittenInto.count(&invocation) != 0);
        std::vector<std::string> arguments = { "--name", name, "--output", *depfile };
        for (Invocation::DependencyInfo const &info : invocation.dependencyInfo) {
            std::string format;
            if (!dependency::DependencyInfoFormats::Name(info.format, &format)) {
                return false;
            }
            if (info.format == dependency::DependencyInfoFormat::Directory && info.mayBeFile) {
                format = "maybe-directory";
            }
            arguments.push_back(format + ":" + info.path);
        }
        /* What a folder holds is named through links where Ninja cannot
         * read a path back, and where a later step makes the file: as an
         * input of the step, that would be a cycle. The files later steps
         * make are listed in a file, as there may be any number of them,
         * named by the hash of its bytes so that a new list runs the step
         * again. */
        if (NinjaReportsThroughLinks(invocation)) {
            arguments.push_back("--link-folder");
            arguments.push_back(NinjaLinkFolder(temporaryDirectory, outputs.front()));
            auto late = _lateFiles.find(&invocation);
            if (late != _lateFiles.end()) {
                std::string list;
                for (std::string const &path : late->second) {
                    list += path;
                    list.push_back('\0');
                }
                arguments.push_back("--made-later");
                arguments.push_back(writtenFile(temporaryDirectory, ".ninja-made-later-", list, ".list", chunks));
            }
        }
        /* What the step read of the outputs of scripts before it names
         * their marks too. */
        auto reports = _scriptReaders->reports.find(&invocation);
        if (reports != _scriptReaders->reports.end()) {
            arguments.push_back("--script-marks");
            arguments.push_back(writtenFile(temporaryDirectory, ".ninja-script-marks-", dependency::SerializeScriptMarks(reports->second), ".list", chunks));
        }
        depexec = ShellCommand(*converterPath, arguments);
        depexec = SkipReportOfFiles(invocation, depexec, name, *depfile);
    }
    if (mark) {
        std::string list = writtenFile(temporaryDirectory, ".ninja-script-mark-", dependency::SerializeScriptMarks({ *mark }), ".list", chunks);
        std::string update = ShellCommand(*converterPath, { "--mark", mark->mark, "--script-marks", list });
        depexec = (depexec == "true" ? std::string() : depexec + " && ") + update;
    }
    /* A command that names no outputs makes its synthetic one once it
     * succeeded, so that it is current for the rest of the build. */
    if (invocation.outputs.empty()) {
        depexec = (depexec == "true" ? std::string() : depexec + " && ") + ": > " + Escape::Shell(outputs.front());
    }

    std::vector<ninja::Writer::Binding> bindings = {
        { "description", ninja::Value::String(description) },
        { "exec", ninja::Value::String(exec) },
    };
    AddUnshared(&bindings, shared.dir, shared.env, Escape::Shell(invocation.workingDirectory), env);
    bindings.push_back({ "depexec", ninja::Value::String(depexec) });
    if (depfile) {
        bindings.push_back({ "depfile", ninja::Value::String(*depfile) });
        /* Ninja keeps what the depfile lists in its own log, so a build with
         * nothing to do reads no depfiles. */
        if (!NinjaReadsDepfileName(outputs, _outputsWrittenInto.count(&invocation) != 0)) {
            bindings.push_back({ "deps", ninja::Value::String("gcc") });
        }
    }

    std::vector<ninja::Value> implicit = Values(invocation.inputDependencies);
    auto markInputs = _scriptReaders->inputs.find(&invocation);
    if (markInputs != _scriptReaders->inputs.end()) {
        std::vector<ninja::Value> marks = Values(markInputs->second);
        implicit.insert(implicit.end(), marks.begin(), marks.end());
    }
    if (mark) {
        /* Written after each run, before the mark: when the mark stays as
         * it was, Ninja keeps as the time the script last ran the newest
         * of its inputs, which is then never older than the run, not even
         * when another input is missing and stands on the build's start. */
        implicit.push_back(ninja::Value::String(dependency::ScriptRunStamp(mark->mark)));
    }
    if (mark || NinjaRunsOncePerBuild(invocation)) {
        /* What reads the outputs runs again only when they changed (for a
         * script with a mark, when the mark moved). */
        bindings.push_back({ "restat", ninja::Value::String("1") });
    }
    if (NinjaRunsOncePerBuild(invocation)) {
        /* Once in every build: the build's start is newer than when it
         * last ran, and the time it ran now is newer than the start for
         * each Ninja the build runs after it. What reads its outputs runs
         * again only when it changed them. */
        implicit.push_back(ninja::Value::Expression("$builddir/" + NinjaBuildStartName()));
    }
    std::vector<ninja::Value> orderOnly = Values(invocation.orderDependencies);
    orderOnly.push_back(ninja::Value::String(phaseBegin));

    _graph->build(writer, Values(outputs), "invoke", Values(invocation.inputs), bindings, implicit, orderOnly);
    if (mark) {
        _graph->build(writer, Values(declared), "phony", { ninja::Value::String(mark->mark) });
        _graph->build(writer, { ninja::Value::String(dependency::ScriptRunStamp(mark->mark)) }, "phony");
    }
    return true;
}

bool NinjaExecutor::
buildTargetInvocations(
    process::Context const *processContext,
    libutil::Filesystem *filesystem,
    ext::optional<std::string> const &converterPath,
    pbxproj::PBX::Target::shared_ptr const &target,
    pbxbuild::Target::Environment const &targetEnvironment,
    std::vector<AuxiliaryFile> const &auxiliaryFiles,
    std::vector<Invocation> const &invocations)
{
    _inheritedEnvironment = &processContext->environmentVariables();
    _inheritedLength = 0;
    for (auto const &variable : *_inheritedEnvironment) {
        _inheritedLength += variable.first.size() + variable.second.size() + 2;
    }

    ninja::Writer writer;
    writer.comment("zendrel ninja");
    writer.comment("Target: " + target->name());
    writer.newline();

    std::string temporaryDirectory = TargetTemporaryDirectory(targetEnvironment);
    std::string name = TargetNinjaName(target);

    SharedBindings shared;
    MostShared(invocations, &shared.dir, &shared.env);
    if (!shared.dir.empty()) {
        writer.binding({ "dir", ninja::Value::String(shared.dir) });
    }
    if (!shared.env.empty()) {
        writer.binding({ "env", ninja::Value::String(shared.env) });
    }
    writer.newline();

    ChunkMap chunks;
    for (AuxiliaryFile const &auxiliaryFile : auxiliaryFiles) {
        buildAuxiliaryFile(&writer, auxiliaryFile, TargetNinjaBegin(name), temporaryDirectory, shared, &chunks);
    }

    /* The phase chain. Commands without a program get no statement, so
     * their outputs stay out of the finish nodes, which would otherwise
     * wait for paths nothing makes. */
    std::map<uint32_t, std::vector<std::string>> phaseOutputs;
    for (Invocation const &invocation : invocations) {
        std::vector<std::string> &outputs = phaseOutputs[static_cast<uint32_t>(invocation.priority)];
        if (invocation.executable) {
            std::vector<std::string> produced = NinjaInvocationOutputs(invocation, temporaryDirectory);
            outputs.insert(outputs.end(), produced.begin(), produced.end());
        }
    }
    std::string previous = TargetNinjaAuxiliaryFiles(target);
    for (auto const &phase : phaseOutputs) {
        int priority = static_cast<int>(phase.first);
        std::string begin = TargetPhaseNinjaBegin(name, priority);
        _graph->build(&writer, { ninja::Value::String(begin) }, "phony", { ninja::Value::String(previous) });

        std::vector<ninja::Value> inputs = { ninja::Value::String(begin) };
        std::unordered_set<std::string> listed;
        for (std::string const &output : phase.second) {
            if (listed.insert(output).second) {
                inputs.push_back(ninja::Value::String(output));
            }
        }
        previous = TargetPhaseNinjaFinish(name, priority);
        _graph->build(&writer, { ninja::Value::String(previous) }, "phony", inputs);
    }

    /* Most commands of a target run the same few programs. */
    std::unordered_map<std::string, ext::optional<std::string>> programs;
    for (Invocation const &invocation : invocations) {
        if (!invocation.executable) {
            continue;
        }

        std::string const &program = invocation.executable->builtin ? *invocation.executable->builtin : invocation.executable->path.value_or(std::string());
        auto found = programs.find(program);
        if (found == programs.end()) {
            ext::optional<std::string> path;
            if (invocation.executable->builtin) {
                path = NinjaBuiltinExecutablePath(processContext, filesystem, program);
            } else if (program.find('/') != std::string::npos) {
                /* Taken from the command's folder when it runs: it may be
                 * made by the build, and says why when it cannot start. */
                path = program;
            } else {
                path = filesystem->findExecutable(program, targetEnvironment.executablePaths());
            }
            found = programs.emplace(program, path).first;
        }
        ext::optional<std::string> const &executablePath = found->second;
        if (!executablePath) {
            fputs(ProgramNotFoundMessage(program).c_str(), stderr);
            return false;
        }

        /* The programs a project names (its script phases' shells, its
         * build tools) may not start: the command then says why. */
        std::string startCheck;
        if (invocation.scriptPhase) {
            startCheck = NinjaShellStartCheck(*invocation.scriptPhase, target->name());
        } else if (target->type() == pbxproj::PBX::Target::Type::Legacy && !invocation.executable->builtin) {
            startCheck = NinjaToolStartCheck(*executablePath, invocation.workingDirectory);
        }

        if (!buildInvocation(&writer, invocation, *executablePath, converterPath, temporaryDirectory, shared, TargetPhaseNinjaBegin(name, invocation.priority), startCheck, &chunks)) {
            return false;
        }
    }

    std::string path = TargetNinjaPath(targetEnvironment);
    if (!WriteNinja(filesystem, _written.get(), writer, path)) {
        fprintf(stderr, "error: unable to write target ninja: %s\n", path.c_str());
        return false;
    }

    /* A chunk's name is the hash of its bytes: one already there is kept
     * as it is, so regenerating does not make Ninja rewrite every
     * auxiliary file and rebuild what reads them. */
    for (auto const &chunk : chunks) {
        std::vector<uint8_t> const &bytes = *chunk.second.bytes;
        NinjaWrittenFiles::Check check = chunk.second.sizeOnly ? NinjaWrittenFiles::Check::Size : NinjaWrittenFiles::Check::Digest;
        std::vector<uint8_t> existing;
        if (filesystem->read(&existing, chunk.first) && existing == bytes) {
            _written->keep(bytes, chunk.first, check);
            continue;
        }
        if (!_written->write(filesystem, bytes, chunk.first, check)) {
            fprintf(stderr, "error: unable to write auxiliary files\n");
            return false;
        }
    }
    return true;
}

}
