#ifndef pbxbuild_Tool_tests_ClangProbe_h
#define pbxbuild_Tool_tests_ClangProbe_h

/*
 * Asking the host's clang whether it takes some words: it builds a small
 * program with them, strictly (an unknown warning or an argument it leaves
 * unused is an error), and the program must run and exit 0.
 */

#include <string>
#include <vector>

namespace census {

/// One build of a small program that prints a line: C or C++ (which takes
/// headers and operator new from the C++ library), with `compile` on its
/// compile line and `link` on its link line, each word as it is. A
/// relative path in them names a file of the folder the probe runs in,
/// which holds its sources ("probe.c", "probe.cpp").
struct Probe {
    bool cplusplus = false;
    std::vector<std::string> compile;
    std::vector<std::string> link;

    bool operator<(Probe const &other) const;
    bool operator==(Probe const &other) const;
};

/// Whether the host has clang and clang++ to ask.
bool HostHasClang();

/// The target triple of the host's clang; empty without one.
std::string HostTriple();

/// For each probe, whether the host's clang compiles and links it with
/// "-Werror=unused-command-line-argument -Werror=unknown-warning-option"
/// and the program it made exits 0. The probes run a few at a time, each
/// distinct one once.
std::vector<bool> ClangTakes(std::vector<Probe> const &probes);

/// The words of `probe` as one line, for messages.
std::string Describe(Probe const &probe);

}

#endif
