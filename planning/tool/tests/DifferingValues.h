#ifndef pbxbuild_Tool_tests_DifferingValues_h
#define pbxbuild_Tool_tests_DifferingValues_h

/*
 * The values of Xcode's compiler and linker options for which Xcode gives
 * words and the Linux compiler or linker gives none or others, and the
 * host's clang's answer to Xcode's words.
 */

#include "ClangProbe.h"
#include "XcodeTables.h"

#include <pbxspec/Manager.h>

#include <string>
#include <vector>

namespace census {

/// One value of one of Xcode's options whose words are not the Linux ones.
struct DifferingValue {
    /// "compiler" or "ld".
    std::string tool;
    std::string setting;
    std::string value;
    /// Xcode's words, as its table writes them.
    Words xcode;
    /// A build with Xcode's words, a sample in place of each setting they
    /// name, after the words of the setting whose YES the option's
    /// condition asks for (the sanitizer a sub-option refines, -fmodules).
    Probe probe;
    /// Whether there is anything of Xcode's to ask the host's clang about:
    /// words that are the value itself are only what a project writes.
    bool asked = true;
    /// Whether the host's clang takes them and the program runs (once
    /// asked).
    bool taken = false;
};

/// Every value of an option of Xcode's compiler or linker that gives words
/// which the option of that name of the Linux tool does not give: one that
/// applies here (not with a driver of the link other than clang, not to
/// Objective-C alone).
std::vector<DifferingValue> DifferingValues(Table const &xcode, pbxspec::Manager const &manager);

/// Asks the host's clang about the words of each of `values` that has any
/// of Xcode's.
void AskClang(std::vector<DifferingValue *> const &values);

/// Xcode's words of `values` for one line: "NAME VALUE: words".
std::string Described(std::vector<DifferingValue> const &values);

}

#endif
