/*
 * Loads one property list dictionary together with the folder it really came from. Choosing,
 * resolving, reading and parsing each feed the next step, and the first to fail gives an empty
 * result.
 */
#include "RecordFile.h"

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <plist/Format/Any.h>

namespace xcsdk {

ext::optional<RecordFile>
ReadRecordFile(libutil::Filesystem const *filesystem, std::string const &folder, std::vector<std::string> const &suffixes)
{
    if (folder.empty()) {
        return ext::nullopt;
    }

    ext::optional<std::string> chosen;
    for (std::string const &suffix : suffixes) {
        if (filesystem->isReadable(folder + suffix)) {
            chosen = folder + suffix;
            // The choice is final: if this file later fails to parse, the remaining suffixes are
            // not tried.
            break;
        }
    }
    if (!chosen) {
        return ext::nullopt;
    }

    std::string resolved = filesystem->resolvePath(*chosen);
    if (resolved.empty()) {
        return ext::nullopt;
    }

    std::vector<uint8_t> contents;
    if (!filesystem->read(&contents, resolved)) {
        return ext::nullopt;
    }

    std::unique_ptr<plist::Format::Any> format = plist::Format::Format<plist::Format::Any>::Identify(contents);
    if (format == nullptr) {
        return ext::nullopt;
    }
    std::unique_ptr<plist::Object> root = plist::Format::Format<plist::Format::Any>::Deserialize(contents, *format).first;
    if (plist::CastTo<plist::Dictionary>(root.get()) == nullptr) {
        return ext::nullopt;
    }

    RecordFile file;
    // Taken from the resolved path, so for a linked file this is the target's folder, not
    // `folder`.
    file.folder = libutil::FSUtil::GetDirectoryName(resolved);
    // The cast check above makes this static cast valid; `release` hands over sole ownership.
    file.root.reset(static_cast<plist::Dictionary *>(root.release()));
    return file;
}

}
