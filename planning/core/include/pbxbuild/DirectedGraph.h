#ifndef pbxbuild_DirectedGraph_h
#define pbxbuild_DirectedGraph_h

#include <ext/optional.h>

#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pbxbuild {

/*
 * A graph that records, for each node, the nodes that must come before it,
 * and lists every node after all the nodes it depends on.
 *
 * `ordered()` is an iterative depth-first walk in post-order: a node is
 * emitted once every node adjacent to it has been emitted, and meeting a
 * node that is still on the current path is a cycle. Besides the hashed
 * sets that callers read, the graph keeps the order in which nodes and
 * edges were first inserted, and the walk follows it: roots are taken in
 * first-insertion order and each node's adjacent nodes in the order they
 * were added to it. The order is therefore the same on every run as long
 * as the inserts are; adjacent nodes handed over together in one set come
 * in that set's iteration order, so a caller that needs a fixed order for
 * them inserts them one at a time.
 */
template<typename T>
class DirectedGraph {
public:
    using NodeSet = std::unordered_set<T>;

private:
    NodeSet _nodes;
    std::unordered_map<T, NodeSet> _adjacency;
    /* Insertion order, for a walk that does not depend on hashing. */
    std::vector<T> _roots;
    std::unordered_map<T, std::vector<T>> _adjacencyOrder;

public:
    /// Adds `node` and everything in `adjacent` to the graph, and adds the
    /// nodes of `adjacent` to the nodes that `node` follows. Never removes
    /// anything.
    void insert(T const &node, NodeSet const &adjacent)
    {
        _nodes.insert(node);
        auto entry = _adjacency.find(node);
        if (entry == _adjacency.end()) {
            entry = _adjacency.emplace(node, NodeSet()).first;
            _roots.push_back(node);
        }
        std::vector<T> &order = _adjacencyOrder[node];
        for (T const &next : adjacent) {
            _nodes.insert(next);
            if (entry->second.insert(next).second) {
                order.push_back(next);
            }
        }
    }

public:
    /// Every node ever inserted, as a node or as an adjacent node.
    NodeSet const &nodes() const { return _nodes; }

    /// A copy of the nodes that `node` follows; empty when it was never
    /// inserted as a node itself.
    NodeSet adjacent(T const &node) const
    {
        auto entry = _adjacency.find(node);
        return entry != _adjacency.end() ? entry->second : NodeSet();
    }

    /// Every node exactly once, each after all nodes reachable from it.
    /// Empty when the graph has a cycle (a node adjacent to itself too).
    ext::optional<std::vector<T>> ordered() const
    {
        std::deque<T> work(_roots.begin(), _roots.end());
        NodeSet path;
        NodeSet done;
        /* How far each node's adjacent list has been walked: everything
         * before that position is done, so a revisit resumes there. */
        std::unordered_map<T, size_t> scanned;
        std::vector<T> result;
        result.reserve(_nodes.size());

        while (!work.empty()) {
            T const node = work.front();
            if (done.count(node) != 0) {
                work.pop_front();
                continue;
            }
            path.insert(node);

            bool descended = false;
            auto order = _adjacencyOrder.find(node);
            if (order != _adjacencyOrder.end()) {
                size_t &position = scanned[node];
                for (; position < order->second.size(); position++) {
                    T const &next = order->second[position];
                    if (path.count(next) != 0) {
                        return ext::nullopt;
                    }
                    if (done.count(next) == 0) {
                        work.push_front(next);
                        descended = true;
                        break;
                    }
                }
            }

            if (!descended) {
                work.pop_front();
                path.erase(node);
                done.insert(node);
                result.push_back(node);
            }
        }

        return result;
    }
};

}

#endif
