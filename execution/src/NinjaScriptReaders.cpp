/*
 * Matches the steps of a build with the script phases that run before them and whose outputs they
 * read. A first pass over the plans gives each listed script its mark; a second compares each
 * step's inputs with the outputs of those scripts, first as spelled and then through symbolic
 * links. The results are keyed by the address of the invocation, so the plans must stay in place
 * while they are used.
 */
#include "NinjaScriptReaders.h"
#include "NinjaNames.h"
#include "NinjaScriptMarks.h"
#include "NinjaStepOrder.h"

#include <dependency/LinkResolver.h>
#include <libutil/FSUtil.h>

#include <algorithm>

namespace xcexecution {

using pbxbuild::Tool::Invocation;

namespace {

/* Whether one of `a` and `b` is the other or lies below it. */
bool Overlap(std::string const &a, std::string const &b)
{
    // Both directions count: an input gen/a.h reads from an output folder gen, and an input folder
    // gen reads an output gen/a.h.
    return dependency::IsOrLiesBelow(a, b) || dependency::IsOrLiesBelow(b, a);
}

/* Whether one of `inputs` and one of `outputs` overlap. */
bool Reads(std::vector<std::string> const &inputs, std::vector<std::string> const &outputs)
{
    return std::any_of(inputs.begin(), inputs.end(), [&](std::string const &input) {
        return std::any_of(outputs.begin(), outputs.end(), [&](std::string const &output) { return Overlap(input, output); });
    });
}

struct MarkedScript {
    StepPlace place;
    // Points into the result's `marks` map, whose elements stay where they are when the map grows.
    dependency::ScriptMark const *mark;
    Invocation const *invocation;
    /* The outputs with their links followed, once needed. */
    ext::optional<std::vector<std::string>> resolved;
};

}

ScriptMarkReaders FindScriptMarkReaders(
    libutil::Filesystem const *filesystem,
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph,
    std::unordered_set<Invocation const *> const &scripts)
{
    ScriptMarkReaders readers;
    if (scripts.empty()) {
        return readers;
    }

    std::vector<MarkedScript> marked;
    for (size_t n = 0; n < planned.size(); ++n) {
        std::string temporaryDirectory = TargetTemporaryDirectory(planned[n].environment);
        for (Invocation const &invocation : planned[n].plan.invocations) {
            if (scripts.count(&invocation) == 0) {
                continue;
            }
            std::vector<std::string> outputs = NinjaInvocationOutputs(invocation, temporaryDirectory);
            // The mark is named after the first output, so each script in `scripts` must have at
            // least one.
            std::string path = NinjaScriptMarkPath(temporaryDirectory, outputs.front());
            dependency::ScriptMark const &mark = readers.marks.emplace(&invocation, dependency::ScriptMark { path, outputs }).first->second;
            marked.push_back({ StepPlace { n, static_cast<uint32_t>(invocation.priority) }, &mark, &invocation, ext::nullopt });
        }
    }

    /* A step may name an output by another path that leads to the same
     * file through symbolic links: where the paths as they are spelled do
     * not overlap, they are compared again with the links on both sides
     * followed, as far as they exist now. */
    dependency::LinkResolver resolver(filesystem);
    // Worked out once for all targets, as every pair of step and script below asks about it.
    std::vector<std::vector<bool>> dependsOn = DependencyClosure(planned, targetGraph);
    for (size_t n = 0; n < planned.size(); ++n) {
        for (Invocation const &invocation : planned[n].plan.invocations) {
            if (!invocation.executable) {
                continue;
            }
            StepPlace place = { n, static_cast<uint32_t>(invocation.priority) };
            std::vector<std::string> named;
            // Order-only dependencies are left out: they make a step wait, but do not make it run
            // again.
            for (std::vector<std::string> const *paths : { &invocation.inputs, &invocation.inputDependencies, &invocation.phonyInputs }) {
                named.insert(named.end(), paths->begin(), paths->end());
            }
            std::vector<std::string> normal;
            normal.reserve(named.size());
            // The spelled paths are kept in `named` for the resolver: folding a ".." away before
            // the link in front of it is followed can lead to another file.
            for (std::string const &path : named) {
                normal.push_back(libutil::FSUtil::NormalizePath(path));
            }
            ext::optional<std::vector<std::string>> resolved;
            std::vector<std::string> inputs;
            std::vector<dependency::ScriptMark> reports;
            for (MarkedScript &script : marked) {
                if (script.invocation == &invocation || !RunsBefore(dependsOn, script.place, place)) {
                    continue;
                }
                // Added before the inputs are compared, because a step with a report may read
                // outputs that none of its inputs name.
                if (!invocation.dependencyInfo.empty()) {
                    reports.push_back(*script.mark);
                }
                bool read = Reads(normal, script.mark->outputs);
                if (!read && !normal.empty()) {
                    // Links are followed only when the spelled paths do not overlap, and then once
                    // per step; a script's resolved outputs are kept for the steps that follow.
                    if (!resolved) {
                        resolved = resolver.resolve(named);
                    }
                    if (!script.resolved) {
                        script.resolved = resolver.resolve(script.mark->outputs);
                    }
                    read = Reads(*resolved, *script.resolved);
                }
                if (read) {
                    inputs.push_back(script.mark->mark);
                }
            }
            // A step that reads no script gets no entry, so a failed lookup means there is nothing
            // to wait for.
            if (!inputs.empty()) {
                readers.inputs.emplace(&invocation, std::move(inputs));
            }
            if (!reports.empty()) {
                readers.reports.emplace(&invocation, std::move(reports));
            }
        }
    }
    return readers;
}

}
