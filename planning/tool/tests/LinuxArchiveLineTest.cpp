/*
 * Flags written for Apple's libtool, with their Linux meaning: the
 * archives they name are taken in, libtool's own flags left out, each
 * with a warning unless ar does what it asks already.
 */

#include <pbxbuild/Tool/LinuxArchiveLine.h>

#include <gtest/gtest.h>

using pbxbuild::Tool::LinuxArchiveFlags;
using pbxbuild::Tool::TranslateArchiveFlags;

namespace {

typedef std::vector<std::string> Words;

std::string Warning(std::string const &what, std::string const &why)
{
    return "warning: " + what + " is left out of the archive of target 'Kit': " + why;
}

}

TEST(LinuxArchiveLine, LibtoolFlagsTakeTheirLinuxMeaning)
{
    struct Case {
        Words flags;
        Words arguments;
        Words archives;
        Words warnings;
    };
    std::vector<Case> const cases = {
        /* Archives by path, each once, in order. */
        { { "/b/libinner.a", "lib/libmore.a", "/b/libinner.a" }, { "/b/libinner.a", "lib/libmore.a" }, { "/b/libinner.a", "lib/libmore.a" }, {} },
        /* "-l" names with the folders to look in, in either spelling. */
        { { "-L/b", "-lone", "-L", "/c d", "/b/libx.a", "-ltwo" }, { "-L/b", "-L/c d", "-lone", "/b/libx.a", "-ltwo" }, { "/b/libx.a" }, {} },
        /* "-l NAME" written apart is "-lNAME", never an archive NAME. */
        { { "-L/b", "-l", "one", "-ltwo", "-l", "one", "-l", "/b/libx.a" }, { "-L/b", "-lone", "-ltwo", "-l/b/libx.a" }, {}, {} },
        /* Folders alone are nothing to take in. */
        { { "-L/b", "-L", "/c" }, {}, {}, {} },
        /* What ar does already. */
        { { "-static", "-no_warning_for_no_symbols", "-D" }, {}, {}, {} },
        /* libtool's own flags, with their operands. */
        { { "-arch_only", "x86_64", "-syslibroot", "/sdks/MacOSX.sdk", "-dependency_info", "/b/d.dat", "/b/liba.a" }, { "/b/liba.a" }, { "/b/liba.a" },
          { Warning("-arch_only x86_64", "the platform builds for the machine's own architecture alone"),
              Warning("-syslibroot /sdks/MacOSX.sdk", "the libraries of an SDK of Apple's systems; \"-l\" names are looked for in the \"-L\" folders"),
              Warning("-dependency_info /b/d.dat", "the archive step reports what it takes in at LIBTOOL_DEPENDENCY_INFO_FILE") } },
        { { "-filelist", "/b/list", "-o", "/b/out.a", "-macosx_version_min", "10.9", "-framework", "Cocoa" }, {}, {},
          { Warning("-filelist /b/list", "the target's Sources phase gives the archive its object files"), Warning("-o /b/out.a", "the build names the archive itself"),
              Warning("-macosx_version_min 10.9", "the oldest version of an Apple system to run on"),
              Warning("-framework Cocoa", "a framework adds nothing to a static library") } },
        /* An operand is never an archive, whatever the file. */
        { { "-exported_symbols_list", "exports.txt", "-unexported_symbols_list", "/b/hidden.a", "-arch_variant", "x86_64h", "/b/liba.a" }, { "/b/liba.a" },
          { "/b/liba.a" },
          { Warning("-exported_symbols_list exports.txt", "ar keeps every symbol of the members; the link that takes the library in decides what it exports"),
              Warning("-unexported_symbols_list /b/hidden.a", "ar keeps every symbol of the members; the link that takes the library in decides what it exports"),
              Warning("-arch_variant x86_64h", "the platform builds for the machine's own architecture alone") } },
        { { "-s", "-V", "-s" }, {}, {}, { Warning("-s", "a flag of Apple's libtool that ar has no counterpart for"), Warning("-V", "a flag of Apple's libtool that ar has no counterpart for") } },
        /* Dynamic libraries have no members. */
        { { "/sdk/usr/lib/libz.tbd", "/b/libk.1.dylib", "/usr/lib/libm.so.6", "/b/libp.so" }, {}, {},
          { Warning("/sdk/usr/lib/libz.tbd", "a dynamic library adds nothing to a static library"),
              Warning("/b/libk.1.dylib", "a dynamic library adds nothing to a static library"),
              Warning("/usr/lib/libm.so.6", "a dynamic library adds nothing to a static library"),
              Warning("/b/libp.so", "a dynamic library adds nothing to a static library") } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.flags));
        LinuxArchiveFlags flags = TranslateArchiveFlags(c.flags, "Kit");
        EXPECT_FALSE(flags.error) << *flags.error;
        EXPECT_EQ(c.arguments, flags.arguments);
        EXPECT_EQ(c.archives, flags.archives);
        EXPECT_EQ(c.warnings, flags.warnings);
    }
}

TEST(LinuxArchiveLine, FlagWithoutItsOperandIsAnError)
{
    for (std::string const flag : { "-L", "-l", "-arch_only", "-syslibroot", "-framework", "-iphoneos_version_min", "-exported_symbols_list" }) {
        SCOPED_TRACE(flag);
        LinuxArchiveFlags flags = TranslateArchiveFlags({ "/b/liba.a", flag }, "Kit");
        ASSERT_TRUE(flags.error);
        EXPECT_EQ("error: argument to '" + flag + "' is missing at the end of the archiver flags of target 'Kit'", *flags.error);
    }
}
