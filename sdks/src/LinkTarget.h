#ifndef xcsdk_LinkTarget_h
#define xcsdk_LinkTarget_h

#include <ext/optional.h>

#include <string>

namespace libutil { class Filesystem; }

namespace xcsdk {

/// The target of the symbolic link at `path`, or empty when `path` is not a
/// link. An absolute target is returned as the filesystem reports it; a
/// relative one is taken against the folder that holds the link (as the
/// system does when it follows the link), never against the current folder.
ext::optional<std::string> ReadLinkTarget(libutil::Filesystem const *filesystem, std::string const &path);

}

#endif
