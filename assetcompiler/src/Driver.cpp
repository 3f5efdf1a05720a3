/*
 * Carries one invocation from the command line to an exit status. Arguments fill the options, the
 * chosen actions add keyed values to the output and messages to the result, and the result is
 * written into the output before that is serialized to standard output.
 */
#include <acdriver/Driver.h>
#include <acdriver/CompileAction.h>
#include <acdriver/ContentsAction.h>
#include <acdriver/Options.h>
#include <acdriver/Output.h>
#include <acdriver/Result.h>
#include <acdriver/VersionAction.h>

#include <libutil/Options.h>
#include <process/Context.h>

#include <cstdio>

using acdriver::Driver;
using acdriver::Options;
using acdriver::Output;
using acdriver::Result;

Driver::
Driver()
{
}

Driver::
~Driver()
{
}

static void
ParseArguments(std::vector<std::string> const &arguments, Options *options, Result *result)
{
    std::pair<bool, std::string> parsed = libutil::Options::ParseArguments(options, arguments);
    if (!parsed.first) {
        result->normal(Result::Severity::Error, parsed.second, std::string("unknown option"), ext::nullopt);
    }
}

static Output::Format
ChooseFormat(ext::optional<std::string> const &word, Result *result)
{
    if (!word || *word == "xml1") {
        return Output::Format::XML;
    }
    if (*word == "binary1") {
        return Output::Format::Binary;
    }
    if (*word == "human-readable-text") {
        return Output::Format::HumanReadable;
    }
    result->normal(Result::Severity::Error, "unknown output format");
    // Falling back to XML lets the error itself still be printed, while the recorded error keeps
    // the actions from running.
    return Output::Format::XML;
}

int Driver::
Run(process::Context const *context, libutil::Filesystem *filesystem)
{
    Result result;
    Output output;
    Options options;

    ParseArguments(context->commandLineArguments(), &options, &result);
    Output::Format format = ChooseFormat(options.outputFormat(), &result);

    // Success is tested once, before the first action: an error in one action does not stop the
    // next, so version, contents and compile can all run in one call.
    if (result.success()) {
        if (options.version().value_or(false)) {
            VersionAction().run(options, &output, &result);
        }
        if (options.printContents().value_or(false)) {
            ContentsAction().run(filesystem, options, &output, &result);
        }
        if (options.compile()) {
            CompileAction().run(filesystem, options, &output, &result);
        }
    }

    // Messages go in last, so their keys follow those of the actions.
    result.write(&output);
    ext::optional<std::vector<uint8_t>> bytes = output.serialize(format);
    if (!bytes) {
        /* The caller would lose the whole document: that is a failed run whatever it held. */
        std::fputs("error: unable to serialize output\n", stderr);
        return 1;
    }
    if (!bytes->empty()) {
        std::fwrite(bytes->data(), 1, bytes->size(), stdout);
        std::fflush(stdout);
    }
    return result.success() ? 0 : 1;
}
