#ifndef pbxbuild_Tool_PrecompiledHeaderInfo_h
#define pbxbuild_Tool_PrecompiledHeaderInfo_h

#include <pbxsetting/Value.h>
#include <pbxspec/PBX/Compiler.h>
#include <pbxspec/PBX/FileType.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// A prefix header to precompile once for every compile whose arguments
/// agree on what matters to it; the agreeing arguments name the result.
class PrecompiledHeaderInfo {
public:
    std::string prefixHeader;
    /// The dialect it is precompiled as.
    pbxspec::PBX::FileType::shared_ptr fileType;
    /// The arguments of the compile that needs it.
    std::vector<std::string> arguments;
    /// The arguments that decide whether two compiles can share it.
    std::vector<std::string> hashCriteriaArguments;

public:
    PrecompiledHeaderInfo(
        std::string const &prefixHeader,
        pbxspec::PBX::FileType::shared_ptr const &fileType,
        std::vector<std::string> const &arguments,
        std::vector<std::string> const &hashCriteriaArguments);

public:
    /// The hash-criteria text: each criteria argument on a line, then four
    /// fixed lines.
    std::vector<uint8_t> serialize() const;
    /// MD5 of `serialize()` as 32 lowercase hexadecimal digits.
    std::string hash() const;

    /// Where the precompiled header goes, unexpanded:
    /// "$(PRECOMP_DESTINATION_DIR)/$(PRODUCT_NAME)-<hash>/<header name>".
    pbxsetting::Value logicalOutputPath() const;
    /// `logicalOutputPath()` followed by ".pch".
    pbxsetting::Value compileOutputPath() const;
    /// `logicalOutputPath()` followed by ".hash-criteria".
    pbxsetting::Value serializedOutputPath() const;

public:
    /// The record for `arguments`, leaving out of the criteria every
    /// argument that matches one of the compiler's patterns of flags that do
    /// not affect precompiled headers.
    static PrecompiledHeaderInfo Create(
        pbxspec::PBX::Compiler::shared_ptr const &compiler,
        std::string const &prefixHeader,
        pbxspec::PBX::FileType::shared_ptr const &fileType,
        std::vector<std::string> const &arguments);
};

}
}

#endif
