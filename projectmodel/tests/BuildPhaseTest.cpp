/*
 * Loads small projects from text and checks how a target's build phases and their build files come
 * out. OpenPhases supplies the shared frame: one target whose phase list is the first argument,
 * plus two file references and a variant group for build files to point at. The loading tests walk
 * from the project to its first target, its phases and their files. Phases are picked by position,
 * so the order of the identifiers given to OpenPhases must match the indexes used in the checks.
 */
#include "ProjectTestSupport.h"

#include <pbxproj/pbxproj.h>

using namespace pbxproj;
using projtest::Object;
using projtest::OpenObjects;
using projtest::ProjectObjects;

namespace {

/* A project with one native target whose phases are `phases`. */
projtest::Load OpenPhases(std::string const &phases, std::string const &objects)
{
    // `phases` holds bare identifiers and `objects` their definitions; the identifiers T, F1, F2
    // and VG are already taken here.
    return OpenObjects(ProjectObjects("targets = (T);", "F1, F2, VG") +
        "T = {isa = PBXNativeTarget; name = App; buildPhases = (" + phases + "); };\n"
        "F1 = {isa = PBXFileReference; path = a.c; sourceTree = \"<group>\"; };\n"
        "F2 = {isa = PBXFileReference; path = b.h; sourceTree = \"<group>\"; };\n"
        "VG = {isa = PBXVariantGroup; children = (); name = Main.strings; sourceTree = \"<group>\"; };\n" + objects);
}

}

TEST(PbxprojBuildPhase, EveryKindIsReadThroughItsOwnClass)
{
    auto load = OpenPhases("H, S, R, FW, CF, SH, AS, REZ",
        "H = {isa = PBXHeadersBuildPhase; files = (); };\n"
        "S = {isa = PBXSourcesBuildPhase; files = (); };\n"
        "R = {isa = PBXResourcesBuildPhase; files = (); };\n"
        "FW = {isa = PBXFrameworksBuildPhase; files = (); };\n"
        "CF = {isa = PBXCopyFilesBuildPhase; files = (); };\n"
        "SH = {isa = PBXShellScriptBuildPhase; files = (); };\n"
        "AS = {isa = PBXAppleScriptBuildPhase; files = (); };\n"
        "REZ = {isa = PBXRezBuildPhase; files = (); };\n");
    // Stop here on a failed load, since the lines below dereference the project; the collected
    // errors are printed to show why.
    ASSERT_NE(load.project, nullptr) << load.errors;
    EXPECT_EQ(load.errors, "");

    using Type = PBX::BuildPhase::Type;
    // Kept in the same order as the list passed to OpenPhases, as the loop pairs the two by index.
    std::vector<std::pair<Type, char const *>> expected = {
        { Type::Headers, "PBXHeadersBuildPhase" }, { Type::Sources, "PBXSourcesBuildPhase" },
        { Type::Resources, "PBXResourcesBuildPhase" }, { Type::Frameworks, "PBXFrameworksBuildPhase" },
        { Type::CopyFiles, "PBXCopyFilesBuildPhase" }, { Type::ShellScript, "PBXShellScriptBuildPhase" },
        { Type::AppleScript, "PBXAppleScriptBuildPhase" }, { Type::Rez, "PBXRezBuildPhase" },
    };
    auto const &phases = load.project->targets()[0]->buildPhases();
    ASSERT_EQ(phases.size(), expected.size());
    for (size_t n = 0; n < phases.size(); n++) {
        SCOPED_TRACE(expected[n].second);
        EXPECT_EQ(phases[n]->type(), expected[n].first);
        EXPECT_TRUE(phases[n]->isa(expected[n].second));
        EXPECT_EQ(phases[n]->buildActionMask(), 0x7FFFFFFF);
        EXPECT_FALSE(phases[n]->runOnlyForDeploymentPostprocessing());
    }
    // These kinds have fields of their own, so the objects must really be of the derived class; a
    // correct type() alone would not prove that.
    EXPECT_NE(std::dynamic_pointer_cast<PBX::CopyFilesBuildPhase>(phases[4]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<PBX::ShellScriptBuildPhase>(phases[5]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<PBX::AppleScriptBuildPhase>(phases[6]), nullptr);
}

TEST(PbxprojBuildPhase, BuildActionMaskKeepsItsLow32Bits)
{
    // The first row leaves the key out and gets the default. 4294967297 is 2^32 + 1, so its low 32
    // bits are 1; 4294967295 has all 32 bits set, which reads as -1 in an int32_t.
    struct Case {
        char const *entry;
        int32_t mask;
    } cases[] = {
        { "", 2147483647 },
        { "buildActionMask = 8;", 8 },
        { "buildActionMask = 4294967297;", 1 },
        { "buildActionMask = 4294967295;", -1 },
        { "buildActionMask = 2147483647;", 2147483647 },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.entry);
        auto load = OpenPhases("S", std::string("S = {isa = PBXSourcesBuildPhase; ") + c.entry + " };\n");
        ASSERT_NE(load.project, nullptr);
        EXPECT_EQ(load.project->targets()[0]->buildPhases()[0]->buildActionMask(), c.mask);
    }
}

TEST(PbxprojBuildPhase, FilesSkipOtherKindsAndShareInstances)
{
    // Of the five entries in S only B1 and B2 are build files: F1 is a file reference, (7) is an
    // array and NOWHERE has no definition. Those three are dropped without a warning.
    auto load = OpenPhases("S, H",
        "S = {isa = PBXSourcesBuildPhase; files = (B1, F1, (7), NOWHERE, B2); runOnlyForDeploymentPostprocessing = 1; };\n"
        "H = {isa = PBXHeadersBuildPhase; files = (B1); name = Headers; };\n"
        "B1 = {isa = PBXBuildFile; fileRef = F1; settings = {COMPILER_FLAGS = \"-DFOO=1 -Wall\"; ATTRIBUTES = (Public, {a = b;}, Weak); }; };\n"
        "B2 = {isa = PBXBuildFile; fileRef = VG; settings = {COMPILER_FLAGS = \"\"; }; };\n");
    ASSERT_NE(load.project, nullptr) << load.errors;
    EXPECT_EQ(load.errors, "");

    auto const &phases = load.project->targets()[0]->buildPhases();
    auto sources = phases[0];
    EXPECT_TRUE(sources->runOnlyForDeploymentPostprocessing());
    EXPECT_EQ(sources->name(), "");
    EXPECT_EQ(phases[1]->name(), "Headers");
    ASSERT_EQ(sources->files().size(), 2u);
    // B1 is listed by both phases, and pointers are compared, so a second copy with equal fields
    // would fail.
    EXPECT_EQ(sources->files()[0], phases[1]->files()[0]);

    auto b1 = sources->files()[0];
    EXPECT_EQ(b1->identifier(), "B1");
    EXPECT_EQ(b1->fileRef(), Object<PBX::FileReference>(load.project, "F1"));
    EXPECT_EQ(b1->compilerFlags(), std::vector<std::string>({ "-DFOO=1", "-Wall" }));
    // The dictionary between the two strings is dropped and their order is kept.
    EXPECT_EQ(b1->attributes(), std::vector<std::string>({ "Public", "Weak" }));

    auto b2 = sources->files()[1];
    EXPECT_EQ(b2->fileRef(), Object<PBX::VariantGroup>(load.project, "VG"));
    EXPECT_EQ(b2->fileRef()->type(), PBX::GroupItem::Type::VariantGroup);
    // An empty flags string gives an empty list, not a list holding one empty string.
    EXPECT_TRUE(b2->compilerFlags().empty());
}

TEST(PbxprojBuildPhase, BuildFilesWithoutAUsableFileRefStillLoad)
{
    // B1 points at another build file and B2 at nothing, and neither is reported. B3 has the wrong
    // type for fileRef, which is reported. B4 has a good fileRef but the wrong type for settings.
    auto load = OpenPhases("S",
        "S = {isa = PBXSourcesBuildPhase; files = (B1, B2, B3, B4); };\n"
        "B1 = {isa = PBXBuildFile; fileRef = B2; };\n"
        "B2 = {isa = PBXBuildFile; fileRef = NOWHERE; };\n"
        "B3 = {isa = PBXBuildFile; fileRef = (12); };\n"
        "B4 = {isa = PBXBuildFile; fileRef = F1; settings = flags; };\n");
    ASSERT_NE(load.project, nullptr);
    /* The key is tried once per kind of file it may name; the load says
     * so once. */
    EXPECT_EQ(projtest::Lines(load.errors), std::vector<std::string>({
        "warning: BuildFile key fileRef was type array; expected string",
        "warning: BuildFile key settings was type string; expected dictionary",
    }));
    auto const &files = load.project->targets()[0]->buildPhases()[0]->files();
    // A build file stays in its phase even when its fileRef is null, so code that walks files()
    // must check fileRef().
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0]->fileRef(), nullptr);
    EXPECT_EQ(files[1]->fileRef(), nullptr);
    EXPECT_EQ(files[2]->fileRef(), nullptr);
    EXPECT_NE(files[3]->fileRef(), nullptr);
    EXPECT_TRUE(files[3]->attributes().empty());
}

TEST(PbxprojBuildPhase, CopyFilesShellScriptAndAppleScriptFields)
{
    auto load = OpenPhases("CF, SH, SH2, AS",
        "CF = {isa = PBXCopyFilesBuildPhase; dstPath = \"$(SRCROOT)/out\"; dstSubfolderSpec = 16; files = (); };\n"
        "SH = {isa = PBXShellScriptBuildPhase; name = \"Run Script\"; shellPath = /bin/sh; shellScript = \"echo $FOO\\n\"; "
        "  inputPaths = (\"$(SRCROOT)/in.txt\", {a = b;}, plain); outputPaths = (\"$(DERIVED_FILE_DIR)/out.txt\"); showEnvVarsInLog = 0; alwaysOutOfDate = 1; };\n"
        "SH2 = {isa = PBXShellScriptBuildPhase; shellScript = true; };\n"
        "AS = {isa = PBXAppleScriptBuildPhase; contextName = Main; isSharedContext = YES; };\n");
    ASSERT_NE(load.project, nullptr) << load.errors;
    EXPECT_EQ(load.errors, "");
    auto const &phases = load.project->targets()[0]->buildPhases();

    // The static casts do no check at run time, so each index must hold the kind that the list
    // above puts there.
    auto copy = std::static_pointer_cast<PBX::CopyFilesBuildPhase>(phases[0]);
    EXPECT_EQ(copy->dstPath().raw(), "$(SRCROOT)/out");
    // dstPath is parsed as a setting value and not kept as plain text, so $(SRCROOT) becomes a
    // reference entry.
    EXPECT_EQ(copy->dstPath().entries().front().kind(), pbxsetting::Value::Entry::Kind::Reference);
    EXPECT_EQ(copy->dstSubfolderSpec(), 16);

    auto script = std::static_pointer_cast<PBX::ShellScriptBuildPhase>(phases[1]);
    EXPECT_EQ(script->name(), "Run Script");
    EXPECT_EQ(phases[1]->name(), "Run Script");
    EXPECT_EQ(script->shellPath(), "/bin/sh");
    // The project text holds a backslash and an n here; reading the string turns them into one
    // newline.
    EXPECT_EQ(script->shellScript(), "echo $FOO\n");
    // The dictionary between the two paths is skipped, so "plain" moves up from index 2 to index
    // 1.
    ASSERT_EQ(script->inputPaths().size(), 2u);
    EXPECT_EQ(script->inputPaths()[0].raw(), "$(SRCROOT)/in.txt");
    EXPECT_EQ(script->inputPaths()[1].raw(), "plain");
    ASSERT_EQ(script->outputPaths().size(), 1u);
    EXPECT_FALSE(script->showEnvVarsInLog());
    EXPECT_TRUE(script->alwaysOutOfDate());

    auto defaults = std::static_pointer_cast<PBX::ShellScriptBuildPhase>(phases[2]);
    // SH2 sets only shellScript, so these are the defaults.
    EXPECT_TRUE(defaults->showEnvVarsInLog());
    EXPECT_FALSE(defaults->alwaysOutOfDate());
    EXPECT_EQ(defaults->name(), "");
    EXPECT_EQ(defaults->shellPath(), "");

    auto apple = std::static_pointer_cast<PBX::AppleScriptBuildPhase>(phases[3]);
    EXPECT_EQ(apple->contextName(), "Main");
    EXPECT_TRUE(apple->isSharedContext());
}

TEST(PbxprojBuildPhase, UnreadKeysAreReportedByTheMostDerivedReaderOnly)
{
    auto load = OpenPhases("CF, SH",
        "CF = {isa = PBXCopyFilesBuildPhase; dstSubfolder = Frameworks; files = (); };\n"
        "SH = {isa = PBXShellScriptBuildPhase; name = (x); dependencyFile = x.d; };\n");
    ASSERT_NE(load.project, nullptr);
    // A wrong type is reported by each level that reads the key, so name gives two warnings. An
    // unread key gives one, from the derived class alone.
    EXPECT_EQ(projtest::Lines(load.errors), std::vector<std::string>({
        "warning: CopyFilesBuildPhase key \"dstSubfolder\" was not read",
        "warning: BuildPhase key name was type array; expected string",
        "warning: ShellScriptBuildPhase key name was type array; expected string",
        "warning: ShellScriptBuildPhase key \"dependencyFile\" was not read",
    }));
}

TEST(PbxprojBuildPhase, DefaultFrameworksPhaseIsEmpty)
{
    PBX::FrameworksBuildPhase phase;
    EXPECT_EQ(phase.type(), PBX::BuildPhase::Type::Frameworks);
    EXPECT_STREQ(phase.isaName(), "PBXFrameworksBuildPhase");
    EXPECT_EQ(phase.identifier(), "");
    EXPECT_EQ(phase.name(), "");
    EXPECT_TRUE(phase.files().empty());
    EXPECT_FALSE(phase.runOnlyForDeploymentPostprocessing());
    EXPECT_EQ(phase.buildActionMask(), 0x7FFFFFFF);
}
