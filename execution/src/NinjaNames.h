#ifndef xcexecution_NinjaNames_h
#define xcexecution_NinjaNames_h

#include <xcexecution/Parameters.h>
#include <pbxbuild/Target/Environment.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxproj/PBX/Target.h>
#include <ext/optional.h>

#include <string>
#include <vector>

namespace libutil { class Filesystem; }
namespace ninja { class Writer; }
namespace process { class Context; }

namespace xcexecution {

class NinjaWrittenFiles;

/// The MD5 of `bytes` as 32 lower-case hexadecimal digits.
std::string NinjaHash(std::string const &bytes);

/// `text` up to its first line feed.
std::string NinjaDescription(std::string const &text);

/// The target's name made unique in the build: two projects of a workspace
/// may hold targets of the same name, so the project's path is hashed in.
std::string TargetNinjaName(pbxproj::PBX::Target::shared_ptr const &target);

/// The node names, from the name `TargetNinjaName` gives.
std::string TargetNinjaBegin(std::string const &targetName);
std::string TargetNinjaFinish(std::string const &targetName);
std::string TargetPhaseNinjaBegin(std::string const &targetName, int priority);
std::string TargetPhaseNinjaFinish(std::string const &targetName, int priority);

std::string TargetNinjaBegin(pbxproj::PBX::Target::shared_ptr const &target);
std::string TargetNinjaFinish(pbxproj::PBX::Target::shared_ptr const &target);
std::string TargetNinjaAuxiliaryFiles(pbxproj::PBX::Target::shared_ptr const &target);
std::string TargetPhaseNinjaBegin(pbxproj::PBX::Target::shared_ptr const &target, int priority);
std::string TargetPhaseNinjaFinish(pbxproj::PBX::Target::shared_ptr const &target, int priority);

/// Whether the invocation's statement runs once in every build: it asks
/// to run on every build, or names no outputs (so it has a synthetic one).
bool NinjaRunsOncePerBuild(pbxbuild::Tool::Invocation const &invocation);

/// The file, in the intermediates folder, that the build command writes
/// as each build starts, before Ninja runs: the statements of commands
/// that run once in every build depend on it (as "$builddir/" and this
/// name) and Ninja keeps the time each last ran, so they run in the first
/// Ninja of a build that reaches them and are current for the rest.
std::string NinjaBuildStartName();

/// The file, in the intermediates folder, that lists the stages a build
/// runs in before the whole build: a line for each, its node and the hash
/// of what it builds, so that a list written anew is told from the old.
std::string NinjaStageListName();

/// The file, in the intermediates folder, that lists the marks of the
/// script phases whose statements make one, each with the script's
/// declared outputs: a mark is removed as a build starts when an output
/// is missing, so that the script runs again.
std::string NinjaScriptMarkListName();

/// The file, in the intermediates folder, that a generation writes last:
/// the record of every file it wrote, which a build checks before Ninja
/// runs (`NinjaWrittenFilesIntact`).
std::string NinjaWrittenRecordName();

/// The top-level file of a dry run, beside the top-level file, which it
/// includes: it adds phony statements for what steps after a stage read
/// and nothing declares, as a dry run runs none of the stages' writers.
std::string NinjaDryRunName();

/// The description of the statement that regenerates the Ninja files,
/// which is how the status line of a Ninja that regenerates reads.
std::string NinjaRegenerationDescription();

/// The phony node of stage `number` (from 1).
std::string NinjaStageNode(size_t number);

/// The resolved `TARGET_TEMP_DIR` of the target.
std::string TargetTemporaryDirectory(pbxbuild::Target::Environment const &targetEnvironment);

/// `TARGET_TEMP_DIR`/build.ninja.
std::string TargetNinjaPath(pbxbuild::Target::Environment const &targetEnvironment);

/// What the invocation's statement produces: its outputs as
/// `NormalOutputs` gives them (Ninja takes a path twice on one statement
/// for two rules making it), or else one synthetic path in the target's
/// temporary folder named after the command and the folder it runs in.
std::vector<std::string> NinjaInvocationOutputs(pbxbuild::Tool::Invocation const &invocation, std::string const &temporaryDirectory);

/// The depfile of an invocation's statement, named for its first output.
std::string NinjaDepfilePath(std::string const &temporaryDirectory, std::string const &firstOutput);

/// The folder of the links through which the depfile of an invocation's
/// statement names what Ninja cannot take as it is, named for its first
/// output.
std::string NinjaLinkFolder(std::string const &temporaryDirectory, std::string const &firstOutput);

/// Whether the depfile of the invocation names paths through links: every
/// report it writes lists what a folder holds.
bool NinjaReportsThroughLinks(pbxbuild::Tool::Invocation const &invocation);

/// Whether Ninja reads back the rule name of the depfile of a statement
/// with `outputs`, to compare it with the first: when it reads the
/// depfile on every build, rather than keeping what it lists in its log
/// (`writtenInto`: later steps write into an output folder).
bool NinjaReadsDepfileName(std::vector<std::string> const &outputs, bool writtenInto);

/// Whether a depfile line cannot carry `name` as its rule's name.
bool NinjaDepfileNameUnreadable(std::string const &name);

/// The name of the rule of a statement's depfile: its first output, or,
/// where a depfile line cannot carry that and Ninja does not read it back
/// (`NinjaReadsDepfileName`), the depfile's own path.
std::string NinjaDepfileName(std::vector<std::string> const &outputs, std::string const &depfile, bool writtenInto);

/// Whether the environment variable `name` is one that nothing deciding
/// whether a step is current may hold: one a shell keeps for itself (the
/// folder it is in and was in, its depth, the last command), which changes
/// with each folder a shell goes through, also on the way to a
/// regeneration that Ninja runs; and NINJA_STATUS, which only says how
/// Ninja shows its progress. The commands still see them as they run.
bool IsUntrackedVariable(std::string const &name);

/// What decides whether the Ninja files are current: the request's
/// canonical hash, the environment variables that are build settings
/// (but those of `IsUntrackedVariable`), and, when `XCODE_XCCONFIG_FILE` is set,
/// the file it names and the settings read from it; the canonical
/// arguments leave these out because a re-run reads them from its
/// environment again. The canonical hash alone when there are none.
std::string NinjaConfigurationHash(process::Context const *processContext, xcexecution::Parameters const &buildParameters);

/// Writes the writer's text whole as the file at `path`, creating its
/// folder, and records it in `written`. False, after an "error: " line
/// naming what the writer refused, when the text cannot be made or written.
bool WriteNinja(libutil::Filesystem *filesystem, NinjaWrittenFiles *written, ninja::Writer const &writer, std::string const &path);

/// A program shipped beside the build command: searched beside the running
/// program, then beside each target of the links it was started through,
/// then beside its canonical path. A link cycle ends the walk.
ext::optional<std::string> NinjaBuiltinExecutablePath(process::Context const *processContext, libutil::Filesystem const *filesystem, std::string const &name);

}

#endif
