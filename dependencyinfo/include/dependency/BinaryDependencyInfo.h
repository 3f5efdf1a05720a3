#ifndef dependency_BinaryDependencyInfo_h
#define dependency_BinaryDependencyInfo_h

#include <dependency/DependencyInfo.h>
#include <ext/optional.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dependency {

/// The record kinds of the binary form, one byte each.
enum class BinaryDependencyCommand : uint8_t {
    Version = 0x00,
    Input = 0x10,
    MissingInput = 0x11,
    Output = 0x40,
};

/// The binary form, as linkers write it: a headerless sequence of records,
/// each a command byte, the record's text and a NUL byte.
class BinaryDependencyInfo {
private:
    std::string _version;
    std::vector<std::string> _missing;
    DependencyInfo _dependencyInfo;

public:
    BinaryDependencyInfo();

public:
    /// The producing tool's version text; empty means none.
    std::string const &version() const { return _version; }
    std::string &version() { return _version; }
    /// Paths the tool looked for and did not find.
    std::vector<std::string> const &missing() const { return _missing; }
    std::vector<std::string> &missing() { return _missing; }
    DependencyInfo const &dependencyInfo() const { return _dependencyInfo; }
    DependencyInfo &dependencyInfo() { return _dependencyInfo; }

public:
    /// The records: the version (only when not empty), then the outputs, the
    /// inputs and the missing inputs, each list in order.
    std::vector<uint8_t> serialize() const;

    /// The report held in `contents`; empty when a record has an unknown
    /// command byte or runs past the end of the data without its NUL, or
    /// when a second non-empty version follows a non-empty one.
    static ext::optional<BinaryDependencyInfo> Deserialize(std::vector<uint8_t> const &contents);
};

}

#endif
