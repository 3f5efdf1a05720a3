/*
 * Reads a toolchain folder's record into an object that the manager keeps and searches by name,
 * identifier or path. The path and name come from the folder, and the remaining values come from
 * the record. The manager opens toolchains before platforms, since SDKs look theirs up while being
 * parsed.
 */
#include <xcsdk/SDK/Toolchain.h>

#include "../RecordFile.h"
#include "../RecordValues.h"

#include <libutil/FSUtil.h>
#include <plist/Keys/Unpack.h>

#include <unordered_set>

namespace xcsdk {
namespace SDK {

Toolchain::Toolchain()
{
}

Toolchain::~Toolchain()
{
}

std::string const &Toolchain::DefaultIdentifier()
{
    // Built on the first call and alive until the program ends, so callers may hold the reference.
    static std::string const identifier = "com.apple.dt.toolchain.XcodeDefault";
    return identifier;
}

std::vector<std::string> Toolchain::executablePaths() const
{
    // Order matters to callers, because the manager appends these folders to its search list as
    // they stand.
    return {
        _path + "/usr/bin",
        _path + "/usr/libexec",
    };
}

bool Toolchain::parse(plist::Dictionary const *dict)
{
    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("Toolchain", dict, &seen);

    auto identifier = ReadString(&unpack, "Identifier");
    auto aliases = ReadStrings(&unpack, "Aliases");
    auto displayName = ReadString(&unpack, "DisplayName");
    auto shortDisplayName = ReadString(&unpack, "ShortDisplayName");
    auto createdDate = ReadCoercedString(&unpack, "CreatedDate");
    auto reportProblemURL = ReadString(&unpack, "ReportProblemURL");
    auto bundleIdentifier = ReadString(&unpack, "CFBundleIdentifier");
    auto version = ReadString(&unpack, "Version");
    auto compatibilityVersion = ReadInteger(&unpack, "CompatibilityVersion");
    auto compatibilityVersionDisplayString = ReadString(&unpack, "CompatibilityVersionDisplayString");
    auto providesSwiftVersion = ReadBoolean(&unpack, "ProvidesSwiftVersion");
    auto overrideBuildSettings = ReadLevel(&unpack, "OverrideBuildSettings");
    (void)ReadString(&unpack, "DTSDKBuild");

    ReportKeys(&unpack, true);

    // Manager::findToolchain matches on this value; the aliases and the bundle identifier are
    // stored but take no part in that search.
    if (identifier) _identifier = identifier;
    if (aliases) _aliases = aliases;
    if (displayName) _displayName = displayName;
    if (shortDisplayName) _shortDisplayName = shortDisplayName;
    if (createdDate) _createdDate = createdDate;
    if (reportProblemURL) _reportProblemURL = reportProblemURL;
    if (bundleIdentifier) _bundleIdentifier = bundleIdentifier;
    if (version) _version = version;
    // For example, 0x100000002 is stored as 2. The mask is applied to an unsigned value, so a
    // negative number such as -1 keeps its low bits and comes back as -1.
    if (compatibilityVersion) {
        /* Only the low 32 bits are kept. */
        _compatibilityVersion = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*compatibilityVersion) & 0xffffffffu));
    }
    if (compatibilityVersionDisplayString) _compatibilityVersionDisplayString = compatibilityVersionDisplayString;
    if (providesSwiftVersion) _providesSwiftVersion = providesSwiftVersion;
    if (overrideBuildSettings) _overrideBuildSettings = overrideBuildSettings;

    return true;
}

std::shared_ptr<Toolchain> Toolchain::Open(libutil::Filesystem const *filesystem, std::string const &path)
{
    ext::optional<RecordFile> file = ReadRecordFile(filesystem, path, { "/ToolchainInfo.plist", "/Info.plist" });
    // The manager leaves out a toolchain that yields null here and goes on with the next.
    if (!file) {
        return nullptr;
    }

    auto toolchain = std::make_shared<Toolchain>();
    toolchain->_path = file->folder;
    // A folder called XcodeDefault.xctoolchain gives the name "XcodeDefault", so the toolchain can
    // be found by name even if its record has no identifier.
    toolchain->_name = libutil::FSUtil::GetBaseNameWithoutExtension(file->folder);
    toolchain->parse(file->root.get());
    return toolchain;
}

}
}
