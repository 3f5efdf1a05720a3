/*
 * Turns one option dictionary into an option object and maintains the ordered, name-indexed lists
 * in which options are kept. Create is the way in: it parses into a new object and hands out null
 * when a required key is missing. Insert and Combine share one rule, that the index maps each
 * option's name to its position in the list, so list and index must be changed together. Both let
 * a later option replace an earlier one of the same name without moving it.
 */
#include <pbxspec/PBX/PropertyOption.h>
#include <plist/Keys/Unpack.h>

#include "Read.h"

using pbxspec::PBX::PropertyOption;

PropertyOption::PropertyOption()
{
}

PropertyOption::~PropertyOption()
{
}

// Gives the option its own copy, so it does not depend on the lifetime of the dictionary it was
// read from. Null stays null.
static std::unique_ptr<plist::Object> Copy(plist::Object const *object)
{
    return object != nullptr ? object->copy() : nullptr;
}

// Fails when "Name" or "Type" is missing or not a string. By the time "Type" is tested the name
// and display fields are already set, so an object that failed is only partly filled and should be
// discarded, as Create does.
bool PropertyOption::parse(plist::Dictionary const *dictionary)
{
    /* Options never share the consumed keys of their specification. */
    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("Property/Option", dictionary, &seen);

    auto N = unpack.cast<plist::String>("Name");
    auto DN = unpack.cast<plist::String>("DisplayName");
    // Fetched without a type, and later copied as it is, so any kind of object is accepted for
    // this key.
    auto DV = unpack.value("DisplayValues");
    auto T = unpack.cast<plist::String>("Type");
    auto UIT = unpack.cast<plist::String>("UIType");
    auto C = unpack.cast<plist::String>("Category");
    auto D = unpack.cast<plist::String>("Description");
    auto Co = unpack.cast<plist::String>("Condition");
    auto AA = unpack.cast<plist::String>("AppearsAfter");
    auto B = unpack.coerce<plist::Boolean>("Basic");
    auto CO = unpack.coerce<plist::Boolean>("CommonOption");
    auto AEV = unpack.coerce<plist::Boolean>("AvoidEmptyValue");
    auto CLC = unpack.cast<plist::String>("CommandLineCondition");
    auto CLA = unpack.value("CommandLineArgs");
    auto CLF = unpack.cast<plist::String>("CommandLineFlag");
    auto CLFIF = unpack.cast<plist::String>("CommandLineFlagIfFalse");
    auto CLPF = unpack.cast<plist::String>("CommandLinePrefixFlag");
    auto DeV = unpack.cast<plist::String>("DefaultValue");
    auto AV = unpack.value("AllowedValues");
    auto V = unpack.value("Values");
    auto FT = unpack.cast<plist::Array>("FileTypes");
    auto CF = unpack.cast<plist::Array>("ConditionFlavors");
    auto SVR = unpack.cast<plist::Array>("SupportedVersionRanges");
    auto IID = unpack.coerce<plist::Boolean>("IsInputDependency");
    auto ICI = unpack.coerce<plist::Boolean>("IsCommandInput");
    auto ICO = unpack.coerce<plist::Boolean>("IsCommandOutput");
    auto AMD = unpack.coerce<plist::Boolean>("AvoidMacroDefinition");
    auto FRSPIV = unpack.coerce<plist::Boolean>("FlattenRecursiveSearchPathsInValue");
    auto SVIEV = unpack.cast<plist::String>("SetValueInEnvironmentVariable");
    auto II = unpack.cast<plist::String>("InputInclusions");
    auto OD = unpack.cast<plist::String>("OutputDependencies");
    auto OASF = unpack.coerce<plist::Boolean>("OutputsAreSourceFiles");
    auto ALA = unpack.value("AdditionalLinkerArgs");
    auto A = unpack.cast<plist::Array>("Architectures");

    /* Reported before the checks below, so a dropped option still tells why. */
    Read::Report(&unpack, true);

    if (N == nullptr) {
        return false;
    }
    _name = N->value();
    Read::AssignText(&_displayName, DN);
    _displayValues = Copy(DV);

    if (T == nullptr) {
        return false;
    }
    _type = T->value();

    Read::AssignText(&_uiType, UIT);
    Read::AssignText(&_category, C);
    Read::AssignText(&_description, D);
    Read::AssignText(&_condition, Co);
    Read::AssignText(&_appearsAfter, AA);
    Read::AssignText(&_inputInclusions, II);
    Read::AssignText(&_outputDependencies, OD);
    // Unlike the AssignText calls, this overwrites the field even when the key is absent, making
    // it unset. On the new object that Create passes in, both ways give the same result.
    _basic = Read::Flag(B);
    _commonOption = Read::Flag(CO);
    _avoidEmptyValue = Read::Flag(AEV);
    Read::AssignText(&_commandLineCondition, CLC);
    _commandLineFlag = Read::ParsedValue(CLF);
    _commandLineFlagIfFalse = Read::ParsedValue(CLFIF);
    _commandLinePrefixFlag = Read::ParsedValue(CLPF);
    _commandLineArgs = Copy(CLA);
    _additionalLinkerArgs = Copy(ALA);
    _defaultValue = Read::ParsedValue(DeV);
    _allowedValues = Copy(AV);
    _values = Copy(V);
    Read::AssignStrings(&_architectures, A);
    Read::AssignStrings(&_fileTypes, FT);
    Read::AssignStrings(&_conditionFlavors, CF);
    Read::AssignStrings(&_supportedVersionRanges, SVR);
    _isInputDependency = Read::Flag(IID);
    _isCommandInput = Read::Flag(ICI);
    _isCommandOutput = Read::Flag(ICO);
    _outputsAreSourceFiles = Read::Flag(OASF);
    _avoidMacroDefinition = Read::Flag(AMD);
    _flattenRecursiveSearchPathsInValue = Read::Flag(FRSPIV);
    _setValueInEnvironmentVariable = Read::ParsedValue(SVIEV);

    return true;
}

PropertyOption::shared_ptr PropertyOption::Create(plist::Dictionary const *dictionary)
{
    shared_ptr option = std::make_shared<PropertyOption>();
    if (!option->parse(dictionary)) {
        return nullptr;
    }
    return option;
}

// Unset when the option has no default, so callers can tell that apart from a setting with a
// value.
ext::optional<pbxsetting::Setting> PropertyOption::defaultSetting() const
{
    if (!_defaultValue) {
        return ext::nullopt;
    }
    return pbxsetting::Setting::Create(_name, *_defaultValue);
}

// With A and B at positions 0 and 1, inserting another A replaces slot 0 and leaves the index
// alone; inserting C then records position 2 and appends.
void PropertyOption::Insert(vector *options, index *optionIndex, shared_ptr const &option)
{
    auto it = optionIndex->find(option->name());
    if (it != optionIndex->end()) {
        (*options)[it->second] = option;
    } else {
        // The size is taken before the append, which makes it the position the new option will
        // get.
        optionIndex->emplace(option->name(), options->size());
        options->push_back(option);
    }
}

// Starts from the base's options and lays the own ones over them. Base [A, B] and own [B2, C] give
// [A, B2, C] with index A 0, B 1, C 2. The base index must describe the base list. With neither
// list set, the result is unset and the own index is untouched.
ext::optional<PropertyOption::vector> pbxspec::Inherit::Combine(ext::optional<PropertyOption::vector> const &own, ext::optional<PropertyOption::vector> const &base, PropertyOption::index *ownIndex, PropertyOption::index const &baseIndex)
{
    if (!own && !base) {
        return ext::nullopt;
    }

    PropertyOption::vector result;
    if (base) {
        result = *base;
    }
    // The own index held positions in the own list, which do not fit the result, so it restarts
    // from the base's. The test avoids assigning a map to itself.
    if (ownIndex != &baseIndex) {
        *ownIndex = baseIndex;
    }
    if (own) {
        for (PropertyOption::shared_ptr const &option : *own) {
            PropertyOption::Insert(&result, ownIndex, option);
        }
    }
    return result;
}
