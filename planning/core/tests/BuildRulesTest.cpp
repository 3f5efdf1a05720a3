/*
 * Checks how a target's build rules are combined with the catalogue's and which rule a file gets.
 * The fixture's create() writes the rules into a one-target project, loads it and returns the
 * combined list together with what was printed. The tests then call resolve() with a file type and
 * a path and compare the answer with entries of that list. Position matters throughout: the
 * target's rules keep their order and come first, and an earlier match wins.
 */
#include "PlanningTestSupport.h"

#include <pbxbuild/Target/BuildRules.h>

#include <gtest/gtest.h>

using plantest::ProjectSpec;
using plantest::TargetSpec;
using pbxbuild::Target::BuildRules;

namespace {

// Used both to create the rules and to look up file types, so the two sides search the same
// specifications.
std::vector<std::string> const Domains = { "macosx", "macosx-shared", "default" };

class TargetBuildRules : public ::testing::Test {
protected:
    plantest::Planning planning;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the helpers below can use
        // the environment without checking it again.
        ASSERT_NE(nullptr, planning.buildEnvironment);
    }

    // Plans a project whose single target t has the given isa and rules. Whatever is printed while
    // the rules are created is stored in errors, replacing its earlier content.
    BuildRules create(std::string const &isa, std::vector<std::string> const &rules, std::string *errors)
    {
        ProjectSpec spec;
        TargetSpec target("t");
        target.isa = isa;
        target.buildRules = rules;
        spec.targets.push_back(target);
        planning.addProject("/p/App.xcodeproj", spec);
        pbxbuild::WorkspaceContext context = planning.projectContext("/p/App.xcodeproj");
        // An empty list to begin with, because the real one is assigned inside the capture, which
        // itself returns only the printed text.
        BuildRules result({});
        *errors = plantest::Stderr([&] {
            result = BuildRules::Create(planning.buildEnvironment->specManager(), Domains, plantest::FindTarget(context, "t"));
        });
        return result;
    }

    pbxspec::PBX::FileType::shared_ptr type(std::string const &identifier)
    {
        return planning.buildEnvironment->specManager()->fileType(identifier, Domains);
    }
};

// The proxy names say that a script does the work and a pattern selects the files. The created
// rule therefore has neither a tool nor file types.
std::string const ScriptRule =
    "compilerSpec = com.apple.compilers.proxy.script; fileType = pattern.proxy; filePatterns = \"*.c\"; "
    "script = \"cp $INPUT_FILE_PATH $SCRIPT_OUTPUT_FILE_0\"; outputFiles = (\"$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE).c\", \"$(DERIVED_FILE_DIR)/x.h\");";
// Has no pattern, so it selects by type and also takes types derived from sourcecode.c, such as
// sourcecode.c.h.
std::string const BaseTypeRule = "compilerSpec = com.apple.compilers.gcc; fileType = sourcecode.c; filePatterns = \"\";";
// Names a type as well as a pattern; only the pattern counts when a file is matched.
std::string const PatternWithTypeRule = "compilerSpec = com.apple.compilers.gcc; fileType = sourcecode.c.h; filePatterns = \"*.nothing\";";

}

TEST_F(TargetBuildRules, TargetRulesComeBeforeTheCatalogue)
{
    std::string errors;
    BuildRules rules = create("PBXNativeTarget", { ScriptRule, PatternWithTypeRule, BaseTypeRule }, &errors);
    EXPECT_EQ("", errors);
    /* Three rules of the target, then the catalogue's C, Objective-C, C++,
     * Objective-C++ and assembly rules. */
    ASSERT_EQ(8u, rules.rules().size());

    BuildRules::BuildRule::shared_ptr script = rules.rules()[0];
    EXPECT_EQ(nullptr, script->tool());
    EXPECT_TRUE(script->fileTypes().empty());
    EXPECT_EQ("cp $INPUT_FILE_PATH $SCRIPT_OUTPUT_FILE_0", script->script());
    ASSERT_EQ(2u, script->outputFiles().size());
    // The raw text shows that the variables are still unexpanded at this point; their values
    // depend on the input file.
    EXPECT_EQ("$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE).c", script->outputFiles()[0].raw());

    // Indices 0 to 2 are the target's rules, so 3 is the first one from the catalogue.
    BuildRules::BuildRule::shared_ptr catalogue = rules.rules()[3];
    ASSERT_NE(nullptr, catalogue->tool());
    EXPECT_EQ("com.apple.compilers.gcc", catalogue->tool()->identifier());
    EXPECT_TRUE(catalogue->script().empty());

    struct Case {
        std::string name;
        std::string fileType;
        std::string path;
        size_t rule;
    };
    // One past the last index, 8 here, so it can't be mistaken for a real rule.
    size_t const none = rules.rules().size();
    std::vector<Case> cases = {
        { "pattern beats file type", "sourcecode.c.c", "/s/main.c", 0 },
        { "pattern whatever the type", "", "/s/gen.c", 0 },
        /* The pattern rule for headers is never chosen by its file type. */
        { "header by its base type", "sourcecode.c.h", "/s/a.h", 2 },
        { "pattern of the second rule", "sourcecode.c.h", "/s/a.nothing", 1 },
        { "no type, no pattern", "", "/s/a.q", none },
        { "no rule for objects", "compiled.mach-o.objfile", "/s/a.o", none },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty type name is passed on as a null type, which leaves only the patterns to match.
        // For /s/a.h, *.c and *.nothing both fail, and rule 2 takes the file because its type
        // derives from sourcecode.c.
        BuildRules::BuildRule::shared_ptr rule = rules.resolve(c.fileType.empty() ? nullptr : type(c.fileType), c.path);
        if (c.rule == none) {
            EXPECT_EQ(nullptr, rule);
        } else {
            EXPECT_EQ(rules.rules()[c.rule], rule);
        }
    }
}

TEST_F(TargetBuildRules, CatalogueRuleMatchesDerivedTypes)
{
    std::string errors;
    BuildRules rules = create("PBXNativeTarget", {}, &errors);
    ASSERT_EQ(5u, rules.rules().size());
    EXPECT_EQ(rules.rules()[0], rules.resolve(type("sourcecode.c.c"), "/s/main.c"));
    EXPECT_EQ(rules.rules()[1], rules.resolve(type("sourcecode.c.objc"), "/s/main.m"));
    EXPECT_EQ(rules.rules()[2], rules.resolve(type("sourcecode.cpp.cpp"), "/s/main.cpp"));
    EXPECT_EQ(rules.rules()[3], rules.resolve(type("sourcecode.cpp.objcpp"), "/s/main.mm"));
    EXPECT_EQ(rules.rules()[4], rules.resolve(type("sourcecode.asm"), "/s/start.s"));
    // Matching goes from a derived type up to its base and not down: a rule for sourcecode.c.c
    // does not take a file known only as sourcecode.c.
    EXPECT_EQ(nullptr, rules.resolve(type("sourcecode.c"), "/s/main.c"));
}

TEST_F(TargetBuildRules, UnknownToolsAndTypesLeaveTheRuleOut)
{
    std::string errors;
    BuildRules rules = create("PBXNativeTarget", {
        "compilerSpec = com.example.none; fileType = sourcecode.c.c; filePatterns = \"\";",
        "compilerSpec = com.apple.compilers.gcc; fileType = com.example.type; filePatterns = \"\";",
        BaseTypeRule,
    }, &errors);
    // One warning for each rule left out, in the order of the rules; the valid third rule causes
    // none.
    EXPECT_EQ("warning: couldn't find tool com.example.none specified in build rule\n"
              "warning: couldn't find input file type com.example.type specified in build rule\n", errors);
    // The one usable target rule and the five of the catalogue.
    EXPECT_EQ(6u, rules.rules().size());
}

TEST_F(TargetBuildRules, OtherTargetKindsGetTheCatalogueOnly)
{
    std::string errors;
    EXPECT_EQ(5u, create("PBXAggregateTarget", {}, &errors).rules().size());
    EXPECT_EQ("", errors);
}
