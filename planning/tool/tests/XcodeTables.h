#ifndef pbxbuild_Tool_tests_XcodeTables_h
#define pbxbuild_Tool_tests_XcodeTables_h

/*
 * Xcode's command lines beside the checkout, and the Linux options read
 * the same way: for each option, the words each value gives on the tool's
 * command line and on the link of what the compiler made, and the
 * condition under which the option applies.
 */

#include <pbxspec/PBX/PropertyOption.h>

#include <map>
#include <string>
#include <vector>

namespace census {

/// What one value of an option gives.
struct Words {
    std::string args;
    std::string linker;

    bool operator==(Words const &other) const { return args == other.args && linker == other.linker; }
    bool operator!=(Words const &other) const { return !(*this == other); }
    bool empty() const { return args.empty() && linker.empty(); }
};

/// An option's words by value ("<any>" where the value itself goes into
/// them, "<<otherwise>>" for the values not listed) and its condition; in
/// Xcode's tables also its type, its default and the file types it is for.
struct Option {
    std::map<std::string, Words> values;
    std::string condition;
    std::string type;
    std::string defaultValue;
    std::string fileTypes;
};

/// Tool ("compiler", "ld", "libtool"), then setting.
typedef std::map<std::string, std::map<std::string, Option>> Table;

/// The folder of Xcode's tables beside the checkout.
std::string XcodeSettingsFolder();

/// Xcode's lines of command-lines.tsv for its compiler, linker and
/// archiver; false when the file is not there.
bool ReadXcodeLines(std::string const &path, Table *table);

/// The generic-Unix readings of unix-linker.tsv, for the linker and the
/// archiver alike; false when the file is not there.
bool ReadUnixLines(std::string const &path, std::map<std::string, Option> *options);

/// What the Linux option gives for each value it names.
Option LinuxOption(pbxspec::PBX::PropertyOption const &option);

/// A value's words in a table of them: its own, else those of the values
/// not listed, else those of any value, else none.
Words Lookup(Option const &option, std::string const &value);

/// `*words`, then a blank and `more` when there is more.
void Append(std::string *words, std::string const &more);

/// A condition without blanks.
std::string WithoutBlanks(std::string const &condition);

/// A condition without blanks, a bare "$(NAME)" written as "$(NAME)==YES"
/// and "!$(NAME)" as "$(NAME)!=YES". Clang drives every link here, so
/// Xcode's asking for that driver is no condition.
std::string Normalized(std::string const &condition);

/// The differences between the Linux option and one of Xcode's, one line
/// each; empty when they agree.
std::string Differences(std::string const &name, Option const &ours, Option const &xcode);

/// Whether some value of the option gives words.
bool GivesWords(Option const &option);

/// Whether a condition of Xcode's asks for the link's `driver`.
bool AsksForDriver(std::string const &condition, std::string const &driver);

/// Whether a condition of Xcode's asks for a driver of the link other
/// than clang (swiftc): it never holds here, where clang drives every link.
bool AsksForAnotherDriver(std::string const &condition);

/// Xcode's copy of `name` for the clang driver of the link: an option of
/// the same tool whose default is the setting itself and whose condition
/// asks for that driver; `options.end()` when there is none.
std::map<std::string, Option>::const_iterator ClangCopy(std::map<std::string, Option> const &options, std::string const &name);

/// The words of every value of an option when all of them are warning
/// switches; none otherwise.
std::vector<std::string> WarningWords(Option const &option);

/// Whether Xcode gives the option to a compile of C or C++: it names no
/// file types, or one of them.
bool ForCOrCxx(Option const &option);

/// Whether Xcode gives the option to C++ alone of C and C++.
bool ForCxxAlone(Option const &option);

}

#endif
