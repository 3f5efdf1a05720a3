/*
 * Link lines written for Apple's linker, with their Linux meaning: each
 * Mach-O flag in each of the forms a project writes it, Mac SDK library
 * names, the group of libraries, and when undefined symbols fail a link.
 */

#include <pbxbuild/Tool/LinuxLinkLine.h>

#include <gtest/gtest.h>

using pbxbuild::Tool::LinuxLinkFacts;
using pbxbuild::Tool::LinuxLinkLine;
using pbxbuild::Tool::TranslateLinkLine;

namespace {

typedef std::vector<std::string> Words;

// Returns new facts by value, so a test can change a field without touching another test. Several
// values come back in the expected lines: an empty "-Map=" is filled with defaultMapPath, and
// "-Xarch_x86_64" words are kept because they match the architecture.
LinuxLinkFacts ToolFacts()
{
    LinuxLinkFacts facts;
    facts.targetName = "Tool";
    // A program's link gets no "-Wl,-z,defs", which keeps that word out of the expected lines of
    // the other tests. UndefinedSymbolsFailTheLinkOfALibrary sets its own type for each row.
    facts.machOType = "mh_execute";
    facts.executableSuffix = ".so";
    facts.defaultMapPath = "/tmp/Tool-LinkMap.txt";
    facts.architecture = "x86_64";
    // Relative archive paths are compared as seen from here: "libr.a" and "/p/libr.a" are one
    // archive in EachArchiveGoesInOnce.
    facts.workingDirectory = "/p";
    return facts;
}

// Gives the full text of a warning, so the tests pin its wording too. The target name is written
// out and has to match targetName in ToolFacts().
std::string Warning(std::string const &what, std::string const &why)
{
    return "warning: " + what + " is left out of the link of target 'Tool': " + why;
}

}

// Each row is translated behind the same group of libraries and has to pass without a warning.
// Flags that are dropped with a warning belong in the next test.
TEST(LinuxLinkLine, MachOFlagsTakeTheirLinuxMeaning)
{
    // Stands for the libraries the platform has already grouped. Libraries found in a row's flags
    // move in front of "--end-group", while other words follow it: "-lA /p/libc.a -L/p" puts -lA
    // and libc.a inside and leaves -L/p behind the group.
    Words const group = { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group" };
    struct Case {
        Words flags;
        Words arguments;
    };
    // A linker flag can come bare, in a "-Wl," list split at commas, or as "-Xlinker" pairs, and
    // the forms have to agree. Operands that may hold a comma are written as "-Xlinker" pairs,
    // since "-Wl," would cut "/opt/with,comma" in two. "--whole-archive" acts on every archive
    // after it, so it is switched off again inside the group. Function names lose one underscore
    // at most: "__cxx_setup" becomes "_cxx_setup", and "asm_setup" stays.
    std::vector<Case> const cases = {
        /* Every member of one archive, in the group, in each form. */
        { { "-force_load", "/p/liba.a" }, { "-Wl,--start-group", "/p/libb.a", "-Wl,--whole-archive", "/p/liba.a", "-Wl,--no-whole-archive", "-Wl,--end-group" } },
        { { "-Wl,-force_load,/p/liba.a" }, { "-Wl,--start-group", "/p/libb.a", "-Wl,--whole-archive", "/p/liba.a", "-Wl,--no-whole-archive", "-Wl,--end-group" } },
        { { "-Xlinker", "-force_load", "-Xlinker", "/p/liba.a" },
          { "-Wl,--start-group", "/p/libb.a", "-Wl,--whole-archive", "/p/liba.a", "-Wl,--no-whole-archive", "-Wl,--end-group" } },
        /* Every member of every archive. */
        { { "-all_load" }, { "-Wl,--start-group", "-Wl,--whole-archive", "/p/libb.a", "-Wl,--no-whole-archive", "-Wl,--end-group" } },
        { { "-Wl,-all_load", "-force_load", "/p/liba.a" },
          { "-Wl,--start-group", "-Wl,--whole-archive", "/p/libb.a", "/p/liba.a", "-Wl,--no-whole-archive", "-Wl,--end-group" } },
        /* Libraries the flags name join the group: archive order does not matter. */
        { { "-lA", "/p/libc.a", "-L/p" }, { "-Wl,--start-group", "/p/libb.a", "-lA", "/p/libc.a", "-Wl,--end-group", "-L/p" } },
        { { "-dead_strip" }, { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group", "-Wl,--gc-sections" } },
        { { "-Wl,-install_name,@rpath/libKit.1.dylib" }, { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group", "-Xlinker", "-soname=libKit.1.so" } },
        /* Run paths stay one word, whatever they hold. */
        { { "-Wl,-rpath,@executable_path/../lib" },
          { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group", "-Xlinker", "-rpath", "-Xlinker", "$ORIGIN/../lib", "-Wl,--disable-new-dtags" } },
        { { "-Xlinker", "-rpath", "-Xlinker", "/opt/with,comma" },
          { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group", "-Xlinker", "-rpath", "-Xlinker", "/opt/with,comma", "-Wl,--disable-new-dtags" } },
        { { "-Xlinker", "-Map=" }, { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group", "-Xlinker", "-Map=/tmp/Tool-LinkMap.txt" } },
        { { "-Wl,-exported_symbols_list,/p/e.txt", "-unexported_symbols_list", "/p/u.txt" },
          { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group", "-exported_symbols_list", "/p/e.txt", "-unexported_symbols_list", "/p/u.txt" } },
        /* The ThinLTO cache, in each form, for the platform's link script:
         * a folder with a comma or a blank stays one word. */
        { { "-flto=thin", "-Xlinker", "-cache_path_lto", "-Xlinker", "/obj/LTOCache" },
          { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group", "-flto=thin", "-cache_path_lto", "/obj/LTOCache" } },
        { { "-Wl,-cache_path_lto,/obj/LTO Cache", "-Wl,-dead_strip" },
          { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group", "-cache_path_lto", "/obj/LTO Cache", "-Wl,--gc-sections" } },
        { { "-cache_path_lto", "cache", "-Xlinker", "-cache_path_lto", "-Xlinker", "/obj/with,comma" },
          { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group", "-cache_path_lto", "cache", "-cache_path_lto", "/obj/with,comma" } },
        /* Function names lose their Mach-O underscore, and go to the
         * linker as one word each. */
        { { "-Wl,-init,_setup", "-init", "asm_setup", "-Xlinker", "-init", "-Xlinker", "__cxx_setup" },
          { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group", "-Xlinker", "-init", "-Xlinker", "setup", "-Xlinker", "-init", "-Xlinker", "asm_setup", "-Xlinker",
            "-init", "-Xlinker", "_cxx_setup" } },
        /* What the C++ library and the architecture already are. */
        { { "-stdlib=libc++", "-arch", "x86_64", "-Wl,-arch,x86_64", "-stdlib=libstdc++" }, { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group" } },
        /* Words for one architecture: this link's, or another's. */
        { { "-Xarch_x86_64", "-lz", "-Xarch_arm64", "-lneon", "-Xarch_x86_64", "-Wl,-dead_strip" },
          { "-Wl,--start-group", "/p/libb.a", "-lz", "-Wl,--end-group", "-Wl,--gc-sections" } },
        /* A system root that is no SDK stays. */
        { { "-isysroot", "/opt/root", "--sysroot=/opt/root", "-Wl,--sysroot=/opt/root" },
          { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group", "-isysroot", "/opt/root", "--sysroot=/opt/root", "-Xlinker", "--sysroot=/opt/root" } },
        /* Mac SDK library names. */
        { { "-lc++", "/sdk/usr/lib/libz.1.2.11.tbd", "-lSystem", "-liconv.2", "-lpython3.11", "/sdk/usr/lib/libSystem.B.dylib" },
          { "-Wl,--start-group", "/p/libb.a", "-lstdc++", "-lz", "-lpython3.11", "-Wl,--end-group" } },
        /* Operands apart from their flag: a library by name joins the
         * group as "-lNAME" does; a folder or a file is no library. */
        { { "-l", "c++", "-l", "System", "-L", "/q/libq.a", "-filelist", "/p/o.a", "-weak_library", "/p/libw.so", "-Wl,-l,z" },
          { "-Wl,--start-group", "/p/libb.a", "-lstdc++", "-Wl,--end-group", "-L", "/q/libq.a", "-filelist", "/p/o.a", "-weak_library", "/p/libw.so", "-Xlinker", "-l",
            "-Xlinker", "z" } },
        /* What no flag means is kept as it came, "-Wl," words together. */
        { { "-Wl,--as-needed,-dead_strip,-z,now", "-Xlinker", "--no-undefined", "-pthread" },
          { "-Wl,--start-group", "/p/libb.a", "-Wl,--end-group", "-Wl,--as-needed", "-Wl,--gc-sections", "-Wl,-z,now", "-Xlinker", "--no-undefined", "-pthread" } },
    };
    for (Case const &c : cases) {
        // All rows share the same source lines, so the trace is what tells which row failed.
        SCOPED_TRACE(::testing::PrintToString(c.flags));
        Words arguments = group;
        arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
        LinuxLinkLine line = TranslateLinkLine(arguments, ToolFacts());
        EXPECT_EQ(c.arguments, line.arguments);
        // Words that vanish here do so silently: "-lSystem", or "-arch x86_64" when that is the
        // architecture of the link anyway.
        EXPECT_EQ(Words(), line.warnings);
    }
}

// Checks that such a flag goes together with all its operands, and that the user is told once
// about each.
TEST(LinuxLinkLine, FlagsWithoutLinuxMeaningAreLeftOutWithAWarning)
{
    // The flags take different numbers of operands: none for "-ObjC", one for "-multiply_defined",
    // three for "-sectcreate". An operand left behind, such as "suppress" or "Info.plist", would
    // be taken for an input file. "-search_paths_first" is given twice to check that it is
    // reported once.
    Words const arguments = {
        "-Wl,-search_paths_first", "-Wl,-headerpad_max_install_names", "-ObjC", "-bind_at_load", "-prebind", "-single_module",
        "-multiply_defined", "suppress", "-Wl,-no_compact_unwind", "-Wl,-macosx_version_min,10.9", "-Xlinker", "-ios_version_min", "-Xlinker", "9.0",
        "-current_version", "1.2", "-Wl,-compatibility_version,1", "-sectcreate", "__TEXT", "__info_plist", "Info.plist", "-dead_strip_dylibs",
        "-framework", "Accelerate", "-Wl,-search_paths_first", "-mmacosx-version-min=10.9", "-miphoneos-version-min=9.0", "-arch", "arm64",
        "-isysroot", "/Applications/Xcode.app/Contents/Developer/Platforms/MacOSX.platform/Developer/SDKs/MacOSX.sdk", "--sysroot=/sdks/MacOSX14.2.sdk/",
        "--sysroot", "/sdks/MacOSX14.2.sdk/usr/..", "-o", "/out/Tool",
    };
    LinuxLinkLine line = TranslateLinkLine(arguments, ToolFacts());
    /* Operands go with their flag; the rest stays. */
    EXPECT_EQ(Words({ "-o", "/out/Tool" }), line.arguments);
    // Warnings come in the order in which the flags first appear, and name a flag without its
    // "-Wl," or "-Xlinker" wrapping. The operand is named for frameworks, "-arch" and the system
    // roots, but not for flags such as "-current_version". The last root counts as an SDK although
    // its path ends in "usr/..".
    Words const expected = {
        Warning("-search_paths_first", "GNU ld searches each folder for both kinds of library already"),
        Warning("-headerpad_max_install_names", "an ELF file has no Mach-O load commands to make room for"),
        Warning("-ObjC", "there is no Objective-C runtime here"),
        Warning("-bind_at_load", "a mode of the Mach-O loader"),
        Warning("-prebind", "prebinding is an obsolete Mach-O feature"),
        Warning("-single_module", "a layout of Mach-O dynamic libraries"),
        Warning("-multiply_defined", "an obsolete Mach-O switch of two-level namespaces"),
        Warning("-no_compact_unwind", "compact unwind tables are Mach-O's"),
        Warning("-macosx_version_min", "the oldest version of an Apple system to run on"),
        Warning("-ios_version_min", "the oldest version of an Apple system to run on"),
        Warning("-current_version", "an ELF shared object has no version fields"),
        Warning("-compatibility_version", "an ELF shared object has no version fields"),
        Warning("-sectcreate", "Mach-O sections made of files have no counterpart here"),
        Warning("-dead_strip_dylibs", "GNU ld's --as-needed acts on the libraries after it, not on the whole link"),
        Warning("framework Accelerate", "a framework of a Mac SDK has no counterpart on Linux"),
        Warning("-mmacosx-version-min=10.9", "the oldest version of an Apple system to run on"),
        Warning("-miphoneos-version-min=9.0", "the oldest version of an Apple system to run on"),
        Warning("-arch arm64", "the link is for x86_64 alone, the architecture the build gives"),
        Warning("-isysroot /Applications/Xcode.app/Contents/Developer/Platforms/MacOSX.platform/Developer/SDKs/MacOSX.sdk",
            "an SDK of a Mac holds nothing for Linux: the link uses this system's files"),
        Warning("--sysroot=/sdks/MacOSX14.2.sdk/", "an SDK of a Mac holds nothing for Linux: the link uses this system's files"),
        Warning("--sysroot /sdks/MacOSX14.2.sdk/usr/..", "an SDK of a Mac holds nothing for Linux: the link uses this system's files"),
    };
    EXPECT_EQ(expected, line.warnings);

    /* A framework the build makes stays. */
    LinuxLinkFacts facts = ToolFacts();
    // Frameworks are matched by bare name. Kit is listed and keeps both its words; Cocoa is not,
    // so it goes with a warning.
    facts.builtFrameworks = { "Kit" };
    line = TranslateLinkLine({ "-framework", "Kit", "-framework", "Cocoa" }, facts);
    EXPECT_EQ(Words({ "-framework", "Kit" }), line.arguments);
    EXPECT_EQ(Words({ Warning("framework Cocoa", "a framework of a Mac SDK has no counterpart on Linux") }), line.warnings);
}

// GNU ld lets a shared library have undefined symbols unless it is given "-z defs", whereas
// Apple's linker refuses them by default. The test checks when that word is added. A program needs
// none, because GNU ld already refuses undefined symbols there.
TEST(LinuxLinkLine, UndefinedSymbolsFailTheLinkOfALibrary)
{
    struct Case {
        std::string machOType;
        Words flags;
        bool sanitizer;
        // Counts for "mh_bundle" alone: the last row sets it for a "mh_dylib" and still expects
        // the refusal.
        bool bundleLoader;
        // True when "-Wl,-z,defs" has to be in the translated line.
        bool refused;
    };
    // "-undefined error" only states the default, so it is refused like a row without flags. With
    // "dynamic_lookup", "suppress" or "-flat_namespace" undefined symbols are allowed. In each
    // case the Mach-O words themselves leave the line.
    std::vector<Case> const cases = {
        { "mh_dylib", {}, false, false, true },
        { "mh_bundle", {}, false, false, true },
        { "mh_execute", {}, false, false, false },
        { "mh_object", {}, false, false, false },
        { "mh_dylib", { "-undefined", "dynamic_lookup" }, false, false, false },
        { "mh_dylib", { "-Wl,-undefined,suppress" }, false, false, false },
        { "mh_dylib", { "-Wl,-flat_namespace" }, false, false, false },
        { "mh_dylib", { "-undefined", "error" }, false, false, true },
        /* The sanitizer's runtime comes with the program. */
        { "mh_dylib", {}, true, false, false },
        /* A bundle's undefined symbols are its loader's. */
        { "mh_bundle", {}, false, true, false },
        { "mh_dylib", {}, false, true, true },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.machOType + " " + ::testing::PrintToString(c.flags) + (c.sanitizer ? " sanitizer" : "") + (c.bundleLoader ? " loader" : ""));
        LinuxLinkFacts facts = ToolFacts();
        facts.machOType = c.machOType;
        facts.sanitizer = c.sanitizer;
        facts.bundleLoader = c.bundleLoader;
        Words arguments = c.flags;
        arguments.insert(arguments.end(), { "-o", "/out/libKit.so" });
        LinuxLinkLine line = TranslateLinkLine(arguments, facts);
        /* Before the output that ends the line. */
        EXPECT_EQ(c.refused ? Words({ "-Wl,-z,defs", "-o", "/out/libKit.so" }) : Words({ "-o", "/out/libKit.so" }), line.arguments);
        // "-undefined" and "-flat_namespace" are honoured by adding or omitting the word above, so
        // there is nothing to warn about.
        EXPECT_EQ(Words(), line.warnings);
    }
}

TEST(LinuxLinkLine, LibrariesOutsideAGroupMakeOne)
{
    /* A link whose Frameworks phase names no library: the flags' libraries
     * make the group where the first of them stands. */
    LinuxLinkLine line = TranslateLinkLine({ "-o", "/out/Tool", "-lA", "-Lx", "libB.a", "-lSystem", "-Wl,-force_load,libC.a" }, ToolFacts());
    // "-lA" opens the group in third place and the later libraries join it in their order. "-Lx"
    // stood between two libraries and moves behind the group, "-lSystem" disappears, and libC.a
    // alone is kept whole.
    EXPECT_EQ(Words({ "-o", "/out/Tool", "-Wl,--start-group", "-lA", "libB.a", "-Wl,--whole-archive", "libC.a", "-Wl,--no-whole-archive", "-Wl,--end-group", "-Lx" }),
        line.arguments);
    /* The archives named by path are inputs of the link. */
    EXPECT_EQ(Words({ "libB.a", "libC.a" }), line.archives);
}

// Covers two lookups: LinuxLibraryName takes the name from a "-lNAME" word, LinuxSDKLibrary the
// path of a library file. In both, an empty name means that the library is dropped from the link.
TEST(LinuxLinkLine, LibraryNames)
{
    struct Case {
        std::string mac;
        std::string onLinux;
    };
    // A bare name does not show which system it was written for, so a version is removed only from
    // names known from a Mac: "c++.1" becomes "stdc++", while "z.1.2.5" stays whole.
    std::vector<Case> const cases = {
        { "c++", "stdc++" }, { "c++.1", "stdc++" }, { "stdc++.6", "stdc++" }, { "stdc++", "stdc++" }, { "c++abi", "stdc++" }, { "System", "" }, { "System.B", "" },
        { "c", "" }, { "m", "m" }, { "pthread", "" }, { "dl", "" }, { "iconv.2", "" }, { "curl", "curl" },
        /* Linux names libraries with versions too. */
        { "python3.11", "python3.11" }, { "z.1.2.5", "z.1.2.5" },
    };
    for (Case const &c : cases) {
        EXPECT_EQ(c.onLinux, pbxbuild::Tool::LinuxLibraryName(c.mac)) << c.mac;
    }
    struct File {
        std::string path;
        // Three answers are possible: a name to link instead, an empty string for a library to
        // drop, and nullopt for a path that is no Mac SDK library. The last two must not be
        // confused, as "/p/libz.a" has to stay in the link.
        ext::optional<std::string> onLinux;
    };
    // The endings .tbd and .dylib mark a Mac's library, so here the version does go. Only the
    // dotted part is cut: "libxml2.2.tbd" gives "xml2" and "libsqlite3.0.tbd" gives "sqlite3",
    // with the digit that belongs to the name.
    std::vector<File> const files = {
        { "/sdk/usr/lib/libz.1.2.11.tbd", std::string("z") }, { "/sdk/usr/lib/libz.1.dylib", std::string("z") },
        { "/sdk/usr/lib/libxml2.2.tbd", std::string("xml2") }, { "/sdk/usr/lib/libsqlite3.0.tbd", std::string("sqlite3") },
        { "/sdk/usr/lib/libncurses.5.4.dylib", std::string("ncurses") }, { "/sdk/usr/lib/libresolv.9.tbd", std::string("resolv") },
        { "/sdk/usr/lib/libc++.1.dylib", std::string("stdc++") }, { "/sdk/usr/lib/libstdc++.6.dylib", std::string("stdc++") },
        { "/sdk/usr/lib/libSystem.B.dylib", std::string() }, { "/sdk/usr/lib/libiconv.2.tbd", std::string() },
        { "/p/libz.a", ext::nullopt }, { "/p/libz.so", ext::nullopt },
    };
    for (File const &file : files) {
        EXPECT_EQ(file.onLinux, pbxbuild::Tool::LinuxSDKLibrary(file.path)) << file.path;
    }
}

// A Mac names main itself as the entry point. On Linux the entry is start-up code that prepares
// the C library and then calls main, so "-e _main" has to disappear instead of being passed on.
TEST(LinuxLinkLine, EntryPoint)
{
    struct Case {
        Words flags;
        Words arguments;
        Words warnings;
    };
    // Names the function as the Linux linker sees it, "start_here" for "_start_here". The row with
    // two "-e" flags keeps both of them but expects this warning once.
    std::string const early = "warning: -e start_here in the link of target 'Tool': on Linux the entry function runs before the C library is set up";
    // Only the "-e" pair is taken out of a "-Wl," list: "-Wl,-e,_main,-z,now" leaves "-Wl,-z,now".
    std::vector<Case> const cases = {
        /* A Mac's own entry point: main, once the C library is set up. */
        { { "-e", "_main" }, {}, {} },
        { { "-Wl,-e,_main" }, {}, {} },
        { { "-Xlinker", "-e", "-Xlinker", "_main", "-Wl,-e,_main,-z,now" }, { "-Wl,-z,now" }, {} },
        /* Any other starts the program before the C library. */
        { { "-Xlinker", "-e", "-Xlinker", "_start_here" }, { "-Xlinker", "-e", "-Xlinker", "start_here" }, { early } },
        { { "-Wl,-e,_start_here", "-e", "_start_here" }, { "-Xlinker", "-e", "-Xlinker", "start_here", "-Xlinker", "-e", "-Xlinker", "start_here" }, { early } },
        { { "-e", "asm_entry" }, { "-Xlinker", "-e", "-Xlinker", "asm_entry" },
          { "warning: -e asm_entry in the link of target 'Tool': on Linux the entry function runs before the C library is set up" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.flags));
        Words arguments = c.flags;
        // The output words go on both the input and the expected line, so a row also fails if "-e"
        // takes a word too many.
        arguments.insert(arguments.end(), { "-o", "/out/Tool" });
        LinuxLinkLine line = TranslateLinkLine(arguments, ToolFacts());
        Words expected = c.arguments;
        expected.insert(expected.end(), { "-o", "/out/Tool" });
        EXPECT_EQ(expected, line.arguments);
        EXPECT_EQ(c.warnings, line.warnings);
    }
}

// The platform adds words after the project's flags. A project flag that lacks its operand would
// take the first of them, "-install_name" reading "-lm" as a name, so the translation has to
// report an error instead.
TEST(LinuxLinkLine, FlagMissingItsOperandTakesNoWordOfThePlatform)
{
    struct Case {
        Words flags;
        // The flag as the error names it, without wrapping: "-Wl,-rpath" is reported as "-rpath".
        std::string flag;
    };
    // The incomplete flag is the last one in each row, apart from the row where a driver word
    // follows "-Wl,-install_name". Having some operands is not enough: "-sectcreate" needs three
    // and gets two. Complete flags before it, such as "-framework Cocoa", are not blamed.
    std::vector<Case> const cases = {
        { { "-install_name" }, "-install_name" },
        { { "-dead_strip", "-Wl,-install_name" }, "-install_name" },
        { { "-Xlinker", "-install_name" }, "-install_name" },
        { { "-framework" }, "-framework" },
        { { "-weak_framework" }, "-weak_framework" },
        { { "-force_load" }, "-force_load" },
        { { "-undefined" }, "-undefined" },
        { { "-e" }, "-e" },
        { { "-Wl,-rpath" }, "-rpath" },
        { { "-exported_symbols_list" }, "-exported_symbols_list" },
        { { "-Wl,-cache_path_lto" }, "-cache_path_lto" },
        { { "-sectcreate", "__TEXT", "__info_plist" }, "-sectcreate" },
        { { "-arch" }, "-arch" },
        { { "-isysroot" }, "-isysroot" },
        { { "-lz", "-Xlinker" }, "-Xlinker" },
        { { "-Xarch_x86_64" }, "-Xarch_x86_64" },
        { { "-L" }, "-L" },
        { { "-lz", "-l" }, "-l" },
        { { "-filelist" }, "-filelist" },
        { { "-weak_library" }, "-weak_library" },
        { { "-Wl,-L" }, "-L" },
        /* Operands of the right kind only: a word of the driver is none of
         * a flag inside "-Wl,". */
        { { "-Wl,-install_name", "libKit.dylib" }, "-install_name" },
        { { "-framework", "Cocoa", "-install_name" }, "-install_name" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.flags));
        LinuxLinkFacts facts = ToolFacts();
        // Holds the project's words by themselves. The argument list joins them with the
        // platform's, and from that list alone the end of the project's part could not be told.
        facts.projectWords = c.flags;
        /* The platform's words after the project's. */
        Words arguments = c.flags;
        arguments.insert(arguments.end(), { "-lm", "-Xlinker", "-soname=libKit.so", "-o", "/out/libKit.so" });
        LinuxLinkLine line = TranslateLinkLine(arguments, facts);
        // Comparing the whole optional makes a row fail when there is no error at all, as well as
        // when the text differs.
        EXPECT_EQ(ext::optional<std::string>("error: argument to '" + c.flag + "' is missing in the linker flags of target 'Tool'"), line.error);
    }

    /* Flags with their operands link. */
    LinuxLinkFacts facts = ToolFacts();
    // Same set-up with nothing missing, to show that complete flags at the end of the project's
    // words raise no error.
    facts.projectWords = { "-Wl,-install_name,@rpath/libKit.dylib", "-Xlinker", "-e", "-Xlinker", "_main", "-Xarch_arm64", "-lneon" };
    Words arguments = facts.projectWords;
    arguments.insert(arguments.end(), { "-lm", "-o", "/out/libKit.so" });
    LinuxLinkLine line = TranslateLinkLine(arguments, facts);
    EXPECT_FALSE(line.error);
    // The install name loses its folder and becomes the soname. "-e _main" goes, as does "-lneon",
    // which is meant for arm64 while the link is for x86_64. The platform's own "-lm" then makes
    // the group.
    EXPECT_EQ(Words({ "-Xlinker", "-soname=libKit.so", "-Wl,--start-group", "-lm", "-Wl,--end-group", "-o", "/out/libKit.so" }), line.arguments);
}

// An archive kept whole twice would define its symbols twice and break the link, so paths that
// lead to the same file have to end up as one entry.
TEST(LinuxLinkLine, EachArchiveGoesInOnce)
{
    struct Case {
        // Libraries already grouped at the start of the line, ahead of the project's flags.
        Words phase;
        Words flags;
        // What is expected between "--start-group" and "--end-group".
        Words group;
    };
    Words const whole = { "-Wl,--whole-archive", "/p/libr.a", "-Wl,--no-whole-archive" };
    // Paths are compared after resolving: with the folder /p, "sub/../libr.a" is "/p/libr.a". The
    // spelling given to "-force_load" replaces the plain one, and among equals the first is kept,
    // so "/p/libr.a" wins over a later "libr.a". Libraries given by name are not merged: "-lz"
    // stays twice.
    std::vector<Case> const cases = {
        /* Listed by the phase and kept whole by a flag, however named. */
        { { "/p/liba.a", "/p/libr.a" }, { "-force_load", "/p/libr.a" }, { "/p/liba.a", "-Wl,--whole-archive", "/p/libr.a", "-Wl,--no-whole-archive" } },
        { { "/p/libr.a" }, { "-Wl,-force_load,sub/../libr.a" }, { "-Wl,--whole-archive", "sub/../libr.a", "-Wl,--no-whole-archive" } },
        { { "/p/libr.a" }, { "-Xlinker", "-force_load", "-Xlinker", "/p//libr.a" }, { "-Wl,--whole-archive", "/p//libr.a", "-Wl,--no-whole-archive" } },
        /* Kept whole twice, named plainly by the flags too. */
        { {}, { "/p/libr.a", "-force_load", "/p/libr.a", "-force_load", "libr.a" }, whole },
        /* Every archive whole, one of them named twice. */
        { { "/p/libr.a", "/p/liba.a" }, { "-all_load", "/p/libr.a" }, { "-Wl,--whole-archive", "/p/libr.a", "/p/liba.a", "-Wl,--no-whole-archive" } },
        /* Named plainly twice: once. */
        { { "/p/libr.a", "-lz" }, { "libr.a", "-lz" }, { "/p/libr.a", "-lz", "-lz" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.phase) + " " + ::testing::PrintToString(c.flags));
        Words arguments;
        // With no libraries in the phase the group words are left out too, so that row checks a
        // group opened by the flags themselves.
        if (!c.phase.empty()) {
            arguments.push_back("-Wl,--start-group");
            arguments.insert(arguments.end(), c.phase.begin(), c.phase.end());
            arguments.push_back("-Wl,--end-group");
        }
        arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
        LinuxLinkLine line = TranslateLinkLine(arguments, ToolFacts());
        // One group has to be the whole line: "-force_load" and "-all_load" leave nothing outside
        // it.
        Words expected = { "-Wl,--start-group" };
        expected.insert(expected.end(), c.group.begin(), c.group.end());
        expected.push_back("-Wl,--end-group");
        EXPECT_EQ(expected, line.arguments);
    }
}
