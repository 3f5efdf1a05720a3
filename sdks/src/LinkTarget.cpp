#include "LinkTarget.h"

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>

namespace xcsdk {

ext::optional<std::string> ReadLinkTarget(libutil::Filesystem const *filesystem, std::string const &path)
{
    ext::optional<std::string> target = filesystem->readSymbolicLink(path);
    if (!target || target->empty() || libutil::FSUtil::IsAbsolutePath(*target)) {
        return target;
    }

    /* A link in the current folder ("name") is already relative to it. */
    std::string folder = libutil::FSUtil::GetDirectoryName(path);
    if (folder.empty()) {
        return target;
    }
    return libutil::FSUtil::ResolveRelativePath(*target, folder);
}

}
