/*
 * Copies property lists into an output directory, converting them on the way when asked. The
 * command line and the target format are checked first, then each input is read whole into memory,
 * optionally parsed and written out again, and stored under its base name. One byte buffer carries
 * the contents through these steps. The run stops with status 1 at the first failure, and outputs
 * already written stay in place.
 */
#include <builtin/copyPlist/Driver.h>
#include <builtin/copyPlist/Options.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <plist/Format/Any.h>
#include <plist/Object.h>
#include <process/Context.h>

#include "../FileSteps.h"
#include "../ParseArguments.h"

#include <cstdio>

using libutil::FSUtil;
using plist::Format::Any;

namespace builtin {
namespace copyPlist {

Driver::Driver() = default;

Driver::~Driver() = default;

std::string Driver::name()
{
    return "builtin-copyPlist";
}

namespace {

/// The format named by a "--convert" word (exact, case-sensitive).
ext::optional<Any> ConvertFormat(std::string const &word)
{
    if (word == "xml1") {
        return Any::Create(plist::Format::XML::Create(plist::Format::Encoding::UTF8));
    } else if (word == "binary1") {
        return Any::Create(plist::Format::Binary::Create());
    } else if (word == "ascii1" || word == "openstep1") {
        // Both words select the same format, ASCII in UTF-8.
        return Any::Create(plist::Format::ASCII::Create(false, plist::Format::Encoding::UTF8));
    }
    return ext::nullopt;
}

/// Reads `contents` as a property list and writes it in `format`, or in its
/// own format when there is none. Prints one line and returns false on failure.
bool Rewrite(std::vector<uint8_t> *contents, std::string const &input, ext::optional<Any> const &format)
{
    std::unique_ptr<Any> identified;
    std::unique_ptr<plist::Object> root = ReadPlist(*contents, input, &identified);
    if (root == nullptr) {
        return false;
    }
    // `identified` is filled in by the read above and is dereferenced only when no format was
    // requested, after the null check on `root`.
    auto serialized = plist::Format::Format<Any>::Serialize(root.get(), format ? *format : *identified);
    if (serialized.first == nullptr) {
        fprintf(stderr, "error: %s: %s\n", input.c_str(), serialized.second.c_str());
        return false;
    }
    *contents = std::move(*serialized.first);
    return true;
}

}

int Driver::run(process::Context const *processContext, libutil::Filesystem *filesystem)
{
    Options options;
    if (!ParseCommandLine(&options, processContext)) {
        return 1;
    }
    if (!options.outputDirectory()) {
        fprintf(stderr, "error: output directory not provided\n");
        return 1;
    }
    if (options.inputs().empty()) {
        fprintf(stderr, "error: no input files provided\n");
        return 1;
    }

    // Resolved once, ahead of the loop, so an unknown word ends the run before an input is read or
    // an output written. It stays empty without "--convert", which makes the rewrite keep each
    // file's own format.
    ext::optional<Any> format;
    if (options.convertFormat()) {
        format = ConvertFormat(*options.convertFormat());
        if (!format) {
            fprintf(stderr, "error: unknown output format %s\n", options.convertFormat()->c_str());
            return 1;
        }
    }

    std::string const &currentDirectory = processContext->currentDirectory();
    std::string outputDirectory = FSUtil::ResolveRelativePath(*options.outputDirectory(), currentDirectory);
    for (std::string const &input : options.inputs()) {
        std::vector<uint8_t> contents;
        if (!ReadInput(filesystem, FSUtil::ResolveRelativePath(input, currentDirectory), input, &contents)) {
            return 1;
        }

        // With neither option the bytes are passed on as read, without being parsed. With
        // "--validate" alone the file is still parsed and serialized again, so the bytes written
        // come from the serializer and not from the input.
        if ((options.convertFormat() || options.validate()) && !Rewrite(&contents, input, format)) {
            return 1;
        }

        // Folders in the input path are dropped: a/b/Info.plist with "--outdir out" ends up as
        // Info.plist directly in out.
        std::string output = outputDirectory + "/" + FSUtil::GetBaseName(input);
        if (!WriteOutput(filesystem, contents, output, output)) {
            return 1;
        }
    }

    return 0;
}

}
}
