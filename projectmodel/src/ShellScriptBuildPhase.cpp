/*
 * Reads a build phase that runs a script: shell, script text, input and output paths, and two
 * flags. BuildPhase::parse goes first with its check off, then this level takes its own keys and
 * runs the check for both. Paths are turned into setting values that can hold references to build
 * settings, while the shell path and the script are kept as they are written.
 */
#include <pbxproj/PBX/ShellScriptBuildPhase.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

// These defaults stand when the file lacks the keys: the environment is shown in the log, and the
// phase is not marked as always out of date.
ShellScriptBuildPhase::ShellScriptBuildPhase() :
    BuildPhase(ISA::PBXShellScriptBuildPhase, Type::ShellScript),
    _showEnvVarsInLog(true),
    _alwaysOutOfDate(false)
{
}

char const *ShellScriptBuildPhase::IsaName()
{
    return ISA::PBXShellScriptBuildPhase;
}

namespace {

// Adds to the end of `values` and keeps the order of the array. A null array adds nothing, and
// elements that are not strings are skipped, so the result can be shorter than the array.
void AppendValues(std::vector<pbxsetting::Value> *values, plist::Array const *array)
{
    if (array == nullptr) {
        return;
    }
    for (size_t n = 0; n < array->count(); n++) {
        if (plist::String const *string = array->value<plist::String>(n)) {
            values->push_back(pbxsetting::Value::Parse(std::string(string->value())));
        }
    }
}

}

bool ShellScriptBuildPhase::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!BuildPhase::parse(context, dictionary, seen, false)) {
        return false;
    }

    /* "name" is read a second time at this level; it lands in the same
     * field the base filled. */
    plist::Keys::Unpack unpack("ShellScriptBuildPhase", dictionary, seen);
    plist::String const *name = unpack.cast<plist::String>("name");
    plist::String const *shellPath = unpack.cast<plist::String>("shellPath");
    plist::String const *shellScript = unpack.cast<plist::String>("shellScript");
    plist::Array const *inputPaths = unpack.cast<plist::Array>("inputPaths");
    plist::Array const *outputPaths = unpack.cast<plist::Array>("outputPaths");
    std::unique_ptr<plist::Boolean> showEnvVarsInLog = unpack.coerce<plist::Boolean>("showEnvVarsInLog");
    std::unique_ptr<plist::Boolean> alwaysOutOfDate = unpack.coerce<plist::Boolean>("alwaysOutOfDate");
    // File lists are not used by this phase. An empty one is accepted quietly, but one with
    // entries stays unread, so that the check can report it.
    Read::SkipEmpty(&unpack, dictionary, "inputFileListPaths");
    Read::SkipEmpty(&unpack, dictionary, "outputFileListPaths");
    Read::Complete(context, &unpack, check);

    if (name != nullptr) {
        _name = name->value();
    }
    if (shellPath != nullptr) {
        _shellPath = shellPath->value();
    }
    if (shellScript != nullptr) {
        _shellScript = shellScript->value();
    }
    AppendValues(&_inputPaths, inputPaths);
    AppendValues(&_outputPaths, outputPaths);
    if (showEnvVarsInLog != nullptr) {
        _showEnvVarsInLog = showEnvVarsInLog->value();
    }
    if (alwaysOutOfDate != nullptr) {
        _alwaysOutOfDate = alwaysOutOfDate->value();
    }
    return true;
}

}
}
