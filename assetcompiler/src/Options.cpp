/*
 * Sorts command-line arguments into typed fields. The argument at the given position is tried
 * against the plain flags, the options with a text value, two special cases, the input paths and
 * last the non-standard options, and the first match decides. The returned pair holds a success
 * flag and an error message.
 */
#include <acdriver/Options.h>

#include <libutil/Options.h>

using acdriver::Options;

Options::
Options()
{
}

std::pair<bool, std::string> Options::
parseArgument(std::vector<std::string> const &arguments, std::vector<std::string>::const_iterator *position)
{
    using libutil::Options;
    // In this body Options means libutil::Options, through the using-declaration above, and not
    // the class the method belongs to.
    std::string const &argument = **position;

    /* Flags. */
    std::pair<char const *, ext::optional<bool> *> const flags[] = {
        {"--version", &_version},
        {"--print-contents", &_printContents},
        {"--warnings", &_warnings},
        {"--errors", &_errors},
        {"--notices", &_notices},
        {"--compress-pngs", &_compressPngs},
        {"--enable-incremental-distill", &_enableIncrementalDistill},
    };
    // The tables hold addresses of this object's fields, so another option of these kinds needs
    // just a row and a field.
    for (auto const &flag : flags) {
        if (argument == flag.first) {
            return Options::Current<bool>(flag.second, argument);
        }
    }

    /* Options with a text value. */
    std::pair<char const *, ext::optional<std::string> *> const values[] = {
        {"--compile", &_compile},
        {"--output-format", &_outputFormat},
        {"--compile-output-filename", &_compileOutputFilename},
        {"--export-dependency-info", &_exportDependencyInfo},
        {"--output-partial-info-plist", &_outputPartialInfoPlist},
        {"--minimum-deployment-target", &_minimumDeploymentTarget},
        {"--app-icon", &_appIcon},
        {"--launch-image", &_launchImage},
        {"--product-type", &_productType},
        {"--optimization", &_optimization},
        {"--platform", &_platform},
        {"--flattened-app-icon-path", &_flattenedAppIconPath},
        {"--sticker-pack-identifier-prefix", &_stickerPackIdentifierPrefix},
        {"--sticker-pack-strings-file", &_stickerPackStringsFile},
        {"--leaderboard-identifier-prefix", &_leaderboardIdentifierPrefix},
        {"--leaderboard-set-identifier-prefix", &_leaderboardSetIdentifierPrefix},
        {"--target-name", &_targetName},
        {"--filter-for-device-model", &_filterForDeviceModel},
        {"--filter-for-device-os-version", &_filterForDeviceOsVersion},
        {"--asset-pack-output-specifications", &_assetPackOutputSpecifications},
    };
    for (auto const &value : values) {
        if (argument == value.first) {
            // Next gets the position as well, because the value is the argument that follows the
            // option's name.
            return Options::Next<std::string>(value.second, arguments, position);
        }
    }

    if (argument == "--target-device") {
        return Options::AppendNext<std::string>(&_targetDevice, arguments, position);
    }
    if (argument == "--enable-on-demand-resources") {
        return Options::Next<bool>(&_enableOnDemandResources, arguments, position, true);
    }

    // Inputs are recognized by not starting with a dash. An empty argument or a lone "-" fails
    // this test and ends up as an unknown argument.
    if (!argument.empty() && argument[0] != '-') {
        return Options::AppendCurrent<std::string>(&_inputs, argument);
    }

    ext::optional<std::pair<bool, std::string>> nonStandard = _nonStandard.parseArgument(arguments, position);
    if (nonStandard) {
        return *nonStandard;
    }
    return {false, "unknown argument " + argument};
}

bool Options::
isValid(Result *result) const
{
    return _nonStandard.isValid(result);
}
