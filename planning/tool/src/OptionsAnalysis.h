#ifndef pbxbuild_Tool_OptionsAnalysis_h
#define pbxbuild_Tool_OptionsAnalysis_h

/*
 * Which texts expand the same in every run over one set of settings: a
 * text whose references, followed through every setting of every name they
 * reach, never reach a name that the run levels of `Tool::Environment`
 * define. A reference whose name is built from other references is
 * followed once its name is known; a reference cycle counts as depending on
 * the run, to stay on the safe side.
 */

#include "OptionEvaluation.h"

#include <pbxbuild/Tool/Environment.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/PBX/Tool.h>

#include <ext/optional.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pbxbuild {
namespace Tool {
namespace Options {

/// Which names, and so which texts, can differ between runs over one set of
/// settings, and which option templates may have "$(value)" put in place.
class Analysis {
private:
    using Value = pbxsetting::Value;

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

#endif
