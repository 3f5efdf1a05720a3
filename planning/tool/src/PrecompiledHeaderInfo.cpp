/*
 * Works out where a precompiled prefix header goes, so that compiles whose relevant arguments
 * agree can name the same one. Create drops the arguments that do not affect the result, serialize
 * turns the rest into text, and hash digests that text. The output paths then carry the digest as
 * part of a folder name.
 */
#include <pbxbuild/Tool/PrecompiledHeaderInfo.h>

#include <libutil/FSUtil.h>
#include <libutil/Wildcard.h>
#include <libutil/md5.h>

using pbxbuild::Tool::PrecompiledHeaderInfo;

PrecompiledHeaderInfo::
PrecompiledHeaderInfo(
    std::string const &prefixHeader,
    pbxspec::PBX::FileType::shared_ptr const &fileType,
    std::vector<std::string> const &arguments,
    std::vector<std::string> const &hashCriteriaArguments) :
    prefixHeader         (prefixHeader),
    fileType             (fileType),
    arguments            (arguments),
    hashCriteriaArguments(hashCriteriaArguments)
{
}

std::vector<uint8_t> PrecompiledHeaderInfo::
serialize() const
{
    std::string text;
    for (std::string const &argument : hashCriteriaArguments) {
        text += argument;
        // The newline keeps neighbouring arguments apart: "ab", "c" and "a", "bc" would otherwise
        // give the same text and so the same hash.
        text += '\n';
    }
    text += "<FIXME: target>\n";
    text += "<FIXME: version>\n";
    text += "SDK_PRODUCT_BUILD_VERSION=FIXME\n";
    text += "FIXME\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string PrecompiledHeaderInfo::
hash() const
{
    std::vector<uint8_t> bytes = serialize();
    md5_state_t state;
    md5_init(&state);
    md5_append(&state, bytes.data(), bytes.size());
    return libutil::MD5FinishHex(&state);
}

pbxsetting::Value PrecompiledHeaderInfo::
logicalOutputPath() const
{
    // Only the folder is parsed for references; the hash and file name are joined as literal text.
    // For "src/App.pch" the path ends in "-" + hash + "/App.pch", and compileOutputPath makes that
    // "App.pch.pch".
    return pbxsetting::Value::Parse("$(PRECOMP_DESTINATION_DIR)/$(PRODUCT_NAME)-") +
        pbxsetting::Value::String(hash() + "/" + libutil::FSUtil::GetBaseName(prefixHeader));
}

pbxsetting::Value PrecompiledHeaderInfo::
compileOutputPath() const
{
    return logicalOutputPath() + pbxsetting::Value::String(".pch");
}

pbxsetting::Value PrecompiledHeaderInfo::
serializedOutputPath() const
{
    return logicalOutputPath() + pbxsetting::Value::String(".hash-criteria");
}

PrecompiledHeaderInfo PrecompiledHeaderInfo::
Create(
    pbxspec::PBX::Compiler::shared_ptr const &compiler,
    std::string const &prefixHeader,
    pbxspec::PBX::FileType::shared_ptr const &fileType,
    std::vector<std::string> const &arguments)
{
    std::vector<std::string> criteria;
    auto const &patterns = compiler->patternsOfFlagsNotAffectingPrecomps();
    for (std::string const &argument : arguments) {
        bool ignored = false;
        // Without a pattern list every argument counts. Order is kept, so the same arguments in
        // another order hash differently.
        if (patterns) {
            for (std::string const &pattern : *patterns) {
                if (libutil::Wildcard::Match(pattern, argument)) {
                    ignored = true;
                    break;
                }
            }
        }
        if (!ignored) {
            criteria.push_back(argument);
        }
    }
    return PrecompiledHeaderInfo(prefixHeader, fileType, arguments, criteria);
}
