/*
 * Builds a finished Info.plist from a source one. The run reads the source into a dictionary,
 * expands build settings in it, merges further files, adds build details, and then writes the
 * optional PkgInfo and resource rules files before the result itself. That dictionary and an
 * environment made from the process's variables are shared by the steps, whose order decides which
 * value wins. Failures print a line and end the run with status 1.
 */
#include <builtin/infoPlistUtility/Driver.h>
#include <builtin/infoPlistUtility/InfoPlist.h>
#include <builtin/infoPlistUtility/Options.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <pbxsetting/Environment.h>
#include <pbxsetting/Level.h>
#include <pbxsetting/Setting.h>
#include <plist/Format/Any.h>
#include <plist/plist.h>
#include <process/Context.h>

#include "../FileSteps.h"
#include "../ParseArguments.h"

#include <cstdio>

using libutil::FSUtil;
using plist::Format::Any;

namespace builtin {
namespace infoPlistUtility {

Driver::Driver() = default;

Driver::~Driver() = default;

std::string Driver::name()
{
    return "builtin-infoPlistUtility";
}

namespace {

/// The format named by a "-format" word (exact, case-sensitive).
ext::optional<Any> OutputFormat(std::string const &word)
{
    if (word == "binary") {
        return Any::Create(plist::Format::Binary::Create());
    } else if (word == "xml") {
        return Any::Create(plist::Format::XML::Create(plist::Format::Encoding::UTF8));
    } else if (word == "ascii" || word == "openstep") {
        // "ascii" and "openstep" are two words for the same UTF-8 format.
        return Any::Create(plist::Format::ASCII::Create(false, plist::Format::Encoding::UTF8));
    }
    return ext::nullopt;
}

/// The build settings: one level holding every environment variable as
/// literal text, so references inside the values stay as they are.
pbxsetting::Environment SettingsEnvironment(process::Context const *processContext)
{
    std::vector<pbxsetting::Setting> settings;
    for (auto const &variable : processContext->environmentVariables()) {
        // `Create` stores the text as a literal instead of parsing it, so a variable whose value
        // contains $(NAME) expands to exactly that text.
        settings.push_back(pbxsetting::Setting::Create(variable.first, variable.second));
    }
    pbxsetting::Environment environment;
    environment.insertFront(pbxsetting::Level(std::move(settings)), false);
    return environment;
}

/// Reads the Info.plist at `path` (named `input` in messages) and its
/// format. Prints one line and returns null on failure.
std::unique_ptr<plist::Dictionary> ReadInfo(libutil::Filesystem const *filesystem, std::string const &path, std::string const &input, std::unique_ptr<Any> *format)
{
    std::vector<uint8_t> contents;
    if (!ReadInput(filesystem, path, input, &contents)) {
        return nullptr;
    }
    std::unique_ptr<plist::Object> root = ReadPlist(contents, input, format);
    if (root == nullptr) {
        return nullptr;
    }
    // Must come before the cast below, which does no checking of its own; an array or string root
    // ends here.
    if (root->type() != plist::ObjectType::Dictionary) {
        fprintf(stderr, "error: info plist root is not a dictionary\n");
        return nullptr;
    }
    // Ownership moves from the general pointer to the dictionary pointer: `release` gives the
    // object up, so it is not deleted twice.
    return std::unique_ptr<plist::Dictionary>(static_cast<plist::Dictionary *>(root.release()));
}

/// Merges a further property list into `info`; one whose root is not a
/// dictionary is ignored. Prints one line and returns false on failure.
bool MergeAdditionalContent(libutil::Filesystem const *filesystem, std::string const &currentDirectory, std::string const &file, plist::Dictionary *info)
{
    std::vector<uint8_t> contents;
    if (!filesystem->read(&contents, FSUtil::ResolveRelativePath(file, currentDirectory))) {
        fprintf(stderr, "error: unable to read additional content file: %s\n", file.c_str());
        return false;
    }
    // The format found here serves only to parse this file. It does not affect the output, which
    // follows "-format" or the main input.
    std::unique_ptr<Any> format = plist::Format::Format<Any>::Identify(contents);
    if (format == nullptr) {
        fprintf(stderr, "error: unable to parse additional content file %s: %s\n", file.c_str(), "couldn't identify format");
        return false;
    }
    auto deserialized = plist::Format::Format<Any>::Deserialize(contents, *format);
    if (deserialized.first == nullptr) {
        fprintf(stderr, "error: unable to parse additional content file %s: %s\n", file.c_str(), deserialized.second.c_str());
        return false;
    }
    // The cast gives null for another kind of root, and the function then still reports success.
    // The parsed file stays owned by `deserialized` during the merge and is freed on return.
    if (plist::Dictionary const *additional = plist::CastTo<plist::Dictionary>(deserialized.first.get())) {
        info->merge(additional, true);
    }
    return true;
}

/// Copies the file that CODE_SIGN_RESOURCE_RULES_PATH names to `destination`
/// (as written on the command line); nothing when the setting is empty.
/// Prints one line and returns false on failure.
bool CopyResourceRules(libutil::Filesystem *filesystem, std::string const &currentDirectory, pbxsetting::Environment const &environment, std::string const &destination)
{
    std::string source = environment.resolve("CODE_SIGN_RESOURCE_RULES_PATH");
    if (source.empty()) {
        return true;
    }
    std::vector<uint8_t> contents;
    // The write runs only if the read succeeded, so an unreadable source leaves the destination
    // alone. Each call takes a resolved path to work on and the path as given for messages.
    return ReadInput(filesystem, FSUtil::ResolveRelativePath(source, currentDirectory), source, &contents)
        && WriteOutput(filesystem, contents, FSUtil::ResolveRelativePath(destination, currentDirectory), destination);
}

}

int Driver::run(process::Context const *processContext, libutil::Filesystem *filesystem)
{
    Options options;
    if (!ParseCommandLine(&options, processContext)) {
        return 1;
    }
    if (!options.input()) {
        fprintf(stderr, "error: no input file specified\n");
        return 1;
    }
    if (!options.output()) {
        fprintf(stderr, "error: no output file specified\n");
        return 1;
    }

    /* Checked before anything is written, so a bad word leaves no half-done output. */
    ext::optional<Any> requestedFormat;
    if (options.format()) {
        requestedFormat = OutputFormat(*options.format());
        if (!requestedFormat) {
            fprintf(stderr, "error: unknown output format %s\n", options.format()->c_str());
            return 1;
        }
    }

    std::string const &currentDirectory = processContext->currentDirectory();
    // Made once from the process's variables and used for expansion, for the added keys and for
    // finding the resource rules.
    pbxsetting::Environment environment = SettingsEnvironment(processContext);

    // Filled in by the read below and kept to the end, where it is the output format if "-format"
    // was not given.
    std::unique_ptr<Any> inputFormat;
    std::unique_ptr<plist::Dictionary> info = ReadInfo(filesystem, FSUtil::ResolveRelativePath(*options.input(), currentDirectory), *options.input(), &inputFormat);
    if (info == nullptr) {
        return 1;
    }

    // Runs before the merge, so references in the source are expanded while text brought in by
    // additional content files is kept as written.
    if (options.expandBuildSettings()) {
        ExpandBuildSettings(info.get(), environment);
    }
    // Files are merged in command-line order into the same dictionary, each one seeing the result
    // of those before it.
    for (std::string const &file : options.additionalContentFiles()) {
        if (!MergeAdditionalContent(filesystem, currentDirectory, file, info.get())) {
            return 1;
        }
    }
    if (options.infoFileKeys() || options.infoFileValues()) {
        fprintf(stderr, "warning: info file keys and values are not yet implemented\n");
    }
    // Comes after the merges, so the build's own values replace entries of the same name from the
    // source or from an additional file.
    AddBuildEnvironment(info.get(), environment);

    // Reads the type and signature from the finished dictionary, so expanded settings and merged
    // values show up in PkgInfo.
    if (options.genPkgInfo()) {
        std::pair<bool, std::string> written = WritePkgInfo(filesystem, info.get(), FSUtil::ResolveRelativePath(*options.genPkgInfo(), currentDirectory));
        if (!written.first) {
            fprintf(stderr, "error: %s\n", written.second.c_str());
            return 1;
        }
    }
    // The option gives only the destination; the source comes from a build setting, and an empty
    // setting counts as success.
    if (options.resourceRulesFile() && !CopyResourceRules(filesystem, currentDirectory, environment, *options.resourceRulesFile())) {
        return 1;
    }

    // `inputFormat` is safe to dereference because a successful read has set it, and a run whose
    // read failed has already returned.
    auto serialized = plist::Format::Format<Any>::Serialize(info.get(), requestedFormat ? *requestedFormat : *inputFormat);
    if (serialized.first == nullptr) {
        fprintf(stderr, "error: %s\n", serialized.second.c_str());
        return 1;
    }
    // Written last, after the side files, so a failure in one of those means the main output is
    // not written in this run.
    if (!WriteOutput(filesystem, *serialized.first, FSUtil::ResolveRelativePath(*options.output(), currentDirectory), *options.output())) {
        return 1;
    }
    return 0;
}

}
}
