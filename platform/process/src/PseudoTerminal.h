#ifndef process_PseudoTerminal_h
#define process_PseudoTerminal_h

namespace process {

/// Opens a pseudo-terminal for a program to write on, as `pipe` opens a
/// pipe: `ends[0]` reads what is written on `ends[1]`, the terminal. It
/// is raw, so bytes pass unchanged (no "\r\n" for "\n", no signals from
/// control characters), has the given window size, and becomes nobody's
/// controlling terminal. Both ends close on exec. False, with errno set
/// and nothing left open, when it cannot be opened.
bool OpenPseudoTerminal(int ends[2], unsigned short columns, unsigned short rows);

}

#endif
