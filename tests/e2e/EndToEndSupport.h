#ifndef e2e_EndToEndSupport_h
#define e2e_EndToEndSupport_h

#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {

/// The developer directory of our own.
std::string DeveloperDir();

/// The SDK the builds ask for: the host's C compiler and linker, through the
/// linux platform of our developer directory.
extern char const *const BuildSDK;

/// A copy of the Calc fixture projects in a fresh temporary folder, with a
/// home folder of its own beside it, both removed afterwards. Both folder
/// names start with `prefix`.
class Sandbox {
private:
    testsupport::TemporaryDirectory _root;
    std::string _prefix;

public:
    explicit Sandbox(std::string prefix = std::string());

public:
    /// The copy of the fixture: Calc.xcworkspace, CalcKit/, CalcTool/.
    std::string calc() const { return _root.path() + "/" + _prefix + "Calc"; }
    /// HOME of every zendrel run; derived data goes below it.
    std::string home() const { return _root.path() + "/" + _prefix + "home"; }
    std::string const &root() const { return _root.path(); }

public:
    /// Runs zendrel in `directory` (relative to the copy of the fixture,
    /// the copy itself when empty) with nothing of this process's
    /// environment but PATH: HOME is the sandbox's and DEVELOPER_DIR names
    /// `developer`, plus the NAME=VALUE entries of `environment`.
    testsupport::ProgramResult zendrel(
        std::vector<std::string> const &arguments,
        std::string const &directory = "",
        std::string const &developer = DeveloperDir(),
        std::vector<std::string> const &environment = {}) const;

    /// Runs zendrel as `zendrel` does, with standard error sent to the
    /// same pipe as standard output (the result's `out` holds both, in the
    /// order they were written).
    testsupport::ProgramResult zendrelOneStream(
        std::vector<std::string> const &arguments,
        std::string const &directory = "") const;

    /// Runs zendrel as `zendrel` does, with TERM=xterm and its standard
    /// output on a pseudo-terminal `columns` wide: the result's `out` holds
    /// the bytes it wrote there, unchanged. False in `*opened`, and nothing
    /// run, when no pseudo-terminal can be opened.
    testsupport::ProgramResult zendrelOnTerminal(
        std::vector<std::string> const &arguments,
        std::string const &directory,
        unsigned short columns,
        bool *opened) const;

    /// Copies the fixture project folder `name` (of tests/fixtures/projects)
    /// beside the copy of Calc; runs of zendrel reach it as "../<name>".
    void copy(std::string const &name) const;

    /// Replaces the file at `relative` (below the copy) with `contents`.
    void write(std::string const &relative, std::string const &contents) const;
    /// The contents of the file at `relative` (below the copy).
    std::string read(std::string const &relative) const;
    /// Replaces the one occurrence of `text` in the file at `relative`;
    /// a test failure when there is none.
    void replace(std::string const &relative, std::string const &text, std::string const &replacement) const;

    /// Removes the derived-data folders of the sandbox's home, so the next
    /// build starts from nothing; a test failure when it cannot.
    void removeDerivedData() const;

    /// Every built product called `name` of `configuration` below the
    /// derived-data folders of the sandbox's home.
    std::vector<std::string> products(std::string const &configuration, std::string const &name) const;
    /// The one product called `name`; empty, with a test failure, when there
    /// is not exactly one.
    std::string product(std::string const &configuration, std::string const &name) const;
};

/// The lines of `text` that report an error.
std::vector<std::string> ErrorLines(std::string const &text);

/// The lines of `text` that begin with `start`, without their line feeds.
std::vector<std::string> LinesStarting(std::string const &text, std::string const &start);

/// Status, output and errors of a run together, for failure messages.
std::string Log(testsupport::ProgramResult const &result);

/// The lines of a Ninja build's output for a compile, a link, an archive
/// or a copy: "[2/3] CompileC ...".
std::vector<std::string> ReadingSteps(std::string const &out);

/// Checks that a Ninja build succeeded with nothing to do.
void ExpectNinjaNoWork(testsupport::ProgramResult const &result);

/// Checks a build after one that did the work: with `executor` "ninja",
/// one with nothing to do; with the simple executor, which runs every
/// step, one that succeeded.
void ExpectNoWorkUnder(std::string const &executor, testsupport::ProgramResult const &result);

/// Which command lines of a target `TargetCommands` gives.
enum class Commands { Compiles, Link, Both };

/// The command lines of the compiles (" -c ") or the link (link-objects),
/// or both, of `target`, one a line, each with a blank before and after
/// it: as the simple executor printed them in `log`, or, with `executor`
/// "ninja", as the Ninja files below `home` hold them.
std::string TargetCommands(std::string const &executor, std::string const &log, std::string const &home, std::string const &target, Commands which);

/// The bytes of the file at `path`; empty when it cannot be read.
std::string ReadFile(std::string const &path);

/// How many times `part` occurs in `text`, not overlapping.
size_t Count(std::string const &text, std::string const &part);

/// The files called `name` anywhere below `folder`; none when it is missing.
std::vector<std::string> FilesNamed(std::string const &folder, std::string const &name);

/// Modification time of `path` in nanoseconds, or -1.
long long ModificationTime(std::string const &path);

/// Writes `contents` to `path` (making its folder) so that it is newer
/// than `than`: a change within the same tick of the clock would look
/// older to anything that goes by time.
void WriteNewer(std::string const &path, std::string const &contents, std::string const &than);

/// Calls `calc_version_number` of the dynamic library at `path`; -1 when
/// it cannot be loaded.
int LibraryVersionNumber(std::string const &path);

}

/// Skips a test when one of the host programs a build runs is missing.
#define ZENDREL_REQUIRE_PROGRAMS(...)                                        \
    do {                                                                     \
        for (char const *program : { __VA_ARGS__ }) {                        \
            if (testsupport::FindProgram(program).empty()) {                 \
                GTEST_SKIP() << program << " is not installed in PATH";      \
            }                                                                \
        }                                                                    \
    } while (0)

/// Skips the test where a program that a build with `executor` runs is
/// missing: clang and ar, and ninja for the Ninja executor.
#define ZENDREL_REQUIRE_BUILD_PROGRAMS(executor)                             \
    do {                                                                     \
        ZENDREL_REQUIRE_PROGRAMS("clang", "ar");                             \
        if (std::string(executor) == "ninja") {                              \
            ZENDREL_REQUIRE_PROGRAMS("ninja");                               \
        }                                                                    \
    } while (0)

#endif
