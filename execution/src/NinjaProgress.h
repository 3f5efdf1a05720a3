#ifndef xcexecution_NinjaProgress_h
#define xcexecution_NinjaProgress_h

#include <cstddef>
#include <string>

namespace xcexecution {

/// What the Ninjas of one build print, made to read as one build's: each
/// Ninja's "ninja: no work to do." is held back, to be said once for the
/// build when none had work, and, with Ninja's own progress lines
/// ("[3/10] description"), the count goes on from the Ninjas before.
/// Everything else passes as it came.
class NinjaProgress {
private:
    bool _renumber;
    std::string _pending;
    size_t _before = 0;
    size_t _finished = 0;
    bool _idle = false;
    bool _worked = false;

public:
    /// `renumber` is whether the lines carry Ninja's own progress, which
    /// the user's NINJA_STATUS would change.
    explicit NinjaProgress(bool renumber);

public:
    /// What to print now of the next bytes one Ninja printed.
    std::string take(char const *bytes, size_t size);
    /// What to print once that Ninja ended: the rest of its last line.
    std::string finish();
    /// Whether some Ninja so far had something to do.
    bool worked() const { return _worked; }

private:
    std::string line(std::string const &text);
};

}

#endif
