#ifndef xcexecution_HeldErrors_h
#define xcexecution_HeldErrors_h

#include <string>

namespace xcexecution {

/// Holds back what is written on standard error while it lives (the
/// process's own lines and those of programs it starts), so that it can be
/// printed later where it belongs in the log. Where that cannot be done (no
/// temporary file), the lines go out at once as ever.
class HeldErrors {
private:
    int _saved;
    int _held;

public:
    HeldErrors();
    ~HeldErrors();

    HeldErrors(HeldErrors const &) = delete;
    HeldErrors &operator=(HeldErrors const &) = delete;

public:
    /// Lets standard error go out again; what was held back until now.
    std::string release();
};

}

#endif
