/*
 * Compiler flags written for a Mac's compiler driver, with their Linux
 * meaning: each word of the table in each of its spellings, the words
 * around it kept, and a flag that would take the build's own words as its
 * operand refused.
 */

#include <pbxbuild/Tool/LinuxCompileLine.h>

#include <gtest/gtest.h>

using pbxbuild::Tool::LinuxCompileFacts;
using pbxbuild::Tool::LinuxCompileFlags;
using pbxbuild::Tool::TranslateCompileFlags;

namespace {

typedef std::vector<std::string> Words;

LinuxCompileFacts const Facts = { "Tool", "x86_64" };

std::string Warning(std::string const &what, std::string const &why)
{
    return "warning: " + what + " is left out of the compiles of target 'Tool': " + why;
}

std::string const VersionMin = "the oldest version of an Apple system to run on";
std::string const Architecture = "the platform builds for the machine's own architecture alone";
std::string const SDK = "an SDK's headers; the host's own are used";

}

TEST(LinuxCompileLine, MacDriverWordsTakeTheirLinuxMeaning)
{
    struct Case {
        Words flags;
        Words arguments;
        Words warnings;
    };
    std::vector<Case> const cases = {
        /* The platform's C++ library, libstdc++, whichever is named. */
        { { "-Wall", "-stdlib=libc++", "-O2" }, { "-Wall", "-O2" }, {} },
        { { "-stdlib=libstdc++" }, {}, {} },
        /* Deployment targets of every Apple system, in clang's spellings. */
        { { "-mmacosx-version-min=10.9", "-DX=1" }, { "-DX=1" }, { Warning("-mmacosx-version-min=10.9", VersionMin) } },
        { { "-miphoneos-version-min=12.0", "-mios-simulator-version-min=12.0", "-mtvos-version-min=13", "-mwatchos-simulator-version-min=6",
              "-mmacos-version-min=11" },
          {},
          { Warning("-miphoneos-version-min=12.0", VersionMin), Warning("-mios-simulator-version-min=12.0", VersionMin),
              Warning("-mtvos-version-min=13", VersionMin), Warning("-mwatchos-simulator-version-min=6", VersionMin),
              Warning("-mmacos-version-min=11", VersionMin) } },
        /* Other -m words are the machine's. */
        { { "-msse4.2", "-mno-red-zone" }, { "-msse4.2", "-mno-red-zone" }, {} },
        /* -arch with its operand; each architecture warned once. */
        { { "-arch", "x86_64", "-arch", "arm64", "-arch", "x86_64", "-g" }, { "-g" },
          { Warning("-arch x86_64", Architecture), Warning("-arch arm64", Architecture) } },
        /* An SDK as the root of the headers, in each spelling; another
         * root stays. */
        { { "-isysroot", "/Applications/Xcode.app/Contents/Developer/Platforms/MacOSX.platform/Developer/SDKs/MacOSX10.9.sdk", "-I/p" }, { "-I/p" },
          { Warning("-isysroot /Applications/Xcode.app/Contents/Developer/Platforms/MacOSX.platform/Developer/SDKs/MacOSX10.9.sdk", SDK) } },
        { { "-isysroot/Library/Developer/CommandLineTools/SDKs/MacOSX.sdk/" }, {},
          { Warning("-isysroot/Library/Developer/CommandLineTools/SDKs/MacOSX.sdk/", SDK) } },
        { { "--sysroot=/sdks/iPhoneOS.sdk", "--sysroot", "/sdks/MacOSX.sdk" }, {},
          { Warning("--sysroot=/sdks/iPhoneOS.sdk", SDK), Warning("--sysroot /sdks/MacOSX.sdk", SDK) } },
        { { "--sysroot=/opt/arm-root", "-isysroot", "/opt/root", "-isysroot/opt/other" }, { "--sysroot=/opt/arm-root", "-isysroot", "/opt/root", "-isysroot/opt/other" }, {} },
        /* A word for one architecture: the word itself for the one built,
         * with its own meaning; nothing for another. */
        { { "-Xarch_x86_64", "-msse4.2", "-Xarch_x86_64", "-mmacosx-version-min=10.9" }, { "-msse4.2" }, { Warning("-mmacosx-version-min=10.9", VersionMin) } },
        { { "-Xarch_arm64", "-mcpu=apple-m1" }, {},
          { Warning("-Xarch_arm64 -mcpu=apple-m1", "for the architecture arm64, which the platform does not build (it builds x86_64)") } },
        /* Words that only look alike stay. */
        { { "-stdlib", "-archive", "-Xarch_", "-Xclang", "-arch_x" }, { "-stdlib", "-archive", "-Xarch_", "-Xclang", "-arch_x" }, {} },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.flags));
        LinuxCompileFlags flags = TranslateCompileFlags(c.flags, Facts);
        EXPECT_FALSE(flags.error) << *flags.error;
        EXPECT_EQ(c.arguments, flags.arguments);
        EXPECT_EQ(c.warnings, flags.warnings);
    }
}

/* An operand after the last word would be a word of the build's own (the
 * prefix header's "-include", "-MMD", the source): the flags are refused. */
TEST(LinuxCompileLine, FlagWithoutItsOperandIsAnError)
{
    for (std::string const flag : { "-arch", "-isysroot", "--sysroot", "-Xarch_x86_64" }) {
        SCOPED_TRACE(flag);
        LinuxCompileFlags flags = TranslateCompileFlags({ "-O2", flag }, Facts);
        ASSERT_TRUE(flags.error);
        EXPECT_EQ("error: argument to '" + flag + "' is missing at the end of the compiler flags of target 'Tool'", *flags.error);
    }
    /* The word of -Xarch_ is one word: it brings no operand with it. */
    LinuxCompileFlags flags = TranslateCompileFlags({ "-Xarch_x86_64", "-arch", "x86_64" }, Facts);
    ASSERT_TRUE(flags.error);
    EXPECT_EQ("error: argument to '-arch' is missing at the end of the compiler flags of target 'Tool'", *flags.error);
}
