#ifndef xcexecution_NinjaProgress_h
#define xcexecution_NinjaProgress_h

#include <ext/optional.h>

#include <cstddef>
#include <string>
#include <unordered_map>

namespace xcexecution {

/// What the Ninjas of one build in stages print, made to read as one
/// build's. Their NINJA_STATUS (`status()`) puts a marker before each of
/// their own status lines, which is taken out; with Ninja's own format,
/// the "[3/10]" count goes on from the Ninjas before. Everything else, the
/// commands' output and the failures, passes byte for byte. Each Ninja's
/// own "ninja: no work to do." is held back, to be said once for the build
/// when none had work.
///
/// Ninja on a terminal rewrites one status line in place ("\r", the line,
/// "\x1b[K") and ends a build that shows one with a line feed: that line
/// feed is held back and dropped when the next Ninja begins with a status
/// line, so the Ninjas rewrite one line as a single Ninja does. Into a
/// pipe, Ninja gives each status line a line of its own.
class NinjaProgress {
private:
    std::string _status;
    bool _renumber;
    std::string _pending;
    size_t _before = 0;
    size_t _finished = 0;
    bool _idle = false;
    bool _worked = false;
    bool _heldLineFeed = false;

    /* Of the Ninja that runs now. */
    bool _started = false;
    bool _lineStart = true;
    bool _statusShown = false;
    bool _regenerating = false;
    bool _rewritten = false;

public:
    /// `userStatus` is the user's own NINJA_STATUS, if set.
    explicit NinjaProgress(ext::optional<std::string> const &userStatus);

public:
    /// What begins each status line of the Ninjas: control characters
    /// that no command prints.
    static std::string const &Marker();

    /// The NINJA_STATUS to give the Ninjas.
    std::string const &status() const { return _status; }
    /// Gives `environment`, the user's, to the Ninjas: with their
    /// NINJA_STATUS, and what `Unmark` needs to give back the user's.
    void mark(std::unordered_map<std::string, std::string> *environment) const;
    /// Gives back the user's NINJA_STATUS in `environment`, when it is
    /// what `mark` made of it: everything the Ninjas run inherits it, a
    /// build command that regenerates their files too, which must see
    /// the environment that the user gave the build.
    static void Unmark(std::unordered_map<std::string, std::string> *environment);
    /// Shell text, as a Ninja rule's command holds it, that does what
    /// `Unmark` does in the shell that runs a command, so that the command
    /// sees the user's NINJA_STATUS, or none where the user set none. It
    /// leaves alone an environment that `mark` did not make.
    static std::string RestoreCommand();
    /// The width to give the next Ninja, whose status lines show on a
    /// terminal `columns` wide (0: not known). Ninja cuts its status lines
    /// to the width it is given: the marker takes none of the terminal's,
    /// and the count may gain digits.
    unsigned short columns(unsigned short columns) const;

    /// What to print now of the next bytes one Ninja printed.
    std::string take(char const *bytes, size_t size);
    /// What to print once that Ninja ended.
    std::string finish();
    /// The line feed held back after the last Ninja, if one is.
    std::string release();
    /// What to print when the last Ninja of the build ended: the held line
    /// feed, and "ninja: no work to do." when no Ninja had work.
    std::string end();
    /// Whether some Ninja so far had something to do.
    bool worked() const { return _worked; }

private:
    std::string show(bool ended);
    std::string lead(bool rewritesLine);
    std::string statusLine(std::string const &opening, std::string const &body, std::string const &terminator);
    std::string text(std::string const &bytes);
};

}

#endif
