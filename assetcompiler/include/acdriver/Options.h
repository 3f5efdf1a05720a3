/*
 * Collects the command line into typed fields that the actions then read through const accessors.
 * The caller walks the argument list with an iterator and passes its address to parseArgument,
 * which may move it past an option's value, so the caller's own step must start from wherever the
 * iterator was left. Once the arguments are consumed, isValid checks what one argument alone
 * cannot show. Options that go beyond the standard tool's are held by a nested ActoolOptions
 * object.
 */
#ifndef acdriver_Options_h
#define acdriver_Options_h

#include <acdriver/NonStandard.h>
#include <ext/optional.h>

#include <string>
#include <utility>
#include <vector>

namespace acdriver {

class Result;

/// The command line of the asset-catalogue compiler. Every field is unset
/// until an option sets it; operands (catalogue folders) go to `inputs`.
class Options {
private:
    // Flags have three states: unset, false and true. Testing the optional itself only asks
    // whether the option was given, so a flag set to false still passes that test; value_or(false)
    // reads the flag and treats unset as off.
    ext::optional<bool> _version;
    ext::optional<bool> _printContents;
    // Being a plain list, this is empty rather than unset when no operand was given.
    std::vector<std::string> _inputs;
    ext::optional<std::string> _productType;
    // Kept as text, not as Output::Format, so code that prints the document has to map it to the
    // enum.
    ext::optional<std::string> _outputFormat;
    ext::optional<bool> _warnings;
    ext::optional<bool> _errors;
    ext::optional<bool> _notices;
    ext::optional<std::string> _compile;
    // Separate from the compile option's own value, so either can be set without the other and
    // readers must test each.
    ext::optional<std::string> _compileOutputFilename;
    ext::optional<std::string> _exportDependencyInfo;
    ext::optional<std::string> _optimization;
    ext::optional<bool> _compressPngs;
    ext::optional<std::string> _platform;
    // Stored as a string, so comparing two versions directly would go by character: "10.0" sorts
    // before "9.0".
    ext::optional<std::string> _minimumDeploymentTarget;
    // A list, unlike the other device and platform options, so one run can name several devices;
    // check for empty instead of unset.
    std::vector<std::string> _targetDevice;
    ext::optional<std::string> _outputPartialInfoPlist;
    ext::optional<std::string> _appIcon;
    ext::optional<std::string> _launchImage;
    ext::optional<std::string> _flattenedAppIconPath;
    ext::optional<std::string> _stickerPackIdentifierPrefix;
    ext::optional<std::string> _stickerPackStringsFile;
    ext::optional<std::string> _leaderboardIdentifierPrefix;
    ext::optional<std::string> _leaderboardSetIdentifierPrefix;
    ext::optional<bool> _enableOnDemandResources;
    ext::optional<bool> _enableIncrementalDistill;
    ext::optional<std::string> _targetName;
    ext::optional<std::string> _filterForDeviceModel;
    ext::optional<std::string> _filterForDeviceOsVersion;
    ext::optional<std::string> _assetPackOutputSpecifications;
    // Has its own parseArgument with a third outcome, unset, meaning the argument is not one of
    // its options; that differs from a failure, which carries a message.
    NonStandard::ActoolOptions _nonStandard;

public:
    Options();

public:
    // The accessors return references into this object, so they must not be kept beyond its
    // lifetime.
    ext::optional<bool> const &version() const { return _version; }
    ext::optional<bool> const &printContents() const { return _printContents; }
    std::vector<std::string> const &inputs() const { return _inputs; }
    ext::optional<std::string> const &productType() const { return _productType; }
    ext::optional<std::string> const &outputFormat() const { return _outputFormat; }
    ext::optional<bool> const &warnings() const { return _warnings; }
    ext::optional<bool> const &errors() const { return _errors; }
    ext::optional<bool> const &notices() const { return _notices; }
    ext::optional<std::string> const &compile() const { return _compile; }
    ext::optional<std::string> const &compileOutputFilename() const { return _compileOutputFilename; }
    ext::optional<std::string> const &exportDependencyInfo() const { return _exportDependencyInfo; }
    ext::optional<std::string> const &optimization() const { return _optimization; }
    ext::optional<bool> const &compressPngs() const { return _compressPngs; }
    ext::optional<std::string> const &platform() const { return _platform; }
    ext::optional<std::string> const &minimumDeploymentTarget() const { return _minimumDeploymentTarget; }
    std::vector<std::string> const &targetDevice() const { return _targetDevice; }
    ext::optional<std::string> const &outputPartialInfoPlist() const { return _outputPartialInfoPlist; }
    ext::optional<std::string> const &appIcon() const { return _appIcon; }
    ext::optional<std::string> const &launchImage() const { return _launchImage; }
    ext::optional<std::string> const &flattenedAppIconPath() const { return _flattenedAppIconPath; }
    ext::optional<std::string> const &stickerPackIdentifierPrefix() const { return _stickerPackIdentifierPrefix; }
    ext::optional<std::string> const &stickerPackStringsFile() const { return _stickerPackStringsFile; }
    ext::optional<std::string> const &leaderboardIdentifierPrefix() const { return _leaderboardIdentifierPrefix; }
    ext::optional<std::string> const &leaderboardSetIdentifierPrefix() const { return _leaderboardSetIdentifierPrefix; }
    ext::optional<bool> const &enableOnDemandResources() const { return _enableOnDemandResources; }
    ext::optional<bool> const &enableIncrementalDistill() const { return _enableIncrementalDistill; }
    ext::optional<std::string> const &targetName() const { return _targetName; }
    ext::optional<std::string> const &filterForDeviceModel() const { return _filterForDeviceModel; }
    ext::optional<std::string> const &filterForDeviceOsVersion() const { return _filterForDeviceOsVersion; }
    ext::optional<std::string> const &assetPackOutputSpecifications() const { return _assetPackOutputSpecifications; }
    // Image types allowed here count only together with the permission for non-standard behaviour;
    // isValid reports an error when that is missing.
    NonStandard::ActoolOptions const &nonStandard() const { return _nonStandard; }

public:
    /// Consumes the argument at `*position` (and a value option's value,
    /// leaving the position on it); false and a message on failure.
    std::pair<bool, std::string> parseArgument(std::vector<std::string> const &arguments, std::vector<std::string>::const_iterator *position);

    /// The non-standard options' check; adds an error when it fails.
    bool isValid(Result *result) const;
};

}

#endif
