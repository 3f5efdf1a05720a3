/*
 * Checks the reader for text property lists by comparing the tree it builds, printed through Dump,
 * or its error message with what each input should give. A read returns a pair: a tree and an
 * empty message, or a null tree and the reason. Read parses a whole buffer in place, while
 * ReadConsuming identifies the format first and then gives the buffer away, which is the path that
 * shares repeated texts. Tables of cases run under a SCOPED_TRACE that names the row, so a failure
 * can be traced to its input. The later tests compare the two paths on large texts and check what
 * Identify reports.
 */
#include <gtest/gtest.h>

#include "ASCIITestSupport.h"

namespace {

// With the defaults the text is read as a plain UTF-8 property list; passing true for strings also
// accepts key and value pairs without braces around them. Callers test the first member for null
// before using the tree, and stream the second so that a failure shows the reader's message.
std::pair<std::unique_ptr<Object>, std::string> Read(std::string const &text, bool strings = false, Encoding encoding = Encoding::UTF8)
{
    return Fmt<ASCII>::Deserialize(Bytes(text), ASCII::Create(strings, encoding));
}

std::pair<std::unique_ptr<Object>, std::string> ReadConsuming(std::string const &text)
{
    std::vector<uint8_t> bytes = Bytes(text);
    // The format must be found before the move, because afterwards the buffer belongs to the
    // reader. It is dereferenced without a check, so this helper may only be given text that
    // Identify recognises.
    auto format = Fmt<Any>::Identify(bytes);
    return DeserializeConsuming(std::move(bytes), *format);
}

// Widens each char to one 16-bit unit by adding a zero byte, before it for big-endian and after it
// for little-endian: "{" with a mark gives FE FF 00 7B or FF FE 7B 00. This is right for ASCII
// input only; a multi-byte UTF-8 character would become several wrong units.
std::vector<uint8_t> UTF16(std::string const &ascii, bool big, bool mark)
{
    std::vector<uint8_t> bytes;
    if (mark) {
        bytes = big ? std::vector<uint8_t>{ 0xFE, 0xFF } : std::vector<uint8_t>{ 0xFF, 0xFE };
    }
    for (char c : ascii) {
        if (big) {
            bytes.push_back(0);
        }
        bytes.push_back(static_cast<uint8_t>(c));
        if (!big) {
            bytes.push_back(0);
        }
    }
    return bytes;
}

}

TEST(ASCIIReader, Values)
{
    struct Case {
        char const *input;
        char const *expected;
    };
    Case const cases[] = {
        { "{ a = b; }", "{a: \"b\"}" },
        { "{a=b;c=\"d e\";}", "{a: \"b\", c: \"d e\"}" },
        { "{ archiveVersion = 1; objectVersion = 46; }", "{archiveVersion: \"1\", objectVersion: \"46\"}" },
        { "{ }", "{}" },
        { "( )", "[]" },
        { "(a)", "[\"a\"]" },
        { "(a, b)", "[\"a\", \"b\"]" },
        { "(a, b, )", "[\"a\", \"b\"]" },
        { "( ( ), { }, <>, \"\" )", "[[], {}, <>, \"\"]" },
        { "{ path = ../Sources/main.m; v = -1.5e+3; t = a_b:c; }",
            "{path: \"../Sources/main.m\", v: \"-1.5e+3\", t: \"a_b:c\"}" },
        { "<0fbd777a 01>", "<0fbd777a01>" },
        { "< 0F BD\n\t7 7 >", "<0fbd77>" },
        { "{ \"quoted key\" = x; 12 = 34; }", "{quoted key: \"x\", 12: \"34\"}" },
        { "// !$*UTF8*$!\n{\n\ta = b; // trailing\n\t/* block\n comment */ c = d;\n}\n", "{a: \"b\", c: \"d\"}" },
        { "{ a = b; a = c; }", "{a: \"c\"}" },
        { "{ nested = { deeper = ( x, { y = z; } ); }; }", "{nested: {deeper: [\"x\", {y: \"z\"}]}}" },
        { "word", "\"word\"" },
        { "\"just a string\"", "\"just a string\"" },
        { "{a=b;}/**/", "{a: \"b\"}" },
        { "{a=/**/b /**/;}", "{a: \"b\"}" },
        { "{a=b/c;}", "{a: \"b/c\"}" },
        { "\xEF\xBB\xBF{ a = b; }", "{a: \"b\"}" },
        { "{ k = \"caf\xC3\xA9\"; }", "{k: \"caf\\xC3\\xA9\"}" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.input);
        auto result = Read(c.input);
        ASSERT_NE(nullptr, result.first) << result.second;
        // Success also means an empty message, so callers may rely on either half of the pair.
        EXPECT_EQ("", result.second);
        EXPECT_EQ(c.expected, Dump(result.first.get()));
    }
}

TEST(ASCIIReader, UnquotedCharacters)
{
    auto result = Read("{ a = A-Za-z0-9_$+/:.; }");
    ASSERT_NE(nullptr, result.first) << result.second;
    EXPECT_EQ("{a: \"A-Za-z0-9_$+/:.\"}", Dump(result.first.get()));

    /* "$(SDKROOT)": the parenthesis ends the unquoted string. */
    auto parenthesis = Read("{ a = $(SDKROOT); }");
    // The bare word ends after "$", which becomes the whole value. The reader then wants ';',
    // meets '(' and names the key whose value was cut short.
    EXPECT_EQ(nullptr, parenthesis.first);
    EXPECT_EQ("line 1: missing ';' after the value of key \"a\"", parenthesis.second);
}

TEST(ASCIIReader, Escapes)
{
    struct Case {
        char const *input;
        char const *expected;
    };
    // An octal escape takes at most three digits, so \0123 is \012 (0x0A) followed by '3'. Its
    // value is a code point, not a raw byte: \351 is 0xE9, written in UTF-8 as C3 A9. \U stops at
    // the first character that is not a hexadecimal digit, so \U41Z is "AZ". A surrogate pair
    // joins into one character: D83D DE00 is 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600. An unknown
    // escape such as \q loses only its backslash.
    Case const cases[] = {
        { R"("a\nb")", "\"a\\x0Ab\"" },
        { R"("\t\r\\\"")", "\"\\x09\\x0D\\\\\\\"\"" },
        { R"("\a\b\f\v")", "\"\\x07\\x08\\x0C\\x0B\"" },
        { R"("\101\102C")", "\"ABC\"" },
        { R"("\0")", "\"\\x00\"" },
        { R"("\0123")", "\"\\x0A3\"" },
        { R"("\351t\351")", "\"\\xC3\\xA9t\\xC3\\xA9\"" },
        { R"("\U0041\U00e9")", "\"A\\xC3\\xA9\"" },
        { R"("\U20AC")", "\"\\xE2\\x82\\xAC\"" },
        { R"("\U41Z")", "\"AZ\"" },
        { R"("\UD83D\UDE00")", "\"\\xF0\\x9F\\x98\\x80\"" },
        { R"("\'\?\q")", "\"'?q\"" },
        { "\"raw\nnewline\"", "\"raw\\x0Anewline\"" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.input);
        auto result = Read(c.input);
        ASSERT_NE(nullptr, result.first) << result.second;
        EXPECT_EQ(c.expected, Dump(result.first.get()));
    }
}

TEST(ASCIIReader, LongStringsWithEscapedQuotes)
{
    /* The escaped quote comes first, the closing one a megabyte later. */
    std::string body(1 << 20, 'x');
    // The second string ends in an escaped backslash, so the quote after it does close the string.
    // A scan that only looked at the one character before a quote would take it for an escaped
    // quote and run on.
    auto result = Read("( \"\\\"" + body + "\\\"\\n\", \"a\\\\\" )");
    ASSERT_NE(nullptr, result.first) << result.second;
    auto array = static_cast<Array const *>(result.first.get());
    ASSERT_EQ(2u, array->count());
    EXPECT_EQ("\"" + body + "\"\n", static_cast<String const *>(array->value(0))->value());
    EXPECT_EQ("a\\", static_cast<String const *>(array->value(1))->value());

    // Here the input stops right after a backslash. The reader must not look for the escaped
    // character past the end, and reports the open string instead.
    result = Read("( \"\\\"" + body + "\\");
    EXPECT_EQ(nullptr, result.first);
    EXPECT_EQ("line 1: unterminated quoted string", result.second);
}

TEST(ASCIIReader, StringsForm)
{
    struct Case {
        char const *input;
        char const *expected;
    };
    // A key followed directly by ';' stands for itself, so "same"; gives same: "same". Braces
    // around the whole file are still accepted in this form, and the shorthand works inside them
    // too. Empty text, or text with nothing but comments, is an empty dictionary here, whereas the
    // plain form reports that there is no value.
    Case const cases[] = {
        { "\"k\" = \"v\";", "{k: \"v\"}" },
        { "/* Title */\n\"a\" = \"1\";\n\n/* Other */\n\"b\" = \"2\";\n", "{a: \"1\", b: \"2\"}" },
        { "\"same\";\n\"k\" = \"v\";", "{same: \"same\", k: \"v\"}" },
        { "key = value;", "{key: \"value\"}" },
        { "{ \"short\"; \"k\" = \"v\"; }", "{short: \"short\", k: \"v\"}" },
        { "\"k\" = { \"one\" = \"1\"; };", "{k: {one: \"1\"}}" },
        { "", "{}" },
        { "  // only a comment\n", "{}" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.input);
        auto result = Read(c.input, true);
        ASSERT_NE(nullptr, result.first) << result.second;
        EXPECT_EQ(c.expected, Dump(result.first.get()));
    }

    /* The shorthand is for the top level only. */
    auto nested = Read("{ a = { b; }; }");
    EXPECT_EQ(nullptr, nested.first);
    EXPECT_EQ("line 1: missing '=' after key \"b\"", nested.second);
}

TEST(ASCIIReader, TextEncodings)
{
    std::string text = "\"k\" = \"v\";\n";
    struct Case {
        char const *name;
        std::vector<uint8_t> bytes;
        Encoding declared;
    };
    // Without a byte order mark the declared encoding decides how the bytes are decoded. With one,
    // the mark must be dropped before parsing, or it would be met as an unexpected character ahead
    // of the first key.
    Case const cases[] = {
        { "UTF-8", Bytes(text), Encoding::UTF8 },
        { "UTF-8 with mark", Bytes("\xEF\xBB\xBF" + text), Encoding::UTF8 },
        { "UTF-16LE with mark", UTF16(text, false, true), Encoding::UTF16LE },
        { "UTF-16BE with mark", UTF16(text, true, true), Encoding::UTF16BE },
        { "UTF-16BE without mark", UTF16(text, true, false), Encoding::UTF16BE },
        /* The mark wins over the encoding asked for. */
        { "UTF-16LE read as UTF-8", UTF16(text, false, true), Encoding::UTF8 },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto result = Fmt<ASCII>::Deserialize(c.bytes, ASCII::Create(true, c.declared));
        ASSERT_NE(nullptr, result.first) << result.second;
        EXPECT_EQ("{k: \"v\"}", Dump(result.first.get()));
    }

    /* Non-ASCII text through UTF-16: "é" and a character outside the BMP. */
    std::vector<uint8_t> bytes = { 0xFF, 0xFE, '"', 0, 0xE9, 0, '"', 0, ' ', 0, '=', 0, ' ', 0, '"', 0, 0x3D, 0xD8, 0x00, 0xDE, '"', 0, ';', 0 };
    auto wide = Fmt<ASCII>::Deserialize(bytes, ASCII::Create(true, Encoding::UTF16LE));
    ASSERT_NE(nullptr, wide.first) << wide.second;
    // The key E9 00 is U+00E9 and the value 3D D8 00 DE is the pair D83D DE00, which is U+1F600.
    // Dump prints keys raw and without quotes but escapes the bytes of values, hence the two
    // notations in one expected string.
    EXPECT_EQ("{\xC3\xA9: \"\\xF0\\x9F\\x98\\x80\"}", Dump(wide.first.get()));
}

TEST(ASCIIReader, Errors)
{
    struct Case {
        char const *input;
        char const *error;
    };
    Case const cases[] = {
        { "{ a = \"open; }", "line 1: unterminated quoted string" },
        { "{\n a = b;\n c = \"x\\", "line 3: unterminated quoted string" },
        { "{ a = b; /* open", "line 1: unterminated comment" },
        { "{\n\ta = b;\n\tc = d\n}", "line 4: missing ';' after the value of key \"c\"" },
        { "{ a b; }", "line 1: missing '=' after key \"a\"" },
        { "{ a = b;", "line 1: unterminated dictionary" },
        { "{ a = ", "line 1: unexpected end of input, expected a value" },
        { "{ a = ; }", "line 1: unexpected ';', expected a value" },
        { "{ = b; }", "line 1: unexpected '=', expected a key" },
        { "( a, b", "line 1: unterminated array" },
        { "( a b )", "line 1: unexpected 'b', expected ',' or ')' in array" },
        { "( a, , )", "line 1: unexpected ',', expected a value" },
        { "<0fb>", "line 1: odd number of hexadecimal digits in data" },
        { "<0g>", "line 1: unexpected 'g' in data" },
        { "<00", "line 1: unterminated data" },
        { "{ a = b; } extra", "line 1: unexpected 'e' after the end of the property list" },
        { "( a ) ( b )", "line 1: unexpected '(' after the end of the property list" },
        { "", "line 1: no value in property list" },
        { "\"\\UD800x\"", "line 1: unpaired surrogate in \\U escape" },
        { "\"\\UDC00\"", "line 1: unpaired surrogate in \\U escape" },
        { "\"\\Ux\"", "line 1: \\U escape without hexadecimal digits" },
        { "{ a = \x01; }", "line 1: unexpected byte 0x01, expected a value" },
        { "{\n<<<<<<< HEAD\n a = b;\n=======\n a = c;\n>>>>>>> other\n}", "line 2: unresolved merge conflict marker" },
        { "{\n a = b;\n<<<<<<< HEAD\n}", "line 3: unresolved merge conflict marker" },
        { "{\n a =\n<<<<<<< HEAD\n b;\n}", "line 3: unresolved merge conflict marker" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.input);
        auto result = Read(c.input);
        EXPECT_EQ(nullptr, result.first);
        EXPECT_EQ(c.error, result.second);
    }
}

TEST(ASCIIReader, InvalidText)
{
    struct Case {
        char const *input;
        char const *error;
    };
    Case const cases[] = {
        { "{ a = \"\xC3\"; }", "line 1: quoted string is not valid UTF-8" },
        { "{\n a = \"x\\n\xC0\x80\"; }", "line 2: quoted string is not valid UTF-8" },
        { "{ \"\xED\xA0\x80\" = b; }", "line 1: quoted string is not valid UTF-8" },
        { "{ a = \xC3\xA9; }", "line 1: unexpected byte 0xC3, expected a value" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.input);
        auto result = Read(c.input);
        EXPECT_EQ(nullptr, result.first);
        EXPECT_EQ(c.error, result.second);
    }

    /* Comments are skipped whatever they hold. */
    auto comment = Read("{ a = b; /* \xFF */ }");
    ASSERT_NE(nullptr, comment.first) << comment.second;
    EXPECT_EQ("{a: \"b\"}", Dump(comment.first.get()));

    // After the mark come three bytes, so '}' lacks the second half of its unit. Decoding fails
    // before any parsing, which is why the message has no line number, and it names the encoding
    // of the mark rather than the UTF-8 asked for.
    std::vector<uint8_t> odd = { 0xFF, 0xFE, '{', 0, '}' };
    auto utf16 = Fmt<ASCII>::Deserialize(odd, ASCII::Create(false, Encoding::UTF8));
    EXPECT_EQ(nullptr, utf16.first);
    EXPECT_EQ("text is not valid UTF-16LE", utf16.second);
}

TEST(ASCIIReader, NestingLimit)
{
    auto nested = [](size_t depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    // 512 levels is the deepest nesting that is read; the next check adds a single level to pin
    // the limit from both sides.
    auto ok = Read(nested(512, '(', ')'));
    EXPECT_NE(nullptr, ok.first) << ok.second;

    auto arrays = Read(nested(513, '(', ')'));
    EXPECT_EQ(nullptr, arrays.first);
    EXPECT_EQ("line 1: nesting deeper than 512 levels", arrays.second);

    // Dictionaries must count towards the same limit as arrays. None of these is closed, yet the
    // message is about depth, so the reader gives up at level 513 and never reaches the end of the
    // input.
    std::string dictionaries;
    for (int i = 0; i < 100000; ++i) {
        dictionaries += "{a=";
    }
    auto deep = Read(dictionaries);
    EXPECT_EQ(nullptr, deep.first);
    EXPECT_EQ("line 1: nesting deeper than 512 levels", deep.second);

    /* Unterminated and very deep: still an error, not a crash. */
    auto hostile = Read(std::string(1000000, '('));
    EXPECT_EQ(nullptr, hostile.first);
    EXPECT_EQ("line 1: nesting deeper than 512 levels", hostile.second);
}

TEST(ASCIIReader, LargeDictionariesKeepOrderAndRepeatedKeys)
{
    /* Thousands of entries, some holding dictionaries of their own, with a
     * key given again far from its first place: the later value wins and
     * the key keeps its first position, whatever the size. */
    for (size_t count : { size_t(10), size_t(3000) }) {
        SCOPED_TRACE(count);
        std::string text = "{ top = 1; big = {";
        for (size_t i = 0; i < count; ++i) {
            text += " key" + std::to_string(i) + " = ";
            // Every seventh value is a dictionary, so nested dictionaries are opened and closed
            // while the big one is still being filled. key5 starts as a plain number, since 5 % 7
            // is not 0, and is replaced below.
            text += i % 7 == 0 ? "{ inner = \"" + std::to_string(i) + "\"; }" : std::to_string(i);
            text += ";";
        }
        text += " key5 = again; }; last = 2; }";
        auto read = Read(text);
        ASSERT_NE(nullptr, read.first) << read.second;
        auto root = CastTo<Dictionary>(read.first.get());
        ASSERT_NE(nullptr, root);
        ASSERT_EQ(3u, root->count());
        EXPECT_EQ("last", root->key(2));
        auto big = root->value<Dictionary>("big");
        ASSERT_NE(nullptr, big);
        // The text holds count + 1 entries, but the repeated key5 adds none: for 10 keys, 11
        // entries are written and 10 remain.
        ASSERT_EQ(count, big->count());
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ("key" + std::to_string(i), big->key(i));
            Object const *value = big->value(i);
            std::string expected = i == 5 ? "\"again\"" : i % 7 == 0 ? "{inner: \"" + std::to_string(i) + "\"}" : "\"" + std::to_string(i) + "\"";
            ASSERT_EQ(expected, Dump(value));
            // Compares addresses, so looking up by name must reach the very object found by
            // position, not just an equal one. This would catch a key index that still points at
            // the replaced value of key5.
            ASSERT_EQ(value, big->value("key" + std::to_string(i)));
        }
    }
}

TEST(ASCIIReader, RepeatedLongTextsShareOneCopyThatOutlivesTheTree)
{
    /* A project names each identifier more than once and repeats its long
     * keys and types: read for a project, however a text is written (bare,
     * quoted, with escapes), it keeps one buffer, which lasts while any
     * copy of it does. */
    std::string const id = "0123456789ABCDEF01234567";
    // The identifier is written three times, twice bare and once quoted. \U takes no more than
    // four digits, which matters here because the 'b' after 006f is a hexadecimal digit too: the
    // escape gives 'o' and the text becomes sourcecode.c.objc.
    auto read = ReadConsuming("{ " + id + " = { isa = PBXFileReference; lastKnownFileType = sourcecode.c.objc; };\n"
        "  G = { children = (" + id + ", \"" + id + "\"); \"lastKnownFileType\" = \"sourcecode.c.\\U006fbjc\"; }; }");
    ASSERT_NE(nullptr, read.first) << read.second;
    auto root = CastTo<Dictionary>(read.first.get());
    auto group = root->value<Dictionary>("G");
    ASSERT_NE(nullptr, group);
    auto children = group->value<Array>("children");
    ASSERT_NE(nullptr, children);
    ASSERT_EQ(2u, children->count());
    auto first = CastTo<String>(children->value(0));
    auto second = CastTo<String>(children->value(1));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(id, first->value());
    // Equal data() pointers prove that one buffer is shared; comparing the contents would pass for
    // separate copies as well. A key and an array element share here, so the sharing covers both
    // uses of a text.
    EXPECT_EQ(root->key(0).data(), first->value().data());
    EXPECT_EQ(first->value().data(), second->value().data());

    auto file = root->value<Dictionary>(id);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(file->key(1).data(), group->key(1).data());
    auto type = file->value<String>("lastKnownFileType");
    auto escaped = group->value<String>("lastKnownFileType");
    ASSERT_TRUE(type != nullptr && escaped != nullptr);
    EXPECT_EQ(type->value().data(), escaped->value().data());

    // The copy is taken while the tree is alive. After the reset, root and every pointer taken
    // from it dangle, and only this copy may still be used.
    CompactString kept = root->keyText(0);
    EXPECT_TRUE(kept.isShared());
    read.first.reset();
    EXPECT_EQ(id, kept.view());

    /* Read in place, texts stay apart. */
    auto apart = Read("(" + id + ", " + id + ")");
    auto list = CastTo<Array>(apart.first.get());
    ASSERT_NE(nullptr, list);
    EXPECT_NE(CastTo<String>(list->value(0))->value().data(), CastTo<String>(list->value(1))->value().data());
}

namespace {

/* A project-like file of several megabytes: a top-level dictionary whose
 * "objects" table holds an entry a line, with a nested array and escapes. */
std::string LargeProjectText(size_t objects)
{
    std::string text = "// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tobjects = {\n";
    for (size_t i = 0; i < objects; ++i) {
        // Starting at 1000000 keeps the identifiers at seven digits, so all entries have the same
        // length, and the first one is the OBJ1000000 that rootObject names. An entry takes 110
        // bytes, so 40000 of them come to about 4.4 million, enough for the size the test below
        // asks for.
        std::string id = std::to_string(1000000 + i);
        text += "\t\tOBJ" + id + " /* file " + id + " */ = {isa = PBXFileReference; path = \"dir/file" + id +
            ".c\"; list = (a, \"b\\\"c\"); };\n";
    }
    return text + "\t};\n\trootObject = OBJ1000000;\n}\n";
}

}

/* Reading while giving the text back gives the same values, and the same
 * errors with the same line numbers, as reading in place: errors far into
 * the text, at its end, and naming a container opened before the text that
 * was given back. */
TEST(ASCIIReader, ReadingThatGivesTheTextBackMatchesReadingInPlace)
{
    std::string const valid = LargeProjectText(40000);
    ASSERT_GT(valid.size(), size_t(4) << 20);
    // Includes the line that closes the objects table, so it matches only at the last entry. The
    // cases below cut and edit the text by counting back from its end: ';' is last, then '}', a
    // tab, a newline and, fifth, the ';' of the entry itself.
    std::string const lastEntry = "list = (a, \"b\\\"c\"); };\n\t};";
    size_t last = valid.rfind(lastEntry);
    ASSERT_NE(std::string::npos, last);

    struct Case {
        char const *name;
        std::vector<uint8_t> bytes;
    };
    std::string missingSemicolon = valid;
    missingSemicolon.erase(last + lastEntry.size() - 5, 1);
    std::string strayByte = valid;
    // Moves from the middle to the start of the next line, so the stray '%' stands alone where a
    // key is expected and does not land inside a string or comment.
    strayByte.insert(valid.size() / 2 + valid.substr(valid.size() / 2).find('\n') + 1, "\t\t%\n");
    // The two unclosed cases drop the tail from the closing line of the table and from the final
    // brace. The UTF-16 case cuts at a byte count rather than at the end of an entry, so it need
    // not be a valid list; both readings only have to agree on it.
    std::vector<Case> const cases = {
        { "valid", Bytes(valid) },
        { "missing ';' in the last entry", Bytes(missingSemicolon) },
        { "stray byte half way", Bytes(strayByte) },
        { "objects table never closed", Bytes(valid.substr(0, last + lastEntry.size() - 3)) },
        { "top level never closed", Bytes(valid.substr(0, valid.size() - 3)) },
        { "UTF-16 text", UTF16(valid.substr(0, valid.size() / 4) + "}; }", false, true) },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto format = Fmt<Any>::Identify(c.bytes);
        ASSERT_NE(nullptr, format);
        auto inPlace = Fmt<Any>::Deserialize(c.bytes, *format);
        // The consuming call takes its buffer over, so it gets a copy and the case keeps its own
        // bytes.
        std::vector<uint8_t> copy = c.bytes;
        auto givenBack = plist::Format::DeserializeConsuming(std::move(copy), *format);
        EXPECT_EQ(inPlace.second, givenBack.second);
        // Either both readings fail or both succeed. Without this check, a tree on one side only
        // would slip past the comparison below or be compared with null.
        ASSERT_EQ(inPlace.first == nullptr, givenBack.first == nullptr);
        if (inPlace.first != nullptr) {
            EXPECT_TRUE(inPlace.first->equals(givenBack.first.get()));
        }
    }
}

TEST(ASCIIReader, Identify)
{
    struct Case {
        std::vector<uint8_t> bytes;
        bool identified;
        bool strings;
        Encoding encoding;
    };
    // Text that opens with '{' or '(' after any mark and comments is a plain list, while a leading
    // quoted string or empty text is taken for the strings form. The encoding comes from the mark
    // when there is one.
    Case const cases[] = {
        { Bytes("// !$*UTF8*$!\n{ a = b; }"), true, false, Encoding::UTF8 },
        { Bytes("/* c */ ( a )"), true, false, Encoding::UTF8 },
        { Bytes("\"k\" = \"v\";"), true, true, Encoding::UTF8 },
        { Bytes(""), true, true, Encoding::UTF8 },
        { Bytes("\xEF\xBB\xBF{}"), true, false, Encoding::UTF8 },
        { UTF16("{}", false, true), true, false, Encoding::UTF16LE },
        { UTF16("\"a\";", true, true), true, true, Encoding::UTF16BE },
        { Bytes("\xFF\x00\x01"), false, false, Encoding::UTF8 },
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        auto format = Fmt<ASCII>::Identify(cases[i].bytes);
        // For a row that is not identified the strings and encoding columns mean nothing, and
        // there is no format to ask.
        if (!cases[i].identified) {
            EXPECT_EQ(nullptr, format);
            continue;
        }
        ASSERT_NE(nullptr, format);
        EXPECT_EQ(cases[i].strings, format->strings());
        EXPECT_EQ(cases[i].encoding, format->encoding());
    }
}
