#include "NinjaLibraryInputs.h"

#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

/* A link's -l argument finds, folder by folder, the shared library before
 * the static one, as the host's linker does. */
TEST(NinjaLibraryInputs, FindsTheFileTheLinkUses)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/usr/lib/x86_64-linux-gnu/libz.so", "");
    filesystem.addFile("/usr/lib/x86_64-linux-gnu/libz.a", "");
    filesystem.addFile("/usr/lib/libz.a", "");
    filesystem.addFile("/opt/lib/libonly.a", "");

    struct Case {
        char const *name;
        std::vector<std::string> folders;
        char const *expected;
    };
    Case const cases[] = {
        { "z", { "/sdk/usr/lib", "/usr/lib/x86_64-linux-gnu", "/usr/lib" }, "/usr/lib/x86_64-linux-gnu/libz.so" },
        { "z", { "/usr/lib", "/usr/lib/x86_64-linux-gnu" }, "/usr/lib/libz.a" },
        { "z", { "//usr/lib/../lib/" }, "/usr/lib/libz.a" },
        { "only", { "/usr/lib", "/opt/lib" }, "/opt/lib/libonly.a" },
        { "none", { "/usr/lib", "/opt/lib" }, "" },
        { "z", {}, "" },
    };
    for (Case const &item : cases) {
        EXPECT_EQ(item.expected, xcexecution::FindLinkedLibrary(&filesystem, item.name, item.folders)) << item.name;
    }
}
