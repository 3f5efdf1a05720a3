/*
 * Works out step order from the target graph: one walk per planned target fills a table, which the
 * order test then reads by row and column.
 */
#include "NinjaStepOrder.h"

#include <unordered_map>

namespace xcexecution {

std::vector<std::vector<bool>> DependencyClosure(
    std::vector<PlannedTarget> const &planned,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph)
{
    std::unordered_map<pbxproj::PBX::Target const *, size_t> index;
    for (size_t n = 0; n < planned.size(); ++n) {
        index.emplace(planned[n].target.get(), n);
    }
    std::vector<std::vector<bool>> closure(planned.size(), std::vector<bool>(planned.size(), false));
    for (size_t n = 0; n < planned.size(); ++n) {
        std::vector<pbxproj::PBX::Target::shared_ptr> work = { planned[n].target };
        while (!work.empty()) {
            pbxproj::PBX::Target::shared_ptr target = work.back();
            work.pop_back();
            for (pbxproj::PBX::Target::shared_ptr const &dependency : targetGraph.adjacent(target)) {
                auto found = index.find(dependency.get());
                // The row doubles as the visited set, so shared dependencies are walked once and a
                // cycle still ends. A target outside the plan has no column, and the walk does not
                // pass through it.
                if (found != index.end() && !closure[n][found->second]) {
                    closure[n][found->second] = true;
                    work.push_back(dependency);
                }
            }
        }
    }
    return closure;
}

bool RunsBefore(std::vector<std::vector<bool>> const &dependsOn, StepPlace const &earlier, StepPlace const &later)
{
    if (earlier.target == later.target) {
        // Equal priorities give no order: 256 runs before 512, but not before another 256.
        return !earlier.priority || (later.priority && *earlier.priority < *later.priority);
    }
    // The row is the dependent target, the column its dependency; swapping them would reverse the
    // order.
    return bool(dependsOn[later.target][earlier.target]);
}

}
