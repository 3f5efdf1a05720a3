/*
 * Checks which keys the loader passes over silently and which it reports as not read. Objects
 * builds a small project and splices each case's extra keys into one or more of its objects;
 * OpenObjects loads it and captures the warnings. The whole error text is compared, so a missing,
 * extra or reordered line fails. A second test covers how repeated warnings are merged within one
 * load.
 */
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

using projtest::OpenObjects;
using projtest::ProjectObjects;

namespace {

/* A project with one native target "T" whose only phase is "SH", whose only
 * rule is "R" and whose main group holds "F" and the group "G"; each case
 * adds keys to one of them. */
struct Keys {
    // Each field is pasted as it stands into its object's dictionary, so it must be empty or hold
    // complete entries that end in a semicolon.
    std::string project;
    std::string target;
    std::string phase;
    std::string rule;
    std::string file;
    std::string group;
};

// The target's rule and phase and the group's children are wired up here, so that the load reaches
// each object and reads its keys.
std::string Objects(Keys const &keys)
{
    return ProjectObjects("targets = (T); " + keys.project, "F, G") +
        "T = {isa = PBXNativeTarget; name = T; buildPhases = (SH); buildRules = (R); " + keys.target + "};\n"
        "SH = {isa = PBXShellScriptBuildPhase; files = (); shellScript = true; " + keys.phase + "};\n"
        "R = {isa = PBXBuildRule; compilerSpec = com.apple.compilers.gcc; fileType = pattern.proxy; filePatterns = \"*.dist\"; " + keys.rule + "};\n"
        "F = {isa = PBXFileReference; path = a.c; sourceTree = \"<group>\"; " + keys.file + "};\n"
        "G = {isa = PBXGroup; children = (); path = g; sourceTree = \"<group>\"; " + keys.group + "};\n";
}

}

TEST(PbxprojUnreadKeys, KeysWithoutBuildMeaningAreReadWithoutAWord)
{
    // The initializers fill Keys by position: project, target, phase, rule, file, group. An empty
    // errors text means the load must stay silent.
    struct Case {
        std::string name;
        Keys keys;
        std::string errors;
    };
    // List keys go by content: "( )" is silent, while a filled list, or a string where a list
    // belongs, is reported. The warnings of the phase come before those of the target that owns
    // it, and the rule's come last, so the expected texts depend on reading order.
    std::vector<Case> const cases = {
        { "editor keys of a file", { "", "", "", "", "indentWidth = 4; tabWidth = 8; usesTabs = 0; wrapsLines = 1; comments = \"see above\";"
            " languageSpecificationIdentifier = c;", "" }, "" },
        { "editor keys of a group", { "", "", "", "", "", "indentWidth = 2; tabWidth = 2; usesTabs = 1; wrapsLines = 0; includeInIndex = 1;" }, "" },
        { "comments of any object", { "comments = a;", "comments = b;", "comments = c;", "comments = d;", "", "comments = e;" }, "" },
        { "the format Xcode offers to save in", { "preferredProjectObjectVersion = 77; minimizedProjectReferenceProxies = 1;", "", "", "", "", "" }, "" },
        { "empty lists", { "", "packageProductDependencies = ( );", "inputFileListPaths = ( ); outputFileListPaths = ( );", "inputFiles = ( );", "", "" }, "" },
        { "lists that would change the build", { "", "packageProductDependencies = (PKG);", "inputFileListPaths = (in.xcfilelist); outputFileListPaths = (out.xcfilelist);",
            "inputFiles = (\"$(SRCROOT)/x\");", "", "" },
            "warning: ShellScriptBuildPhase key \"inputFileListPaths\" was not read\n"
            "warning: ShellScriptBuildPhase key \"outputFileListPaths\" was not read\n"
            "warning: NativeTarget key \"packageProductDependencies\" was not read\n"
            "warning: BuildRule key \"inputFiles\" was not read\n" },
        { "a file list that is no list", { "", "", "inputFileListPaths = in.xcfilelist;", "", "", "" },
            "warning: ShellScriptBuildPhase key \"inputFileListPaths\" was not read\n" },
        { "unknown keys", { "colour = red;", "", "", "", "colour = red; flavour = sweet;", "colour = blue;" },
            "warning: Project key \"colour\" was not read\n"
            "warning: FileReference key \"colour\" was not read\n"
            "warning: FileReference key \"flavour\" was not read\n"
            "warning: Group key \"colour\" was not read\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        projtest::Load load = OpenObjects(Objects(c.keys));
        // An unread key must never make the load fail, whatever it prints.
        ASSERT_NE(load.project, nullptr) << load.errors;
        EXPECT_EQ(c.errors, load.errors);
    }
}

// The group's order decides the lines: F1 brings the colour warning for files, F2 the type error
// and G1 the colour warning for groups. G2, its child F4 and F3 add nothing new. F3 has another
// colour, which shows that the key counts and not its value.
TEST(PbxprojUnreadKeys, EachKeyIsReportedOncePerKindOfObject)
{
    /* Three files and two groups share an unknown key, two files a type
     * error: one line each per kind, in the order first met. */
    projtest::Load load = OpenObjects(ProjectObjects("", "F1, F2, G1, G2, F3") +
        "F1 = {isa = PBXFileReference; path = a.c; sourceTree = \"<group>\"; colour = red; };\n"
        "F2 = {isa = PBXFileReference; path = b.c; sourceTree = \"<group>\"; colour = red; lastKnownFileType = (x); };\n"
        "G1 = {isa = PBXGroup; children = (); name = g1; colour = red; };\n"
        "G2 = {isa = PBXGroup; children = (F4); name = g2; colour = red; };\n"
        "F4 = {isa = PBXFileReference; path = d.c; sourceTree = \"<group>\"; colour = red; lastKnownFileType = (x); };\n"
        "F3 = {isa = PBXFileReference; path = c.c; sourceTree = \"<group>\"; colour = green; };\n");
    ASSERT_NE(load.project, nullptr) << load.errors;
    EXPECT_EQ(
        "warning: FileReference key \"colour\" was not read\n"
        "warning: FileReference key lastKnownFileType was type array; expected string\n"
        "warning: Group key \"colour\" was not read\n",
        load.errors);

    /* The next load reports again. */
    projtest::Load again = OpenObjects(ProjectObjects("", "F1") + "F1 = {isa = PBXFileReference; path = a.c; colour = red; };\n");
    // A record of reported keys that outlived the first load would leave this text empty.
    EXPECT_EQ("warning: FileReference key \"colour\" was not read\n", again.errors);
}
