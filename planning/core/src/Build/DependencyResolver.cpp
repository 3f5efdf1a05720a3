/*
 * The dependency walk visits each target once. A target met again while it
 * is still being walked (a cycle) only gets its edge, so the parallel graph
 * keeps the cycle for the ordering to report instead of walking for ever;
 * a target met again after its walk finished adds its edge and nothing else,
 * so shared dependencies cost one walk, not one per path. The sequential
 * mode, whose graph is a chain in walk order, records such a cycle as an
 * edge of its own, so that both modes refuse to order a cyclic graph.
 */

#include <pbxbuild/Build/DependencyResolver.h>

#include <xcscheme/XC/BuildAction.h>
#include <xcscheme/XC/BuildActionEntry.h>
#include <xcscheme/XC/BuildableReference.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace pbxbuild {
namespace Build {

namespace {

using pbxproj::PBX::Target;
using TargetGraph = DirectedGraph<Target::shared_ptr>;
using TargetSet = std::unordered_set<Target::shared_ptr>;
using ProductMap = std::unordered_map<std::string, Target::shared_ptr>;

// State of a single resolve call, handed by pointer through the recursion. graph, seenTargets and
// productPaths point at locals of the resolve method, so this must not outlive that call. A null
// buildAction, as in the legacy path, turns on both implicit dependencies and the parallel graph.
struct DependenciesContext {
    DependencyResolver const &resolver;
    Context const &context;
    TargetGraph *graph;
    std::shared_ptr<xcscheme::XC::BuildAction> buildAction;
    TargetSet *seenTargets;
    ProductMap const *productPaths;
    /* Targets whose walk has finished, and the ones being walked now. */
    TargetSet walked;
    TargetSet walking;

    bool implicitDependencies() const { return buildAction == nullptr || buildAction->buildImplicitDependencies(); }
    bool parallel() const { return buildAction == nullptr || buildAction->parallelizeBuildables(); }
};

// Both the keys of the product map and the lookups in it come from here, so the two sides agree on
// the fallback: an item with no name and the path libA.a is known as libA.a.
std::string const &ItemName(pbxproj::PBX::GroupItem const &item)
{
    return item.name().empty() ? item.path() : item.name();
}

ProductMap BuildProductPathsToTargets(WorkspaceContext const &workspaceContext)
{
    ProductMap products;
    for (auto const &entry : workspaceContext.projects()) {
        for (Target::shared_ptr const &target : entry.second->targets()) {
            if (target->type() != Target::Type::Native) {
                continue;
            }
            auto native = std::static_pointer_cast<pbxproj::PBX::NativeTarget>(target);
            if (native->productReference() != nullptr) {
                products.emplace(ItemName(*native->productReference()), target);
            }
        }
    }
    return products;
}

// Finds the target a proxy stands for, in the project its container portal points to. With
// productReference the remote id names a product's file reference, otherwise it names the target
// itself. Null means not found; a failed target lookup prints nothing here, so the caller has to
// warn.
Target::shared_ptr ResolveContainerItemProxy(
    Environment const &buildEnvironment,
    Context const &context,
    Target::shared_ptr const &target,
    pbxproj::PBX::ContainerItemProxy const &proxy,
    bool productReference)
{
    if (proxy.containerPortal() == nullptr) {
        fprintf(stderr, "warning: not able to find file reference for proxy\n");
        return nullptr;
    }

    // The portal's path may contain build settings, so it is expanded with the settings of the
    // target that holds the proxy. The context caches a successful environment, so further proxies
    // of one target don't create it again.
    ext::optional<pbxbuild::Target::Environment> targetEnvironment = context.targetEnvironment(buildEnvironment, target);
    if (!targetEnvironment) {
        fprintf(stderr, "warning: not able to get target environment for target %s %s\n", std::string(target->identifier()).c_str(), target->name().c_str());
        return nullptr;
    }

    std::string path = targetEnvironment->environment().expand(proxy.containerPortal()->resolve());
    pbxproj::PBX::Project::shared_ptr project = context.workspaceContext().project(path);

    if (productReference) {
        auto product = context.resolveProductIdentifier(project, proxy.remoteGlobalIDString());
        if (!product) {
            fprintf(stderr, "warning: not able to resolve product identifier %s in project %s\n",
                proxy.remoteGlobalIDString().c_str(), project != nullptr ? project->name().c_str() : path.c_str());
            return nullptr;
        }
        return product->first;
    }
    return context.resolveTargetIdentifier(project, proxy.remoteGlobalIDString());
}

void AddDependencies(DependenciesContext *walk, Target::shared_ptr const &target);

/* Walks `dependency` of `target`, keeping a cycle visible in the sequential
 * chain as well. */
void AddDependency(DependenciesContext *walk, Target::shared_ptr const &target, Target::shared_ptr const &dependency)
{
    AddDependencies(walk, dependency);
    // AddDependencies removes a target from walking when its walk ends, so one still there is an
    // ancestor or the target itself. With A needing B and B needing A, the walk of B records B to
    // A here, and A later gets its chain edge to B, closing the cycle.
    if (!walk->parallel() && walk->walking.count(dependency) != 0) {
        walk->graph->insert(target, { dependency });
    }
}

void AddDependencies(DependenciesContext *walk, Target::shared_ptr const &target)
{
    // A finished target has left walking, so the insert alone would succeed and walk it again;
    // walked has to be tested as well.
    if (walk->walked.count(target) != 0 || !walk->walking.insert(target).second) {
        return;
    }
    Environment const &buildEnvironment = walk->resolver.buildEnvironment();

    if (walk->implicitDependencies()) {
        TargetGraph::NodeSet dependencies;
        for (pbxproj::PBX::BuildPhase::shared_ptr const &phase : target->buildPhases()) {
            if (phase->type() != pbxproj::PBX::BuildPhase::Type::Frameworks && phase->type() != pbxproj::PBX::BuildPhase::Type::CopyFiles) {
                continue;
            }
            for (pbxproj::PBX::BuildFile::shared_ptr const &file : phase->files()) {
                pbxproj::PBX::GroupItem::shared_ptr const &item = file->fileRef();
                if (item == nullptr) {
                    continue;
                }
                Target::shared_ptr dependency;
                if (item->type() == pbxproj::PBX::GroupItem::Type::FileReference) {
                    auto it = walk->productPaths->find(ItemName(*item));
                    // A file that no loaded target produces, such as a system library, is an
                    // ordinary case and is skipped without a warning.
                    if (it == walk->productPaths->end()) {
                        continue;
                    }
                    dependency = it->second;
                } else if (item->type() == pbxproj::PBX::GroupItem::Type::ReferenceProxy) {
                    auto proxy = std::static_pointer_cast<pbxproj::PBX::ReferenceProxy>(item);
                    if (proxy->remoteRef() != nullptr) {
                        dependency = ResolveContainerItemProxy(buildEnvironment, walk->context, target, *proxy->remoteRef(), true);
                    }
                    if (dependency == nullptr) {
                        fprintf(stderr, "warning: was not able to load target for implicit dependency %s (from %s)\n",
                            proxy->remoteRef() != nullptr ? proxy->remoteRef()->remoteInfo().c_str() : "", ItemName(*item).c_str());
                        continue;
                    }
                } else {
                    continue;
                }
                dependencies.insert(dependency);
                AddDependency(walk, target, dependency);
            }
        }
        if (walk->parallel()) {
            // The parallel graph gets its edges in two inserts for one target, implicit here and
            // explicit below, so insert has to add to existing edges, not replace them.
            walk->graph->insert(target, dependencies);
        }
    }

    TargetGraph::NodeSet dependencies;
    for (std::shared_ptr<pbxproj::PBX::TargetDependency> const &dependency : target->dependencies()) {
        Target::shared_ptr resolved;
        if (dependency->target() != nullptr) {
            resolved = dependency->target();
        } else if (dependency->targetProxy() != nullptr) {
            resolved = ResolveContainerItemProxy(buildEnvironment, walk->context, target, *dependency->targetProxy(), false);
            if (resolved == nullptr) {
                fprintf(stderr, "warning: was not able to load target for explicit dependency %s\n", dependency->targetProxy()->remoteInfo().c_str());
                continue;
            }
        } else {
            continue;
        }
        dependencies.insert(resolved);
        AddDependency(walk, target, resolved);
    }
    if (walk->parallel()) {
        walk->graph->insert(target, dependencies);
    } else if (walk->seenTargets->count(target) == 0) {
        // Each finished target depends on all that finished before it, which makes the order a
        // chain. If A needs B then C, and both need D, the inserts run D {}, B {D}, C {D, B}, A
        // {D, B, C}. The target joins the set only after its own insert, or it would depend on
        // itself.
        walk->graph->insert(target, *walk->seenTargets);
        walk->seenTargets->insert(target);
    }

    // If the target stayed in walking, a later shared use of it would be taken for a cycle by
    // AddDependency.
    walk->walking.erase(target);
    walk->walked.insert(target);
}

}

DependencyResolver::DependencyResolver(Environment const &buildEnvironment) :
    _buildEnvironment(buildEnvironment)
{
}

DependencyResolver::~DependencyResolver()
{
}

// Starts one walk from the scheme's build entries and returns the combined graph. A missing scheme
// or build action gives an empty graph after an error line, while an entry that can't be resolved
// is only warned about and skipped, so the graph may cover just part of the scheme.
TargetGraph DependencyResolver::resolveSchemeDependencies(Context const &context) const
{
    TargetGraph graph;
    if (context.scheme() == nullptr) {
        fprintf(stderr, "error: scheme not available\n");
        return graph;
    }
    std::shared_ptr<xcscheme::XC::BuildAction> const &buildAction = context.scheme()->buildAction();
    if (buildAction == nullptr) {
        fprintf(stderr, "error: build action not available\n");
        return graph;
    }

    ProductMap products;
    if (buildAction->buildImplicitDependencies()) {
        products = BuildProductPathsToTargets(context.workspaceContext());
    }
    TargetSet seen;
    DependenciesContext walk = { *this, context, &graph, buildAction, &seen, &products, {}, {} };

    for (std::shared_ptr<xcscheme::XC::BuildActionEntry> const &entry : buildAction->buildActionEntries()) {
        // Such an entry is no starting point, yet its target still enters the graph if another
        // walked target depends on it.
        if (!entry->buildForRunning()) {
            continue;
        }
        std::shared_ptr<xcscheme::XC::BuildableReference> const &reference = entry->buildableReference();
        if (reference == nullptr) {
            fprintf(stderr, "warning: couldn't find buildable reference in scheme\n");
            continue;
        }

        pbxproj::PBX::Project::shared_ptr project = context.workspaceContext().project(reference->resolve(context.schemeGroup()));
        if (project == nullptr) {
            fprintf(stderr, "warning: couldn't find project in workspace for build action entry\n");
            continue;
        }

        Target::shared_ptr target = context.resolveTargetIdentifier(project, reference->blueprintIdentifier());
        if (target == nullptr) {
            for (Target::shared_ptr const &candidate : project->targets()) {
                if (candidate->name() == reference->blueprintName()) {
                    target = candidate;
                    break;
                }
            }
        }
        if (target == nullptr) {
            fprintf(stderr, "warning: couldn't find buildable reference for build action entry '%s'\n", reference->blueprintName().c_str());
            continue;
        }

        // The entries share one walk. In sequential mode the chain runs on across them, so a later
        // entry's target depends on earlier ones even without a declared dependency.
        AddDependencies(&walk, target);
    }

    return graph;
}

// Builds the graph without a scheme, for a lone project. allTargets wins over targetNames; with
// neither, the project's first target is the only start. A names list that is present but empty
// gives an empty graph, not the default target.
TargetGraph DependencyResolver::resolveLegacyDependencies(
    Context const &context,
    bool allTargets,
    ext::optional<std::vector<std::string>> const &targetNames,
    std::vector<std::string> *unmatchedNames) const
{
    TargetGraph graph;
    pbxproj::PBX::Project::shared_ptr const &project = context.workspaceContext().project();
    if (project == nullptr) {
        fprintf(stderr, "error: cannot resolve legacy dependencies for workspace\n");
        return graph;
    }

    // Products of every loaded project are included, so implicit dependencies can lead into
    // referenced projects although the starting targets come from the lone one.
    ProductMap products = BuildProductPathsToTargets(context.workspaceContext());
    TargetSet seen;
    DependenciesContext walk = { *this, context, &graph, nullptr, &seen, &products, {}, {} };

    Target::vector const &targets = project->targets();
    if (allTargets) {
        for (Target::shared_ptr const &target : targets) {
            AddDependencies(&walk, target);
        }
    } else if (targetNames) {
        // Looping over the targets rather than the names makes the project's order decide: asking
        // for B, A in a project listing A, B walks A first. A name given twice starts no second
        // walk, and targets sharing a requested name are all taken.
        for (Target::shared_ptr const &target : targets) {
            if (std::find(targetNames->begin(), targetNames->end(), target->name()) != targetNames->end()) {
                AddDependencies(&walk, target);
            }
        }
        if (unmatchedNames != nullptr) {
            for (std::string const &name : *targetNames) {
                bool found = std::any_of(targets.begin(), targets.end(), [&](Target::shared_ptr const &target) {
                    return target->name() == name;
                });
                // An unknown name does not stop the resolve. It is appended to whatever the vector
                // already holds, once for each time it was asked for.
                if (!found) {
                    unmatchedNames->push_back(name);
                }
            }
        }
    } else if (!targets.empty()) {
        AddDependencies(&walk, targets.front());
    }

    return graph;
}

}
}
