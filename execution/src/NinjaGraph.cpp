/*
 * Records each build statement as it goes to the Ninja writer, then uses the record to drop
 * remembered inputs that would make statements wait for each other in a circle. build() stores
 * paths in one normal form, so outputs and inputs match as plain strings. forgetCyclingReports()
 * turns the statements into a graph, adds edges from the deps log and the depfiles, and looks for
 * remembered edges inside a strongly connected component. reset() comes first, as its build folder
 * serves both to resolve paths and to find the log; the check covers only statements added before
 * it.
 */
#include "NinjaGraph.h"
#include "NinjaDepsLog.h"

#include <dependency/MakefileDependencyInfo.h>
#include <libutil/FSUtil.h>
#include <libutil/FileReplacer.h>
#include <libutil/Filesystem.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace xcexecution {

namespace {

// Means "not visited yet" in Components and "made by no statement" in the producer lookups.
size_t const None = std::numeric_limits<size_t>::max();

/* The strongly connected component of each node of `edges` (Tarjan's
 * algorithm, without recursion: chains of phony nodes run deep). */
std::vector<size_t> Components(std::vector<std::vector<size_t>> const &edges)
{
    // Two nodes get the same number exactly when each can reach the other. Edges 0 to 1, 1 to 0
    // and 2 to 0 give 0, 0 and 1: node 1 lowers its `low` to 0 through node 0, still stacked,
    // while node 2 finds node 0 off the stack and stands alone.
    size_t count = edges.size();
    std::vector<size_t> index(count, None);
    std::vector<size_t> low(count, None);
    std::vector<size_t> component(count, None);
    std::vector<bool> stacked(count, false);
    std::vector<size_t> stack;
    /* The nodes being visited, each with the next of its edges to follow. */
    std::vector<std::pair<size_t, size_t>> visiting;
    size_t visited = 0;
    size_t components = 0;

    auto enter = [&](size_t node) {
        index[node] = low[node] = visited++;
        stack.push_back(node);
        stacked[node] = true;
        visiting.emplace_back(node, 0);
    };
    for (size_t root = 0; root < count; ++root) {
        if (index[root] != None) {
            continue;
        }
        enter(root);
        while (!visiting.empty()) {
            size_t node = visiting.back().first;
            size_t next = visiting.back().second;
            if (next < edges[node].size()) {
                // The position moves on before enter(), which may reallocate `visiting` and would
                // leave a reference into it dangling.
                visiting.back().second++;
                size_t to = edges[node][next];
                if (index[to] == None) {
                    enter(to);
                } else if (stacked[to]) {
                    // Only a node still on the stack can belong to the same component; one already
                    // taken off is part of a finished component and must not lower the value.
                    low[node] = std::min(low[node], index[to]);
                }
                continue;
            }
            // Nothing entered since this node reaches further back than it, so the stack from here
            // to its top is one whole component.
            if (low[node] == index[node]) {
                size_t member;
                do {
                    member = stack.back();
                    stack.pop_back();
                    stacked[member] = false;
                    component[member] = components;
                } while (member != node);
                ++components;
            }
            visiting.pop_back();
            if (!visiting.empty()) {
                size_t parent = visiting.back().first;
                // Takes the place of the return from a recursive call: the parent learns how far
                // back its child reaches. The child is popped first so that back() is the parent.
                low[parent] = std::min(low[parent], low[node]);
            }
        }
    }
    return component;
}

}

void NinjaGraph::
reset(std::string const &builddir)
{
    _builddir = builddir;
    _statements.clear();
}

std::string NinjaGraph::
path(ninja::Value const &value) const
{
    std::string text = value.text();
    std::string const variable = "$builddir";
    // Only an expression has the variable replaced; a value of another kind keeps the same
    // characters as part of its name. With "/b" as build folder, the expression "$builddir/x.o"
    // becomes "/b/x.o".
    if (value.kind() == ninja::Value::Kind::Expression && text.compare(0, variable.size(), variable) == 0) {
        text = _builddir + text.substr(variable.size());
    }
    return libutil::FSUtil::NormalizePath(text);
}

void NinjaGraph::
build(
    ninja::Writer *writer,
    std::vector<ninja::Value> const &outputs,
    std::string const &rule,
    std::vector<ninja::Value> const &inputs,
    std::vector<ninja::Writer::Binding> const &bindings,
    std::vector<ninja::Value> const &implicitInputs,
    std::vector<ninja::Value> const &orderOnlyInputs)
{
    writer->build(outputs, rule, inputs, bindings, implicitInputs, orderOnlyInputs);

    Statement statement;
    for (ninja::Value const &output : outputs) {
        statement.outputs.push_back(path(output));
    }
    // The three kinds are merged, because an order-only input closes a cycle just as an explicit
    // one does.
    for (std::vector<ninja::Value> const *values : { &inputs, &implicitInputs, &orderOnlyInputs }) {
        for (ninja::Value const &input : *values) {
            statement.inputs.push_back(path(input));
        }
    }
    for (ninja::Writer::Binding const &binding : bindings) {
        if (binding.first == "depfile") {
            statement.depfile = path(binding.second);
        } else if (binding.first == "deps") {
            statement.deps = true;
        }
    }
    // Waits until all bindings are seen, since "deps" may come before or after "depfile".
    if (statement.deps) {
        statement.depfile.clear();
    }
    _statements.push_back(std::move(statement));
}

bool NinjaGraph::
forgetCyclingReports(libutil::Filesystem *filesystem) const
{
    std::unordered_map<std::string, size_t> producer;
    for (size_t n = 0; n < _statements.size(); ++n) {
        for (std::string const &output : _statements[n].outputs) {
            // For a path listed by two statements, emplace keeps the first.
            producer.emplace(output, n);
        }
    }
    /* Paths of the statements are in normal form already. */
    auto producerOf = [&](std::string const &path) {
        auto found = producer.find(path);
        return found != producer.end() ? found->second : None;
    };

    std::string logPath = _builddir + "/.ninja_deps";
    ext::optional<NinjaDepsLog> log;
    std::vector<uint8_t> bytes;
    // While `log` is empty, as after a missing or unreadable file, no path gets a number, so
    // nothing is forgotten in the log and it is not rewritten.
    if (filesystem->exists(logPath) && filesystem->read(&bytes, logPath)) {
        log = NinjaDepsLog::Parse(std::move(bytes));
    }
    /* What the log remembers, by the output's path, and the statement
     * making each path it numbers. */
    std::unordered_map<uint32_t, std::vector<uint32_t>> logged;
    std::unordered_map<std::string, uint32_t> number;
    std::vector<size_t> numbered;
    if (log) {
        logged = log->inputs();
        for (std::string const &path : log->paths()) {
            // A path's number is its position in paths(), so `numbered` gets an entry for each
            // path, None included, to keep the positions in step.
            std::string normal = libutil::FSUtil::NormalizePath(path);
            numbered.push_back(producerOf(normal));
            number.emplace(std::move(normal), static_cast<uint32_t>(numbered.size() - 1));
        }
    }
    auto loggedInputs = [&](std::string const &output) -> std::vector<uint32_t> const * {
        auto numberOf = number.find(output);
        auto found = numberOf != number.end() ? logged.find(numberOf->second) : logged.end();
        return found != logged.end() ? &found->second : nullptr;
    };

    /* What each statement waits for as the files say, then what Ninja
     * remembers of its report. */
    std::vector<std::vector<size_t>> edges(_statements.size());
    std::vector<std::vector<size_t>> remembered(_statements.size());
    for (size_t n = 0; n < _statements.size(); ++n) {
        Statement const &statement = _statements[n];
        for (std::string const &input : statement.inputs) {
            size_t from = producerOf(input);
            if (from != None) {
                edges[n].push_back(from);
            }
        }
        if (statement.deps) {
            // The remembered inputs are looked up under the first output, so a statement with
            // `deps` must have one.
            std::vector<uint32_t> const *inputs = loggedInputs(statement.outputs.front());
            for (size_t k = 0; inputs != nullptr && k < inputs->size(); ++k) {
                if (numbered[(*inputs)[k]] != None) {
                    remembered[n].push_back(numbered[(*inputs)[k]]);
                }
            }
        } else if (!statement.depfile.empty() && filesystem->exists(statement.depfile)) {
            // A depfile that cannot be read or parsed adds no edges, and is therefore left in
            // place further down.
            std::vector<uint8_t> contents;
            ext::optional<dependency::MakefileDependencyInfo> depfile;
            if (filesystem->read(&contents, statement.depfile)) {
                depfile = dependency::MakefileDependencyInfo::Deserialize(std::string(contents.begin(), contents.end()));
            }
            for (dependency::DependencyInfo const &rule : depfile ? depfile->dependencyInfo() : std::vector<dependency::DependencyInfo>()) {
                for (std::string const &input : rule.inputs()) {
                    size_t from = producerOf(libutil::FSUtil::NormalizePath(input));
                    if (from != None) {
                        remembered[n].push_back(from);
                    }
                }
            }
        }
        // Both kinds enter the graph, since a cycle may run through declared and remembered edges
        // alike. `remembered` is kept apart because only those edges can be forgotten.
        edges[n].insert(edges[n].end(), remembered[n].begin(), remembered[n].end());
    }

    std::vector<size_t> component = Components(edges);
    std::unordered_set<uint32_t> forgotten;
    for (size_t n = 0; n < _statements.size(); ++n) {
        // An edge whose ends share a component lies on a cycle. If statement 0 now reads what
        // statement 1 makes, and the old report of 1 names an output of 0, both share a component,
        // but only 1 has a remembered edge to give up. A report that names its own statement's
        // output counts as well.
        bool cycles = std::any_of(remembered[n].begin(), remembered[n].end(), [&](size_t from) { return component[from] == component[n]; });
        if (!cycles) {
            continue;
        }
        Statement const &statement = _statements[n];
        if (statement.deps) {
            // Every output the log has a number for is forgotten, not just the first one used for
            // the lookup.
            for (std::string const &output : statement.outputs) {
                auto numberOf = number.find(output);
                if (numberOf != number.end()) {
                    forgotten.insert(numberOf->second);
                }
            }
        } else if (!filesystem->removeFile(statement.depfile)) {
            // Depfiles removed by earlier rounds stay removed; the log is still untouched at this
            // point.
            fprintf(stderr, "error: unable to remove %s\n", statement.depfile.c_str());
            return false;
        }
    }
    if (forgotten.empty()) {
        return true;
    }

    /* Whole or not at all: Ninja reads the log as it stands. */
    std::string error;
    // `log` is set here, because the numbers in `forgotten` come only from it.
    if (!libutil::DefaultFileReplacer(filesystem).replace(log->without(forgotten), logPath, &error)) {
        fprintf(stderr, "error: %s\n", error.c_str());
        return false;
    }
    return true;
}

}
