/*
 * Splits a build into stages, so that steps running after a writer of undeclared files are decided
 * by a later Ninja. The plans are flattened into steps, and two maps tell which step makes a path
 * or which target writes it as an auxiliary file. Writers with something after them are then
 * marked, and levels are raised pass by pass from target order, phase order and the files read. A
 * step's level becomes the index of the stage its writers go into, and also decides which
 * undeclared reads are reported.
 */
#include "NinjaStages.h"
#include "NinjaNames.h"

#include <libutil/FSUtil.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace xcexecution {

using pbxbuild::Tool::Invocation;

namespace {

/* A step with a program: where it stands, what it reads and makes, and
 * how many writers run before it (its level). */
struct Step {
    // Index into the planned targets, as in the other per-target lists here.
    size_t target;
    uint32_t priority;
    bool writes;
    std::vector<std::string> reads;
    // The first one names the step in its stage.
    std::vector<std::string> outputs;
    /* A writer that some step runs after: it ends a stage. */
    bool endsStage = false;
    // Starts at 0 and only rises while levels are worked out. Only writers that end a stage count
    // towards it.
    size_t level = 0;
};

// Steps and targets refer to each other by index into `_steps` and `_planned`, so neither list may
// be reordered once it is filled.
class StageGraph {
private:
    // Held by reference: the plans must outlive the graph.
    std::vector<PlannedTarget> const &_planned;
    std::vector<Step> _steps;
    /* The steps of each target, by priority. */
    std::vector<std::vector<size_t>> _byTarget;
    /* The targets each target depends on directly, and those that depend
     * on it directly. */
    std::vector<std::vector<size_t>> _dependencies;
    std::vector<std::vector<size_t>> _dependents;
    // From an output path to the step that makes it. Where several steps make the same path, the
    // first in plan order is kept.
    std::unordered_map<std::string, size_t> _producer;
    // From the path of an auxiliary file to the target whose plan writes it. No step makes such a
    // file, so it takes its level from that target's start.
    std::unordered_map<std::string, size_t> _auxiliaryTarget;
    /* The level a target's steps start from, and the one after its last
     * step: what a target depending on it starts from. */
    std::vector<size_t> _begin;
    std::vector<size_t> _finish;

public:
    StageGraph(std::vector<PlannedTarget> const &planned, pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph) :
        _planned(planned),
        _byTarget(planned.size()),
        _dependencies(planned.size()),
        _dependents(planned.size()),
        _begin(planned.size(), 0),
        _finish(planned.size(), 0)
    {
        std::unordered_map<pbxproj::PBX::Target const *, size_t> index;
        for (size_t n = 0; n < planned.size(); ++n) {
            index.emplace(planned[n].target.get(), n);
        }
        for (size_t n = 0; n < planned.size(); ++n) {
            for (pbxproj::PBX::Target::shared_ptr const &dependency : targetGraph.adjacent(planned[n].target)) {
                auto found = index.find(dependency.get());
                // A dependency that is not part of this build has no steps to wait for, and a
                // target never waits for itself.
                if (found != index.end() && found->second != n) {
                    _dependencies[n].push_back(found->second);
                    _dependents[found->second].push_back(n);
                }
            }
        }
    }

    void collect()
    {
        for (size_t n = 0; n < _planned.size(); ++n) {
            PlannedTarget const &entry = _planned[n];
            std::string temporaryDirectory = TargetTemporaryDirectory(entry.environment);
            for (Invocation const &invocation : entry.plan.invocations) {
                // Without a program there is nothing to run, so the invocation gets no level and
                // makes no path in `_producer`.
                if (!invocation.executable) {
                    continue;
                }
                Step step = { n, static_cast<uint32_t>(invocation.priority), WritesUndeclared(*entry.target, invocation), {}, {} };
                // Order-only dependencies count here: a step that merely waits for a file still
                // runs after the step that makes it.
                for (std::vector<std::string> const *paths : { &invocation.inputs, &invocation.inputDependencies, &invocation.orderDependencies }) {
                    for (std::string const &path : *paths) {
                        step.reads.push_back(libutil::FSUtil::NormalizePath(path));
                    }
                }
                step.outputs = NinjaInvocationOutputs(invocation, temporaryDirectory);
                _byTarget[n].push_back(_steps.size());
                _steps.push_back(std::move(step));
            }
            for (pbxbuild::Tool::AuxiliaryFile const &auxiliaryFile : entry.plan.auxiliaryFiles) {
                _auxiliaryTarget.emplace(libutil::FSUtil::NormalizePath(auxiliaryFile.path), n);
            }
            // Brings equal priorities together, which the grouping by phase in `level` relies on,
            // and keeps plan order within a phase.
            std::stable_sort(_byTarget[n].begin(), _byTarget[n].end(), [&](size_t a, size_t b) { return _steps[a].priority < _steps[b].priority; });
        }
        for (size_t s = 0; s < _steps.size(); ++s) {
            for (std::string const &output : _steps[s].outputs) {
                _producer.emplace(output, s);
            }
        }
    }

    /* Marks the writers that some step runs after. */
    void markStageEnds()
    {
        // Whether another step reads something this step makes. A step reading its own output does
        // not run after itself.
        std::vector<bool> readFrom(_steps.size(), false);
        for (size_t s = 0; s < _steps.size(); ++s) {
            for (std::string const &path : _steps[s].reads) {
                auto found = _producer.find(path);
                if (found != _producer.end() && found->second != s) {
                    readFrom[found->second] = true;
                }
            }
        }
        // The answer of `hasWorkAfter` for each target, kept because its writers share it: -1 not
        // asked yet, 0 no, 1 yes.
        std::vector<int> laterTargets(_planned.size(), -1);
        for (size_t s = 0; s < _steps.size(); ++s) {
            Step &step = _steps[s];
            if (!step.writes) {
                continue;
            }
            std::vector<size_t> const &own = _byTarget[step.target];
            // Strictly greater: steps of equal priority have no order between them, so neither
            // runs after the other.
            bool laterPhase = std::any_of(own.begin(), own.end(), [&](size_t other) { return _steps[other].priority > step.priority; });
            if (laterTargets[step.target] < 0) {
                laterTargets[step.target] = hasWorkAfter(step.target) ? 1 : 0;
            }
            step.endsStage = readFrom[s] || laterPhase || laterTargets[step.target] == 1;
        }
    }

    /* Works out each step's level: the most writers that end a stage in
     * any chain of steps before it. Targets come in dependency order, so
     * one pass settles a build whose files pass from a target only to
     * those depending on it; further passes follow files read across
     * targets otherwise unrelated. A cycle (which Ninja refuses) stops
     * when no level could rise further. */
    void level()
    {
        // Without a cycle, no chain can pass more stage-ending writers than there are, so no level
        // is cut short by this limit. In a cycle it stops the levels from rising for ever.
        size_t ceiling = std::count_if(_steps.begin(), _steps.end(), [](Step const &step) { return step.endsStage; });
        for (size_t pass = 0; pass <= ceiling + 1; ++pass) {
            bool changed = false;
            for (size_t n = 0; n < _planned.size(); ++n) {
                size_t begin = 0;
                // A target starts after the latest of its dependencies: with finishes of 1 and 3,
                // it begins at 3.
                for (size_t dependency : _dependencies[n]) {
                    begin = std::max(begin, _finish[dependency]);
                }
                changed = changed || begin != _begin[n];
                _begin[n] = begin;

                // `below` is the level the current phase starts from, `group` the highest level
                // reached after the steps so far. From a begin of 0, a stage-ending writer and a
                // plain step, both of priority 1, get level 0 and raise `group` to 1; a step of
                // priority 2 then starts at 1, which is also the target's finish if it ends no
                // stage.
                size_t below = begin;
                size_t group = begin;
                std::vector<size_t> const &steps = _byTarget[n];
                for (size_t i = 0; i < steps.size(); ++i) {
                    Step &step = _steps[steps[i]];
                    // `below` moves only when the priority changes, so a writer does not push back
                    // the other steps of its own phase.
                    if (i > 0 && _steps[steps[i - 1]].priority != step.priority) {
                        below = group;
                    }
                    // Phase order and files read both hold a step back; the later of the two
                    // decides.
                    size_t level = std::min(ceiling, std::max(below, readLevel(step)));
                    changed = changed || level != step.level;
                    step.level = level;
                    group = std::max(group, level + (step.endsStage ? 1 : 0));
                }
                changed = changed || group != _finish[n];
                // A target without steps finishes where it began, and so hands the levels of its
                // dependencies on to its dependents.
                _finish[n] = group;
            }
            if (!changed) {
                break;
            }
        }
    }

    NinjaStages stages() const
    {
        NinjaStages found;
        std::unordered_set<std::string> listed;
        for (Step const &step : _steps) {
            if (step.endsStage) {
                // Levels count from 0, so a writer of level 0 goes into the first stage, and one
                // of level 2 needs a list of three.
                if (found.stages.size() <= step.level) {
                    found.stages.resize(step.level + 1);
                }
                found.stages[step.level].push_back(step.outputs.front());
            }
            // No stage runs before a step of level 0, so no writer could still make a file it
            // lacks.
            if (step.level == 0) {
                continue;
            }
            for (std::string const &path : step.reads) {
                // `listed` comes last, so a path is recorded only once it has passed the other
                // tests, and repeated reads are reported once.
                if (!path.empty() && _producer.count(path) == 0 && _auxiliaryTarget.count(path) == 0 && listed.insert(path).second) {
                    found.laterReads.push_back(path);
                }
            }
        }
        return found;
    }

private:
    /* Whether a target depending on `target`, directly or not, has a step
     * or writes a file. */
    bool hasWorkAfter(size_t target) const
    {
        // Keeps a target reached by several ways from being walked twice, and ends the walk when
        // the dependencies form a cycle.
        std::vector<bool> seen(_planned.size(), false);
        std::vector<size_t> work = _dependents[target];
        while (!work.empty()) {
            size_t next = work.back();
            work.pop_back();
            if (seen[next]) {
                continue;
            }
            seen[next] = true;
            // A target with neither steps nor auxiliary files has nothing to decide, but the
            // targets depending on it may, so the walk goes on through it.
            if (!_byTarget[next].empty() || !_planned[next].plan.auxiliaryFiles.empty()) {
                return true;
            }
            work.insert(work.end(), _dependents[next].begin(), _dependents[next].end());
        }
        return false;
    }

    /* The level a step's reads put it at: after the steps that make them. */
    size_t readLevel(Step const &step) const
    {
        size_t level = 0;
        for (std::string const &path : step.reads) {
            auto producer = _producer.find(path);
            if (producer != _producer.end()) {
                Step const &maker = _steps[producer->second];
                if (&maker != &step) {
                    // Reading from a stage-ending writer of level 1 gives at least 2; reading from
                    // any other step of level 1 gives at least 1.
                    level = std::max(level, maker.level + (maker.endsStage ? 1 : 0));
                }
                // A step that makes the path takes precedence over an auxiliary file of the same
                // path.
                continue;
            }
            auto auxiliary = _auxiliaryTarget.find(path);
            if (auxiliary != _auxiliaryTarget.end()) {
                level = std::max(level, _begin[auxiliary->second]);
            }
        }
        return level;
    }
};

}

bool WritesUndeclared(pbxproj::PBX::Target const &target, Invocation const &invocation)
{
    // An invocation without a program runs nothing, so it is no writer even in a legacy target.
    return invocation.executable && (invocation.scriptPhase || target.type() == pbxproj::PBX::Target::Type::Legacy);
}

NinjaStages FindStages(
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph)
{
    bool writes = std::any_of(planned.begin(), planned.end(), [](PlannedTarget const &entry) {
        return std::any_of(entry.plan.invocations.begin(), entry.plan.invocations.end(), [&](Invocation const &invocation) {
            return WritesUndeclared(*entry.target, invocation);
        });
    });
    // Saves building the graph for a build without writers, which has no stage in any case.
    if (!writes) {
        return NinjaStages();
    }
    StageGraph graph(planned, targetGraph);
    // The order matters: marking needs the collected steps and their producers, levels count only
    // marked writers, and the stages are read off the final levels.
    graph.collect();
    graph.markStageEnds();
    graph.level();
    return graph.stages();
}

}
