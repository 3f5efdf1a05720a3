/*
 * Checks how the options of a tool specification, read over a set of settings, turn into command
 * line arguments, linker arguments and environment variables. The first tests pick single options
 * of a test tool by name and hand them straight to OptionsResult::Create, together with a file
 * type and the names to leave out. The later ones build a Tool::Environment for the whole tool,
 * and the result takes the options and settings from that. The last test compares this second way
 * with a direct walk over the same options, input by input, to show that work shared between runs
 * does not change the outcome.
 */
#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/OptionsResult.h>

#include "ToolTestSupport.h"

#include <libutil/FSUtil.h>

#include <algorithm>

using pbxbuild::Tool::OptionsResult;

namespace {

// A list and not a map, because the order matters to the trace message below: it prints the value
// of the first pair, which is why a case puts the setting of its own option first.
typedef std::vector<std::pair<std::string, std::string>> SettingList;

// Finds an option of the test tool by name. The index holds positions in the list that options()
// returns, so index and list have to come from the same tool.
pbxspec::PBX::PropertyOption::shared_ptr
Option(std::string const &name)
{
    auto tool = tooltest::Tool("com.zendrel.test.options");
    auto it = tool->optionIndex().find(name);
    EXPECT_NE(it, tool->optionIndex().end()) << name;
    return (*tool->options())[it->second];
}

}

/*
 * Every kind of option, one at a time, over the settings of the case. The
 * settings are parsed like setting text, so "$(NAME)" in a case is a
 * reference.
 */
TEST(ToolOptions, EachKindOfOption)
{
    // The members with defaults are compared even when a case does not write them. An option that
    // unexpectedly adds a linker argument or a variable therefore fails its case. An empty
    // fileType stands for no file type at all.
    struct Case {
        std::string option;
        SettingList settings;
        std::vector<std::string> arguments;
        std::vector<std::string> linkerArgs = {};
        std::unordered_map<std::string, std::string> environment = {};
        std::string fileType = "";
    };
    // A boolean is read without regard to case, and a missing one counts as NO. A list is split
    // like shell words, so a "b c" gives -Ia and -Ib c, and an empty list gives nothing. An
    // enumeration value without an entry falls back to the option's otherwise words (other gives
    // -O0) or, if it has none, to nothing. A restriction to architectures fails when arch is
    // unset, whereas one to file types holds when no file type is given. The name of a variable is
    // expanded as well: with ENV_SUFFIX=X it is TOOL_X, without it TOOL_.
    std::vector<Case> cases = {
        { "BOOL_FLAG", { { "BOOL_FLAG", "YES" } }, { "-fsome-flag" } },
        { "BOOL_FLAG", { { "BOOL_FLAG", "yes" } }, { "-fsome-flag" } },
        { "BOOL_FLAG", { { "BOOL_FLAG", "True" } }, { "-fsome-flag" } },
        { "BOOL_FLAG", { { "BOOL_FLAG", "NO" } }, { "-fno-some-flag" } },
        { "BOOL_FLAG", {}, { "-fno-some-flag" } },
        { "BOOL_ONLY_TRUE", { { "BOOL_ONLY_TRUE", "YES" }, { "MODE", "debug" } }, { "-fonly-debug" } },
        { "BOOL_ONLY_TRUE", { { "BOOL_ONLY_TRUE", "NO" } }, {} },
        { "STRING_FLAG", { { "STRING_FLAG", "out file" } }, { "-o", "out file" } },
        { "STRING_FLAG", { { "STRING_FLAG", "" } }, {} },
        { "STRING_ARGS", { { "STRING_ARGS", "x" } }, { "-name=x" } },
        /* The arguments of an empty string still apply, with an empty value. */
        { "STRING_ARGS", {}, { "-name=" } },
        { "LIST_ARGS", { { "LIST_ARGS", "a \"b c\"" } }, { "-Ia", "-Ib c" } },
        { "LIST_ARGS", { { "LIST_ARGS", "" } }, {} },
        { "LIST_FLAG", { { "LIST_FLAG", "a b" } }, { "-I", "a", "-I", "b" } },
        { "PATH_FLAG", { { "PATH_FLAG", "/p q" } }, { "-path", "/p q" } },
        { "ENUM_ARGS", { { "ENUM_ARGS", "fast" } }, { "-O3" } },
        { "ENUM_ARGS", { { "ENUM_ARGS", "small" } }, { "-Os", "-fsmall" } },
        { "ENUM_ARGS", { { "ENUM_ARGS", "other" } }, { "-O0" } },
        { "ENUM_ARGS", {}, { "-O0" } },
        { "ENUM_NO_OTHERWISE", { { "ENUM_NO_OTHERWISE", "YES" } }, { "-yes" } },
        { "ENUM_NO_OTHERWISE", { { "ENUM_NO_OTHERWISE", "NO" } }, {} },
        { "ENUM_NO_OTHERWISE", { { "ENUM_NO_OTHERWISE", "maybe" } }, {} },
        /* Every matching element of both tables applies. */
        { "ENUM_VALUES", { { "ENUM_VALUES", "a" } }, { "-va", "-aa" } },
        { "ENUM_VALUES", { { "ENUM_VALUES", "b" } }, { "-vb", "b" } },
        { "ENUM_VALUES", { { "ENUM_VALUES", "c" } }, {} },
        { "PREFIX", { { "PREFIX", "A=1 B" } }, { "-DA=1", "-DB" } },
        { "PREFIX", {}, {} },
        { "CONDITIONAL", { { "CONDITIONAL", "x" }, { "MODE", "debug" } }, { "-g", "x" } },
        { "CONDITIONAL", { { "CONDITIONAL", "x" }, { "MODE", "release" } }, {} },
        { "CONDITION_NOT", { { "CONDITION_NOT", "x" }, { "MODE", "release" } }, { "-release", "x" } },
        { "CONDITION_NOT", { { "CONDITION_NOT", "x" }, { "MODE", "debug" } }, {} },
        /* A one-reference condition fails only for "NO"; empty is true. */
        { "COMMAND_LINE_CONDITION", { { "COMMAND_LINE_CONDITION", "YES" }, { "ENABLE", "NO" } }, {} },
        { "COMMAND_LINE_CONDITION", { { "COMMAND_LINE_CONDITION", "YES" }, { "ENABLE", "no" } }, { "-enabled" } },
        { "COMMAND_LINE_CONDITION", { { "COMMAND_LINE_CONDITION", "YES" } }, { "-enabled" } },
        { "ARCH_ONLY", { { "ARCH_ONLY", "YES" }, { "arch", "x86_64" } }, { "-m64" } },
        { "ARCH_ONLY", { { "ARCH_ONLY", "YES" }, { "arch", "i386" } }, {} },
        { "ARCH_ONLY", { { "ARCH_ONLY", "YES" } }, {} },
        { "NO_ARCH", { { "NO_ARCH", "YES" }, { "arch", "x86_64" } }, {} },
        { "FILETYPE_ONLY", { { "FILETYPE_ONLY", "YES" } }, { "-c-only" }, {}, {}, "sourcecode.c.c" },
        { "FILETYPE_ONLY", { { "FILETYPE_ONLY", "YES" } }, {}, {}, {}, "sourcecode.c.h" },
        { "FILETYPE_ONLY", { { "FILETYPE_ONLY", "YES" } }, { "-c-only" } },
        { "NO_FILETYPE", { { "NO_FILETYPE", "YES" } }, {}, {}, {}, "sourcecode.c.c" },
        { "NO_FILETYPE", { { "NO_FILETYPE", "YES" } }, { "-no-types" } },
        { "ENV_OPTION", { { "ENV_OPTION", "v 1" }, { "ENV_SUFFIX", "X" } }, {}, {}, { { "TOOL_X", "v 1" } } },
        { "ENV_OPTION", {}, {}, {}, { { "TOOL_", "" } } },
        { "LINKER", { { "LINKER", "/a /b" } }, {}, { "-L/a", "-L/b" } },
    };

    for (Case const &test : cases) {
        SCOPED_TRACE(test.option + " " + (test.settings.empty() ? "" : test.settings[0].second));
        pbxsetting::Environment settings = tooltest::Settings(test.settings);
        // Stays null unless the case names a type, which is how the cases without a file type are
        // run.
        pbxspec::PBX::FileType::shared_ptr fileType;
        if (!test.fileType.empty()) {
            fileType = tooltest::Manager()->fileType(test.fileType, tooltest::Domains());
            ASSERT_NE(nullptr, fileType);
        }
        // One option goes in at a time, so the words that come out can only be its own.
        OptionsResult result = OptionsResult::Create(settings, "/w", { Option(test.option) }, fileType, {});
        EXPECT_EQ(test.arguments, result.arguments());
        EXPECT_EQ(test.linkerArgs, result.linkerArgs());
        EXPECT_EQ(test.environment, result.environment());
    }
}

// A value that has been expanded is not expanded again, even if it looks like a reference.
TEST(ToolOptions, ValueIsFinalText)
{
    // The settings are built by hand here, because tooltest::Settings would parse "$(HOME)" as a
    // reference. As literal text it has to come out unchanged, although a HOME setting exists that
    // could replace it. The list is still split at its space, into a$b and $(X), and each part
    // gets its own -I.
    pbxsetting::Environment settings;
    settings.insertFront(pbxsetting::Level({
        pbxsetting::Setting::Create("STRING_FLAG", std::string("$(HOME)")),
        pbxsetting::Setting::Create("LIST_ARGS", std::string("a$b $(X)")),
        pbxsetting::Setting::Create("HOME", std::string("/home")),
    }), false);
    OptionsResult result = OptionsResult::Create(settings, "/w", { Option("STRING_FLAG"), Option("LIST_ARGS") }, nullptr, {});
    EXPECT_EQ((std::vector<std::string>{ "-o", "$(HOME)", "-Ia$b", "-I$(X)" }), result.arguments());
}

TEST(ToolOptions, DeletedOptionsAreLeftOut)
{
    pbxsetting::Environment settings = tooltest::Settings({ { "BOOL_FLAG", "YES" } });
    // The last argument names the options to leave out. Without it, BOOL_FLAG=YES would give
    // -fsome-flag, as in the first case of the table above.
    OptionsResult result = OptionsResult::Create(settings, "/w", { Option("BOOL_FLAG") }, nullptr, { "BOOL_FLAG" });
    EXPECT_TRUE(result.arguments().empty());
}

/*
 * The whole tool: its own deleted option is left out, the first option to
 * set a variable wins over a later one and over the tool's own variables,
 * and PATH and DEVELOPER_DIR always come from the settings.
 */
TEST(ToolOptions, WholeToolEnvironment)
{
    auto tool = tooltest::Tool("com.zendrel.test.options");
    // ENV_SUFFIX makes the first option set TOOL_FIRST. The value "second" must not turn up
    // anywhere in the result.
    pbxsetting::Environment settings = tooltest::Settings({
        { "ENV_OPTION", "option" }, { "ENV_SUFFIX", "FIRST" }, { "ENV_SECOND", "second" },
        { "MODE", "debug" }, { "PATH", "/bin:/usr/bin" }, { "DEVELOPER_DIR", "/dev" },
    });
    // No inputs are given, which matters for the -module= check at the end.
    auto environment = pbxbuild::Tool::Environment::Create(tool, settings, "/w", {}, {});
    OptionsResult result = OptionsResult::Create(environment, "/w", nullptr);

    std::unordered_map<std::string, std::string> expected = {
        { "TOOL_FIRST", "option" }, { "TOOL_MODE", "debug" }, { "PATH", "/bin:/usr/bin" }, { "DEVELOPER_DIR", "/dev" },
    };
    // The maps are compared as a whole, so a variable too many fails just like a missing one.
    EXPECT_EQ(expected, result.environment());
    EXPECT_EQ(std::find(result.arguments().begin(), result.arguments().end(), "-deleted"), result.arguments().end());
    /* The default of INPUT_NAMED follows the input; without one it is empty. */
    EXPECT_NE(std::find(result.arguments().begin(), result.arguments().end(), "-module="), result.arguments().end());
}

/*
 * Runs over the same settings share what does not depend on the run; what
 * does (an option whose default names the input) still follows each input,
 * and a change of settings is seen at once.
 */
TEST(ToolOptions, SharedWorkMatchesAFreshWalk)
{
    auto tool = tooltest::Tool("com.zendrel.test.options");
    pbxsetting::Environment settings = tooltest::Settings({ { "MODE", "debug" }, { "BOOL_FLAG", "YES" }, { "PREFIX", "A B" } });
    // The reference for the comparison: it goes through the tool's options afresh, over the same
    // settings, and leaves out the same deleted names. It dereferences both lists, so the tool has
    // to define both.
    auto walk = [&](pbxbuild::Tool::Environment const &environment) {
        return OptionsResult::Create(environment.toolEnvironment(), "/w", *tool->options(), nullptr, *tool->deletedProperties()).arguments();
    };

    // Tool and settings stay the same from round to round and only the input changes, so the
    // second and third rounds are where something wrongly kept from an earlier one would show.
    for (std::string const path : { "src/one.c", "src/two.c", "three.c" }) {
        SCOPED_TRACE(path);
        auto environment = pbxbuild::Tool::Environment::Create(tool, settings, "/w", { pbxbuild::Tool::Input(path, nullptr) }, {});
        std::vector<std::string> arguments = OptionsResult::Create(environment, "/w", nullptr).arguments();
        EXPECT_EQ(walk(environment), arguments);
        // The folder and the extension are dropped: src/one.c gives -module=one. Looking for this
        // word directly guards against both ways of computing the arguments being wrong alike.
        std::string module = "-module=" + libutil::FSUtil::GetBaseNameWithoutExtension(path);
        EXPECT_NE(std::find(arguments.begin(), arguments.end(), module), arguments.end());
    }

    pbxsetting::Environment changed = settings;
    // The new level goes in front of the old ones, so its NO hides the YES that is still in the
    // copied settings.
    changed.insertFront(pbxsetting::Level({ pbxsetting::Setting::Create("BOOL_FLAG", std::string("NO")) }), false);
    auto environment = pbxbuild::Tool::Environment::Create(tool, changed, "/w", { pbxbuild::Tool::Input("a.c", nullptr) }, {});
    std::vector<std::string> arguments = OptionsResult::Create(environment, "/w", nullptr).arguments();
    EXPECT_EQ(walk(environment), arguments);
    // If the result for the earlier settings were used again, -fsome-flag would stand here
    // instead.
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "-fno-some-flag"), arguments.end());
}
