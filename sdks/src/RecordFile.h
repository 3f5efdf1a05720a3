#ifndef xcsdk_RecordFile_h
#define xcsdk_RecordFile_h

#include <plist/Dictionary.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <vector>

namespace libutil { class Filesystem; }

namespace xcsdk {

/// The property list of one SDK-model record, read from its folder.
struct RecordFile {
    /// The canonical folder that holds the file that was read.
    std::string folder;
    std::unique_ptr<plist::Dictionary> root;
};

/// Reads the first readable of `folder` + each of `suffixes` (in order),
/// resolved to its canonical path. Empty, without a message, when `folder`
/// is empty, no candidate is readable, the path cannot be resolved, the read
/// fails, or the bytes are not a property list with a dictionary at its root.
ext::optional<RecordFile>
ReadRecordFile(libutil::Filesystem const *filesystem, std::string const &folder, std::vector<std::string> const &suffixes);

}

#endif
