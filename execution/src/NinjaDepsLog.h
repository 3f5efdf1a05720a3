#ifndef xcexecution_NinjaDepsLog_h
#define xcexecution_NinjaDepsLog_h

#include <ext/optional.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace xcexecution {

/*
 * Ninja's deps log (".ninja_deps" in the build folder): what the reports
 * of earlier builds named for each output, which Ninja adds to the
 * statement's inputs as it loads the files. It is a signature line, a
 * version (3 or 4), then records, each a 32-bit size whose high bit tells
 * a deps record from a path record. A path record is the path, padded
 * with NUL bytes to four, then the complement of its number (paths are
 * numbered in the order they come); a deps record is the output's number,
 * its time (one 32-bit word in version 3, two in version 4) and the
 * numbers of its inputs. A later deps record of an output replaces an
 * earlier one. Ninja stops reading at a record it cannot take, and so do
 * we: what follows is kept as it is.
 */
class NinjaDepsLog {
private:
    struct Record {
        size_t offset;
        size_t size;
        uint32_t output;
    };

    std::vector<uint8_t> _bytes;
    std::vector<std::string> _paths;
    std::vector<Record> _deps;
    /* The last deps record of each output, by its number. */
    std::unordered_map<uint32_t, size_t> _latest;
    size_t _end = 0;
    unsigned _version = 0;

public:
    /// The log of `bytes`; none when they are not a deps log of a version
    /// this reads.
    static ext::optional<NinjaDepsLog> Parse(std::vector<uint8_t> bytes);

public:
    /// Every path the log numbers, by its number.
    std::vector<std::string> const &paths() const { return _paths; }
    /// The numbers of the outputs with a deps record, each with the
    /// numbers of the inputs of its last one.
    std::unordered_map<uint32_t, std::vector<uint32_t>> inputs() const;

    /// The bytes of the log without any deps record of the outputs
    /// numbered `outputs`: Ninja then knows nothing of what their reports
    /// named, and runs their statements again.
    std::vector<uint8_t> without(std::unordered_set<uint32_t> const &outputs) const;
};

}

#endif
