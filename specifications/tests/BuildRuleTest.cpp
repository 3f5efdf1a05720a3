/*
 * Checks how the manager loads build rules from a list file and how it derives rules from
 * specifications that ask for one. The two paths are separate: registerBuildRules adds to
 * buildRules(), while synthesizedBuildRules computes its result from the registered domains and
 * leaves buildRules() alone. Files live in an in-memory filesystem, and messages are compared by
 * capturing stderr.
 */
#include <pbxspec/Manager.h>
#include <libutil/MemoryFilesystem.h>

#include "SpecTestSupport.h"

using pbxspec::Manager;
using pbxspec::PBX::BuildRule;

class SpecBuildRules : public testing::Test {
protected:
    // googletest builds a new fixture for each test, so files and registered rules do not carry
    // over.
    libutil::MemoryFilesystem filesystem;
    Manager::shared_ptr manager = Manager::Create();

    bool registerRules(std::string const &path, std::string *errors)
    {
        // The capture helper returns the printed text, so the result of the call has to leave the
        // lambda through this variable.
        bool result = false;
        *errors = spectest::Stderr([&] { result = manager->registerBuildRules(&filesystem, path); });
        return result;
    }
};

TEST_F(SpecBuildRules, ReadsRuleDictionaries)
{
    // Four entries make three rules. The string is skipped without a message, and the empty
    // dictionary counts as a rule with nothing set. In the last entry the array under FileType
    // costs only that key, while CompilerSpec is still read.
    filesystem.addFile("/rules.plist", R"--((
        "not a rule",
        { Name = "C source files"; FileType = sourcecode.c.c; CompilerSpec = com.apple.compilers.gcc; },
        { },
        { FileType = ( a, b ); CompilerSpec = x; Extra = 1; },
    ))--");
    std::string errors;
    EXPECT_TRUE(registerRules("/rules.plist", &errors));
    EXPECT_EQ(
        "warning: BuildRule key FileType was type array; expected string\n"
        "warning: BuildRule key \"Extra\" was not read\n",
        errors);

    BuildRule::vector const &rules = manager->buildRules();
    ASSERT_EQ(3u, rules.size());
    EXPECT_EQ("C source files", rules[0]->name());
    EXPECT_EQ(std::vector<std::string>({ "sourcecode.c.c" }), rules[0]->fileTypes());
    EXPECT_EQ("com.apple.compilers.gcc", rules[0]->compilerSpec());
    EXPECT_FALSE(rules[1]->name());
    EXPECT_FALSE(rules[1]->fileTypes());
    EXPECT_FALSE(rules[1]->compilerSpec());
    EXPECT_FALSE(rules[2]->fileTypes());
    EXPECT_EQ("x", rules[2]->compilerSpec());

    /* Nothing is de-duplicated. */
    EXPECT_TRUE(registerRules("/rules.plist", &errors));
    // Three rules from each of the two calls.
    EXPECT_EQ(6u, manager->buildRules().size());
}

TEST_F(SpecBuildRules, UnusableLists)
{
    // A readable file that is not an array succeeds without adding rules. A missing or malformed
    // file returns false, and it is up to the caller to say so, since nothing is printed.
    filesystem.addFile("/dictionary.plist", "{ Name = x; }");
    filesystem.addFile("/broken.plist", "( { Name = x; ");
    std::string errors;
    EXPECT_TRUE(registerRules("/dictionary.plist", &errors));
    EXPECT_EQ("", errors);
    EXPECT_FALSE(registerRules("/missing.plist", &errors));
    EXPECT_EQ("", errors);
    EXPECT_FALSE(registerRules("/broken.plist", &errors));
    EXPECT_EQ("", errors);
    EXPECT_TRUE(manager->buildRules().empty());
}

TEST_F(SpecBuildRules, SynthesizedRules)
{
    // Only a tool with both the flag and input types gets a rule, which rules out no-types,
    // not-asked and declined. compiler.derived stands before its base in the file and takes the
    // flag from it, so inheritance has to be resolved once all entries are loaded.
    filesystem.addFile("/specs/tools.xcspec", R"--((
        { Type = Tool; Identifier = tool.first; SynthesizeBuildRule = YES; InputFileTypes = ( text.a ); },
        { Type = Tool; Identifier = tool.no-types; SynthesizeBuildRule = YES; },
        { Type = Tool; Identifier = tool.not-asked; InputFileTypes = ( text.b ); },
        { Type = Tool; Identifier = tool.declined; SynthesizeBuildRule = NO; InputFileTypes = ( text.c ); },
        { Type = Linker; Identifier = linker; SynthesizeBuildRule = YES; InputFileTypes = ( objects ); },
        { Type = Compiler; Identifier = compiler.derived; BasedOn = compiler.base; InputFileTypes = ( own ); },
        { Type = Compiler; Identifier = compiler.base; SynthesizeBuildRule = YES; InputFileTypes = ( base ); },
    ))--");
    std::string errors = spectest::Stderr([&] { manager->registerDomains(&filesystem, { { "default", "/specs" } }); });
    EXPECT_EQ("", errors);

    std::vector<std::string> rules;
    for (BuildRule::shared_ptr const &rule : manager->synthesizedBuildRules({ "default" })) {
        // Both optionals are dereferenced unchecked, as a synthesized rule is expected to have a
        // compiler and file types.
        std::string text = *rule->compilerSpec() + ":";
        for (std::string const &type : *rule->fileTypes()) {
            text += " " + type;
        }
        EXPECT_FALSE(rule->name());
        rules.push_back(text);
    }
    // Compilers come first, then the linker, then the tool, although the file lists them the other
    // way round. Inherited types precede own ones.
    EXPECT_EQ(std::vector<std::string>({
        "compiler.derived: base own",
        "compiler.base: base",
        "linker: objects",
        "tool.first: text.a",
    }), rules);

    // Each of the four rules is found through "default" and again through the any-domain entry: 4
    // + 4 = 8, with no duplicates removed.
    EXPECT_EQ(8u, manager->synthesizedBuildRules({ "default", Manager::AnyDomain() }).size());
    EXPECT_TRUE(manager->synthesizedBuildRules({}).empty());
    EXPECT_TRUE(manager->buildRules().empty());
}
