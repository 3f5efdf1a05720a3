#ifndef pbxbuild_Phase_SourceSelection_h
#define pbxbuild_Phase_SourceSelection_h

#include <pbxbuild/Tool/Input.h>
#include <pbxsetting/Environment.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace pbxbuild {
namespace Phase {

/* Which of a phase's files a build takes: EXCLUDED_SOURCE_FILE_NAMES
 * leaves out each file whose name or path matches one of its patterns
 * ("*" and "?" as the shell has them), unless INCLUDED_SOURCE_FILE_NAMES
 * takes it back the same way. Both are resolved once, in the settings
 * given: those of one variant and architecture where conditions depend on
 * them. */
class SourceFilter {
private:
    std::vector<std::string> _excluded;
    std::vector<std::string> _included;

public:
    explicit SourceFilter(pbxsetting::Environment const &environment);

public:
    bool excludes(std::string const &path) const;
    /// The inputs not excluded, in order.
    std::vector<Tool::Input> select(std::vector<Tool::Input> const &inputs) const;
    /// The groups without their excluded inputs, and without groups left
    /// empty; only inputs whose paths are among `listed` (the files the
    /// phase lists, not what rules made of them) are looked at.
    std::vector<std::vector<Tool::Input>> select(std::vector<std::vector<Tool::Input>> const &groups, std::unordered_set<std::string> const &listed) const;
};

/* The inputs of a phase that takes files with each file once: a later
 * entry of a path the phase gave before, compared in normal form (one file
 * added twice, or two references to one file), is left out with the
 * warning Xcode gives for it, naming the phase as Xcode does ("Compile
 * Sources", "Copy Bundle Resources", "Headers", "Copy Files") and the path
 * as that entry gave it. The first entry stays, with its attributes and
 * flags. */
std::vector<Tool::Input> SkipDuplicateBuildFiles(std::vector<Tool::Input> inputs, std::string const &phaseName);

/* Each file once among the sources compiled for every variant and
 * architecture, the listed ones first: a file that a build rule makes at
 * the path of a listed file is that file, compiled once. Then, where two
 * different files would compile to one object file, the later one gets an
 * object name of its own (its name and a hash of its path). */
void MergeCompiledSources(std::vector<Tool::Input> *inputs);

}
}

#endif
