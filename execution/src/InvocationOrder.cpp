/*
 * The order of a target's commands. A command runs after the commands that
 * produce the paths it reads, its phony inputs and the paths it waits for,
 * whether or not it depends on them (the first command listing a path
 * among its outputs produces it; paths compare in normal form, as Ninja
 * compares them), and after every command of the next
 * lower priority. Ordering each command of a priority after each of the
 * layer below takes as many edges as the two layers' sizes multiplied; one
 * barrier node between two layers gives the same order with as many edges
 * as the two layers hold.
 */

#include <xcexecution/SimpleExecutor.h>

#include <pbxbuild/DirectedGraph.h>
#include <libutil/FSUtil.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace xcexecution {

using pbxbuild::Tool::Invocation;

ext::optional<std::vector<Invocation const *>> SimpleExecutor::
OrderInvocations(std::vector<Invocation> const &invocations)
{
    std::unordered_map<std::string, Invocation const *> producers;
    std::map<uint32_t, std::vector<Invocation const *>> layers;
    for (Invocation const &invocation : invocations) {
        for (std::string const &output : invocation.outputs) {
            producers.emplace(libutil::FSUtil::NormalizePath(output), &invocation);
        }
        layers[static_cast<uint32_t>(invocation.priority)].push_back(&invocation);
    }

    /* One barrier in front of each layer but the lowest. */
    std::vector<Invocation> barriers(layers.empty() ? 0 : layers.size() - 1);
    std::unordered_map<uint32_t, Invocation const *> barrierOf;
    {
        size_t index = 0;
        for (auto layer = layers.begin(); layer != layers.end(); ++layer) {
            if (layer != layers.begin()) {
                barrierOf[layer->first] = &barriers[index++];
            }
        }
    }

    pbxbuild::DirectedGraph<Invocation const *> graph;
    for (Invocation const &invocation : invocations) {
        pbxbuild::DirectedGraph<Invocation const *>::NodeSet after;
        for (std::vector<std::string> const *paths : { &invocation.inputs, &invocation.phonyInputs, &invocation.inputDependencies, &invocation.orderDependencies }) {
            for (std::string const &path : *paths) {
                auto producer = producers.find(libutil::FSUtil::NormalizePath(path));
                if (producer != producers.end()) {
                    after.insert(producer->second);
                }
            }
        }
        auto barrier = barrierOf.find(static_cast<uint32_t>(invocation.priority));
        if (barrier != barrierOf.end()) {
            after.insert(barrier->second);
        }
        graph.insert(&invocation, after);
    }
    {
        std::vector<Invocation const *> const *below = nullptr;
        for (auto const &layer : layers) {
            if (below != nullptr) {
                graph.insert(barrierOf[layer.first], pbxbuild::DirectedGraph<Invocation const *>::NodeSet(below->begin(), below->end()));
            }
            below = &layer.second;
        }
    }

    ext::optional<std::vector<Invocation const *>> ordered = graph.ordered();
    if (!ordered) {
        fprintf(stderr, "error: cycle detected building invocation graph\n");
        return ext::nullopt;
    }

    std::unordered_set<Invocation const *> barrierNodes;
    for (Invocation const &barrier : barriers) {
        barrierNodes.insert(&barrier);
    }
    std::vector<Invocation const *> result;
    result.reserve(invocations.size());
    for (Invocation const *invocation : *ordered) {
        if (barrierNodes.count(invocation) == 0) {
            result.push_back(invocation);
        }
    }
    return result;
}

}
