/*
 * Converts strings files from one encoding to another and writes them into an output directory.
 * The run settles one output format for all inputs, then each file is identified, parsed,
 * optionally checked for structure and serialized into the same buffer that held its input.
 * Encoding words for both directions go through one parser. Statuses travel up unchanged, so a bad
 * option gives -1 and a failed file gives 1.
 */
#include <builtin/copyStrings/Driver.h>
#include <builtin/copyStrings/Options.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <plist/Dictionary.h>
#include <plist/Object.h>
#include <process/Context.h>

#include "../FileSteps.h"
#include "../ParseArguments.h"

#include <cstdio>
#include <strings.h>

using libutil::FSUtil;
using plist::Format::Any;
using plist::Format::Encoding;

namespace builtin {
namespace copyStrings {

Driver::Driver() = default;

Driver::~Driver() = default;

std::string Driver::name()
{
    return "builtin-copyStrings";
}

// Turns an encoding word, in any letter case, into a format: "UTF-16" and "utf-16" both give
// little-endian UTF-16. On an unknown word it returns false and leaves `*format` as it was, so
// callers can pass in a default or an already identified format.
bool ParseStringsEncoding(std::string const &word, Any *format)
{
    if (strcasecmp(word.c_str(), "binary") == 0) {
        *format = Any::Create(plist::Format::Binary::Create());
    } else if (strcasecmp(word.c_str(), "utf-8") == 0) {
        *format = Any::Create(plist::Format::ASCII::Create(true, Encoding::UTF8));
    } else if (strcasecmp(word.c_str(), "utf-16") == 0) {
        *format = Any::Create(plist::Format::ASCII::Create(true, Encoding::UTF16LE));
    } else if (strcasecmp(word.c_str(), "utf-32") == 0) {
        *format = Any::Create(plist::Format::ASCII::Create(true, Encoding::UTF32LE));
    } else {
        return false;
    }
    return true;
}

namespace {

/// Status for a bad command line, which this tool tells apart from a failed copy.
int const CommandLineError = -1;

/// Checks that a strings file is a dictionary of strings (".strings") or of
/// dictionaries (".stringsdict"). Empty when it is; otherwise the reason.
ext::optional<std::string> CheckStructure(plist::Object const *root)
{
    // The cast yields null for a root of another type, which is reported as a reason rather than
    // treated as an empty file.
    plist::Dictionary const *dictionary = plist::CastTo<plist::Dictionary>(root);
    if (dictionary == nullptr) {
        return std::string("strings file is not a dictionary");
    }
    for (size_t index = 0; index < dictionary->count(); ++index) {
        // Just the top level is looked at; what a nested dictionary holds is not checked. The
        // first offending key ends the scan and is the one named in the message. An empty
        // dictionary passes.
        plist::ObjectType type = dictionary->value(index)->type();
        if (type != plist::ObjectType::String && type != plist::ObjectType::Dictionary) {
            return "strings key '" + std::string(dictionary->key(index)) + "' is not a string (.strings) or a dictionary (.stringsdict)";
        }
    }
    return ext::nullopt;
}

/// The bytes to write for one input: read in its recognised format (or the
/// one "--inputencoding" names), checked with "--validate", written in
/// `outputFormat`. Prints one line and returns the failure status, or 0.
int Convert(std::vector<uint8_t> *contents, std::string const &input, Options const &options, Any const &outputFormat)
{
    // Identification comes first even when "--inputencoding" is given, because the named encoding
    // is written over the object made here. Data that is not recognised therefore fails whatever
    // the option says.
    std::unique_ptr<Any> format = plist::Format::Format<Any>::Identify(*contents);
    if (format == nullptr) {
        fprintf(stderr, "error: input %s is not a plist\n", input.c_str());
        return 1;
    }
    // A named encoding replaces the recognised format for the parse below. The word is looked at
    // once per file, so a bad one is noticed after the first input has been read, yet it still
    // counts as a command-line error.
    if (options.inputEncoding() && !ParseStringsEncoding(*options.inputEncoding(), format.get())) {
        fprintf(stderr, "error: invalid input encoding '%s'\n", options.inputEncoding()->c_str());
        return CommandLineError;
    }

    auto deserialized = plist::Format::Format<Any>::Deserialize(*contents, *format);
    if (deserialized.first == nullptr) {
        fprintf(stderr, "error: %s: %s\n", input.c_str(), deserialized.second.c_str());
        return 1;
    }
    // Works on the parsed objects, so it must follow the parse, and it precedes serialization so
    // that a rejected file leaves `contents` unchanged and is not written.
    if (options.validate()) {
        ext::optional<std::string> problem = CheckStructure(deserialized.first.get());
        if (problem) {
            fprintf(stderr, "error: %s: %s\n", input.c_str(), problem->c_str());
            return 1;
        }
    }

    auto serialized = plist::Format::Format<Any>::Serialize(deserialized.first.get(), outputFormat);
    if (serialized.first == nullptr) {
        fprintf(stderr, "error: %s: %s\n", input.c_str(), serialized.second.c_str());
        return 1;
    }
    *contents = std::move(*serialized.first);
    return 0;
}

}

int Driver::run(process::Context const *processContext, libutil::Filesystem *filesystem)
{
    Options options;
    if (!ParseCommandLine(&options, processContext)) {
        return CommandLineError;
    }
    if (!options.outputDirectory()) {
        fprintf(stderr, "error: output directory not provided\n");
        return CommandLineError;
    }
    if (options.inputs().empty()) {
        fprintf(stderr, "error: no input files provided\n");
        return CommandLineError;
    }

    // Little-endian UTF-16 is the default and stays in force when "--outputencoding" is absent, as
    // the parser changes it only for a word it knows.
    Any outputFormat = Any::Create(plist::Format::ASCII::Create(true, Encoding::UTF16LE));
    if (options.outputEncoding() && !ParseStringsEncoding(*options.outputEncoding(), &outputFormat)) {
        fprintf(stderr, "error: invalid output encoding '%s'\n", options.outputEncoding()->c_str());
        return CommandLineError;
    }

    std::string const &currentDirectory = processContext->currentDirectory();
    std::string outputDirectory = FSUtil::ResolveRelativePath(*options.outputDirectory(), currentDirectory);
    for (std::string const &input : options.inputs()) {
        std::vector<uint8_t> contents;
        if (!ReadInput(filesystem, FSUtil::ResolveRelativePath(input, currentDirectory), input, &contents)) {
            return 1;
        }

        // The status is returned as it is, not folded to 1, to keep -1 for a bad input encoding
        // distinct from a file that could not be converted.
        int status = Convert(&contents, input, options, outputFormat);
        if (status != 0) {
            return status;
        }

        // Reached after a successful conversion only, so a file that fails to convert does not
        // touch its own output; files handled earlier in the loop remain.
        if (!filesystem->write(contents, outputDirectory + "/" + FSUtil::GetBaseName(input))) {
            fprintf(stderr, "error: %s: could not write output\n", input.c_str());
            return 1;
        }
    }

    return 0;
}

}
}
