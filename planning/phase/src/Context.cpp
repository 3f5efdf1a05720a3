/*
 * Hands out the resolvers for copying, making folders, running scripts, linking and touching, and
 * for tools asked for by identifier. Each is made on first request from the spec manager and the
 * target's spec domains, then kept. The environment of the request that creates a resolver
 * therefore decides which specification it uses; later ones are not consulted. Callers get a plain
 * pointer that the context still owns, or null when creation failed.
 */
#include <pbxbuild/Phase/Context.h>

#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Tool/CopyResolver.h>
#include <pbxbuild/Tool/DittoResolver.h>
#include <pbxbuild/Tool/MakeDirectoryResolver.h>
#include <pbxbuild/Tool/ScriptResolver.h>
#include <pbxbuild/Tool/SymlinkResolver.h>
#include <pbxbuild/Tool/TouchResolver.h>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

Phase::Context::
Context(Tool::Context const &toolContext) :
    _toolContext(toolContext)
{
}

Phase::Context::
~Context()
{
}

namespace {

/* Fills an empty slot from `create`; a failed creation leaves it empty so
 * the next request tries again. */
template<typename T, typename Create>
T *
Slot(std::shared_ptr<T> *slot, Create const &create)
{
    if (*slot == nullptr) {
        *slot = std::shared_ptr<T>(create());
    }
    return slot->get();
}

}

Tool::CopyResolver *Phase::Context::
copyResolver(Phase::Environment const &phaseEnvironment)
{
    // Capturing by reference is fine here and in the calls below, as Slot runs the function before
    // it returns and does not keep it.
    return Slot(&_copyResolver, [&] {
        return Tool::CopyResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains());
    });
}

Tool::DittoResolver *Phase::Context::
dittoResolver(Phase::Environment const &phaseEnvironment)
{
    return Slot(&_dittoResolver, [&] {
        return Tool::DittoResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains());
    });
}

Tool::MakeDirectoryResolver *Phase::Context::
makeDirectoryResolver(Phase::Environment const &phaseEnvironment)
{
    return Slot(&_makeDirectoryResolver, [&] {
        return Tool::MakeDirectoryResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains());
    });
}

Tool::ScriptResolver *Phase::Context::
scriptResolver(Phase::Environment const &phaseEnvironment)
{
    return Slot(&_scriptResolver, [&] {
        return Tool::ScriptResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains());
    });
}

Tool::SymlinkResolver *Phase::Context::
symlinkResolver(Phase::Environment const &phaseEnvironment)
{
    return Slot(&_symlinkResolver, [&] {
        return Tool::SymlinkResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains());
    });
}

Tool::TouchResolver *Phase::Context::
touchResolver(Phase::Environment const &phaseEnvironment)
{
    return Slot(&_touchResolver, [&] {
        return Tool::TouchResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains());
    });
}

Tool::ToolResolver *Phase::Context::
toolResolver(Phase::Environment const &phaseEnvironment, std::string const &identifier)
{
    // Resolvers are kept per identifier, so two build rules naming the same tool share one.
    auto it = _toolResolvers.find(identifier);
    if (it != _toolResolvers.end()) {
        return &it->second;
    }

    std::unique_ptr<Tool::ToolResolver> resolver = Tool::ToolResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains(), identifier);
    // Nothing is stored for a failure, so a later request for the same identifier looks again.
    if (resolver == nullptr) {
        return nullptr;
    }
    // The map holds its own copy, and the pointer must be to that one: the object just created is
    // destroyed on return. The insertion cannot meet an existing entry, since the search above
    // found none.
    return &_toolResolvers.emplace(identifier, *resolver).first->second;
}
