/*
 * One option of a tool specification in one settings environment: whether
 * it applies, and the arguments, link arguments and environment variable it
 * gives. Templates that apply to an option's value see that value as the
 * setting "value", once per item of a list option.
 */

#include "OptionEvaluation.h"

#include <pbxbuild/Tool/SearchPaths.h>
#include <pbxsetting/Type.h>
#include <plist/Array.h>
#include <plist/Dictionary.h>
#include <plist/Scalars.h>

#include <algorithm>

namespace Options = pbxbuild::Tool::Options;
using Options::ArgumentsShape;
using Options::Contribution;
using Options::ParsedOption;
using pbxsetting::Value;

namespace {

/* Rule L: the strings of an array, parsed, in order; other kinds ignored. */
std::vector<Value>
TemplatesFromArray(plist::Array const *array)
{
    std::vector<Value> templates;
    for (auto const &element : *array) {
        if (auto string = plist::CastTo<plist::String>(element.get())) {
            templates.push_back(Value::Parse(std::string(string->value())));
        }
    }
    return templates;
}

// An array gives the same templates whatever the option's value is; a dictionary gives templates
// by value, its keys being the values that select later looks up. An object of another kind leaves
// the shape as constructed.
ArgumentsShape
ParseShape(plist::Object const *object)
{
    ArgumentsShape shape;
    if (auto array = plist::CastTo<plist::Array>(object)) {
        shape.kind = ArgumentsShape::Kind::Array;
        shape.array = TemplatesFromArray(array);
    } else if (auto dictionary = plist::CastTo<plist::Dictionary>(object)) {
        shape.kind = ArgumentsShape::Kind::Map;
        for (size_t n = 0; n < dictionary->count(); n++) {
            /* An entry that is no array counts as missing. */
            if (auto array = plist::CastTo<plist::Array>(dictionary->value(n))) {
                shape.map.emplace(dictionary->key(n), TemplatesFromArray(array));
            }
        }
    }
    return shape;
}

// Appends to the entries rather than replacing them, so several tables can be gathered in one
// list. An element counts only if it is a dictionary with a "Value" string and a flag or argument
// array: { Value = fast; CommandLineFlag = "-f"; } gives one template, "-f", for the value "fast".
// If both are present, the flag wins.
void
ParseValueTable(plist::Object const *object, std::vector<Options::ValueEntry> *entries)
{
    auto array = plist::CastTo<plist::Array>(object);
    if (array == nullptr) {
        return;
    }
    for (auto const &element : *array) {
        auto dictionary = plist::CastTo<plist::Dictionary>(element.get());
        if (dictionary == nullptr) {
            continue;
        }
        auto value = dictionary->value<plist::String>("Value");
        if (value == nullptr) {
            continue;
        }
        if (auto flag = dictionary->value<plist::String>("CommandLineFlag")) {
            entries->push_back({ std::string(value->value()), { Value::Parse(std::string(flag->value())) } });
        } else if (auto args = dictionary->value<plist::Array>("CommandLineArgs")) {
            entries->push_back({ std::string(value->value()), TemplatesFromArray(args) });
        }
    }
}

// Does the parsing that depends on the option alone, so that evaluating it in many environments
// only has to expand the results.
ParsedOption
MakeParsed(pbxspec::PBX::PropertyOption::shared_ptr const &option)
{
    ParsedOption parsed;
    parsed.option = option;
    std::string const &type = option->type();
    parsed.isBoolean = (type == "bool" || type == "Boolean");
    parsed.isList = (type == "StringList" || type == "stringlist" || type == "PathList" || type == "pathlist");
    if (option->condition()) {
        parsed.condition = Value::Parse(*option->condition());
    }
    if (option->commandLineCondition()) {
        parsed.commandLineCondition = Value::Parse(*option->commandLineCondition());
    }
    // A flag and its value are two templates and so two arguments, while a prefix flag is joined
    // to the value in one. For the value "a", the flag "-I" gives "-I" "a" and the prefix "-I"
    // gives "-Ia".
    if (option->commandLineFlag()) {
        parsed.flagTemplates = { *option->commandLineFlag(), Value::Variable("value") };
    }
    if (option->commandLinePrefixFlag()) {
        parsed.prefixTemplates = { *option->commandLinePrefixFlag() + Value::Variable("value") };
    }
    // Both tables feed one list, and evaluation applies each matching entry, so a value found in
    // both contributes twice, first from values().
    ParseValueTable(option->values(), &parsed.valueEntries);
    ParseValueTable(option->allowedValues(), &parsed.valueEntries);
    parsed.commandLineArgs = ParseShape(option->commandLineArgs());
    parsed.additionalLinkerArgs = ParseShape(option->additionalLinkerArgs());
    return parsed;
}

// Expands the whole condition first and then compares the text on either side of the operator,
// exactly and with case. "$(A) == YES" with A set to "NO" becomes "NO == YES" and fails. Text
// without an operator holds unless it is exactly "NO", so an empty expansion counts as true.
bool
EvaluateCondition(Value const &condition, pbxsetting::Environment const &settings)
{
    std::string text = settings.expand(condition);
    size_t equal = text.find(" == ");
    if (equal != std::string::npos) {
        // The 4 is the length of " == ". If the right side expands to nothing, equal + 4 is the
        // end of the text, which compare accepts as an empty string.
        return text.compare(0, equal, text, equal + 4, std::string::npos) == 0;
    }
    size_t differ = text.find(" != ");
    if (differ != std::string::npos) {
        return text.compare(0, differ, text, differ + 4, std::string::npos) != 0;
    }
    return text != "NO";
}

/* Rule T: the templates once per item, "value" bound to the item. The
 * environment of each item is made once for all the templates. */
class Applier {
private:
    // The first four members are references: the applier must not outlive the option, settings,
    // directory or value it was made with.
    ParsedOption const &_parsed;
    pbxsetting::Environment const &_settings;
    std::string const &_workingDirectory;
    std::string const &_value;
    bool _substitute;
    // Unset until templates are first applied. An empty list of items is a finished result, which
    // is why this is an optional and not just a vector.
    ext::optional<std::vector<std::string>> _items;
    // Entry n has "value" bound to item n. It is filled only when the value is not substituted
    // directly.
    std::vector<pbxsetting::Environment> _environments;

public:
    Applier(ParsedOption const &parsed, pbxsetting::Environment const &settings, std::string const &workingDirectory, std::string const &value, bool substitute) :
        _parsed          (parsed),
        _settings        (settings),
        _workingDirectory(workingDirectory),
        _value           (value),
        _substitute      (substitute)
    {
    }

    // Goes item by item and, within an item, template by template, which keeps a flag next to its
    // value: items "a" and "b" with the templates "-I" and "$(value)" give "-I" "a" "-I" "b".
    // Results are appended, and a list without items adds nothing.
    void apply(std::vector<Value> const &templates, std::vector<std::string> *result)
    {
        if (templates.empty()) {
            return;
        }
        std::vector<std::string> const &all = items();
        // Substitution puts the item into the template itself and expands with the shared
        // settings, which spares a copy of the environment per item.
        if (_substitute) {
            for (std::string const &item : all) {
                for (Value const &value : templates) {
                    result->push_back(_settings.expand(Substituted(value, item)));
                }
            }
            return;
        }
        for (size_t n = 0; n < all.size(); n++) {
            // The index rises from zero, so a missing environment is always the next to append.
            // Later calls find those of earlier calls and reuse them.
            if (n == _environments.size()) {
                _environments.push_back(_settings);
                _environments.back().insertFront(pbxsetting::Level({ pbxsetting::Setting::Create("value", all[n]) }), false);
            }
            for (Value const &value : templates) {
                result->push_back(_environments[n].expand(value));
            }
        }
    }

private:
    // Replaces only plain references to "value"; other entries are kept for the normal expansion.
    // That expansion has no item bound, so substitution suits templates that use "value" in no
    // other way.
    static Value Substituted(Value const &value, std::string const &item)
    {
        std::vector<Value::Entry> entries;
        entries.reserve(value.entries().size());
        for (Value::Entry const &entry : value.entries()) {
            if (entry.kind() == Value::Entry::Kind::Reference && Options::IsPlainValueReference(entry)) {
                entries.emplace_back(item);
            } else {
                entries.push_back(entry);
            }
        }
        return Value(std::move(entries));
    }

    // Splits the value once and keeps the result for later calls. An option that is not a list has
    // exactly one item, the whole value, even when that value is empty. Recursive search paths are
    // expanded only for a list whose option asks for it.
    std::vector<std::string> const &items()
    {
        if (!_items) {
            if (_parsed.isList) {
                _items = pbxsetting::Type::ParseList(_value);
                auto const &flatten = _parsed.option->flattenRecursiveSearchPathsInValue();
                if (flatten && *flatten) {
                    _items = pbxbuild::Tool::SearchPaths::ExpandRecursive(*_items, _settings, _workingDirectory);
                }
            } else {
                _items = std::vector<std::string>{ _value };
            }
        }
        return *_items;
    }
};

}

// Returns a pointer into this shape, or null if there are no templates for the value. With the
// keys "YES" and "<<otherwise>>", the value "YES" gets the first list and "NO", or an empty value,
// gets the second.
std::vector<Value> const *ArgumentsShape::
select(std::string const &value) const
{
    switch (kind) {
        case Kind::Array:
            return &array;
        case Kind::Map: {
            auto it = map.find(value);
            if (it == map.end()) {
                it = map.find("<<otherwise>>");
            }
            return it != map.end() ? &it->second : nullptr;
        }
        case Kind::None:
            break;
    }
    return nullptr;
}

// Gathers the values that evaluation may expand, whether or not the option would apply. The flag
// and prefix templates are left out because the flags they are built from are listed, and all they
// add is the reference to "value".
std::vector<Value const *> ParsedOption::
expandedValues() const
{
    std::vector<Value const *> values;
    // The parameter has to be a reference: the pointer kept would dangle if it were taken from a
    // copy.
    auto add = [&](ext::optional<Value> const &value) {
        if (value) {
            values.push_back(&*value);
        }
    };
    add(condition);
    add(commandLineCondition);
    add(option->commandLineFlag());
    add(option->commandLineFlagIfFalse());
    add(option->commandLinePrefixFlag());
    add(option->setValueInEnvironmentVariable());
    for (Options::ValueEntry const &entry : valueEntries) {
        for (Value const &value : entry.templates) {
            values.push_back(&value);
        }
    }
    for (ArgumentsShape const *shape : { &commandLineArgs, &additionalLinkerArgs }) {
        for (Value const &value : shape->array) {
            values.push_back(&value);
        }
        for (auto const &entry : shape->map) {
            for (Value const &value : entry.second) {
                values.push_back(&value);
            }
        }
    }
    return values;
}

// Parses an option on its first use and hands out the same result afterwards. The reference stays
// good as more options are added, since an unordered_map does not move its elements when it grows
// and nothing is erased here.
ParsedOption const &Options::
Parse(pbxspec::PBX::PropertyOption::shared_ptr const &option)
{
    /* Keyed by the option, which the entry keeps alive. */
    static std::unordered_map<pbxspec::PBX::PropertyOption const *, ParsedOption> parsed;
    auto it = parsed.find(option.get());
    if (it == parsed.end()) {
        it = parsed.emplace(option.get(), MakeParsed(option)).first;
    }
    return it->second;
}

// An option without a list of file types, or a missing file type, is accepted. Otherwise the
// identifier itself must be in the list; types it may be based on are not considered.
bool Options::
AcceptsFileType(pbxspec::PBX::PropertyOption const &option, pbxspec::PBX::FileType::shared_ptr const &fileType)
{
    if (!option.fileTypes() || fileType == nullptr) {
        return true;
    }
    auto const &types = *option.fileTypes();
    return std::find(types.begin(), types.end(), fileType->identifier()) != types.end();
}

// True for "$(value)" alone. The name of a reference is itself made of entries, so one with a
// nested reference, such as "$(value_$(x))", fails the test for a single literal entry.
bool Options::
IsPlainValueReference(Value::Entry const &entry)
{
    if (entry.kind() != Value::Entry::Kind::Reference) {
        return false;
    }
    auto const &name = entry.name()->entries();
    return name.size() == 1 && name.front().kind() == Value::Entry::Kind::Literal && *name.front().text() == "value";
}

// Lists the templates that evaluation passes to the applier, which are the ones expanded with
// "value" bound to an item. Conditions, the flag for a false boolean and the environment
// variable's name are absent because they are expanded with the plain settings.
std::vector<Value const *> ParsedOption::
valueTemplates() const
{
    std::vector<Value const *> values;
    for (std::vector<Value> const *list : { &flagTemplates, &prefixTemplates, &commandLineArgs.array, &additionalLinkerArgs.array }) {
        for (Value const &value : *list) {
            values.push_back(&value);
        }
    }
    for (Options::ValueEntry const &entry : valueEntries) {
        for (Value const &value : entry.templates) {
            values.push_back(&value);
        }
    }
    for (ArgumentsShape const *shape : { &commandLineArgs, &additionalLinkerArgs }) {
        for (auto const &entry : shape->map) {
            for (Value const &value : entry.second) {
                values.push_back(&value);
            }
        }
    }
    return values;
}

// Both conditions and the architecture must pass before anything is contributed. Arguments then
// follow a fixed order: flag, value table, prefix flag, command line arguments. Link arguments are
// collected apart from them.
Contribution Options::
Evaluate(ParsedOption const &parsed, pbxsetting::Environment const &settings, std::string const &workingDirectory, std::string const &arch, bool substituteValue)
{
    pbxspec::PBX::PropertyOption const &option = *parsed.option;
    Contribution result;

    if (parsed.condition && !EvaluateCondition(*parsed.condition, settings)) {
        return result;
    }
    if (parsed.commandLineCondition && !EvaluateCondition(*parsed.commandLineCondition, settings)) {
        return result;
    }
    // A list that is present but empty matches no architecture, unlike one that is absent.
    if (option.architectures()) {
        auto const &architectures = *option.architectures();
        if (std::find(architectures.begin(), architectures.end(), arch) == architectures.end()) {
            return result;
        }
    }
    // Set before any arguments are worked out, so an option can apply and still contribute none.
    result.applies = true;

    std::string value = settings.resolve(option.name());
    // One applier serves all the calls below, so the value is split at most once and the
    // environments of its items are shared.
    Applier applier(parsed, settings, workingDirectory, value, substituteValue);

    // A boolean gives its flag alone, without the value after it, and gives nothing if there is no
    // flag for its state. The steps further down still run for it: a prefix flag "-x=" with the
    // value "YES" adds "-x=YES".
    if (parsed.isBoolean) {
        auto const &flag = pbxsetting::Type::ParseBoolean(value) ? option.commandLineFlag() : option.commandLineFlagIfFalse();
        if (flag) {
            result.arguments.push_back(settings.expand(*flag));
        }
    } else if (!value.empty() && option.commandLineFlag()) {
        applier.apply(parsed.flagTemplates, &result.arguments);
    }

    for (Options::ValueEntry const &entry : parsed.valueEntries) {
        // Compared with the whole unsplit value, even for a list option. An empty value can match
        // too, unlike for the flag and prefix steps, which skip it.
        if (entry.value == value) {
            applier.apply(entry.templates, &result.arguments);
        }
    }

    if (!value.empty() && option.commandLinePrefixFlag()) {
        applier.apply(parsed.prefixTemplates, &result.arguments);
    }

    if (auto templates = parsed.commandLineArgs.select(value)) {
        applier.apply(*templates, &result.arguments);
    }
    if (auto templates = parsed.additionalLinkerArgs.select(value)) {
        applier.apply(*templates, &result.linkerArgs);
    }

    // The variable receives the value as resolved, without splitting it into items, and is set
    // even when that value is empty.
    if (option.setValueInEnvironmentVariable()) {
        result.environmentVariable = std::make_pair(settings.expand(*option.setValueInEnvironmentVariable()), value);
    }
    return result;
}
