/*
 * Test doubles that let an executor run without real programs or printed output. The executor
 * reports progress to the formatter and hands its programs to the launcher; afterwards the test
 * reads both records to check what happened and in which order. The launcher's tables and effect
 * have to be filled in before the executor runs, since they are looked up at each launch.
 */
#ifndef xcexecution_tests_ExecutorTestSupport_h
#define xcexecution_tests_ExecutorTestSupport_h

#include <xcformatter/Formatter.h>
#include <pbxbuild/Tool/Invocation.h>
#include <libutil/Filesystem.h>
#include <process/Context.h>
#include <process/Launcher.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace exectest {

/// Records each event by name; prints nothing.
class RecordingFormatter : public xcformatter::Formatter {
public:
    // In the order of the calls. An entry is the method's name plus, where the override adds them,
    // a path, log messages or an executable, as in "writeAuxiliaryFile /b/x".
    std::vector<std::string> events;

public:
    std::string begin(pbxbuild::Build::Context const &) override { return add("begin"); }
    std::string success(pbxbuild::Build::Context const &) override { return add("success"); }
    std::string failure(pbxbuild::Build::Context const &, std::vector<pbxbuild::Tool::Invocation> const &failing) override;
    // The target is left out of this and the other target events, so with two targets just their
    // order tells them apart.
    std::string beginTarget(pbxbuild::Build::Context const &, std::shared_ptr<pbxproj::PBX::Target> const &) override { return add("beginTarget"); }
    std::string finishTarget(pbxbuild::Build::Context const &, std::shared_ptr<pbxproj::PBX::Target> const &) override { return add("finishTarget"); }
    std::string beginCheckDependencies(std::shared_ptr<pbxproj::PBX::Target> const &) override { return add("beginCheckDependencies"); }
    std::string finishCheckDependencies(std::shared_ptr<pbxproj::PBX::Target> const &) override { return add("finishCheckDependencies"); }
    std::string beginWriteAuxiliaryFiles(std::shared_ptr<pbxproj::PBX::Target> const &) override { return add("beginWriteAuxiliaryFiles"); }
    std::string createAuxiliaryDirectory(std::string const &directory) override { return add("createAuxiliaryDirectory " + directory); }
    std::string writeAuxiliaryFile(std::string const &file) override { return add("writeAuxiliaryFile " + file); }
    std::string setAuxiliaryExecutable(std::string const &file) override { return add("setAuxiliaryExecutable " + file); }
    std::string finishWriteAuxiliaryFiles(std::shared_ptr<pbxproj::PBX::Target> const &) override { return add("finishWriteAuxiliaryFiles"); }
    std::string beginCreateProductStructure(std::shared_ptr<pbxproj::PBX::Target> const &) override { return add("beginCreateProductStructure"); }
    std::string finishCreateProductStructure(std::shared_ptr<pbxproj::PBX::Target> const &) override { return add("finishCreateProductStructure"); }
    std::string beginInvocation(pbxbuild::Tool::Invocation const &invocation, std::string const &executable, bool bare) override;
    std::string finishInvocation(pbxbuild::Tool::Invocation const &invocation, std::string const &executable, bool bare) override;

private:
    // Appends the event and returns an empty string, which each override passes on as its
    // formatted text.
    std::string add(std::string const &event);
};

/// Records each program it is asked to run ("program arg arg"), with the
/// environment it got, and answers with the status `statuses` gives for the
/// program (0 when not listed); `effect` runs for each launch. A program
/// `startFailures` lists does not start, for the reason it gives.
class RecordingLauncher : public process::Launcher {
public:
    // Grows together with `environments`: entry n of both belongs to the same launch, including
    // launches that fail to start.
    std::vector<std::string> commands;
    std::vector<std::map<std::string, std::string>> environments;
    // Keyed by the full executable path, without arguments. A listed empty optional is returned as
    // it is, with no reason set in startFailure().
    std::map<std::string, ext::optional<int>> statuses;
    std::map<std::string, std::string> startFailures;
    // Lets a test do what the program would have done, such as writing its outputs. May be left
    // unset. It takes the context first and the filesystem second, the reverse of launch().
    std::function<void(process::Context const *, libutil::Filesystem *)> effect;

private:
    // Belongs to the latest launch only; empty when that one started.
    std::string _startFailure;

public:
    ext::optional<int> launch(libutil::Filesystem *filesystem, process::Context const *context) override;
    // Must be read before the next launch, which replaces it.
    std::string startFailure() const override { return _startFailure; }
};

/// An invocation of `program` (a "builtin-" name is a built-in tool).
pbxbuild::Tool::Invocation MakeInvocation(
    std::string const &program,
    int priority,
    std::vector<std::string> const &inputs,
    std::vector<std::string> const &outputs);

}

#endif
