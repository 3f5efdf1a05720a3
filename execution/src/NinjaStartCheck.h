#ifndef xcexecution_NinjaStartCheck_h
#define xcexecution_NinjaStartCheck_h

#include <pbxbuild/Tool/Invocation.h>

#include <string>

namespace xcexecution {

/*
 * Shell text that a Ninja command puts after the program it runs, as
 * "PROGRAM ARGS... || { ...; }": when the command fails as a program that
 * could not start does (status 126 or 127), it looks at the program as it
 * is at that moment and, only when it finds one that cannot start, prints
 * the line the simple executor prints for it. The command keeps its
 * status either way.
 */

/// For a legacy target's build tool `program` (as the command names it,
/// from its folder `workingDirectory`): the tool itself, and the
/// interpreter its "#!" line names.
std::string NinjaToolStartCheck(std::string const &program, std::string const &workingDirectory);

/// For a script phase of the target `targetName`: the shell its script
/// names. Empty when it names none.
std::string NinjaShellStartCheck(pbxbuild::Tool::Invocation::ScriptPhase const &phase, std::string const &targetName);

}

#endif
