/*
 * Checks the writer in two ways. Most tests compare the serialized text, or the message of a
 * refusal, with an exact expectation. The last one runs the real Ninja on a generated file and
 * checks that awkward paths and values come through unchanged; it is skipped where Ninja is not
 * found. `Serialized` is the shared way to get text that must not have been refused.
 */
#include <ninja/Writer.h>
#include <libutil/Escape.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using ninja::Value;
using ninja::Writer;

namespace {

std::string Serialized(Writer const &writer)
{
    // A refusal fails the test with the writer's own reason, and the empty text returned lets the
    // caller's comparison run on.
    std::string error;
    ext::optional<std::string> text = writer.serialize(&error);
    EXPECT_TRUE(text) << error;
    return text.value_or("");
}

void WriteFile(std::string const &path, std::string const &contents)
{
    // Binary mode keeps line ends as given, so Ninja sees exactly the bytes that were serialized.
    std::ofstream stream(path, std::ios::binary);
    stream << contents;
}

std::string ReadFile(std::string const &path)
{
    // A file that cannot be opened reads as empty text, which matches none of the texts the caller
    // expects.
    std::ifstream stream(path, std::ios::binary);
    std::stringstream buffer;
    buffer << stream.rdbuf();
    return buffer.str();
}

std::string Ninja()
{
    return testsupport::FindProgram("ninja");
}

}

TEST(Writer, ConstructsInOrder)
{
    Writer writer;
    writer.comment("zendrel ninja");
    writer.newline();
    writer.binding({ "builddir", Value::String("/tmp/obj") });
    // The command is an expression, so its `$dir` and `$env` must come out unescaped, unlike the
    // literal `$x` in the include path below.
    writer.rule("invoke", Value::Expression("cd $dir && env $env $exec && $depexec"), { { "description", Value::String("run") } });
    writer.build({ Value::String("out.o") }, "invoke",
        { Value::String("a.c") },
        { { "dir", Value::String("/src") }, { "exec", Value::String("cc -c a.c") } },
        { Value::String("a.h") },
        { Value::String("begin") });
    writer.subninja(Value::String("/tmp/obj/T/build.ninja"));
    writer.include(Value::String("/tmp/obj/build $x.ninja"));

    EXPECT_EQ(
        "# zendrel ninja\n"
        "\n"
        "builddir = /tmp/obj\n"
        "rule invoke\n"
        "  command = cd $dir && env $env $exec && $depexec\n"
        "  description = run\n"
        "build out.o: invoke a.c | a.h || begin\n"
        "  dir = /src\n"
        "  exec = cc -c a.c\n"
        "subninja /tmp/obj/T/build.ninja\n"
        "include /tmp/obj/build$ $$x.ninja\n",
        Serialized(writer));
}

TEST(Writer, EscapesLiterals)
{
    struct Case {
        char const *text;
        char const *asPath;
        char const *asValue;
    };
    // The same text is tried in both places because the rules differ: a colon and inner or
    // trailing blanks are escaped only in a path, while `$` and leading blanks are escaped in
    // both.
    Case const cases[] = {
        { "plain", "plain", "plain" },
        { "a b", "a$ b", "a b" },
        { "c:/x", "c$:/x", "c:/x" },
        { "$(HOME)", "$$(HOME)", "$$(HOME)" },
        { "  lead", "$ $ lead", "$ $ lead" },
        { "tail  ", "tail$ $ ", "tail  " },
        { "\"'q'\"", "\"'q'\"", "\"'q'\"" },
    };
    for (Case const &entry : cases) {
        SCOPED_TRACE(entry.text);
        Writer writer;
        writer.build({ Value::String(entry.text) }, "phony", {}, { { "v", Value::String(entry.text) } });
        EXPECT_EQ(std::string("build ") + entry.asPath + ": phony\n  v = " + entry.asValue + "\n", Serialized(writer));
    }
}

/* Ninja ends a path at '|' whatever comes before it, but takes one from a
 * variable, which the file binds before anything else. */
TEST(Writer, WritesABarInAPathThroughAVariable)
{
    Writer writer;
    writer.comment("zendrel ninja");
    // `|c||` must become three references around `c`. The one bare bar expected on the build line
    // is the separator before the implicit inputs.
    writer.build({ Value::String("out") }, "phony", { Value::String("a|b") }, { { "v", Value::String("x|y") } }, { Value::String("|c||") });
    writer.subninja(Value::String("/t|u/build.ninja"));
    EXPECT_EQ(
        "ninja_writer_bar = |\n"
        "# zendrel ninja\n"
        "build out: phony a${ninja_writer_bar}b | ${ninja_writer_bar}c${ninja_writer_bar}${ninja_writer_bar}\n"
        "  v = x|y\n"
        "subninja /t${ninja_writer_bar}u/build.ninja\n",
        Serialized(writer));

    // A bar in a value is written as it is, so no binding of the variable may appear at the top.
    Writer plain;
    plain.build({ Value::String("out") }, "phony", {}, { { "v", Value::String("x|y") } });
    EXPECT_EQ("build out: phony\n  v = x|y\n", Serialized(plain));
}

TEST(Writer, RefusesWhatNinjaCannotHold)
{
    // Each case makes one refused call through a lambda without captures, which converts to the
    // plain function pointer.
    struct Case {
        char const *name;
        void (*write)(Writer &);
        char const *error;
    };
    Case const cases[] = {
        { "line feed in path", [](Writer &w) { w.build({ Value::String("a\nb") }, "phony"); },
            "line break or NUL byte in path 'a\\nb'" },
        { "carriage return in value", [](Writer &w) { w.binding({ "x", Value::String("a\rb") }); },
            "line break or NUL byte in value 'a\\rb'" },
        { "line feed in comment", [](Writer &w) { w.comment("Project: /a\nb"); },
            "line break or NUL byte in comment 'Project: /a\\nb'" },
        { "line feed in expression", [](Writer &w) { w.rule("r", Value::Expression("a\nb")); },
            "line break or NUL byte in value 'a\\nb'" },
        { "reserved variable", [](Writer &w) { w.binding({ "ninja_writer_bar", Value::String("x") }, 1); },
            "reserved variable name 'ninja_writer_bar'" },
        { "empty path", [](Writer &w) { w.build({ Value::String("out") }, "phony", { Value::String("") }); }, "empty path" },
        { "no outputs", [](Writer &w) { w.build({}, "phony"); }, "build statement for rule 'phony' without outputs" },
        { "bad rule name", [](Writer &w) { w.rule("a b", Value::Expression("true")); }, "invalid rule name 'a b'" },
        { "bad variable name", [](Writer &w) { w.binding({ "a=b", Value::String("x") }); }, "invalid variable name 'a=b'" },
    };
    for (Case const &entry : cases) {
        SCOPED_TRACE(entry.name);
        Writer writer;
        // Valid constructs surround the refused one: neither the text before it nor a good call
        // after it may make `serialize` succeed.
        writer.comment("before");
        entry.write(writer);
        writer.comment("after");
        std::string error;
        EXPECT_FALSE(writer.serialize(&error));
        EXPECT_EQ(entry.error, error);
    }
}

/* The real Ninja reads back every path and value exactly as given. */
TEST(Writer, NinjaReadsBackPathsAndValues)
{
    std::string ninja = Ninja();
    if (ninja.empty()) {
        GTEST_SKIP() << "ninja not found in PATH";
    }

    testsupport::TemporaryDirectory temporary;
    // The folder name puts a blank, a colon, `$`, quotes and a bar into every output path,
    // whatever the entry's own text is.
    std::string const folder = temporary.path() + "/dir with: $ and 'quotes' | bar";
    std::vector<std::string> const texts = {
        "plain", "with space", "co:lon", "dol$lar", "$(NAME)", " lead", "quo\"te's", "back\\slash", "semi;colon&amp", "ba|r||",
    };

    Writer writer;
    // `printf '%s'` adds no line feed, so the file holds exactly the value. Ninja quotes `$out`
    // for the shell itself but inserts `$value` as it is, which is why the value is quoted below.
    writer.rule("write", Value::Expression("printf '%s' $value > $out"));
    std::vector<Value> outputs;
    for (size_t i = 0; i < texts.size(); ++i) {
        // The index keeps the names distinct and lets the later loops rebuild the same path, such
        // as `2 co:lon`.
        std::string output = folder + "/" + std::to_string(i) + " " + texts[i];
        outputs.push_back(Value::String(output));
        // Two layers of escaping: the shell quoting is applied first and the writer's escaping
        // over it. Ninja undoes the outer one and the shell the inner one.
        writer.build({ Value::String(output) }, "write", {}, { { "value", Value::String(libutil::Escape::Shell(texts[i])) } });
    }
    // One target that depends on each output, so a single run builds them all.
    writer.build({ Value::String("all") }, "phony", outputs);
    WriteFile(temporary.path() + "/build.ninja", Serialized(writer));

    ASSERT_EQ(0, system(("mkdir -p " + libutil::Escape::Shell(folder)).c_str()));
    testsupport::ProgramResult result = testsupport::RunProgram(ninja, { "-C", temporary.path(), "all" });
    ASSERT_EQ(0, result.status) << result.out << result.err;
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        // Opening the file by its unescaped name checks the path, and its contents check the
        // value.
        EXPECT_EQ(texts[i], ReadFile(folder + "/" + std::to_string(i) + " " + texts[i]));
    }

    // The query succeeds only if Ninja knows the path under its literal name, with the colon
    // unescaped.
    testsupport::ProgramResult query = testsupport::RunProgram(ninja, { "-C", temporary.path(), "-t", "query", folder + "/2 co:lon" });
    EXPECT_EQ(0, query.status) << query.err;

    // A dry run after the build must find nothing left to do. Had Ninja read a path differently
    // from the file the command wrote, that output would count as missing and be scheduled again.
    testsupport::ProgramResult again = testsupport::RunProgram(ninja, { "-C", temporary.path(), "-n", "all" });
    EXPECT_EQ(0, again.status);
    EXPECT_NE(std::string::npos, again.out.find("no work to do")) << again.out;
}
