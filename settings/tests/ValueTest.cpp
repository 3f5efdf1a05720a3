/*
 * Checks the value type that holds setting text as a sequence of literal and reference entries,
 * where the name of a reference is itself a value. The cases parse text into this structure, write
 * it back with raw(), join values, copy and move entries, and convert property list objects.
 * Describe makes the structure visible, so that a literal $(A) can be told from a reference with
 * the same raw text. Two cases cover the nesting limit and long malformed input.
 */
#include <pbxsetting/Value.h>

#include <plist/Array.h>
#include <plist/Dictionary.h>
#include <plist/Scalars.h>

#include <gtest/gtest.h>

#include <algorithm>


using pbxsetting::Value;

namespace {

/* The structure of a value: literal pieces quoted, references as ref(...). */
std::string Describe(Value const &value)
{
    // A value without entries gives an empty string, so ref() is a reference whose name has no
    // entries, while ref('') is one whose name holds an empty literal.
    std::string result;
    for (Value::Entry const &entry : value.entries()) {
        if (!result.empty()) {
            result += " ";
        }
        if (entry.kind() == Value::Entry::Kind::Literal) {
            result += "'" + *entry.text() + "'";
        } else {
            result += "ref(" + Describe(*entry.name()) + ")";
        }
    }
    return result;
}

// Counts how deep references nest: plain text gives 0, $(A) gives 1 and $($(A)) gives 2. It
// recurses once per level, so it relies on the parser's nesting limit to keep the stack small.
int Depth(Value const &value)
{
    int depth = 0;
    for (Value::Entry const &entry : value.entries()) {
        if (entry.kind() == Value::Entry::Kind::Reference) {
            depth = std::max(depth, 1 + Depth(*entry.name()));
        }
    }
    return depth;
}

}

TEST(Value, ParseTable)
{
    struct Case {
        char const *text;
        char const *structure;
        char const *raw;
    };
    // A reference ends at the first closer of its own kind, so $(A(B)) has the name A(B and leaves
    // a literal ')'. raw() writes references with parentheses whatever form was read, which means
    // that its text need not parse back to the same value: ${A)} is written as $(A)), and that
    // would read as a reference to A followed by ')'. An opener without a closer, as in $(A, stays
    // literal.
    Case const cases[] = {
        { "", "", "" },
        { "abc", "'abc'", "abc" },
        { "A$(B)C", "'A' ref('B') 'C'", "A$(B)C" },
        { "$(A)$(B)", "ref('A') ref('B')", "$(A)$(B)" },
        { "$(A", "'$(A'", "$(A" },
        { "$", "'$'", "$" },
        { "$$", "'$$'", "$$" },
        { "a$-b", "'a$-b'", "a$-b" },
        { "$$(A)", "'$' ref('A')", "$$(A)" },
        { "$A-B", "ref('A') '-B'", "$(A)-B" },
        { "$1", "ref('1')", "$(1)" },
        { "$(A)", "ref('A')", "$(A)" },
        { "${A}", "ref('A')", "$(A)" },
        { "$A", "ref('A')", "$(A)" },
        { "$(A$(B)C)", "ref('A' ref('B') 'C')", "$(A$(B)C)" },
        { "$(A(B))", "ref('A(B') ')'", "$(A(B))" },
        { "${A)}", "ref('A)')", "$(A))" },
        { "$()", "ref()", "$()" },
        { "${}", "ref()", "$()" },
        { "$(X:lower)", "ref('X:lower')", "$(X:lower)" },
        { "$($(KIND)_FLAGS)", "ref(ref('KIND') '_FLAGS')", "$($(KIND)_FLAGS)" },
        { "${A$(B)}", "ref('A' ref('B'))", "$(A$(B))" },
        { "$(A${B)", "ref('A${B')", "$(A${B)" },
        { "x $(A) y $B z", "'x ' ref('A') ' y ' ref('B') ' z'", "x $(A) y $(B) z" },
        { "$(A)$", "ref('A') '$'", "$(A)$" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        Value value = Value::Parse(c.text);
        EXPECT_EQ(c.structure, Describe(value));
        EXPECT_EQ(c.raw, value.raw());
    }
}

TEST(Value, EmptyParsesToSharedEmpty)
{
    EXPECT_EQ(Value::Empty(), Value::Parse(""));
    EXPECT_TRUE(Value::Empty().entries().empty());
    // The addresses are compared, so Empty() has to hand out one shared object.
    EXPECT_EQ(&Value::Empty(), &Value::Empty());
}

TEST(Value, ReferenceFormsAreEqual)
{
    // The spelling is not part of the value, so all three forms equal a reference built by hand.
    EXPECT_EQ(Value::Parse("$(A)"), Value::Parse("${A}"));
    EXPECT_EQ(Value::Parse("$(A)"), Value::Parse("$A"));
    EXPECT_EQ(Value::Parse("$(A)"), Value::Variable("A"));
    EXPECT_NE(Value::Parse("$(A)"), Value::Parse("$(B)"));
}

TEST(Value, VariableWithEmptyName)
{
    Value variable = Value::Variable("");
    EXPECT_EQ("ref('')", Describe(variable));
    EXPECT_EQ("$()", variable.raw());
    /* An empty literal name differs structurally from the parsed "$()". */
    EXPECT_NE(Value::Parse("$()"), variable);
}

TEST(Value, StringIsNotParsed)
{
    Value literal = Value::String("$(A)");
    EXPECT_EQ("'$(A)'", Describe(literal));
    EXPECT_NE(Value::Parse("$(A)"), literal);
    // raw() does not show the difference between the two, so equal raw text does not prove equal
    // values.
    EXPECT_EQ(Value::Parse("$(A)").raw(), literal.raw());
    // String("") holds no entries, unlike the name inside Variable(""), which keeps one empty
    // literal.
    EXPECT_EQ(Value::Empty(), Value::String(""));
}

TEST(Value, Concatenation)
{
    struct Case {
        Value left;
        Value right;
        char const *structure;
    };
    // Literals that meet at the seam merge into one entry, so x$(A)y and z$(B) give 'yz' in the
    // middle. Equality looks at the entries, so an unmerged pair would differ from the same text
    // when parsed. An empty operand adds no entry.
    Case const cases[] = {
        { Value::String("a"), Value::String("b"), "'ab'" },
        { Value::Parse("$(A)"), Value::String("b"), "ref('A') 'b'" },
        { Value::String("a"), Value::Parse("$(B)c"), "'a' ref('B') 'c'" },
        { Value::Parse("x$(A)y"), Value::Parse("z$(B)"), "'x' ref('A') 'yz' ref('B')" },
        { Value::String("a"), Value::Empty(), "'a'" },
        { Value::Empty(), Value::String("b"), "'b'" },
        { Value::Empty(), Value::Empty(), "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.structure);
        EXPECT_EQ(c.structure, Describe(c.left + c.right));
    }

    /* The operands are left unchanged. */
    Value a = Value::String("a");
    Value ab = a + Value::String("b");
    EXPECT_EQ("'a'", Describe(a));
    EXPECT_EQ("'ab'", Describe(ab));
}

TEST(Value, EntryEquality)
{
    EXPECT_EQ(Value::Entry(std::string("a")), Value::Entry(std::string("a")));
    EXPECT_NE(Value::Entry(std::string("a")), Value::Entry(std::string("b")));
    auto name = std::make_shared<Value const>(Value::String("a"));
    // The kind counts as well as the content: the literal a is not the reference to a.
    EXPECT_NE(Value::Entry(std::string("a")), Value::Entry(name));
    // The two names are separate objects, so this holds only if names are compared by content and
    // not by pointer.
    EXPECT_EQ(Value::Entry(name), Value::Entry(std::make_shared<Value const>(Value::String("a"))));
}

TEST(Value, EntryCopiesAndMovesKeepTheirPieces)
{
    auto name = std::make_shared<Value const>(Value::String("NAME"));
    Value::Entry reference(name);
    Value::Entry literal(std::string("text"));

    // The assignments cross between the kinds in both directions: swapped starts as a literal and
    // receives a reference, while assigned goes from literal to reference and, once moved from,
    // back to literal. Each one has to drop the piece of the old kind, or the checks that text()
    // or name() is null would fail.
    Value::Entry copy = reference;
    Value::Entry moved = std::move(copy);
    Value::Entry assigned(std::string("other"));
    assigned = moved;
    Value::Entry swapped(std::string("left"));
    swapped = std::move(assigned);
    assigned = literal;
    reference = literal;

    for (Value::Entry const *entry : { &moved, &swapped }) {
        ASSERT_EQ(Value::Entry::Kind::Reference, entry->kind());
        EXPECT_EQ(nullptr, entry->text());
        // Comparing shared pointers compares addresses, so copies and moves must keep the same
        // name object and not clone it.
        EXPECT_EQ(name, entry->name());
        ASSERT_NE(nullptr, entry->split());
    }
    for (Value::Entry const *entry : { &assigned, &reference }) {
        ASSERT_EQ(Value::Entry::Kind::Literal, entry->kind());
        EXPECT_EQ("text", *entry->text());
        EXPECT_EQ(nullptr, entry->name());
        EXPECT_EQ(nullptr, entry->split());
    }
    EXPECT_EQ("$(NAME)", Value({ moved }).raw());
}

TEST(Value, DeepNestingStaysLiteralBeyondTheLimit)
{
    int const depth = Value::MaximumNesting;

    /* Exactly at the limit every level is a reference. */
    std::string atLimit;
    for (int i = 0; i < depth; ++i) {
        atLimit += "$(A";
    }
    atLimit += std::string(depth, ')');
    Value value = Value::Parse(atLimit);
    int levels = 0;
    // Each level holds the literal A followed by the next reference, so the last entry leads
    // inward. The innermost name is just A, and its literal ends the walk after depth steps.
    for (Value const *current = &value; !current->entries().empty();) {
        Value::Entry const &last = current->entries().back();
        if (last.kind() != Value::Entry::Kind::Reference) {
            break;
        }
        levels++;
        current = last.name().get();
    }
    EXPECT_EQ(depth, levels);
    EXPECT_EQ(atLimit, value.raw());

    /* One more level: the innermost "$(" stays literal text. */
    std::string beyond;
    for (int i = 0; i < depth + 1; ++i) {
        beyond += "$(A";
    }
    beyond += std::string(depth + 1, ')');
    // The text has only parenthesised openers, so raw() must return the same characters even
    // though one of the openers is no longer a reference.
    EXPECT_EQ(beyond, Value::Parse(beyond).raw());
}

TEST(Value, HostileNestingParses)
{
    /* Deep unclosed or mismatched openers must neither overflow the stack
     * nor hang (read plainly, the grammar retries exponentially here). */
    std::vector<std::string> texts = {
        std::string(200000, '$'),
        [] { std::string s; for (int i = 0; i < 100000; ++i) s += "$("; return s; }(),
        [] { std::string s; for (int i = 0; i < 100000; ++i) s += "$("; return s + ")"; }(),
        [] { std::string s; for (int i = 0; i < 100000; ++i) s += "${$("; return s + "})"; }(),
        [] { std::string s; for (int i = 0; i < 100000; ++i) s += "$($"; return s + std::string(100, ')'); }(),
        [] { std::string s; for (int i = 0; i < 2000; ++i) s += "$(${"; return s + std::string(2000, ')') + std::string(2000, '}'); }(),
    };
    for (std::string const &text : texts) {
        Value value = Value::Parse(text);
        EXPECT_LE(Depth(value), Value::MaximumNesting);
        // A braced reference would come back with parentheses, so only texts without braces can be
        // compared. A bare name would change too, but these texts contain no name characters.
        if (text.find('{') == std::string::npos) {
            /* Parenthesised references write back as they were read. */
            EXPECT_EQ(text, value.raw());
        }
    }
}

TEST(Value, FromObject)
{
    EXPECT_EQ(Value::Empty(), Value::FromObject(nullptr));

    plist::String string("a $(B)");
    // A string object is parsed, so the reference in it becomes an entry of its own, while the
    // scalars below become literal text.
    EXPECT_EQ(Value::Parse("a $(B)"), Value::FromObject(&string));

    plist::Boolean yes(true);
    EXPECT_EQ("'YES'", Describe(Value::FromObject(&yes)));
    plist::Boolean no(false);
    EXPECT_EQ("'NO'", Describe(Value::FromObject(&no)));
    plist::Integer integer(-42);
    EXPECT_EQ("'-42'", Describe(Value::FromObject(&integer)));
    plist::Real real(0.5);
    EXPECT_EQ("'0.5'", Describe(Value::FromObject(&real)));

    // Strings in an array count as word lists: "-a -b" stays two words, and the quoted "c d"
    // becomes one word with an escaped space. The integer 3 leaves no text behind. Items are
    // joined by a space, so the literal before the reference to E ends in one.
    plist::Array array;
    array.append(plist::String::New("-a -b"));
    array.append(std::make_unique<plist::Integer>(3));
    array.append(plist::String::New("\"c d\""));
    array.append(plist::String::New("$(E)"));
    EXPECT_EQ("'-a -b c\\ d ' ref('E')", Describe(Value::FromObject(&array)));

    plist::Dictionary dictionary;
    testing::internal::CaptureStderr();
    // A dictionary has no text form, so the result is the empty value together with a warning, not
    // a failure.
    EXPECT_EQ(Value::Empty(), Value::FromObject(&dictionary));
    EXPECT_EQ("Warning: Unknown value type for object.\n", testing::internal::GetCapturedStderr());
}
