/*
 * Reads tool specifications, merges them with their base and turns their options into default
 * settings. parse lets Specification read the common keys, fetches its own keys from the same
 * dictionary, reports leftovers once and only then fills the fields. Fields whose key is absent
 * can stay unset, which lets inherit tell a missing value from a given one. inherit comes after
 * parse and takes the base's values as they are at that moment, so the base should have inherited
 * from its own base before. defaultSettings reflects whatever options are held when it is called.
 */
#include <pbxspec/PBX/Tool.h>
#include <pbxspec/Inherit.h>
#include <pbxsetting/Type.h>

#include "Read.h"

using pbxspec::PBX::Tool;

Tool::Tool()
{
}

Tool::~Tool()
{
}

Tool::shared_ptr Tool::Parse(Context const *context, plist::Dictionary const *dictionary)
{
    return ParseAs<Tool>(context, dictionary);
}

/* "RuleName" may be an array of words joined by blanks. */
static ext::optional<pbxsetting::Value> RuleNameValue(plist::Object const *object)
{
    // A single string is parsed as it stands, blanks included.
    if (plist::String const *string = plist::CastTo<plist::String>(object)) {
        return pbxsetting::Value::Parse(std::string(string->value()));
    }
    if (plist::Array const *array = plist::CastTo<plist::Array>(object)) {
        // The words are joined before parsing, so the rule name becomes one value: ( Copy, "$(A)",
        // b ) is parsed as "Copy $(A) b". An empty array gives the value of an empty text, not
        // nullopt.
        std::string text;
        for (size_t i = 0; i < array->count(); ++i) {
            if (i != 0) {
                text += " ";
            }
            if (plist::String const *string = array->value<plist::String>(i)) {
                text += string->value();
            }
        }
        return pbxsetting::Value::Parse(text);
    }
    // Neither a string nor an array: the caller sees no value and leaves _ruleName alone.
    return ext::nullopt;
}

/* "Architectures" may be an array or one text of words. */
static ext::optional<std::vector<std::string>> ArchitectureNames(plist::Object const *object)
{
    // An array supplies its strings one by one, while a single text is split into words by the
    // build setting list rules.
    if (plist::Array const *array = plist::CastTo<plist::Array>(object)) {
        return pbxspec::Read::Strings(array);
    }
    if (plist::String const *string = plist::CastTo<plist::String>(object)) {
        return pbxsetting::Type::ParseList(std::string(string->value()));
    }
    return ext::nullopt;
}

/*
 * Exit codes are written as strings in text specification files, but the
 * XML and binary forms hold them as integers: both count.
 */
static std::vector<int32_t> ExitCodes(plist::Array const *array)
{
    std::vector<int32_t> codes;
    for (size_t i = 0; i < array->count(); ++i) {
        // Assigned in both branches that reach the push_back; the remaining branch skips the
        // entry, so code is not read unset.
        int64_t code;
        if (plist::String const *string = array->value<plist::String>(i)) {
            code = pbxsetting::Type::ParseInteger(std::string(string->value()));
        } else if (plist::Integer const *integer = array->value<plist::Integer>(i)) {
            code = integer->value();
        } else {
            // Entries of other kinds are left out, so the result can be shorter than the array.
            continue;
        }
        // Keeps the low 32 bits. The unsigned steps make the cut well defined for negative input
        // too: -1 stays -1, 255 stays 255, and 4294967295 becomes -1.
        codes.push_back(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(code))));
    }
    return codes;
}

bool Tool::parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    // The common keys are recorded in the shared seen set. check is false here because the keys of
    // this class have not been fetched yet and would be reported as unread.
    if (!Specification::parse(context, dictionary, seen, false)) {
        return false;
    }

    // Works on the same dictionary and seen set as the base class, so the report below takes both
    // groups of keys into account.
    plist::Keys::Unpack unpack("Tool", dictionary, seen);

    auto EP = unpack.cast<plist::String>("ExecPath");
    auto ED = unpack.cast<plist::String>("ExecDescription");
    auto EDFP = unpack.cast<plist::String>("ExecDescriptionForPrecompile");
    auto EDFC = unpack.cast<plist::String>("ExecDescriptionForCompile");
    auto EDFCB = unpack.cast<plist::String>("ExecDescriptionForCreateBitcode");
    auto PD = unpack.cast<plist::String>("ProgressDescription");
    auto PDFP = unpack.cast<plist::String>("ProgressDescriptionForPrecompile");
    auto PDFC = unpack.cast<plist::String>("ProgressDescriptionForCompile");
    auto PDFCB = unpack.cast<plist::String>("ProgressDescriptionForCreateBitcode");
    auto CL = unpack.cast<plist::String>("CommandLine");
    auto CIC = unpack.cast<plist::String>("CommandInvocationClass");
    auto CI = unpack.cast<plist::String>("CommandIdentifier");
    // Fetched without a required type, because RuleNameValue accepts a string or an array.
    // "Architectures" is handled the same way, and "CommandOutputParser" is kept as whatever
    // object it is.
    auto RN = unpack.value("RuleName");
    auto RF = unpack.cast<plist::String>("RuleFormat");
    auto AIF = unpack.cast<plist::String>("AdditionalInputFiles");
    auto BJRN = unpack.cast<plist::String>("BuiltinJambaseRuleName");
    auto FT = unpack.cast<plist::Array>("FileTypes");
    auto IFT = unpack.cast<plist::Array>("InputFileTypes");
    auto IT = unpack.cast<plist::Array>("InputTypes");
    auto Os = unpack.cast<plist::Array>("Outputs");
    auto OP = unpack.cast<plist::String>("OutputPath");
    auto A = unpack.value("Architectures");
    auto EV = unpack.cast<plist::Dictionary>("EnvironmentVariables");
    auto SEC = unpack.cast<plist::Array>("SuccessExitCodes");
    auto COP = unpack.value("CommandOutputParser");
    auto IA = unpack.coerce<plist::Boolean>("IsAbstract");
    auto IAN = unpack.coerce<plist::Boolean>("IsArchitectureNeutral");
    auto CAID = unpack.coerce<plist::Boolean>("CaresAboutInclusionDependencies");
    auto SBR = unpack.coerce<plist::Boolean>("SynthesizeBuildRule");
    auto SROE = unpack.coerce<plist::Boolean>("ShouldRerunOnError");
    auto DSID = unpack.coerce<plist::Boolean>("DeeplyStatInputDirectories");
    auto IUTI = unpack.coerce<plist::Boolean>("IsUnsafeToInterrupt");
    auto ML = unpack.coerce<plist::Integer>("MessageLimit");
    auto O = unpack.cast<plist::Array>("Options");
    auto DP = unpack.cast<plist::Array>("DeletedProperties");

    // Has to follow the last fetch above, or a known key would be reported as not read. A new key
    // therefore belongs before this call.
    Read::Report(&unpack, check);

    Read::AssignValue(&_execPath, EP);
    Read::AssignValue(&_execDescription, ED);
    Read::AssignValue(&_execDescriptionForPrecompile, EDFP);
    Read::AssignValue(&_execDescriptionForCompile, EDFC);
    Read::AssignValue(&_execDescriptionForCreateBitcode, EDFCB);
    Read::AssignValue(&_progressDescription, PD);
    Read::AssignValue(&_progressDescriptionForPrecompile, PDFP);
    Read::AssignValue(&_progressDescriptionForCompile, PDFC);
    Read::AssignValue(&_progressDescriptionForCreateBitcode, PDFCB);
    Read::AssignValue(&_commandLine, CL);
    Read::AssignText(&_commandInvocationClass, CIC);
    Read::AssignValue(&_commandIdentifier, CI);
    // Assigned only when a value came out, so a missing or unusable key does not clear the field.
    if (ext::optional<pbxsetting::Value> ruleName = RuleNameValue(RN)) {
        _ruleName = std::move(ruleName);
    }
    Read::AssignValue(&_ruleFormat, RF);
    Read::AssignValue(&_additionalInputFiles, AIF);
    Read::AssignText(&_builtinJambaseRuleName, BJRN);
    Read::AssignStrings(&_fileTypes, FT);
    Read::AssignStrings(&_inputFileTypes, IFT);
    Read::AssignStrings(&_inputTypes, IT);
    // Null means there is no usable array, and the field stays unset. An empty array does set it,
    // to an empty list.
    if (Os != nullptr) {
        _outputs = Read::Values(Os);
    }
    Read::AssignValue(&_outputPath, OP);
    // Same rule as for the rule name: no usable value leaves the field untouched.
    if (ext::optional<std::vector<std::string>> architectures = ArchitectureNames(A)) {
        _architectures = std::move(architectures);
    }
    if (EV != nullptr) {
        // Filled aside and moved in as a whole. Variables whose value is not a string are left
        // out, so a dictionary holding only such entries still sets the field, to an empty map.
        std::unordered_map<std::string, pbxsetting::Value> variables;
        for (size_t i = 0; i < EV->count(); ++i) {
            if (plist::String const *value = plist::CastTo<plist::String>(EV->value(i))) {
                variables.emplace(EV->key(i), pbxsetting::Value::Parse(std::string(value->value())));
            }
        }
        _environmentVariables = std::move(variables);
    }
    if (SEC != nullptr) {
        _successExitCodes = ExitCodes(SEC);
    }
    if (COP != nullptr) {
        // The dictionary belongs to the caller and may be destroyed soon after parsing, so the
        // tool keeps a copy of its own.
        _commandOutputParser = COP->copy();
    }
    Read::AssignFlag(&_isAbstract, IA);
    Read::AssignFlag(&_isArchitectureNeutral, IAN);
    Read::AssignFlag(&_caresAboutInclusionDependencies, CAID);
    Read::AssignFlag(&_synthesizeBuildRule, SBR);
    Read::AssignFlag(&_shouldRerunOnError, SROE);
    Read::AssignFlag(&_deeplyStatInputDirectories, DSID);
    Read::AssignFlag(&_isUnsafeToInterrupt, IUTI);
    if (ML != nullptr) {
        _messageLimit = Read::Int32(ML);
    }
    if (O != nullptr) {
        // List and index are filled together, since the index maps option names to positions in
        // that list. Changing one without the other would make lookups by name hit the wrong
        // option.
        Read::Options(O, &_options, &_optionIndex);
    }
    if (DP != nullptr) {
        std::vector<std::string> names = Read::Strings(DP);
        // The set drops repeats: ( X, X, Y ) is kept as X and Y.
        _deletedProperties = std::unordered_set<std::string>(names.begin(), names.end());
    }

    return true;
}

bool Tool::inherit(Specification::shared_ptr const &base)
{
    // The type comparison is what makes the static cast below valid, so it must come first. A base
    // of another type is refused before any field changes.
    if (base == nullptr || base->type() != Type()) {
        return false;
    }
    // The cast pointer selects the overload for tools; passing base unchanged would call this same
    // function again without end.
    return inherit(std::static_pointer_cast<Tool>(base));
}

bool Tool::inherit(shared_ptr const &base)
{
    // Runs first because it also rejects a null base and the object itself, so the lines below can
    // use base freely. When it returns false nothing has been changed.
    if (!Specification::inherit(base)) {
        return false;
    }

    // Single values go through Override, where the base matters only if this tool has none of its
    // own.
    _execPath = Inherit::Override(_execPath, base->_execPath);
    _execDescription = Inherit::Override(_execDescription, base->_execDescription);
    _execDescriptionForPrecompile = Inherit::Override(_execDescriptionForPrecompile, base->_execDescriptionForPrecompile);
    _execDescriptionForCompile = Inherit::Override(_execDescriptionForCompile, base->_execDescriptionForCompile);
    _execDescriptionForCreateBitcode = Inherit::Override(_execDescriptionForCreateBitcode, base->_execDescriptionForCreateBitcode);
    _progressDescription = Inherit::Override(_progressDescription, base->_progressDescription);
    _progressDescriptionForPrecompile = Inherit::Override(_progressDescriptionForPrecompile, base->_progressDescriptionForPrecompile);
    _progressDescriptionForCompile = Inherit::Override(_progressDescriptionForCompile, base->_progressDescriptionForCompile);
    _progressDescriptionForCreateBitcode = Inherit::Override(_progressDescriptionForCreateBitcode, base->_progressDescriptionForCreateBitcode);
    _commandLine = Inherit::Override(_commandLine, base->_commandLine);
    _commandInvocationClass = Inherit::Override(_commandInvocationClass, base->_commandInvocationClass);
    _commandIdentifier = Inherit::Override(_commandIdentifier, base->_commandIdentifier);
    _ruleName = Inherit::Override(_ruleName, base->_ruleName);
    _ruleFormat = Inherit::Override(_ruleFormat, base->_ruleFormat);
    _additionalInputFiles = Inherit::Override(_additionalInputFiles, base->_additionalInputFiles);
    _builtinJambaseRuleName = Inherit::Override(_builtinJambaseRuleName, base->_builtinJambaseRuleName);
    // Collections are merged instead of replaced: a tool with input types ( own ) over a base with
    // ( base ) ends up with base, own. Running inherit twice with the same base would therefore
    // merge twice.
    _fileTypes = Inherit::Combine(_fileTypes, base->_fileTypes);
    _inputFileTypes = Inherit::Combine(_inputFileTypes, base->_inputFileTypes);
    _inputTypes = Inherit::Combine(_inputTypes, base->_inputTypes);
    _architectures = Inherit::Combine(_architectures, base->_architectures);
    _outputs = Inherit::Combine(_outputs, base->_outputs);
    _outputPath = Inherit::Override(_outputPath, base->_outputPath);
    _deletedProperties = Inherit::Combine(_deletedProperties, base->_deletedProperties);
    _environmentVariables = Inherit::Combine(_environmentVariables, base->_environmentVariables);
    _successExitCodes = Inherit::Combine(_successExitCodes, base->_successExitCodes);
    // Done by hand because the parser is an owned object: an own parser wins, otherwise the base's
    // is copied so that both tools keep separate ones.
    if (_commandOutputParser == nullptr && base->_commandOutputParser != nullptr) {
        _commandOutputParser = base->_commandOutputParser->copy();
    }
    _isAbstract = Inherit::Override(_isAbstract, base->_isAbstract);
    _isArchitectureNeutral = Inherit::Override(_isArchitectureNeutral, base->_isArchitectureNeutral);
    _caresAboutInclusionDependencies = Inherit::Override(_caresAboutInclusionDependencies, base->_caresAboutInclusionDependencies);
    _synthesizeBuildRule = Inherit::Override(_synthesizeBuildRule, base->_synthesizeBuildRule);
    _shouldRerunOnError = Inherit::Override(_shouldRerunOnError, base->_shouldRerunOnError);
    _deeplyStatInputDirectories = Inherit::Override(_deeplyStatInputDirectories, base->_deeplyStatInputDirectories);
    _isUnsafeToInterrupt = Inherit::Override(_isUnsafeToInterrupt, base->_isUnsafeToInterrupt);
    _messageLimit = Inherit::Override(_messageLimit, base->_messageLimit);
    // Merging moves options, so the index is passed along to be updated with the list. Own options
    // C, A over base options A, B give A, B, C: C goes from position 0 to 2, and A takes over the
    // base's place.
    _options = Inherit::Combine(_options, base->_options, &_optionIndex, base->_optionIndex);
    return true;
}

pbxsetting::Level Tool::defaultSettings() const
{
    std::vector<pbxsetting::Setting> settings;
    // Unset options and options without defaults both add nothing, so the level may be empty.
    if (_options) {
        for (PropertyOption::shared_ptr const &option : *_options) {
            // Settings keep the order of the options, which matters to a level that holds the same
            // name twice. Values are not evaluated here.
            if (ext::optional<pbxsetting::Setting> setting = option->defaultSetting()) {
                settings.push_back(std::move(*setting));
            }
        }
    }
    return pbxsetting::Level(std::move(settings));
}
