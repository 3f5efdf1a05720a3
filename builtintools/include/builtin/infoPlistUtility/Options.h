/*
 * Holds what one command line of the Info.plist tool asked for. The settings are filled in
 * argument by argument through `parseArgument`, so they are complete only once the whole command
 * line has been walked. A single value is kept as an optional, which lets a caller tell an option
 * that was not given from one given as an empty string; the two lists are just empty in that case.
 */
#ifndef builtin_infoPlistUtility_Options_h
#define builtin_infoPlistUtility_Options_h

#include <ext/optional.h>

#include <string>
#include <utility>
#include <vector>

namespace builtin {
namespace infoPlistUtility {

/// The command line of builtin-infoPlistUtility.
class Options {
private:
    ext::optional<std::string> _input;
    ext::optional<std::string> _output;
    ext::optional<std::string> _format;
    // Unset and false look the same from outside, since the accessor turns an unset value into
    // false.
    ext::optional<bool> _expandBuildSettings;
    std::vector<std::string> _additionalContentFiles;
    ext::optional<std::string> _genPkgInfo;
    ext::optional<std::string> _resourceRulesFile;
    ext::optional<std::string> _infoFileKeys;
    ext::optional<std::string> _infoFileValues;
    ext::optional<std::string> _platform;
    std::vector<std::string> _requiredArchitectures;

public:
    Options();
    ~Options();

public:
    // The accessors that return references point into this object, so the results must not outlive
    // it.
    ext::optional<std::string> const &input() const { return _input; }
    ext::optional<std::string> const &output() const { return _output; }
    ext::optional<std::string> const &format() const { return _format; }
    bool expandBuildSettings() const { return _expandBuildSettings.value_or(false); }
    std::vector<std::string> const &additionalContentFiles() const { return _additionalContentFiles; }
    ext::optional<std::string> const &genPkgInfo() const { return _genPkgInfo; }
    ext::optional<std::string> const &resourceRulesFile() const { return _resourceRulesFile; }
    ext::optional<std::string> const &infoFileKeys() const { return _infoFileKeys; }
    ext::optional<std::string> const &infoFileValues() const { return _infoFileValues; }
    ext::optional<std::string> const &platform() const { return _platform; }
    std::vector<std::string> const &requiredArchitectures() const { return _requiredArchitectures; }

public:
    /// Takes the argument at `*it` (and an option's value, moving `*it` onto
    /// it). Returns false and a message for an argument it refuses.
    std::pair<bool, std::string> parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it);
};

}
}

#endif
