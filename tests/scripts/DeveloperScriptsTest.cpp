/*
 * The link and archive scripts of our developer directory keep their
 * response file in the temporary folder only while they run: also when a
 * signal stops them half-way. The link script names each library of the
 * project so that the linker takes exactly that file, takes each archive
 * once however it is named, and refuses a FIFO named in any way.
 */

#include <gtest/gtest.h>

#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testsupport::ProgramResult;

TEST(DeveloperScripts, ResponseFileGoesWhateverEndsTheScript)
{
    std::string bin = std::string(ZENDREL_SOURCE_DIR) + "/tests/fixtures/developer/Platforms/Linux.platform/Developer/usr/bin/";
    testsupport::TemporaryDirectory temporary;
    std::string list = temporary.path() + "/objects.list";
    std::ofstream(list) << "/obj/a b.o\n";

    struct Case {
        std::string script;
        std::string signal;
    };
    std::vector<Case> cases;
    for (char const *script : { "archive-objects", "link-objects" }) {
        for (char const *signal : { "", "INT", "TERM", "HUP" }) {
            cases.push_back({ script, signal });
        }
    }
    for (Case const &c : cases) {
        SCOPED_TRACE(c.script + " " + c.signal);
        std::string scratch = temporary.path() + "/tmp-" + c.script + c.signal;
        fs::create_directory(scratch);

        /* The tool the script runs: it stops the script with the signal, or just succeeds. */
        std::string tool = temporary.path() + "/tool";
        std::ofstream(tool, std::ios::trunc) << "#!/bin/sh\n" << (c.signal.empty() ? "" : "kill -" + c.signal + " $PPID\n") << "exit 0\n";
        fs::permissions(tool, fs::perms::owner_all);

        std::vector<std::string> arguments = { "TMPDIR=" + scratch, "/bin/sh", bin + c.script, tool };
        if (c.script == "archive-objects") {
            arguments.push_back(temporary.path() + "/lib.a");
        }
        arguments.push_back(list);
        ProgramResult result = testsupport::RunProgram("/usr/bin/env", arguments);
        if (c.signal.empty()) {
            EXPECT_EQ(0, result.status) << result.err;
        } else {
            EXPECT_NE(0, result.status) << result.err;
        }
        EXPECT_TRUE(fs::is_empty(scratch)) << "left in " << scratch << ": " << fs::directory_iterator(scratch)->path();
    }
}

TEST(DeveloperScripts, LinkNamesEachLibraryAsTheExactFile)
{
    std::string script = std::string(ZENDREL_SOURCE_DIR) + "/tests/fixtures/developer/Platforms/Linux.platform/Developer/usr/bin/link-objects";
    testsupport::TemporaryDirectory temporary;
    std::string const one = temporary.path() + "/one";
    std::string const two = temporary.path() + "/two";
    fs::create_directory(one);
    fs::create_directory(two);
    for (std::string const &archive : { one + "/libwren.a", one + "/libx.a" }) {
        std::ofstream(archive) << "!<arch>\n";
    }
    for (std::string const &shared : { one + "/libwren.so", one + "/plug.so", two + "/libx.so", one + "/liby.so", two + "/liby.so" }) {
        std::ofstream(shared) << "\x7f" "ELF";
    }
    std::string list = temporary.path() + "/objects.list";
    std::ofstream(list) << "/obj/a.o\n";
    /* The driver shows the arguments it was given, one a line. */
    std::string driver = temporary.path() + "/driver";
    std::ofstream(driver) << "#!/bin/sh\nshift\nprintf '%s\\n' \"$@\"\n";
    fs::permissions(driver, fs::perms::owner_all);

    struct Case {
        std::string library;
        std::string argument;
    };
    Case const cases[] = {
        /* An archive beside a shared object of its name. */
        { one + "/libwren.a", one + "/libwren.a" },
        { one + "/libwren.so", "-lwren" },
        /* -lx would take the archive of the first folder. */
        { two + "/libx.so", "-l:libx.so" },
        /* The first folder has a shared object of the same file name. */
        { two + "/liby.so", two + "/liby.so" },
        { one + "/plug.so", "-l:plug.so" },
        /* A library of a Mac SDK that is not here: the system's. */
        { temporary.path() + "/sdk/usr/lib/libz.tbd", "-lz" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.library);
        ProgramResult result = testsupport::RunProgram("/bin/sh", { script, driver, list, "-L" + one, "-L", two,
            "-Wl,--start-group", c.library, "-Wl,--end-group", one + "/liby.so", "-o", "/out/tool" });
        ASSERT_EQ(0, result.status) << result.err;
        EXPECT_EQ("-L" + one + "\n-L\n" + two + "\n-Wl,--start-group\n" + c.argument + "\n-Wl,--end-group\n" + one + "/liby.so\n-o\n/out/tool\n", result.out);
    }

    /* A FIFO in the group would hold the linker forever. */
    std::string fifo = one + "/libfifo.a";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    ProgramResult refused = testsupport::RunProgram("/bin/sh", { script, driver, list, "-Wl,--start-group", fifo, "-Wl,--end-group", "-o", "/out/tool" });
    EXPECT_NE(0, refused.status);
    EXPECT_EQ("error: the library " + fifo + " is not a regular file\n", refused.err);
    EXPECT_EQ("", refused.out);

    /* So would a FIFO named to the linker or the driver in any other way:
     * itself, as the file of an option, as a response file, or inside
     * one (read as the driver reads it: quotes, escapes, nested files). */
    std::string quoted = temporary.path() + "/with blank.rsp";
    std::ofstream(quoted) << "-Wl,--version-script=\"" << fifo << "\"\n";
    std::string nested = temporary.path() + "/nested.rsp";
    std::ofstream(nested) << "-lm\t'@" << temporary.path() << "/with blank.rsp' -Wl,-z,now\n";
    std::string escaped = temporary.path() + "/escaped.rsp";
    std::ofstream(escaped) << "-lm \\@" << temporary.path() << "/with\\ blank.rsp\n";
    for (std::vector<std::string> const &named : std::vector<std::vector<std::string>>({
             { "-Xlinker", fifo }, { "-Wl,-z,now," + fifo }, { "-Wl," + fifo + ",-z,now" }, { fifo }, { "@" + fifo }, { "-Wl,@" + fifo },
             { "-Xlinker", "@" + fifo }, { "-Xlinker", "--version-script=" + fifo }, { "-Wl,--dynamic-list=" + fifo }, { "-Wl,-T," + fifo },
             { "-Wl,-T" + fifo }, { "-Xlinker", "-dT" + fifo }, { "-T" + fifo }, { "@" + quoted }, { "@" + nested }, { "-Wl,@" + nested },
             { "-Xlinker", "@" + escaped } })) {
        SCOPED_TRACE(::testing::PrintToString(named));
        std::vector<std::string> arguments = { script, driver, list };
        arguments.insert(arguments.end(), named.begin(), named.end());
        arguments.insert(arguments.end(), { "-o", "/out/tool" });
        refused = testsupport::RunProgram("/bin/sh", arguments);
        EXPECT_NE(0, refused.status);
        EXPECT_EQ("error: the link input " + fifo + " is not a regular file\n", refused.err);
        EXPECT_EQ("", refused.out);
    }

    /* Response files that name themselves, and a file that is not there,
     * are read once each: the link goes on. */
    std::string self = temporary.path() + "/self.rsp";
    std::ofstream(self) << "@" << self << " @" << temporary.path() << "/./self.rsp @" << temporary.path() << "/none.rsp -lm\n";
    ProgramResult linked = testsupport::RunProgram("/usr/bin/timeout", { "60", "/bin/sh", script, driver, list, "@" + self, "-o", "/out/tool" });
    EXPECT_EQ(0, linked.status) << linked.err;
    EXPECT_EQ("@" + self + "\n-o\n/out/tool\n", linked.out);
}

/* One archive named two ways in the group of libraries (a symbolic or a
 * hard link to it) goes in once: whole where it is whole once. */
TEST(DeveloperScripts, LinkTakesEachArchiveOnce)
{
    std::string script = std::string(ZENDREL_SOURCE_DIR) + "/tests/fixtures/developer/Platforms/Linux.platform/Developer/usr/bin/link-objects";
    testsupport::TemporaryDirectory temporary;
    std::string const real = temporary.path() + "/libr.a";
    std::string const other = temporary.path() + "/libo.a";
    std::string const alias = temporary.path() + "/alias.a";
    std::string const hard = temporary.path() + "/hard.a";
    std::ofstream(real) << "!<arch>\n";
    std::ofstream(other) << "!<arch>\n";
    fs::create_symlink(real, alias);
    fs::create_hard_link(real, hard);
    std::string list = temporary.path() + "/objects.list";
    std::ofstream(list) << "/obj/a.o\n";
    std::string driver = temporary.path() + "/driver";
    std::ofstream(driver) << "#!/bin/sh\nshift\nprintf '%s\\n' \"$@\"\n";
    fs::permissions(driver, fs::perms::owner_all);

    std::string const whole = "-Wl,--whole-archive";
    std::string const part = "-Wl,--no-whole-archive";
    struct Case {
        std::vector<std::string> group;
        std::vector<std::string> kept;
    };
    std::vector<Case> const cases = {
        /* Listed, and kept whole through a link: whole alone. */
        { { real, other, whole, alias, part }, { other, whole, alias, part } },
        { { hard, whole, real, part }, { whole, real, part } },
        /* Named twice plainly, or twice whole: the first. */
        { { real, other, hard }, { real, other } },
        { { whole, alias, part, whole, real, part }, { whole, alias, part, whole, part } },
        /* Every archive whole. */
        { { whole, real, other, alias, part }, { whole, real, other, part } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.group));
        std::vector<std::string> arguments = { script, driver, list, "-Wl,--start-group" };
        arguments.insert(arguments.end(), c.group.begin(), c.group.end());
        arguments.insert(arguments.end(), { "-Wl,--end-group", "-o", "/out/tool" });
        ProgramResult result = testsupport::RunProgram("/bin/sh", arguments);
        ASSERT_EQ(0, result.status) << result.err;
        std::string expected = "-Wl,--start-group\n";
        for (std::string const &word : c.kept) {
            expected += word + "\n";
        }
        EXPECT_EQ(expected + "-Wl,--end-group\n-o\n/out/tool\n", result.out);
    }
}

/*
 * The Mach-O symbol lists that link-objects is given become one ELF version
 * script beside the link file list, the names without their leading
 * underscore, and the driver gets that script instead of the lists, with
 * each exported name that is no pattern to be taken from the libraries;
 * the folder of a link map is made before the link.
 */
TEST(DeveloperScripts, SymbolListsBecomeAVersionScript)
{
    std::string linkObjects = std::string(ZENDREL_SOURCE_DIR) + "/tests/fixtures/developer/Platforms/Linux.platform/Developer/usr/bin/link-objects";
    testsupport::TemporaryDirectory temporary;
    std::string list = temporary.path() + "/Tool.LinkFileList";
    std::string script = temporary.path() + "/Tool.version-script";
    std::ofstream(list) << "/obj/a.o\n";
    std::ofstream(temporary.path() + "/exported") << "# offered\n_visible\n\n  __ZN5shape4areaEv \n_glob*\n";
    std::ofstream(temporary.path() + "/unexported") << "_hidden\n";
    std::ofstream(temporary.path() + "/empty") << "# nothing\n";

    /* The driver writes down the arguments it gets, one a line. */
    std::string driver = temporary.path() + "/driver";
    std::ofstream(driver) << "#!/bin/sh\nfor a do echo \"$a\"; done >\"" << temporary.path() << "/arguments\"\n";
    fs::permissions(driver, fs::perms::owner_all);

    struct Case {
        std::vector<std::string> arguments;
        std::string script; /* empty: none is made */
    };
    std::vector<std::string> const exported = { "-exported_symbols_list", temporary.path() + "/exported" };
    std::vector<std::string> const unexported = { "-unexported_symbols_list", temporary.path() + "/unexported" };
    std::vector<std::string> both = unexported;
    both.insert(both.end(), exported.begin(), exported.end());
    std::vector<Case> const cases = {
        { exported, "{\n  global:\n    visible;\n    _ZN5shape4areaEv;\n    glob*;\n  local:\n    *;\n};\n" },
        { unexported, "{\n  local:\n    hidden;\n};\n" },
        { both, "{\n  global:\n    visible;\n    _ZN5shape4areaEv;\n    glob*;\n  local:\n    hidden;\n    *;\n};\n" },
        { { "-exported_symbols_list", temporary.path() + "/empty" }, "{\n  local:\n    *;\n};\n" },
        { { "-unexported_symbols_list", temporary.path() + "/empty" }, "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        fs::remove(script);
        std::vector<std::string> arguments = { linkObjects, driver, list };
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.insert(arguments.end(), { "-o", "Tool" });
        ProgramResult result = testsupport::RunProgram("/bin/sh", arguments);
        ASSERT_EQ(0, result.status) << result.err;

        std::ifstream stream(temporary.path() + "/arguments");
        std::string received((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::string::npos, received.find("_symbols_list")) << received;
        std::ifstream made(script);
        std::string contents((std::istreambuf_iterator<char>(made)), std::istreambuf_iterator<char>());
        EXPECT_EQ(c.script, contents);
        EXPECT_EQ(!c.script.empty(), received.find("\n-Xlinker\n--version-script=" + script + "\n") != std::string::npos) << received;
        bool required = c.arguments.back() == exported.back();
        EXPECT_EQ(required, received.find("\n-Wl,--require-defined=visible\n-Wl,--require-defined=_ZN5shape4areaEv\n") != std::string::npos) << received;
        EXPECT_EQ(std::string::npos, received.find("=glob")) << received;
    }

    /* gold has no --require-defined: the names are taken from the libraries,
     * and a name not defined fails through the version script. */
    for (char const *gold : { "-fuse-ld=gold", "--ld-path=/usr/bin/ld.gold" }) {
        SCOPED_TRACE(gold);
        ProgramResult result = testsupport::RunProgram("/bin/sh", { linkObjects, driver, list, gold, exported[0], exported[1], "-o", "Tool" });
        ASSERT_EQ(0, result.status) << result.err;
        std::ifstream stream(temporary.path() + "/arguments");
        std::string received((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, received.find("\n-Wl,--no-undefined-version\n-Wl,--undefined=visible\n-Wl,--undefined=_ZN5shape4areaEv\n")) << received;
        EXPECT_EQ(std::string::npos, received.find("--require-defined")) << received;
    }

    /* A line that is not one name would change what the script says. */
    std::vector<std::pair<std::string, std::string>> const refused = {
        { "_visible\n_x; hidden_one\n", "2: _x; hidden_one" },
        { "_visible\n};\n", "2: };" },
        { "{\n", "1: {" },
        { "# fine\nlocal:\n", "2: local:" },
        { "_a b\n", "1: _a b" },
    };
    for (auto const &bad : refused) {
        SCOPED_TRACE(bad.first);
        std::ofstream(temporary.path() + "/bad", std::ios::trunc) << bad.first;
        fs::remove(temporary.path() + "/arguments");
        ProgramResult result = testsupport::RunProgram("/bin/sh", { linkObjects, driver, list, "-exported_symbols_list", temporary.path() + "/bad", "-o", "Tool" });
        EXPECT_NE(0, result.status);
        EXPECT_EQ("error: the symbol list " + temporary.path() + "/bad holds no single symbol name on line " + bad.second + "\n", result.err);
        EXPECT_FALSE(fs::exists(temporary.path() + "/arguments"));
    }

    /* A list that cannot be read ends the link with an error, before the driver runs. */
    fs::remove(temporary.path() + "/arguments");
    ProgramResult missing = testsupport::RunProgram("/bin/sh", { linkObjects, driver, list, "-exported_symbols_list", "/nonexistent/list", "-o", "Tool" });
    EXPECT_NE(0, missing.status);
    EXPECT_EQ("error: cannot read the symbol list /nonexistent/list\n", missing.err);
    EXPECT_FALSE(fs::exists(temporary.path() + "/arguments"));

    /* The folder of a link map. */
    ProgramResult map = testsupport::RunProgram("/bin/sh", { linkObjects, driver, list, "-Xlinker", "-Map=" + temporary.path() + "/maps/deep/Tool.map", "-o", "Tool" });
    EXPECT_EQ(0, map.status) << map.err;
    EXPECT_TRUE(fs::is_directory(temporary.path() + "/maps/deep"));
}

TEST(DeveloperScripts, ThinLTOCacheGoesToTheLinkerTheDriverRuns)
{
    std::string linkObjects = std::string(ZENDREL_SOURCE_DIR) + "/tests/fixtures/developer/Platforms/Linux.platform/Developer/usr/bin/link-objects";
    testsupport::TemporaryDirectory temporary;
    std::string const t = temporary.path();
    std::string list = t + "/Tool.LinkFileList";
    std::ofstream(list) << "/obj/a.o\n";

    /* Asked to show its commands (-###), the driver prints what the test
     * wrote and ends with its status; otherwise it writes down the
     * arguments it gets, one a line. */
    std::string driver = t + "/driver";
    std::ofstream(driver) << "#!/bin/sh\n"
                             "for a do\n"
                             "    if [ \"$a\" = '-###' ]; then cat '" << t << "/shown' >&2; exit $(cat '" << t << "/status'); fi\n"
                             "done\n"
                             "for a do echo \"$a\"; done >'" << t << "/arguments'\n";
    fs::permissions(driver, fs::perms::owner_all);

    std::string const header = "clang version 14.0.6\nTarget: x86_64-pc-linux-gnu\nThread model: posix\nInstalledDir: /usr/bin\n";
    std::string const cache = t + "/obj root/LTO,Cache";
    std::string const lld = "--thinlto-cache-dir=" + cache;
    std::string const plugin = "-plugin-opt=cache-dir=" + cache;
    struct Case {
        std::string name;
        std::string shown;
        int status;
        /* The linker's option; empty for none. */
        std::string option;
        /* What the script says on standard error; a line beginning
         * "error: " fails the link before the driver links. */
        std::string err;
    };
    std::vector<Case> const cases = {
        { "lld", header + " \"/usr/bin/ld.lld\" \"-pie\" \"-o\" \"Tool\" \"/obj/a.o\"\n", 0, lld, "" },
        { "lld by version", header + " \"/usr/lib/llvm-14/bin/ld.lld-14\" \"-o\" \"Tool\"\n", 0, lld, "" },
        { "gold with the plugin", header + " \"/usr/bin/ld.gold\" \"-plugin\" \"/usr/lib/llvm-14/lib/LLVMgold.so\" \"-plugin-opt=thinlto\"\n", 0, plugin, "" },
        { "ld with the plugin", header + " \"/usr/bin/ld\" \"-plugin\" \"/usr/lib/llvm-14/lib/LLVMgold.so\" \"-o\" \"Tool\"\n", 0, plugin, "" },
        /* GNU ld takes plugin options only with the plugin: without LTO
         * the cache is nothing to it. */
        { "ld without LTO", header + " \"/usr/bin/ld\" \"-o\" \"Tool\" \"-plugin-opt=x\"\n", 0, "", "" },
        /* The link is the last command; a path with blanks, quotes and
         * backslashes. */
        { "quoted path", header + " \"/usr/bin/clang-14\" \"-cc1\" \"-o\" \"/tmp/a.o\"\n \"/opt/my \\\"tools\\\"\\\\x/x86_64-linux-gnu-ld.lld\" \"-o\" \"Tool\"\n", 0, lld, "" },
        { "quoted path of ld", header + " \"/opt/a \\$b/ld.bfd\" \"-plugin\" \"LLVMgold.so\"\n", 0, plugin, "" },
        /* A linker whose cache option is not known here links without. */
        { "another linker", header + " \"/usr/local/bin/ld.mold\" \"-o\" \"Tool\"\n", 0, "",
          "warning: the ThinLTO cache " + cache + " is left out of the link: no cache option of the linker /usr/local/bin/ld.mold is known here\n" },
        /* The driver cannot say: the link fails, naming why. */
        { "error, status 0", header + "clang: error: invalid linker name in argument '-fuse-ld=nothing'\n \"/usr/bin/ld\" \"-o\" \"Tool\"\n", 0, "",
          "error: " + driver + " cannot say which linker it runs, for the ThinLTO cache " + cache + ": clang: error: invalid linker name in argument '-fuse-ld=nothing'\n" },
        { "status 1", "", 1, "", "error: " + driver + " cannot say which linker it runs, for the ThinLTO cache " + cache + ": it ended with status 1\n" },
        { "no command", header, 0, "", "error: " + driver + " shows no link command, for the ThinLTO cache " + cache + "\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(t + "/shown", std::ios::trunc) << c.shown;
        std::ofstream(t + "/status", std::ios::trunc) << c.status;
        fs::remove(t + "/arguments");
        fs::remove_all(t + "/obj root");
        /* The last folder given is the cache. */
        ProgramResult result = testsupport::RunProgram("/bin/sh", { linkObjects, driver, list, "-flto=thin", "-cache_path_lto", t + "/other", "-cache_path_lto", cache, "-o", "Tool" });
        EXPECT_EQ(c.err, result.err);
        bool failed = c.err.compare(0, 7, "error: ") == 0;
        if (failed) {
            EXPECT_NE(0, result.status);
            EXPECT_FALSE(fs::exists(t + "/arguments"));
            EXPECT_FALSE(fs::exists(cache));
            continue;
        }
        ASSERT_EQ(0, result.status) << result.err;
        std::ifstream stream(t + "/arguments");
        std::string received((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(0u, received.find("@")) << received;
        received = received.substr(received.find('\n') + 1);
        EXPECT_EQ("-flto=thin\n-o\nTool\n" + (c.option.empty() ? std::string() : "-Xlinker\n" + c.option + "\n"), received);
        EXPECT_EQ(!c.option.empty(), fs::is_directory(cache));
        EXPECT_FALSE(fs::exists(t + "/other"));
    }
}
