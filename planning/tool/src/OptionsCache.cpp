/*
 * A compiler specification has hundreds of options and a target thousands
 * of sources, and each source is a run of its own. Almost every option reads
 * only settings that are the same for every source of the target; only the
 * few that refer to the run's own input or output names (the run levels of
 * `Tool::Environment`) can differ between runs.
 *
 * So for a tool and the levels behind the run levels (the caller's settings
 * and the tool's defaults, compared level by level by identity) the options
 * and the command-line template are sorted once: a text whose references,
 * followed through every setting of every name they reach, never reach a
 * run-level name expands the same in every run and is expanded once. The
 * rest are expanded per run. A reference whose name is built from other
 * references is followed once its name is known; a reference cycle counts as
 * depending on the run, to stay on the safe side.
 */

#include "OptionsCache.h"
#include "TemplateWords.h"

#include <unordered_map>
#include <unordered_set>

namespace Options = pbxbuild::Tool::Options;
using Options::ToolPlan;
using pbxsetting::Value;

namespace pbxbuild {
namespace Tool {
namespace Options {

/* Which names, and so which texts, can differ between runs over one set of
 * settings. */
class Analysis {
private:
    enum class State { Visiting, Fixed, Varies };

private:
    pbxsetting::Environment _base;
    std::unordered_set<std::string> _runNames;
    std::unordered_map<std::string, std::vector<Value const *>> _values;
    std::unordered_map<std::string, State> _states;
    /* What the run levels may refer to, and which names may read "value". */
    std::unordered_map<std::string, Value> _runValues;
    std::unordered_map<std::string, State> _valueStates;

public:
    Analysis(pbxsetting::Environment const &base, pbxspec::PBX::Tool const &tool) :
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
        for (pbxsetting::Setting const &setting : Environment::RunSettingTemplates(tool)) {
            _runValues.emplace(setting.name(), setting.value());
        }
    }

    /* Whether `value` expands the same once each of its plain "$(value)"
     * references is replaced by the text that "value" is bound to: true
     * when nothing else it reaches reads "value". */
    bool substitutable(Value const &value)
    {
        for (Value::Entry const &entry : value.entries()) {
            if (entry.kind() != Value::Entry::Kind::Reference || IsPlainValueReference(entry)) {
                continue;
            }
            ext::optional<std::string> name = plainName(*entry.name());
            if (!name || *name == "value" || nameReadsValue(*name)) {
                return false;
            }
        }
        return true;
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

private:
    /* The setting a reference's name names, without modifiers; none when
     * the name is built from references. */
    static ext::optional<std::string> plainName(Value const &name)
    {
        if (name.entries().size() != 1 || name.entries().front().kind() != Value::Entry::Kind::Literal) {
            return ext::nullopt;
        }
        std::string const &text = *name.entries().front().text();
        return text.substr(0, text.find(':'));
    }

    bool readsValue(Value const &value, std::string const &owner)
    {
        for (Value::Entry const &entry : value.entries()) {
            if (entry.kind() != Value::Entry::Kind::Reference) {
                continue;
            }
            Value const &nameValue = *entry.name();
            std::string name;
            if (ext::optional<std::string> plain = plainName(nameValue)) {
                name = *plain;
            } else {
                if (nameValue.empty()) {
                    continue;
                }
                if (readsValue(nameValue, owner) || varies(nameValue)) {
                    return true;
                }
                name = _base.expand(nameValue);
                name = name.substr(0, name.find(':'));
            }
            if (name == "inherited" || name == owner) {
                continue;
            }
            if (nameReadsValue(name)) {
                return true;
            }
        }
        return false;
    }

    bool nameReadsValue(std::string const &name)
    {
        if (name == "value") {
            return true;
        }
        auto state = _valueStates.find(name);
        if (state != _valueStates.end()) {
            return state->second != State::Fixed;
        }
        _valueStates[name] = State::Visiting;
        bool result = false;
        auto run = _runValues.find(name);
        if (run != _runValues.end() && readsValue(run->second, name)) {
            result = true;
        }
        auto values = _values.find(name);
        if (!result && values != _values.end()) {
            for (Value const *value : values->second) {
                if (readsValue(*value, name)) {
                    result = true;
                    break;
                }
            }
        }
        _valueStates[name] = result ? State::Varies : State::Fixed;
        return result;
    }

public:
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

    bool substitutable(ParsedOption const &parsed)
    {
        for (Value const *value : parsed.valueTemplates()) {
            if (!substitutable(*value)) {
                return false;
            }
        }
        return true;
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
};

}
}
}

namespace {

Value const &
Reference(char const *name)
{
    static std::unordered_map<char const *, Value> values;
    auto it = values.find(name);
    if (it == values.end()) {
        it = values.emplace(name, Value::Variable(name)).first;
    }
    return it->second;
}

ToolPlan
MakePlan(pbxbuild::Tool::Environment const &toolEnvironment, std::shared_ptr<Options::Analysis> const &analysis)
{
    pbxspec::PBX::Tool const &tool = *toolEnvironment.tool();
    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();

    auto variable = [&](std::string const &name, Value const *value, bool replaces) {
        ToolPlan::Variable result = { name, value, ext::nullopt, replaces };
        if (!analysis->varies(*value)) {
            result.expansion = settings.expand(*value);
        }
        return result;
    };
    std::vector<ToolPlan::Variable> variables;
    if (tool.environmentVariables()) {
        for (auto const &entry : *tool.environmentVariables()) {
            variables.push_back(variable(entry.first, &entry.second, false));
        }
    }
    variables.push_back(variable("PATH", &Reference("PATH"), true));
    variables.push_back(variable("DEVELOPER_DIR", &Reference("DEVELOPER_DIR"), true));

    std::vector<ToolPlan::Word> words;
    std::string templateText = tool.commandLine() ? tool.commandLine()->raw() : "[exec-path] [options] [special-args]";
    for (std::string const &text : pbxbuild::Tool::TemplateWords(templateText)) {
        ToolPlan::Word word = { text, Value::Parse(text), ext::nullopt };
        if (!analysis->varies(word.value)) {
            word.expansion = settings.expand(word.value);
        }
        words.push_back(word);
    }

    ext::optional<std::string> execPath;
    if (tool.execPath() && !analysis->varies(*tool.execPath())) {
        execPath = settings.expand(*tool.execPath());
    }

    return ToolPlan(analysis, variables, words, execPath);
}

struct CachedPlan {
    /* Holding the levels keeps their identities from being reused. */
    pbxsetting::Environment base;
    pbxbuild::Tool::LevelIdentity identity;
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

ToolPlan::
ToolPlan(std::shared_ptr<Analysis> const &analysis, std::vector<Variable> const &variables, std::vector<Word> const &words, ext::optional<std::string> const &execPath) :
    _analysis (analysis),
    _variables(variables),
    _words    (words),
    _execPath (execPath)
{
}

std::vector<ToolPlan::Slot> const &ToolPlan::
slots(Environment const &toolEnvironment, std::string const &workingDirectory)
{
    for (Slots const &entry : _slots) {
        if (entry.workingDirectory == workingDirectory) {
            return entry.slots;
        }
    }

    pbxspec::PBX::Tool const &tool = *toolEnvironment.tool();
    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();
    std::string arch = settings.resolve("arch");
    std::vector<Slot> slots;
    size_t fixedArguments = 0;
    if (tool.options()) {
        for (pbxspec::PBX::PropertyOption::shared_ptr const &option : *tool.options()) {
            if (tool.deletedProperties() && tool.deletedProperties()->count(option->name()) != 0) {
                continue;
            }
            ParsedOption const &parsed = Parse(option);
            Slot slot = { &parsed, ext::nullopt, false };
            if (_analysis->optionVaries(parsed)) {
                slot.substituteValue = _analysis->substitutable(parsed);
            } else {
                slot.contribution = Evaluate(parsed, settings, workingDirectory, arch);
                fixedArguments += slot.contribution->arguments.size();
            }
            slots.push_back(std::move(slot));
        }
    }
    _slots.push_back({ workingDirectory, std::move(slots), fixedArguments });
    return _slots.back().slots;
}

size_t ToolPlan::
fixedArguments(std::string const &workingDirectory) const
{
    for (Slots const &entry : _slots) {
        if (entry.workingDirectory == workingDirectory) {
            return entry.fixedArguments;
        }
    }
    return 0;
}

ToolPlan &ToolPlan::
Get(Environment const &toolEnvironment)
{
    static std::unordered_map<pbxspec::PBX::Tool const *, ToolPlans> cache;

    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();
    LevelIdentity identity = LevelIdentity::Of(settings, toolEnvironment.runLevels());

    ToolPlans &plans = cache[toolEnvironment.tool().get()];
    if (plans.tool == nullptr) {
        plans.tool = toolEnvironment.tool();
    }
    for (CachedPlan &cached : plans.plans) {
        if (cached.identity == identity) {
            return cached.plan;
        }
    }

    pbxsetting::Environment base = LevelIdentity::Without(settings, toolEnvironment.runLevels());
    auto analysis = std::make_shared<Analysis>(base, *toolEnvironment.tool());
    CachedPlan cached = { base, identity, MakePlan(toolEnvironment, analysis) };
    if (plans.plans.size() < PlansPerTool) {
        plans.plans.push_back(std::move(cached));
        return plans.plans.back().plan;
    }
    size_t slot = plans.next;
    plans.next = (plans.next + 1) % PlansPerTool;
    plans.plans[slot] = std::move(cached);
    return plans.plans[slot].plan;
}
