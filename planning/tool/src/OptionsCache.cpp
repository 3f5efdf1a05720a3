/*
 * A compiler specification has hundreds of options and a target thousands
 * of sources, and each source is a run of its own. Almost every option reads
 * only settings that are the same for every source of the target; only the
 * few that refer to the run's own input or output names (the run levels of
 * `Tool::Environment`) can differ between runs.
 *
 * So for a tool and the levels behind the run levels (the caller's settings
 * and the tool's defaults, compared level by level by identity) the options
 * are sorted once: an option whose every expanded text, followed reference
 * by reference through every setting of the names it reaches, never reaches
 * a run-level name gives the same in every run and is evaluated once. The
 * rest are evaluated per run. A reference whose name is built from other
 * references is followed once its name is known; a reference cycle counts as
 * depending on the run, to stay on the safe side.
 */

#include "OptionsCache.h"

#include <unordered_map>
#include <unordered_set>

namespace Options = pbxbuild::Tool::Options;
using Options::ToolPlan;
using pbxsetting::Value;

namespace pbxbuild {
namespace Tool {
namespace Options {

class PlanMaker {
private:
    enum class State { Visiting, Fixed, Varies };

private:
    pbxsetting::Environment _base;
    std::unordered_set<std::string> _runNames;
    std::unordered_map<std::string, std::vector<Value const *>> _values;
    std::unordered_map<std::string, State> _states;

public:
    explicit PlanMaker(pbxsetting::Environment const &base) :
        _base(base)
    {
        for (std::string const &name : Environment::RunSettingNames()) {
            _runNames.insert(name);
        }
        for (pbxsetting::Level const &level : _base.levels()) {
            for (pbxsetting::Setting const &setting : level.settings()) {
                _values[setting.name()].push_back(&setting.value());
            }
        }
    }

    bool varies(Value const &value, std::string const *owner = nullptr)
    {
        for (Value::Entry const &entry : value.entries()) {
            if (entry.kind() != Value::Entry::Kind::Reference) {
                continue;
            }
            Value const &nameValue = *entry.name();
            std::string name;
            if (nameValue.entries().size() == 1 && nameValue.entries().front().kind() == Value::Entry::Kind::Literal) {
                name = *nameValue.entries().front().text();
            } else if (nameValue.empty()) {
                continue;
            } else {
                if (varies(nameValue, owner)) {
                    return true;
                }
                name = _base.expand(nameValue);
            }
            name = name.substr(0, name.find(':'));
            if (name == "inherited" || (owner != nullptr && name == *owner)) {
                /* The lower levels' values of the owner are followed anyway. */
                continue;
            }
            if (nameVaries(name)) {
                return true;
            }
        }
        return false;
    }

    bool nameVaries(std::string const &name)
    {
        if (_runNames.count(name) != 0) {
            return true;
        }
        auto state = _states.find(name);
        if (state != _states.end()) {
            return state->second != State::Fixed;
        }
        _states[name] = State::Visiting;
        bool result = false;
        auto values = _values.find(name);
        if (values != _values.end()) {
            for (Value const *value : values->second) {
                if (varies(*value, &name)) {
                    result = true;
                    break;
                }
            }
        }
        _states[name] = result ? State::Varies : State::Fixed;
        return result;
    }

    bool optionVaries(ParsedOption const &parsed)
    {
        pbxspec::PBX::PropertyOption const &option = *parsed.option;
        if (nameVaries(option.name())) {
            return true;
        }
        if (option.architectures() && nameVaries("arch")) {
            return true;
        }
        auto const &flatten = option.flattenRecursiveSearchPathsInValue();
        if (flatten && *flatten && nameVaries("SDKROOT")) {
            return true;
        }
        for (Value const *value : parsed.expandedValues()) {
            if (varies(*value)) {
                return true;
            }
        }
        return false;
    }

    ToolPlan make(Environment const &toolEnvironment, std::string const &workingDirectory)
    {
        pbxspec::PBX::Tool const &tool = *toolEnvironment.tool();
        pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();
        std::string arch = settings.resolve("arch");

        ToolPlan plan;
        if (tool.options()) {
            for (pbxspec::PBX::PropertyOption::shared_ptr const &option : *tool.options()) {
                if (tool.deletedProperties() && tool.deletedProperties()->count(option->name()) != 0) {
                    continue;
                }
                ParsedOption const &parsed = Parse(option);
                ToolPlan::Slot slot = { &parsed, ext::nullopt };
                if (!optionVaries(parsed)) {
                    slot.contribution = Evaluate(parsed, settings, workingDirectory, arch);
                }
                plan._slots.push_back(slot);
            }
        }

        auto addVariable = [&](std::string const &name, Value const *value, bool replaces) {
            ToolPlan::Variable variable = { name, value, ext::nullopt, replaces };
            if (!varies(*value)) {
                variable.value = settings.expand(*value);
            }
            plan._variables.push_back(variable);
        };
        if (tool.environmentVariables()) {
            for (auto const &entry : *tool.environmentVariables()) {
                addVariable(entry.first, &entry.second, false);
            }
        }
        addVariable("PATH", &PathValue(), true);
        addVariable("DEVELOPER_DIR", &DeveloperDirValue(), true);
        return plan;
    }

private:
    static Value const &PathValue()
    {
        static Value const value = Value::Variable("PATH");
        return value;
    }

    static Value const &DeveloperDirValue()
    {
        static Value const value = Value::Variable("DEVELOPER_DIR");
        return value;
    }
};

}
}
}

namespace {

struct CachedPlan {
    /* Holding the levels keeps their identities from being reused. */
    pbxsetting::Environment base;
    std::vector<void const *> key;
    size_t nonDefaultCount;
    std::string workingDirectory;
    ToolPlan plan;
};

struct ToolPlans {
    pbxspec::PBX::Tool::shared_ptr tool;
    std::vector<CachedPlan> plans;
    size_t next = 0;
};

/* A few sets of settings per tool: one per variant and architecture a
 * target is planned for at a time is what repeats. */
size_t const PlansPerTool = 4;

}

ToolPlan const &ToolPlan::
Get(Environment const &toolEnvironment, std::string const &workingDirectory)
{
    static std::unordered_map<pbxspec::PBX::Tool const *, ToolPlans> cache;

    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();
    size_t skip = toolEnvironment.runLevels();
    std::vector<void const *> key;
    key.reserve(settings.levels().size() - skip);
    size_t index = 0;
    for (pbxsetting::Level const &level : settings.levels()) {
        if (index++ >= skip) {
            key.push_back(&level.settings());
        }
    }
    size_t nonDefaultCount = settings.nonDefaultCount() - skip;

    ToolPlans &plans = cache[toolEnvironment.tool().get()];
    if (plans.tool == nullptr) {
        plans.tool = toolEnvironment.tool();
    }
    for (CachedPlan const &cached : plans.plans) {
        if (cached.key == key && cached.nonDefaultCount == nonDefaultCount && cached.workingDirectory == workingDirectory) {
            return cached.plan;
        }
    }

    pbxsetting::Environment base;
    index = 0;
    for (pbxsetting::Level const &level : settings.levels()) {
        if (index >= skip) {
            base.insertBack(level, index >= settings.nonDefaultCount());
        }
        index++;
    }

    CachedPlan cached = { base, key, nonDefaultCount, workingDirectory, PlanMaker(base).make(toolEnvironment, workingDirectory) };
    if (plans.plans.size() < PlansPerTool) {
        plans.plans.push_back(std::move(cached));
        return plans.plans.back().plan;
    }
    size_t slot = plans.next;
    plans.next = (plans.next + 1) % PlansPerTool;
    plans.plans[slot] = std::move(cached);
    return plans.plans[slot].plan;
}
