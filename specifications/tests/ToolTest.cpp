/*
 * Checks how a Tool is read from a dictionary and how it combines with a base. Read<Tool> takes
 * either text or a prepared dictionary; the tests prepare one when they need integers or booleans,
 * which the text notation has no way to write. Values that may hold setting references are
 * compared through raw(), that is, before any reference is expanded. Much of the checking is about
 * the difference between a key that is unset and one that is present but empty, since inheriting
 * depends on it.
 */
#include <pbxspec/PBX/Compiler.h>
#include <pbxspec/PBX/Tool.h>

#include "KindTestSupport.h"

using pbxspec::PBX::Specification;
using pbxspec::PBX::Tool;
using spectest::Read;

// Keys that are absent stay unset instead of taking a default. The option index and the default
// settings can still be asked for without any Options, and are then empty.
TEST(SpecTool, OnlyTypeAndIdentifier)
{
    auto tool = Read<Tool>("{ Type = Tool; Identifier = t; }");
    ASSERT_NE(nullptr, tool);
    EXPECT_FALSE(tool->execPath());
    EXPECT_FALSE(tool->commandLine());
    EXPECT_FALSE(tool->ruleName());
    EXPECT_FALSE(tool->fileTypes());
    EXPECT_FALSE(tool->outputs());
    EXPECT_FALSE(tool->environmentVariables());
    EXPECT_FALSE(tool->successExitCodes());
    EXPECT_FALSE(tool->deletedProperties());
    EXPECT_FALSE(tool->synthesizeBuildRule());
    EXPECT_FALSE(tool->messageLimit());
    EXPECT_FALSE(tool->options());
    EXPECT_TRUE(tool->optionIndex().empty());
    EXPECT_EQ(nullptr, tool->commandOutputParser());
    EXPECT_TRUE(tool->defaultSettings().settings().empty());
}

TEST(SpecTool, ReadsEveryKey)
{
    // The values differ from key to key among the similar strings (p, c, b, pp, pc, pb), so a
    // getter wired to its neighbour's key would fail.
    auto tool = Read<Tool>(R"--({
        Type = Tool; Identifier = com.example.tool;
        ExecPath = "$(TOOL)"; ExecDescription = "Run $(InputFileName)";
        ExecDescriptionForPrecompile = p; ExecDescriptionForCompile = c; ExecDescriptionForCreateBitcode = b;
        ProgressDescription = "Running"; ProgressDescriptionForPrecompile = pp; ProgressDescriptionForCompile = pc;
        ProgressDescriptionForCreateBitcode = pb; CommandLine = "$(TOOL) [options] [input]";
        CommandInvocationClass = XCInvocation; CommandIdentifier = "run:$(OutputPath)"; RuleName = "Run $(InputFile)";
        RuleFormat = "Run $(Input)"; AdditionalInputFiles = "$(EXTRA)"; BuiltinJambaseRuleName = Run;
        FileTypes = ( a ); InputFileTypes = ( b ); InputTypes = ( c ); Outputs = ( "$(OutputPath)", "$(X).d" );
        OutputPath = "$(DERIVED_FILE_DIR)/out"; Architectures = ( x86_64 );
        EnvironmentVariables = { DEVELOPER_DIR = "$(DEVELOPER_DIR)"; }; SuccessExitCodes = ( "0", "1" );
        CommandOutputParser = ( ( "^error", emit-error ) ); IsAbstract = YES; IsArchitectureNeutral = YES;
        CaresAboutInclusionDependencies = NO; SynthesizeBuildRule = YES; ShouldRerunOnError = NO;
        DeeplyStatInputDirectories = YES; IsUnsafeToInterrupt = NO; MessageLimit = 100;
        Options = ( { Name = TOOL; Type = Path; DefaultValue = tool; } ); DeletedProperties = ( X );
    })--");
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ("$(TOOL)", tool->execPath()->raw());
    EXPECT_EQ("Run $(InputFileName)", tool->execDescription()->raw());
    EXPECT_EQ("p", tool->execDescriptionForPrecompile()->raw());
    EXPECT_EQ("c", tool->execDescriptionForCompile()->raw());
    EXPECT_EQ("b", tool->execDescriptionForCreateBitcode()->raw());
    EXPECT_EQ("Running", tool->progressDescription()->raw());
    EXPECT_EQ("pp", tool->progressDescriptionForPrecompile()->raw());
    EXPECT_EQ("pc", tool->progressDescriptionForCompile()->raw());
    EXPECT_EQ("pb", tool->progressDescriptionForCreateBitcode()->raw());
    EXPECT_EQ("$(TOOL) [options] [input]", tool->commandLine()->raw());
    EXPECT_EQ("XCInvocation", tool->commandInvocationClass());
    EXPECT_EQ("run:$(OutputPath)", tool->commandIdentifier()->raw());
    EXPECT_EQ("Run $(InputFile)", tool->ruleName()->raw());
    EXPECT_EQ("Run $(Input)", tool->ruleFormat()->raw());
    EXPECT_EQ("$(EXTRA)", tool->additionalInputFiles()->raw());
    EXPECT_EQ("Run", tool->builtinJambaseRuleName());
    // FileTypes, InputFileTypes and InputTypes are three separate fields; none is an alias of
    // another.
    EXPECT_EQ(std::vector<std::string>({ "a" }), tool->fileTypes());
    EXPECT_EQ(std::vector<std::string>({ "b" }), tool->inputFileTypes());
    EXPECT_EQ(std::vector<std::string>({ "c" }), tool->inputTypes());
    EXPECT_EQ(std::vector<std::string>({ "$(OutputPath)", "$(X).d" }), spectest::Raw(tool->outputs()));
    EXPECT_EQ("$(DERIVED_FILE_DIR)/out", tool->outputPath()->raw());
    EXPECT_EQ(std::vector<std::string>({ "x86_64" }), tool->architectures());
    EXPECT_EQ("$(DEVELOPER_DIR)", tool->environmentVariables()->at("DEVELOPER_DIR").raw());
    // The codes are written as strings and come back as integers.
    EXPECT_EQ(std::vector<int32_t>({ 0, 1 }), tool->successExitCodes());
    ASSERT_NE(nullptr, tool->commandOutputParser());
    EXPECT_EQ(plist::ObjectType::Array, tool->commandOutputParser()->type());
    EXPECT_EQ(true, tool->isAbstract());
    EXPECT_EQ(true, tool->isArchitectureNeutral());
    EXPECT_EQ(false, tool->caresAboutInclusionDependencies());
    EXPECT_EQ(true, tool->synthesizeBuildRule());
    EXPECT_EQ(false, tool->shouldRerunOnError());
    EXPECT_EQ(true, tool->deeplyStatInputDirectories());
    EXPECT_EQ(false, tool->isUnsafeToInterrupt());
    EXPECT_EQ(100, tool->messageLimit());
    EXPECT_EQ(1u, tool->options()->size());
    EXPECT_EQ((std::unordered_set<std::string>{ "X" }), tool->deletedProperties());
}

TEST(SpecTool, RuleNameForms)
{
    struct Case {
        std::string name;
        std::unique_ptr<plist::Object> value;
        ext::optional<std::string> raw;
    };
    // Takes ownership of the raw pointers. They are passed raw because the elements of a braced
    // list are const, and a unique_ptr could not be moved out of it.
    auto array = [](std::vector<plist::Object *> elements) {
        auto result = plist::Array::New();
        for (plist::Object *element : elements) {
            result->append(std::unique_ptr<plist::Object>(element));
        }
        return std::unique_ptr<plist::Object>(std::move(result));
    };
    // Filled with push_back because a Case holds a unique_ptr and so cannot be copied out of an
    // initializer list.
    std::vector<Case> cases;
    cases.push_back({ "string", plist::String::New("Run $(X)"), std::string("Run $(X)") });
    cases.push_back({ "words", array({ new plist::String("a"), new plist::String("b") }), std::string("a b") });
    // The integer adds no text but keeps its place among the words, so both separators remain:
    // "a", "", "b" joined by spaces is "a  b", with two spaces.
    cases.push_back({ "number inside", array({ new plist::String("a"), new plist::Integer(1), new plist::String("b") }), std::string("a  b") });
    // An empty array sets the rule name to an empty string, whereas the dictionary in the next
    // case leaves it unset.
    cases.push_back({ "empty array", array({}), std::string("") });
    cases.push_back({ "dictionary", plist::Dictionary::New(), ext::nullopt });
    // Not const, since each value is moved into the dictionary that is read.
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dictionary = spectest::Dictionary("{ Type = Tool; Identifier = t; }");
        dictionary->set("RuleName", std::move(c.value));
        auto tool = Read<Tool>(dictionary.get());
        ASSERT_NE(nullptr, tool);
        EXPECT_EQ(c.raw.has_value(), tool->ruleName().has_value());
        // A mismatch has been recorded by the line before, which does not stop the test; this
        // guard keeps an unset value from being dereferenced.
        if (c.raw && tool->ruleName()) {
            EXPECT_EQ(*c.raw, tool->ruleName()->raw());
        }
    }
}

TEST(SpecTool, ArchitecturesForms)
{
    // A single string is split at the space into separate architectures.
    EXPECT_EQ(std::vector<std::string>({ "x86_64", "arm64" }), Read<Tool>("{ Type = Tool; Architectures = \"x86_64 arm64\"; }")->architectures());
    auto dictionary = spectest::Dictionary("{ Type = Tool; Architectures = ( i386, arm64 ); }");
    // The integer goes between the two names, giving i386, 3, arm64. Finding arm64 in the result
    // proves that the reader skips a wrong element and does not stop at it. The cast is needed
    // because value() hands out a pointer to const.
    const_cast<plist::Array *>(dictionary->value<plist::Array>("Architectures"))->insert(1, plist::Integer::New(3));
    EXPECT_EQ(std::vector<std::string>({ "i386", "arm64" }), Read<Tool>(dictionary.get())->architectures());
    auto other = spectest::Dictionary("{ Type = Tool; }");
    // A value that is neither string nor array leaves the field unset, not empty.
    other->set("Architectures", plist::Integer::New(3));
    EXPECT_FALSE(Read<Tool>(other.get())->architectures());
}

TEST(SpecTool, SuccessExitCodesAcceptTextAndIntegers)
{
    // Text is read with its sign and base prefix, so "0x10" becomes 16 and "-1" stays negative.
    // The empty dictionary is dropped without ending the list.
    auto dictionary = spectest::Dictionary("{ Type = Tool; SuccessExitCodes = ( \"0\", \"0x10\", \"-1\", { } ); }");
    auto *codes = const_cast<plist::Array *>(dictionary->value<plist::Array>("SuccessExitCodes"));
    codes->append(plist::Integer::New(2));
    // This is 4294967301, which does not fit in 32 bits; the expected 5 is its low half.
    codes->append(plist::Integer::New(int64_t(1) << 32 | 5));
    // A boolean is not taken as an integer: no 1 follows the 5 in the expected list.
    codes->append(plist::Boolean::New(true));
    EXPECT_EQ(std::vector<int32_t>({ 0, 16, -1, 2, 5 }), Read<Tool>(dictionary.get())->successExitCodes());
}

TEST(SpecTool, EnvironmentVariablesKeepOnlyStrings)
{
    // B is an array and is left out by itself; the entries around it are kept, which leaves A and
    // C.
    auto tool = Read<Tool>("{ Type = Tool; EnvironmentVariables = { A = \"$(A)\"; B = ( b ); C = c; }; }");
    ASSERT_TRUE(tool->environmentVariables());
    EXPECT_EQ(2u, tool->environmentVariables()->size());
    EXPECT_EQ(0u, tool->environmentVariables()->count("B"));
    EXPECT_EQ("c", tool->environmentVariables()->at("C").raw());
}

TEST(SpecTool, OptionsAndDefaultSettings)
{
    // A appears twice. The later definition replaces the earlier one in its place, so three
    // options remain, A is still at index 0 and its default is "second".
    auto tool = Read<Tool>(R"--({ Type = Tool; Options = (
        { Name = A; Type = String; DefaultValue = first; },
        { Name = NODEFAULT; Type = String; },
        { Name = REF; Type = String; DefaultValue = "$(A)/x"; },
        { Name = A; Type = String; DefaultValue = second; },
    ); })--");
    ASSERT_TRUE(tool->options());
    ASSERT_EQ(3u, tool->options()->size());
    EXPECT_EQ("second", tool->options()->at(0)->defaultValue()->raw());
    EXPECT_EQ(0u, tool->optionIndex().at("A"));
    std::vector<std::string> settings;
    // The named Level lives through the whole loop, which a temporary inside the range expression
    // need not do.
    pbxsetting::Level defaults = tool->defaultSettings();
    for (pbxsetting::Setting const &setting : defaults.settings()) {
        settings.push_back(setting.name() + "=" + setting.value().raw());
    }
    // NODEFAULT yields no setting at all, not an empty one. The others follow the order of the
    // options, and the reference in REF is left unexpanded.
    EXPECT_EQ(std::vector<std::string>({ "A=second", "REF=$(A)/x" }), settings);
    // The value of REF has been parsed into two entries, the reference to A and the text "/x", and
    // is not one literal string.
    EXPECT_EQ(2u, tool->defaultSettings().settings()[1].value().entries().size());
}

TEST(SpecTool, MistypedKeysAreReportedAndSkipped)
{
    std::string errors;
    // Each mistyped key costs only its own field, and the tool is still made. Bogus is reported
    // after the type warnings, and a mistyped key is not listed again as unread.
    auto tool = Read<Tool>("{ Type = Tool; Identifier = t; ExecPath = ( a ); IsAbstract = ( b ); Bogus = 1; }", &errors);
    ASSERT_NE(nullptr, tool);
    EXPECT_FALSE(tool->execPath());
    EXPECT_FALSE(tool->isAbstract());
    EXPECT_EQ(
        "warning: Tool key ExecPath was type array; expected string\n"
        "warning: Tool key IsAbstract was type array; could not coerce to boolean\n"
        "warning: Tool key \"Bogus\" was not read\n",
        errors);
}

TEST(SpecTool, Inherit)
{
    // The two dictionaries overlap in part, so that each way of combining shows: a single value
    // set on both sides, lists to be joined, a shared variable, and keys that only the base has.
    auto base = Read<Tool>(R"--({ Type = Tool; Identifier = base; ExecPath = base; FileTypes = ( a ); SuccessExitCodes = ( "0" );
        EnvironmentVariables = { SHARED = base; ONLY_BASE = b; }; CommandOutputParser = parser; DeletedProperties = ( X );
        Options = ( { Name = O; Type = String; DefaultValue = base; } ); SynthesizeBuildRule = YES; })--");
    auto own = Read<Tool>(R"--({ Type = Tool; Identifier = own; ExecPath = own; FileTypes = ( b ); SuccessExitCodes = ( "1" );
        EnvironmentVariables = { SHARED = own; ONLY_OWN = o; }; DeletedProperties = ( Y );
        Options = ( { Name = P; Type = String; } ); })--");
    ASSERT_TRUE(own->inherit(Specification::shared_ptr(base)));
    EXPECT_EQ("own", own->execPath()->raw());
    // Lists are joined with the base's elements first: "a" then "b", and likewise 0 then 1 for the
    // exit codes.
    EXPECT_EQ(std::vector<std::string>({ "a", "b" }), own->fileTypes());
    EXPECT_EQ(std::vector<int32_t>({ 0, 1 }), own->successExitCodes());
    // For a variable set on both sides the base's value is the one expected, the reverse of
    // ExecPath above. The three entries are SHARED, ONLY_BASE and ONLY_OWN.
    EXPECT_EQ("base", own->environmentVariables()->at("SHARED").raw());
    EXPECT_EQ(3u, own->environmentVariables()->size());
    ASSERT_NE(nullptr, own->commandOutputParser());
    // The parser is inherited as a copy, equal in content but a different object, so neither tool
    // depends on the lifetime of the other's.
    EXPECT_NE(base->commandOutputParser(), own->commandOutputParser());
    EXPECT_TRUE(own->commandOutputParser()->equals(base->commandOutputParser()));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::unordered_set<std::string>{ "X", "Y" }), own->deletedProperties());
    EXPECT_EQ(2u, own->options()->size());
    EXPECT_EQ(true, own->synthesizeBuildRule());

    // The opposite case: the lists are unset here and come from the base as they are, while the
    // parser is set and must not be replaced.
    auto unset = Read<Tool>("{ Type = Tool; Identifier = unset; CommandOutputParser = mine; }");
    ASSERT_TRUE(unset->inherit(base));
    EXPECT_EQ(std::vector<std::string>({ "a" }), unset->fileTypes());
    EXPECT_EQ("base", unset->execPath()->raw());
    EXPECT_TRUE(unset->commandOutputParser()->equals(plist::String::New("mine").get()));
}

TEST(SpecTool, RefusesOtherKinds)
{
    auto tool = Read<Tool>("{ Type = Tool; Identifier = t; }");
    // ExecPath is given so that anything copied before the refusal would be seen in the tool.
    auto compiler = Read<pbxspec::PBX::Compiler>("{ Type = Compiler; Identifier = c; ExecPath = cc; }");
    EXPECT_FALSE(tool->inherit(Specification::shared_ptr(compiler)));
    EXPECT_FALSE(tool->execPath());
    EXPECT_EQ(nullptr, tool->base());
}
