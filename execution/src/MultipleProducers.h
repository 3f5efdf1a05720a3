#ifndef xcexecution_MultipleProducers_h
#define xcexecution_MultipleProducers_h

#include <xcexecution/TargetPlan.h>

#include <pbxbuild/Tool/Invocation.h>

#include <string>
#include <vector>

namespace xcexecution {

/// A file that more than one step of the build writes: its path in normal
/// form, and what each step that writes it is, in target and step order
/// ("Target 'A' (project 'P') has copy command from '/src/x' to '/b/x'").
struct MultipleProducers {
    std::string path;
    std::vector<std::string> producers;
};

/// Every file that more than one step of the planned targets writes, in the
/// order first met (target by target, the auxiliary files of each before
/// its commands). Paths are compared in normal form. A command without an
/// executable writes nothing; one that only creates folders does not count,
/// nor one that changes in place what an earlier step of its own target
/// made, unless that step made the path as a whole (a copy onto the
/// target's own wrapper, which the wrapper's touch follows).
std::vector<MultipleProducers> FindMultipleProducers(std::vector<PlannedTarget> const &planned);

/// The one-line error for such a file: "error: Multiple commands produce
/// '<path>': 1) <step>; 2) <step>".
std::string MultipleProducersMessage(MultipleProducers const &found);

/// Prints the error of each file found. The entries of the build's list of
/// failed commands, one for each.
std::vector<pbxbuild::Tool::Invocation> ReportMultipleProducers(std::vector<MultipleProducers> const &found);

}

#endif
