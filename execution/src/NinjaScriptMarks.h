#ifndef xcexecution_NinjaScriptMarks_h
#define xcexecution_NinjaScriptMarks_h

#include <dependency/ScriptMarkList.h>

#include <string>
#include <vector>

namespace libutil { class Filesystem; }

namespace xcexecution {

/*
 * A build in stages starts Ninja several times, and Ninja runs a step
 * again whenever one of its outputs is missing: a script phase that
 * declares an output it never writes would run once per Ninja. Such a
 * script's statement makes a mark of its own instead, which its declared
 * outputs stand on as phony nodes, and reads a run stamp beside it, which
 * nothing in the Ninja files makes: while the stamp is missing the script
 * runs. As each build starts, the build command removes the run stamp of
 * every script with a declared output missing, so that script runs again
 * in that build, once.
 *
 * After the script ran, prereqconv writes the run stamp, then the mark
 * anew only when what the outputs hold changed; what reads them (a step
 * naming one as an input, or whose report names one) waits for the mark,
 * and so runs again exactly then, even for a file put in place older than
 * before, and not for a script that ran and left its outputs as they were.
 * When the mark stays, Ninja keeps the newest time of the statement's
 * inputs as the time the script ran: the stamp is one of them, so that
 * time is the run's own even when another input is missing (which stands
 * on the build's start), and the script is current for the rest of the
 * build.
 */

/// The file, in the target's temporary folder, that marks when the script
/// phase whose first declared output is `firstOutput` last ran.
std::string NinjaScriptMarkPath(std::string const &temporaryDirectory, std::string const &firstOutput);

/// The shell command that makes the folders of `outputs`.
std::string NinjaScriptFolders(std::vector<std::string> const &outputs);

/// Removes the run stamp (`dependency::ScriptRunStamp`) of each script of
/// the list at `listPath` that has a declared output missing, so that the
/// script runs again; what reads its other outputs runs again only if they
/// changed. A missing list has no marks. False, after an "error: " line,
/// when a run stamp cannot be removed.
bool RemoveRunStampsOfMissingOutputs(libutil::Filesystem *filesystem, std::string const &listPath);

}

#endif
