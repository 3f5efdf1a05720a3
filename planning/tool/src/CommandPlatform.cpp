/*
 * Fixes the host platform at build time: macOS on Apple systems, otherwise Linux.
 */
#include <pbxbuild/Tool/CommandPlatform.h>

pbxbuild::Tool::CommandPlatform pbxbuild::Tool::
HostCommandPlatform()
{
#if defined(__APPLE__)
    return CommandPlatform::MacOS;
#else
    return CommandPlatform::Linux;
#endif
}
