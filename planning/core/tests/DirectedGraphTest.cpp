/*
 * Exercises the graph template through insert, nodes, adjacent and ordered, with integers, strings
 * and pointers as nodes. An edge runs from a node to one it depends on, and ordered() lists
 * dependencies first or returns no value when there is a cycle. Small tables pin exact orders,
 * which requires edges to be inserted one at a time; where several nodes go in as one set, the
 * tests check that the order is valid instead.
 */
#include <pbxbuild/DirectedGraph.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using pbxbuild::DirectedGraph;

namespace {

/// One `insert` call: a node and the nodes it follows.
struct Insert {
    int node;
    std::vector<int> adjacent;
};

/// Inserts each edge with a call of its own, so the order is fixed.
DirectedGraph<int> Build(std::vector<Insert> const &inserts)
{
    DirectedGraph<int> graph;
    for (Insert const &insert : inserts) {
        // The loop below does nothing for an empty list, so without this call a node with no edges
        // would not enter the graph.
        if (insert.adjacent.empty()) {
            graph.insert(insert.node, {});
        }
        for (int next : insert.adjacent) {
            graph.insert(insert.node, {next});
        }
    }
    return graph;
}

/// Whether `order` holds every node once, each after all it depends on.
template<typename T>
::testing::AssertionResult IsDependencyOrder(DirectedGraph<T> const &graph, std::vector<T> const &order)
{
    // With equal sizes, and no entry unknown or repeated, the list must contain every node, so
    // missing nodes need no search of their own.
    if (order.size() != graph.nodes().size()) {
        return ::testing::AssertionFailure() << order.size() << " nodes listed, " << graph.nodes().size() << " in the graph";
    }
    for (size_t i = 0; i < order.size(); i++) {
        // The search covers just the positions before `i`. Getting the end of that range back
        // means the node has not been listed earlier.
        if (graph.nodes().count(order[i]) == 0 || std::find(order.begin(), order.begin() + i, order[i]) != order.begin() + i) {
            return ::testing::AssertionFailure() << "position " << i << " is unknown or repeated";
        }
        for (T const &next : graph.adjacent(order[i])) {
            // Here the end of the range means the dependency has not been listed yet. A node
            // adjacent to itself fails as well, since its own position is outside the range.
            if (std::find(order.begin(), order.begin() + i, next) == order.begin() + i) {
                return ::testing::AssertionFailure() << "position " << i << " comes before a node it depends on";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}

TEST(DirectedGraph, OrderTable)
{
    struct Case {
        char const *title;
        std::vector<Insert> inserts;
        std::vector<int> order;
    };
    // The expected orders fit a depth-first walk that takes nodes and edges in insertion order and
    // lists a node after its dependencies. In the diamond, 1 leads to 2 and 2 to 4, so 4 and 2 are
    // listed; then comes 3, whose dependency 4 is already there, and last 1.
    Case const cases[] = {
        {"empty graph", {}, {}},
        {"one node alone", {{1, {}}}, {1}},
        {"one edge", {{1, {2}}}, {2, 1}},
        {"two edges to one node", {{1, {2}}, {1, {3}}}, {2, 3, 1}},
        {"chain inserted from the top", {{1, {2}}, {2, {3}}}, {3, 2, 1}},
        {"chain inserted from the bottom", {{2, {3}}, {1, {2}}}, {3, 2, 1}},
        {"diamond", {{1, {2, 3}}, {2, {4}}, {3, {4}}}, {4, 2, 3, 1}},
        {"unrelated roots keep insertion order", {{5, {}}, {3, {}}, {9, {}}}, {5, 3, 9}},
        {"roots first, their dependencies ahead of them", {{5, {6}}, {3, {}}, {7, {6}}}, {6, 5, 3, 7}},
        {"same edge twice", {{1, {2}}, {1, {2}}}, {2, 1}},
        {"adjacent order follows insertion", {{1, {9}}, {1, {4}}, {1, {7}}}, {9, 4, 7, 1}},
        {"shared dependency listed once", {{1, {3}}, {2, {3}}, {3, {4}}}, {4, 3, 1, 2}},
        {"node inserted after it was only adjacent", {{1, {2}}, {2, {}}}, {2, 1}},
        {"deep chain with a shortcut", {{1, {2}}, {1, {4}}, {2, {3}}, {3, {4}}}, {4, 3, 2, 1}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.title);
        DirectedGraph<int> const graph = Build(c.inserts);
        auto order = graph.ordered();
        ASSERT_TRUE(order.has_value());
        EXPECT_EQ(c.order, *order);
        // Checks the table itself too: an expected order that broke a dependency would fail here
        // even if the graph returned exactly that.
        EXPECT_TRUE(IsDependencyOrder(graph, *order));
    }
}

TEST(DirectedGraph, CycleTable)
{
    struct Case {
        char const *title;
        std::vector<Insert> inserts;
    };
    // One cycle anywhere denies an order to the whole graph, even when other nodes could be
    // sorted. In the fifth case 5 and 6 are fine, but 1 and 2 follow each other, so no partial
    // list is returned.
    Case const cases[] = {
        {"node adjacent to itself", {{1, {1}}}},
        {"two nodes", {{1, {2}}, {2, {1}}}},
        {"three nodes", {{1, {2}}, {2, {3}}, {3, {1}}}},
        {"cycle below an acyclic root", {{0, {1}}, {1, {2}}, {2, {3}}, {3, {2}}}},
        {"cycle apart from an acyclic part", {{5, {6}}, {1, {2}}, {2, {1}}}},
        {"cycle closed by a later insert", {{1, {2}}, {2, {3}}, {4, {}}, {3, {1}}}},
        {"self edge after other edges", {{1, {2}}, {1, {3}}, {3, {3}}}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_FALSE(Build(c.inserts).ordered().has_value());
    }
}

TEST(DirectedGraph, NodesAndAdjacency)
{
    DirectedGraph<int> graph;
    graph.insert(1, {2});
    graph.insert(1, {3});
    // Repeats an edge that already exists; nodes and adjacency must look as if it had been
    // inserted once.
    graph.insert(1, {2});
    graph.insert(4, {});

    // 2 and 3 were never inserted as nodes of their own; being adjacent to 1 is enough to make
    // them nodes.
    EXPECT_EQ((std::unordered_set<int>{1, 2, 3, 4}), graph.nodes());
    EXPECT_EQ((std::unordered_set<int>{2, 3}), graph.adjacent(1));
    EXPECT_TRUE(graph.adjacent(2).empty());
    EXPECT_TRUE(graph.adjacent(4).empty());
    // Asking about a node the graph does not hold gives an empty set, the same answer as for a
    // node without edges.
    EXPECT_TRUE(graph.adjacent(99).empty());

    // Inserting adds to the edges a node has. An empty set leaves them as they were and does not
    // clear them.
    graph.insert(1, {});
    EXPECT_EQ((std::unordered_set<int>{2, 3}), graph.adjacent(1));
}

TEST(DirectedGraph, SetsOfSeveralNodesGiveAValidOrder)
{
    DirectedGraph<int> graph;
    // The iteration order of an unordered set is unspecified, so the test cannot name one exact
    // result for these inserts.
    graph.insert(10, {1, 2, 3, 4, 5, 6, 7, 8});
    graph.insert(1, {2, 3});
    graph.insert(4, {5, 6, 7});
    graph.insert(8, {1, 4});
    graph.insert(11, {10, 8});

    auto order = graph.ordered();
    ASSERT_TRUE(order.has_value());
    EXPECT_TRUE(IsDependencyOrder(graph, *order));
    // 11 leads to 10, and 10 to all of 1 to 8, so 11 has to be last in any valid order.
    EXPECT_EQ(11, order->back());

    /* The same inserts give the same order. */
    DirectedGraph<int> again = graph;
    EXPECT_EQ(*order, *again.ordered());
}

TEST(DirectedGraph, DerivedTypesComeBeforeTheirBase)
{
    /* A file-type graph: each base type lists the types derived from it. */
    DirectedGraph<std::string> graph;
    graph.insert("text", {"sourcecode"});
    graph.insert("sourcecode", {"sourcecode.c"});
    graph.insert("sourcecode.c", {"sourcecode.c.objc"});

    auto order = graph.ordered();
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ((std::vector<std::string>{"sourcecode.c.objc", "sourcecode.c", "sourcecode", "text"}), *order);
}

TEST(DirectedGraph, SharedPointersAreNodesByIdentity)
{
    struct Target {
        std::string name;
    };
    auto app = std::make_shared<Target>(Target{"App"});
    auto lib = std::make_shared<Target>(Target{"Lib"});
    // Has the same content as `lib` but another address, so it must count as a third node.
    auto twin = std::make_shared<Target>(Target{"Lib"});

    DirectedGraph<std::shared_ptr<Target>> graph;
    // Two calls instead of one set fix the order of the edges, so that `lib` is expected before
    // `twin`.
    graph.insert(app, {lib});
    graph.insert(app, {twin});

    EXPECT_EQ(3u, graph.nodes().size());
    auto order = graph.ordered();
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ((std::vector<std::shared_ptr<Target>>{lib, twin, app}), *order);
}

TEST(DirectedGraph, LongChainNeedsNoRecursion)
{
    DirectedGraph<int> graph;
    // Deep enough that a walk using one stack frame per node could exhaust the stack.
    int const length = 200000;
    for (int i = 0; i < length; i++) {
        graph.insert(i, {i + 1});
    }
    auto order = graph.ordered();
    ASSERT_TRUE(order.has_value());
    // Edges run from i to i + 1, so the last insert adds node 200000 and the graph has 200001
    // nodes.
    ASSERT_EQ(size_t(length + 1), order->size());
    EXPECT_EQ(length, order->front());
    EXPECT_EQ(0, order->back());

    // Joins the bottom of the chain to its top, so that finding a cycle is tested at the same
    // depth.
    graph.insert(length, {0});
    EXPECT_FALSE(graph.ordered().has_value());
}

TEST(DirectedGraph, RawPointerNodes)
{
    // Both integers hold the same value, so they can be told apart by address alone.
    int a = 0;
    int b = 0;
    DirectedGraph<int const *> graph;
    graph.insert(&a, {&b});
    auto order = graph.ordered();
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ((std::vector<int const *>{&b, &a}), *order);
}
