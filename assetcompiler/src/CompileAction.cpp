/*
 * Runs a whole catalogue compilation from the command's options. It chooses between a compiled
 * catalogue and loose files, feeds each input catalogue through Asset::Compile into one shared
 * Output, and then writes what has gathered there: the compiled catalogue, the file copies, the
 * partial Info.plist and the dependency info. Last, it reports the list of output files. Bad
 * options or a writer that cannot be created end the run early, whereas later failures are
 * recorded in Result and the remaining steps still take place.
 */
#include <acdriver/CompileAction.h>
#include <acdriver/Compile/Asset.h>
#include <acdriver/Compile/Output.h>
#include <acdriver/Options.h>
#include <acdriver/Output.h>
#include <acdriver/Result.h>
#include <acdriver/Version.h>

#include <bom/bom.h>
#include <dependency/BinaryDependencyInfo.h>
#include <dependency/DependencyInfo.h>
#include <libutil/Filesystem.h>
#include <plist/Array.h>
#include <plist/Format/Formats.h>
#include <plist/Scalars.h>
#include <xcassets/Asset/Catalog.h>
#include <xcassets/Slot/SystemVersion.h>

using acdriver::CompileAction;
using acdriver::Options;
using acdriver::Result;

CompileAction::
CompileAction()
{
}

static void
Warn(Result *result, char const *message)
{
    result->normal(Result::Severity::Warning, message);
}

static void
Error(Result *result, std::string const &message)
{
    result->normal(Result::Severity::Error, message);
}

// These options are accepted but have no effect, so they give warnings and the run goes on.
// Boolean options warn when they are on, not when they are given as false.
static void
WarnUnsupportedOptions(Options const &options, Result *result)
{
    if (options.productType()) Warn(result, "product type not supported");
    if (options.optimization()) Warn(result, "optimization not supported");
    if (options.compressPngs().value_or(false)) Warn(result, "compress PNGs not supported");
    if (options.platform()) Warn(result, "platform not supported");
    if (options.flattenedAppIconPath()) Warn(result, "flattened app icon not supported");
    if (options.stickerPackIdentifierPrefix() || options.stickerPackStringsFile()) Warn(result, "sticker pack not supported");
    if (options.leaderboardIdentifierPrefix() || options.leaderboardSetIdentifierPrefix()) Warn(result, "leaderboard set not supportd");
    if (!options.targetDevice().empty()) Warn(result, "target device not supported");
    if (options.targetName()) Warn(result, "target name not supported");
    if (options.enableOnDemandResources().value_or(false)) Warn(result, "on-demand resources not supported");
    if (options.enableIncrementalDistill().value_or(false)) Warn(result, "incremental distill not supported");
    if (options.filterForDeviceModel()) Warn(result, "filter device model not supported");
    if (options.filterForDeviceOsVersion()) Warn(result, "filter device os version not supported");
}

/*
 * The compiled catalogue is written through a memory mapped over the output
 * file. An older, larger file would keep its tail (the mapping never shortens
 * the file), so whatever is there is removed first. A newly created file maps
 * no memory until it first grows: only a memory without operations means the
 * file could not be opened.
 */
static ext::optional<car::Writer>
CreateWriter(libutil::Filesystem *filesystem, std::string const &path)
{
    // If nothing exists at the path, type is unset and neither removal applies.
    ext::optional<libutil::FilesystemEntryType> type = filesystem->type(path);
    if (type == libutil::FilesystemEntryType::File && !filesystem->removeFile(path)) {
        return ext::nullopt;
    }
    // Removes the link itself; otherwise the catalogue would be written into whatever file the
    // link points to.
    if (type == libutil::FilesystemEntryType::SymbolicLink && !filesystem->removeSymbolicLink(path)) {
        return ext::nullopt;
    }

    bom_memory_context memory = bom_context_memory_file(path.c_str(), true, 0);
    if (memory.resize == nullptr) {
        return ext::nullopt;
    }
    bom_context *bom = bom_alloc_empty(memory);
    // No bom exists to take over the memory in this case, so it is released here. On success the
    // writer receives the bom along with bom_free to release it.
    if (bom == nullptr) {
        if (memory.free != nullptr) {
            memory.free(&memory);
        }
        return ext::nullopt;
    }
    return car::Writer::Create(car::Writer::Archive(bom, &bom_free));
}

static void
MakeCopies(libutil::Filesystem *filesystem, std::vector<std::pair<std::string, std::string>> const &copies, Result *result)
{
    for (auto const &copy : copies) {
        std::vector<uint8_t> contents;
        if (!filesystem->read(&contents, copy.first)) {
            Error(result, "unable to read input: " + copy.first);
            // One unreadable source does not hold back the other copies.
            continue;
        }
        if (!filesystem->write(contents, copy.second)) {
            Error(result, "unable to write output: " + copy.second);
        }
    }
}

static void
WritePartialInfoPlist(libutil::Filesystem *filesystem, plist::Dictionary const *info, std::string const &path, Result *result)
{
    auto serialized = plist::Format::Format<plist::Format::XML>::Serialize(info, plist::Format::XML::Create(plist::Format::Encoding::UTF8));
    if (serialized.first == nullptr) {
        Error(result, "unable to serialize partial info plist");
    } else if (!filesystem->write(*serialized.first, path)) {
        Error(result, "unable to write partial info plist");
    }
}

void CompileAction::
run(libutil::Filesystem *filesystem, Options const &options, Output *output, Result *result)
{
    // Comes before the validity check, so these warnings appear even when the options are then
    // refused.
    WarnUnsupportedOptions(options, result);
    if (!options.isValid(result)) {
        return;
    }

    // Compiled is the default when no deployment target is given. A target of "6.1" selects loose
    // files, "7.0" the compiled catalogue.
    Compile::Output::Format format = Compile::Output::Format::Compiled;
    if (options.minimumDeploymentTarget()) {
        ext::optional<xcassets::Slot::SystemVersion> version = xcassets::Slot::SystemVersion::Parse(*options.minimumDeploymentTarget());
        if (!version) {
            Error(result, "invalid minimum deployment target");
            return;
        }
        if (version->major < 7) {
            format = Compile::Output::Format::Folder;
        }
    }

    Compile::Output compileOutput(*options.compile(), format, options.appIcon(), options.launchImage(), options.nonStandard().allowedImageTypes());

    // In Folder format the writer stays unset, and that is what makes ImageSet::Compile pass over
    // image sets.
    if (format == Compile::Output::Format::Compiled) {
        std::string path = compileOutput.root() + "/" + options.compileOutputFilename().value_or("Assets.car");
        ext::optional<car::Writer> writer = CreateWriter(filesystem, path);
        if (!writer) {
            Error(result, "unable to create compiled asset writer");
            return;
        }
        compileOutput.writer() = std::move(writer);
        compileOutput.outputs().push_back(path);
    }

    // All catalogues go into the same writer. One that fails to load is reported and not listed as
    // an input, and the others are still compiled.
    for (std::string const &path : options.inputs()) {
        std::unique_ptr<xcassets::Asset::Catalog> catalog = xcassets::Asset::Catalog::Load(filesystem, path);
        if (catalog == nullptr) {
            result->normal(Result::Severity::Error, "unable to load asset catalog", ext::nullopt, path);
            continue;
        }
        Compile::Asset::Compile(catalog.get(), filesystem, &compileOutput, result);
        compileOutput.inputs().push_back(path);
    }

    // Has to follow the loop, which fills both lists.
    dependency::DependencyInfo dependencyInfo(compileOutput.inputs(), compileOutput.outputs());

    // Written once, after the last catalogue has added its renditions.
    if (compileOutput.writer() && !compileOutput.writer()->write()) {
        Error(result, "unable to write compiled asset catalog");
    }

    // Carries out the copies that the launch image compiler, among others, has queued.
    MakeCopies(filesystem, compileOutput.copies(), result);

    if (options.outputPartialInfoPlist()) {
        WritePartialInfoPlist(filesystem, compileOutput.additionalInfo(), *options.outputPartialInfoPlist(), result);
        // Added to the dependency info directly, so the plist is also among the output files
        // reported at the end.
        dependencyInfo.outputs().push_back(*options.outputPartialInfoPlist());
    }

    if (options.exportDependencyInfo()) {
        dependency::BinaryDependencyInfo binary;
        binary.version() = "actool-" + std::to_string(Version::BuildVersion());
        // Assigned after the plist path was added, so that the path is included.
        binary.dependencyInfo() = dependencyInfo;
        if (!filesystem->write(binary.serialize(), *options.exportDependencyInfo())) {
            Error(result, "unable to write dependency info");
        }
    }

    // The same list is reported in two forms: an array for the structured output and one path per
    // line for the text.
    std::unique_ptr<plist::Array> files = plist::Array::New();
    std::string text;
    for (std::string const &path : dependencyInfo.outputs()) {
        files->append(plist::String::New(path));
        text += path + "\n";
    }
    std::unique_ptr<plist::Dictionary> results = plist::Dictionary::New();
    results->set("output-files", std::move(files));
    output->add("com.apple.actool.compilation-results", std::move(results), text);
}
