/*
 * Checks how a specification is read from a property list dictionary, how its kind is chosen and
 * what it takes over from a base. Each test parses dictionary text under a Context, whose domain
 * applies when the dictionary names none, then asks the result's getters. Most use BuildPhase to
 * exercise the shared keys, with Tool and FileType brought in where the kind itself matters.
 * Diagnostics go to standard error, so the tests capture it and compare the whole text.
 */
#include <pbxspec/PBX/BuildPhase.h>
#include <pbxspec/PBX/FileType.h>
#include <pbxspec/PBX/Tool.h>
#include <plist/plist.h>

#include "SpecTestSupport.h"

using pbxspec::Context;
using pbxspec::SpecificationType;
using pbxspec::PBX::BuildPhase;
using pbxspec::PBX::Specification;

static Context InDomain(std::string const &domain)
{
    Context context;
    context.domain = domain;
    return context;
}

TEST(Specification, BasedOnSplitsAtTheFirstColon)
{
    struct Case {
        std::string fields;
        std::string domain;
        std::string identifier;
    };
    // Only the first colon separates, so "a:b:c" gives domain "a" and identifier "b:c". A colon
    // with nothing before it gives an empty domain, not the default one. Without a colon the
    // domain is the specification's own, which the last row shows: the Domain key makes it "other"
    // although the context says "default".
    std::vector<Case> cases = {
        { "BasedOn = base;", "default", "base" },
        { "BasedOn = \"macosx:base\";", "macosx", "base" },
        { "BasedOn = \"a:b:c\";", "a", "b:c" },
        { "BasedOn = \"a:\";", "a", "" },
        { "BasedOn = \":base\";", "", "base" },
        { "BasedOn = base; Domain = other;", "other", "base" },
    };
    Context context = InDomain("default");
    for (Case const &c : cases) {
        SCOPED_TRACE(c.fields);
        auto dictionary = spectest::Dictionary("{ Type = BuildPhase; Identifier = x; " + c.fields + " }");
        BuildPhase::shared_ptr phase = BuildPhase::Parse(&context, dictionary.get());
        ASSERT_NE(nullptr, phase);
        EXPECT_EQ(c.domain, phase->basedOnDomain());
        EXPECT_EQ(c.identifier, phase->basedOnIdentifier());
    }
}

TEST(Specification, CommonKeys)
{
    Context context = InDomain("default");
    // Unquoted words are strings in this notation, so Version is expected back as the text "2".
    auto dictionary = spectest::Dictionary(R"--({
        Type = BuildPhase; Identifier = com.example.phase; Class = PBXPhase;
        Name = "A Phase"; Description = "Does things"; Vendor = Example; Version = 2;
        IsGlobalDomainInUI = YES;
    })--");
    // Declared outside the lambda, because the result is still needed once the capture has ended.
    BuildPhase::shared_ptr phase;
    std::string errors = spectest::Stderr([&] { phase = BuildPhase::Parse(&context, dictionary.get()); });
    ASSERT_NE(nullptr, phase);
    EXPECT_EQ("", errors);
    EXPECT_EQ("com.example.phase", phase->identifier());
    EXPECT_EQ("default", phase->domain());
    EXPECT_EQ("PBXPhase", phase->className());
    EXPECT_EQ("A Phase", phase->name());
    EXPECT_EQ("Does things", phase->description());
    EXPECT_EQ("Example", phase->vendor());
    EXPECT_EQ("2", phase->version());
    EXPECT_EQ(true, phase->isGlobalDomainInUI());
    // Without BasedOn both halves stay unset; the context's domain is not filled in for the base.
    EXPECT_FALSE(phase->basedOnIdentifier());
    EXPECT_FALSE(phase->basedOnDomain());
    EXPECT_EQ(SpecificationType::BuildPhase, phase->type());
}

// A missing Identifier does not make the parse fail, and the getter then gives an empty string.
// The Domain key takes precedence over the context.
TEST(Specification, MissingIdentifierIsEmptyAndDomainKeyWins)
{
    Context context = InDomain("default");
    auto dictionary = spectest::Dictionary("{ Type = BuildPhase; Domain = macosx; }");
    BuildPhase::shared_ptr phase = BuildPhase::Parse(&context, dictionary.get());
    ASSERT_NE(nullptr, phase);
    EXPECT_EQ("", phase->identifier());
    EXPECT_EQ("macosx", phase->domain());
}

TEST(Specification, ReportsUnknownKeysOnceUnderTheMostDerivedReader)
{
    Context context = InDomain("default");
    // Name has the wrong type but still counts as read, so it gets a type warning and no second
    // one. The shared keys are reported as "Specification", while the leftover Extra is reported
    // once, under "BuildPhase".
    auto dictionary = spectest::Dictionary("{ Type = BuildPhase; Identifier = x; Name = (a); Extra = 1; }");
    std::string errors = spectest::Stderr([&] { EXPECT_NE(nullptr, BuildPhase::Parse(&context, dictionary.get())); });
    EXPECT_EQ(
        "warning: Specification key Name was type array; expected string\n"
        "warning: BuildPhase key \"Extra\" was not read\n",
        errors);
}

TEST(Specification, ParseDispatchesOnTheTypeWord)
{
    Context context = InDomain("default");

    auto tool = spectest::Dictionary("{ Type = Tool; Identifier = t; }");
    // The last argument is only a default: the dictionary says Tool, so FileType is not used.
    Specification::shared_ptr parsed = Specification::Parse(&context, tool.get(), SpecificationType::FileType);
    ASSERT_NE(nullptr, parsed);
    EXPECT_EQ(SpecificationType::Tool, parsed->type());
    // The cast checks the class of the object made, which the value of type() alone would not
    // prove.
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<pbxspec::PBX::Tool>(parsed));

    auto untyped = spectest::Dictionary("{ Identifier = f; }");
    parsed = Specification::Parse(&context, untyped.get(), SpecificationType::FileType);
    ASSERT_NE(nullptr, parsed);
    EXPECT_EQ(SpecificationType::FileType, parsed->type());
}

TEST(Specification, ParseFailures)
{
    Context context = InDomain("default");
    struct Case {
        std::string text;
        std::string errors;
    };
    // No default type is passed here, so a missing Type is an error. The word must match exactly:
    // neither lower case nor a trailing space is forgiven.
    std::vector<Case> cases = {
        { "{ Identifier = x; }", "error: no specification type\n" },
        { "{ Type = tool; Identifier = x; }", "error: specification type 'tool' not supported\n" },
        { "{ Type = \"Tool \"; Identifier = x; }", "error: specification type 'Tool ' not supported\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        auto dictionary = spectest::Dictionary(c.text);
        Specification::shared_ptr parsed;
        std::string errors = spectest::Stderr([&] { parsed = Specification::Parse(&context, dictionary.get()); });
        EXPECT_EQ(nullptr, parsed);
        EXPECT_EQ(c.errors, errors);
    }
}

TEST(Specification, ParseTypeAndTypedParse)
{
    Context context = InDomain("default");
    struct Case {
        std::string text;
        bool accepted;
    };
    // A missing Type is accepted, and so is one given as an array. A string has to be the expected
    // word, in the same case.
    std::vector<Case> cases = {
        { "{ Identifier = x; }", true },
        { "{ Type = BuildPhase; }", true },
        { "{ Type = (BuildPhase); }", true },
        { "{ Type = Tool; }", false },
        { "{ Type = buildphase; }", false },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        auto dictionary = spectest::Dictionary(c.text);
        EXPECT_EQ(c.accepted, Specification::ParseType(&context, dictionary.get(), SpecificationType::BuildPhase));
        // The typed parse turns down another kind silently, unlike Specification::Parse, which
        // prints an error for a type it does not support.
        if (!c.accepted) {
            std::string errors = spectest::Stderr([&] { EXPECT_EQ(nullptr, BuildPhase::Parse(&context, dictionary.get())); });
            EXPECT_EQ("", errors);
        }
    }
}

TEST(Specification, InheritFillsOnlyUnsetFields)
{
    Context context = InDomain("default");
    auto baseDictionary = spectest::Dictionary("{ Type = BuildPhase; Identifier = base; Name = Base; Description = D; Vendor = V; Class = C; IsGlobalDomainInUI = NO; }");
    // The empty Name is a set value, so it must survive although the base has one. Version is in
    // neither dictionary and has to stay unset.
    auto ownDictionary = spectest::Dictionary("{ Type = BuildPhase; Identifier = own; Name = \"\"; BasedOn = base; }");
    BuildPhase::shared_ptr base = BuildPhase::Parse(&context, baseDictionary.get());
    BuildPhase::shared_ptr own = BuildPhase::Parse(&context, ownDictionary.get());
    ASSERT_NE(nullptr, base);
    ASSERT_NE(nullptr, own);

    // Passed as a pointer to the common class, the base's kind can only be found at run time.
    EXPECT_TRUE(own->inherit(Specification::shared_ptr(base)));
    EXPECT_EQ(base, own->base());
    EXPECT_EQ("", own->name());
    EXPECT_EQ("D", own->description());
    EXPECT_EQ("V", own->vendor());
    EXPECT_EQ("C", own->className());
    EXPECT_EQ(false, own->isGlobalDomainInUI());
    EXPECT_FALSE(own->version());
    // Identity is not inherited: the identifier and the BasedOn reference remain the
    // specification's own.
    EXPECT_EQ("own", own->identifier());
    EXPECT_EQ("base", own->basedOnIdentifier());
}

TEST(Specification, InheritRefusesEmptySelfAndOtherKinds)
{
    Context context = InDomain("default");
    auto phaseDictionary = spectest::Dictionary("{ Type = BuildPhase; Identifier = p; }");
    // The tool has a Name so that a refusal after a partial copy would show up in phase->name()
    // below.
    auto toolDictionary = spectest::Dictionary("{ Type = Tool; Identifier = t; Name = T; }");
    BuildPhase::shared_ptr phase = BuildPhase::Parse(&context, phaseDictionary.get());
    pbxspec::PBX::Tool::shared_ptr tool = pbxspec::PBX::Tool::Parse(&context, toolDictionary.get());

    EXPECT_FALSE(phase->inherit(Specification::shared_ptr()));
    // A specification that was its own base would send a walk along base() round for ever.
    EXPECT_FALSE(phase->inherit(Specification::shared_ptr(phase)));
    EXPECT_FALSE(phase->inherit(Specification::shared_ptr(tool)));
    EXPECT_EQ(nullptr, phase->base());
    EXPECT_FALSE(phase->name());
}

TEST(Specification, EqualityIsIdentifierAndDomain)
{
    Context defaultDomain = InDomain("default");
    Context macosx = InDomain("macosx");
    // The names differ on purpose, to show that they play no part in equality. Reading the first
    // dictionary again under "macosx" changes the domain alone, and that is enough to make the
    // result unequal.
    auto a = spectest::Dictionary("{ Type = BuildPhase; Identifier = x; Name = A; }");
    auto b = spectest::Dictionary("{ Type = BuildPhase; Identifier = x; Name = B; }");
    BuildPhase::shared_ptr first = BuildPhase::Parse(&defaultDomain, a.get());
    BuildPhase::shared_ptr second = BuildPhase::Parse(&defaultDomain, b.get());
    BuildPhase::shared_ptr other = BuildPhase::Parse(&macosx, a.get());
    EXPECT_TRUE(*first == *second);
    EXPECT_FALSE(*first != *second);
    EXPECT_TRUE(*first != *other);
}
