/*
 * Parses single architecture, build phase and build step specifications from text and checks their
 * fields, their warnings and how they inherit. Read does the parsing for whichever kind a test
 * names, and most tests go through it. Inheritance is checked by parsing two specifications
 * separately and then calling inherit on the own one, which changes it in place and returns
 * whether the base was accepted.
 */
#include <pbxspec/PBX/Architecture.h>
#include <pbxspec/PBX/BuildPhase.h>
#include <pbxspec/PBX/BuildStep.h>

#include "SpecTestSupport.h"

using pbxspec::Context;
using pbxspec::PBX::Architecture;
using pbxspec::PBX::BuildPhase;
using pbxspec::PBX::BuildStep;
using pbxspec::PBX::Specification;

// T needs a static Parse taking a context and a dictionary. As no specification can be parsed
// without a context, each call makes its own with the domain "default"; it and the dictionary are
// gone once the result is returned. Without an `errors` pointer the parse must print nothing.
template<typename T>
static std::shared_ptr<T> Read(std::string const &text, std::string *errors = nullptr)
{
    Context context;
    context.domain = "default";
    auto dictionary = spectest::Dictionary(text);
    std::shared_ptr<T> result;
    std::string output = spectest::Stderr([&] { result = T::Parse(&context, dictionary.get()); });
    if (errors != nullptr) {
        *errors = output;
    } else {
        EXPECT_EQ("", output) << text;
    }
    return result;
}

TEST(SpecArchitecture, Keys)
{
    auto architecture = Read<Architecture>(R"--({ Type = Architecture; Identifier = Standard;
        RealArchitectures = ( arm64, x86_64, 3 ); ArchitectureSetting = ARCHS_STANDARD;
        PerArchBuildSettingName = "Standard"; ByteOrder = little; ListInEnum = YES; SortNumber = 12; })--");
    ASSERT_NE(nullptr, architecture);
    // The unquoted 3 is a string in this format, so it stays in the list, whereas SortNumber = 12
    // is coerced from text to an integer.
    EXPECT_EQ(std::vector<std::string>({ "arm64", "x86_64", "3" }), architecture->realArchitectures());
    EXPECT_EQ("ARCHS_STANDARD", architecture->architectureSetting());
    EXPECT_EQ("Standard", architecture->perArchBuildSettingName());
    EXPECT_EQ("little", architecture->byteOrder());
    EXPECT_EQ(true, architecture->listInEnum());
    EXPECT_EQ(12, architecture->sortNumber());

    ext::optional<pbxsetting::Setting> setting = architecture->defaultSetting();
    ASSERT_TRUE(setting);
    EXPECT_EQ("ARCHS_STANDARD", setting->name());
    EXPECT_EQ("arm64 x86_64 3", setting->value().raw());
}

// Only string entries are taken from RealArchitectures. The integer 7 placed between the two names
// is left out, and the names keep their order.
TEST(SpecArchitecture, NonStringArchitecturesAreSkipped)
{
    auto dictionary = spectest::Dictionary("{ Type = Architecture; Identifier = a; RealArchitectures = ( x86_64, arm64 ); }");
    // The lookup gives a const pointer, but the dictionary owning the list is this test's own and
    // can be changed. An integer object cannot be written in the ASCII text, hence the insertion.
    auto *list = const_cast<plist::Array *>(dictionary->value<plist::Array>("RealArchitectures"));
    list->insert(1, plist::Integer::New(7));
    Context context;
    auto architecture = Architecture::Parse(&context, dictionary.get());
    EXPECT_EQ(std::vector<std::string>({ "x86_64", "arm64" }), architecture->realArchitectures());
}

// ArchitectureSetting alone decides whether there is a default setting. Without it there is none;
// with it but no architectures there is one with an empty value.
TEST(SpecArchitecture, DefaultSetting)
{
    EXPECT_FALSE(Read<Architecture>("{ Type = Architecture; Identifier = x86_64; }")->defaultSetting());
    auto empty = Read<Architecture>("{ Type = Architecture; Identifier = none; ArchitectureSetting = ARCHS_NONE; }")->defaultSetting();
    ASSERT_TRUE(empty);
    EXPECT_EQ("", empty->value().raw());
    auto quoted = Read<Architecture>("{ Type = Architecture; Identifier = q; ArchitectureSetting = Q; RealArchitectures = ( \"a b\", \"$(X)\" ); }")->defaultSetting();
    /* A literal list: the words are escaped, the reference is not parsed. */
    EXPECT_EQ("a\\ b $(X)", quoted->value().raw());
    EXPECT_EQ(1u, quoted->value().entries().size());
}

// An array cannot become an integer, so the field stays unset and a warning is printed, yet the
// architecture itself is still produced.
TEST(SpecArchitecture, UncoercibleSortNumber)
{
    std::string errors;
    auto architecture = Read<Architecture>("{ Type = Architecture; Identifier = a; SortNumber = ( 1 ); }", &errors);
    ASSERT_NE(nullptr, architecture);
    EXPECT_FALSE(architecture->sortNumber());
    EXPECT_EQ("warning: Architecture key SortNumber was type array; could not coerce to integer\n", errors);
}

// Lists and single values inherit differently. The base list comes first and the own entries
// follow, giving a, b, c. A single value set on the own side wins, so SortNumber stays 2; an unset
// one is taken from the base, as S is; one unset on both sides stays unset.
TEST(SpecArchitecture, Inherit)
{
    auto base = Read<Architecture>("{ Type = Architecture; Identifier = base; RealArchitectures = ( a, b ); ArchitectureSetting = S; SortNumber = 1; }");
    auto own = Read<Architecture>("{ Type = Architecture; Identifier = own; RealArchitectures = ( c ); SortNumber = 2; }");
    ASSERT_TRUE(own->inherit(Specification::shared_ptr(base)));
    EXPECT_EQ(std::vector<std::string>({ "a", "b", "c" }), own->realArchitectures());
    EXPECT_EQ("S", own->architectureSetting());
    EXPECT_EQ(2, own->sortNumber());
    EXPECT_FALSE(own->listInEnum());
}

// The prefix of the warning is the kind, BuildPhase, and not the value N of the Name key.
TEST(SpecBuildPhase, ReportsKeysUnderItsName)
{
    std::string errors;
    auto phase = Read<BuildPhase>("{ Type = BuildPhase; Identifier = p; Name = N; Unknown = 1; }", &errors);
    ASSERT_NE(nullptr, phase);
    EXPECT_EQ("warning: BuildPhase key \"Unknown\" was not read\n", errors);
}

TEST(SpecBuildStep, KeyAndInherit)
{
    auto base = Read<BuildStep>("{ Type = BuildStep; Identifier = base; BuildStepType = copy; }");
    auto own = Read<BuildStep>("{ Type = BuildStep; Identifier = own; }");
    EXPECT_EQ("copy", base->buildStepType());
    EXPECT_FALSE(own->buildStepType());
    ASSERT_TRUE(own->inherit(Specification::shared_ptr(base)));
    EXPECT_EQ("copy", own->buildStepType());
    // A base of another kind is refused: inherit returns false for a build phase given to a build
    // step.
    EXPECT_FALSE(own->inherit(Specification::shared_ptr(Read<BuildPhase>("{ Type = BuildPhase; Identifier = p; }"))));
}
