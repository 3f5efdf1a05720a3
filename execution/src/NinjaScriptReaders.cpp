#include "NinjaScriptReaders.h"
#include "NinjaNames.h"
#include "NinjaScriptMarks.h"
#include "NinjaStepOrder.h"

#include <libutil/FSUtil.h>

#include <algorithm>

namespace xcexecution {

using pbxbuild::Tool::Invocation;

namespace {

/* Whether one of `a` and `b` is the other or lies below it. */
bool Overlap(std::string const &a, std::string const &b)
{
    return dependency::IsOrLiesBelow(a, b) || dependency::IsOrLiesBelow(b, a);
}

struct MarkedScript {
    StepPlace place;
    dependency::ScriptMark const *mark;
    Invocation const *invocation;
};

}

ScriptMarkReaders FindScriptMarkReaders(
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
            std::string path = NinjaScriptMarkPath(temporaryDirectory, outputs.front());
            dependency::ScriptMark const &mark = readers.marks.emplace(&invocation, dependency::ScriptMark { path, outputs }).first->second;
            marked.push_back({ StepPlace { n, static_cast<uint32_t>(invocation.priority) }, &mark, &invocation });
        }
    }

    std::vector<std::vector<bool>> dependsOn = DependencyClosure(planned, targetGraph);
    for (size_t n = 0; n < planned.size(); ++n) {
        for (Invocation const &invocation : planned[n].plan.invocations) {
            if (!invocation.executable) {
                continue;
            }
            StepPlace place = { n, static_cast<uint32_t>(invocation.priority) };
            std::vector<std::string> inputs;
            std::vector<dependency::ScriptMark> reports;
            for (MarkedScript const &script : marked) {
                if (script.invocation == &invocation || !RunsBefore(dependsOn, script.place, place)) {
                    continue;
                }
                if (!invocation.dependencyInfo.empty()) {
                    reports.push_back(*script.mark);
                }
                bool read = false;
                for (std::vector<std::string> const *paths : { &invocation.inputs, &invocation.inputDependencies, &invocation.phonyInputs }) {
                    for (std::string const &path : *paths) {
                        std::string normal = libutil::FSUtil::NormalizePath(path);
                        read = read || std::any_of(script.mark->outputs.begin(), script.mark->outputs.end(), [&](std::string const &output) { return Overlap(normal, output); });
                    }
                }
                if (read) {
                    inputs.push_back(script.mark->mark);
                }
            }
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
