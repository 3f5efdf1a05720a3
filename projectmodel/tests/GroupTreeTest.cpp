/*
 * Writes small projects as text, loads them through OpenObjects and checks the resulting tree of
 * groups and file references: locations, keys, parents, refused children and warnings.
 * ProjectObjects supplies ROOT and MAIN, and its second argument becomes the child list of MAIN,
 * which hangs the other items into the tree. Object then fetches single items by identifier.
 * Expected warnings are compared in order, so they also fix the order in which the objects are
 * read.
 */
#include "ProjectTestSupport.h"

#include <pbxproj/pbxproj.h>

using namespace pbxproj;
using projtest::Object;
using projtest::OpenObjects;
using projtest::ProjectObjects;

// A location is a prefix followed by the item's own part. With sourceTree "<group>" the prefix is
// the parent's location: MAIN gives $(SOURCE_ROOT), APP adds /App and MAIN_M adds /main.m. Other
// names, such as SDKROOT, become a setting reference. The own part is the path or, for files,
// proxies and version groups without one, the name. NAMED and VARIANT have only a name and add
// nothing, so EN resolves as if it stood directly in MAIN.
TEST(PbxprojGroupTree, ResolveGivesUnexpandedLocations)
{
    auto load = OpenObjects(ProjectObjects("", "APP, NAMED, INFO, SDKFW, PRODUCT, ABS, BARE, SDKGROUP, CASE, VARIANT, VERSIONS, PROXY") +
        "APP = {isa = PBXGroup; children = (MAIN_M); path = App; sourceTree = \"<group>\"; };\n"
        "MAIN_M = {isa = PBXFileReference; path = main.m; sourceTree = \"<group>\"; };\n"
        "NAMED = {isa = PBXGroup; children = (); name = Support; sourceTree = \"<group>\"; };\n"
        "INFO = {isa = PBXFileReference; name = Info.plist; sourceTree = \"<group>\"; };\n"
        "SDKFW = {isa = PBXFileReference; path = System/Library/Frameworks/Foundation.framework; sourceTree = SDKROOT; };\n"
        "PRODUCT = {isa = PBXFileReference; path = App.app; sourceTree = BUILT_PRODUCTS_DIR; };\n"
        "ABS = {isa = PBXFileReference; path = /usr/lib/libz.dylib; sourceTree = \"<absolute>\"; };\n"
        "BARE = {isa = PBXFileReference; path = notes.txt; sourceTree = \"\"; };\n"
        "SDKGROUP = {isa = PBXGroup; children = (); sourceTree = SDKROOT; };\n"
        "CASE = {isa = PBXFileReference; path = x.c; sourceTree = \"<Group>\"; };\n"
        "VARIANT = {isa = PBXVariantGroup; children = (EN); name = Localizable.strings; sourceTree = \"<group>\"; };\n"
        "EN = {isa = PBXFileReference; name = en; path = en.lproj/Localizable.strings; sourceTree = \"<group>\"; };\n"
        "VERSIONS = {isa = XCVersionGroup; children = (); name = Model.xcdatamodeld; sourceTree = \"<group>\"; };\n"
        "PROXY = {isa = PBXReferenceProxy; name = libSub.a; sourceTree = BUILT_PRODUCTS_DIR; };\n"
        "ORPHAN = {isa = PBXFileReference; path = orphan.c; sourceTree = \"<group>\"; };\n");
    ASSERT_NE(load.project, nullptr) << load.errors;
    EXPECT_EQ(load.errors, "");

    // The odd results follow from the same joining. "<absolute>" and an empty sourceTree give an
    // empty prefix, and the slash is still put in: "/usr/lib/libz.dylib" becomes
    // "//usr/lib/libz.dylib" and "notes.txt" becomes "/notes.txt". "<Group>" differs in case from
    // "<group>", so it is taken as the name of a setting.
    struct Case {
        char const *identifier;
        char const *resolved;
    } cases[] = {
        { "MAIN", "$(SOURCE_ROOT)" },
        { "APP", "$(SOURCE_ROOT)/App" },
        { "MAIN_M", "$(SOURCE_ROOT)/App/main.m" },
        { "NAMED", "$(SOURCE_ROOT)" },
        { "INFO", "$(SOURCE_ROOT)/Info.plist" },
        { "SDKFW", "$(SDKROOT)/System/Library/Frameworks/Foundation.framework" },
        { "PRODUCT", "$(BUILT_PRODUCTS_DIR)/App.app" },
        { "ABS", "//usr/lib/libz.dylib" },
        { "BARE", "/notes.txt" },
        { "SDKGROUP", "$(SDKROOT)" },
        { "CASE", "$(<Group>)/x.c" },
        { "VARIANT", "$(SOURCE_ROOT)" },
        { "EN", "$(SOURCE_ROOT)/en.lproj/Localizable.strings" },
        { "VERSIONS", "$(SOURCE_ROOT)/Model.xcdatamodeld" },
        { "PROXY", "$(BUILT_PRODUCTS_DIR)/libSub.a" },
    };
    auto main = load.project->mainGroup();
    ASSERT_NE(main, nullptr);
    for (Case const &c : cases) {
        SCOPED_TRACE(c.identifier);
        PBX::GroupItem::shared_ptr item = std::string(c.identifier) == "MAIN" ? main : Object<PBX::GroupItem>(load.project, c.identifier);
        // Inside a loop this ends the test at the first missing item, since resolve() on the next
        // line needs one.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->resolve().raw(), c.resolved);
    }

    /* A "<group>" item no group lists stands below the source root; a
     * setting name is a reference, not literal text. */
    EXPECT_EQ(Object<PBX::FileReference>(load.project, "ORPHAN"), nullptr);
    // The raw text reads the same for a literal "$(SDKROOT)", so the kind of the first entry is
    // what tells them apart.
    EXPECT_EQ(Object<PBX::FileReference>(load.project, "SDKFW")->resolve().entries().front().kind(), pbxsetting::Value::Entry::Kind::Reference);
}

TEST(PbxprojGroupTree, ItemsReadTheirKeysAndKeepLow32Bits)
{
    auto load = OpenObjects(ProjectObjects("", "G, F") +
        "G = {isa = PBXGroup; children = (); indentWidth = 4294967298; tabWidth = \"8\"; name = G; };\n"
        "F = {isa = PBXFileReference; path = a.c; lastKnownFileType = sourcecode.c.c; explicitFileType = sourcecode.c.h; "
        "xcLanguageSpecificationIdentifier = xcode.lang.c; includeInIndex = 1; fileEncoding = 4; lineEnding = -1; sourceTree = \"<group>\"; };\n");
    ASSERT_NE(load.project, nullptr) << load.errors;
    EXPECT_EQ(load.errors, "");

    auto group = Object<PBX::Group>(load.project, "G");
    // 4294967298 is 2^32 + 2, so cutting it to its low 32 bits leaves 2. The value is neither
    // clamped nor refused, and no warning is given.
    EXPECT_EQ(group->indentWidth(), 2);
    // Written in quotes in the text, and converted to a number all the same.
    EXPECT_EQ(group->tabWidth(), 8);
    EXPECT_EQ(group->type(), PBX::GroupItem::Type::Group);
    auto file = Object<PBX::FileReference>(load.project, "F");
    EXPECT_EQ(file->type(), PBX::GroupItem::Type::FileReference);
    EXPECT_EQ(file->lastKnownFileType(), "sourcecode.c.c");
    EXPECT_EQ(file->explicitFileType(), "sourcecode.c.h");
    EXPECT_EQ(file->xcLanguageSpecificationIdentifier(), "xcode.lang.c");
    EXPECT_TRUE(file->includeInIndex());
    EXPECT_EQ(file->fileEncoding(), 4);
    // The sign survives the conversion from text, so -1 does not turn into a large positive
    // number.
    EXPECT_EQ(file->lineEnding(), -1);
    // parent() is a plain pointer, hence the get() on the shared pointer it is compared with.
    EXPECT_EQ(file->parent(), load.project->mainGroup().get());
}

// MAIN lists six entries and keeps two. BF exists but is a build file, which earns the only
// warning. NOWHERE names no object and (12) is an array instead of an identifier; both are dropped
// silently, as is SYNC.
TEST(PbxprojGroupTree, ChildrenOfOtherKindsAreSkipped)
{
    auto load = OpenObjects(ProjectObjects("", "F1, BF, NOWHERE, (12), SYNC, F2") +
        "F1 = {isa = PBXFileReference; path = a.c; sourceTree = \"<group>\"; };\n"
        "F2 = {isa = PBXFileReference; path = b.c; sourceTree = \"<group>\"; };\n"
        "BF = {isa = PBXBuildFile; fileRef = F1; };\n"
        "SYNC = {isa = PBXFileSystemSynchronizedRootGroup; path = Sources; sourceTree = \"<group>\"; };\n");
    ASSERT_NE(load.project, nullptr);
    /* A synchronized folder is skipped without a word: the target taking
     * files from it fails naming its path. */
    EXPECT_EQ(projtest::Lines(load.errors), std::vector<std::string>({
        "warning: group '' contains unsupported child reference to 'BF'",
    }));
    // The kept children close ranks in the order they were listed: F1 was first and F2 sixth, and
    // they end up at 0 and 1.
    auto const &children = load.project->mainGroup()->children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->path(), "a.c");
    EXPECT_EQ(children[1]->path(), "b.c");
}

// MAIN lists A before B, so A is read first and becomes the parent of F. Reading B then replaces
// that parent, while A keeps F among its children.
TEST(PbxprojGroupTree, AnItemListedTwiceHasTheGroupReadLastAsParent)
{
    auto load = OpenObjects(ProjectObjects("", "A, B") +
        "A = {isa = PBXGroup; children = (F); path = a; sourceTree = \"<group>\"; };\n"
        "B = {isa = PBXGroup; children = (F); path = b; sourceTree = \"<group>\"; };\n"
        "F = {isa = PBXFileReference; path = f.c; sourceTree = \"<group>\"; };\n");
    ASSERT_NE(load.project, nullptr);
    auto file = Object<PBX::FileReference>(load.project, "F");
    EXPECT_EQ(file->parent(), Object<PBX::Group>(load.project, "B").get());
    // The location follows the parent pointer alone, so F resolves below b even when it was
    // reached through A.
    EXPECT_EQ(file->resolve().raw(), "$(SOURCE_ROOT)/b/f.c");
    EXPECT_EQ(Object<PBX::Group>(load.project, "A")->children()[0], file);
}

TEST(PbxprojGroupTree, GroupCyclesAreRefusedAndResolveEnds)
{
    /* MAIN lists A; A lists itself, B and MAIN; B lists A. */
    auto load = OpenObjects(ProjectObjects("", "A") +
        "A = {isa = PBXGroup; children = (A, B, MAIN, F); name = Alpha; path = a; sourceTree = \"<group>\"; };\n"
        "B = {isa = PBXVariantGroup; children = (A); name = Beta; path = b; sourceTree = \"<group>\"; };\n"
        "F = {isa = PBXFileReference; path = f.c; sourceTree = \"<group>\"; };\n");
    ASSERT_NE(load.project, nullptr);
    // The order follows the reading. A is still being read when it meets itself, which gives the
    // first line. It then reads B, whose reference back to A gives the second, and only after B is
    // done does A come to MAIN, which is being read too. The messages name the group by its name
    // but the child by its identifier.
    EXPECT_EQ(projtest::Lines(load.errors), std::vector<std::string>({
        "warning: group 'Alpha' contains cyclic child reference to 'A'",
        "warning: group 'Beta' contains cyclic child reference to 'A'",
        "warning: group 'Alpha' contains cyclic child reference to 'MAIN'",
    }));

    auto main = load.project->mainGroup();
    auto a = Object<PBX::Group>(load.project, "A");
    auto b = Object<PBX::VariantGroup>(load.project, "B");
    // A refused reference leaves the parent of its target alone. MAIN keeps none and A keeps MAIN,
    // so the walk upwards that resolve() needs comes to an end.
    EXPECT_EQ(main->parent(), nullptr);
    EXPECT_EQ(a->parent(), main.get());
    EXPECT_EQ(b->parent(), a.get());
    EXPECT_TRUE(b->children().empty());
    // B and F are left of the four entries; the references to A and MAIN were refused.
    ASSERT_EQ(a->children().size(), 2u);
    EXPECT_EQ(Object<PBX::FileReference>(load.project, "F")->resolve().raw(), "$(SOURCE_ROOT)/a/f.c");
    // A variant group with a path does add it to the location, unlike one that has only a name.
    EXPECT_EQ(b->resolve().raw(), "$(SOURCE_ROOT)/a/b");
}

// The target leads through its phase and build file to G before the main group's children are
// read. A guard that remembered each group ever seen, and not just those still being read, would
// refuse G here.
TEST(PbxprojGroupTree, AGroupReachedFirstThroughABuildFileCanStillBeListed)
{
    /* Not a cycle: the group's read has finished when MAIN lists it. */
    auto load = OpenObjects(ProjectObjects("targets = (T);", "G") +
        "T = {isa = PBXNativeTarget; name = T; buildPhases = (P); };\n"
        "P = {isa = PBXResourcesBuildPhase; files = (BF); };\n"
        "BF = {isa = PBXBuildFile; fileRef = G; };\n"
        "G = {isa = PBXGroup; children = (); path = g; sourceTree = \"<group>\"; };\n");
    ASSERT_NE(load.project, nullptr);
    EXPECT_EQ(load.errors, "");
    // The child must be kept as well: an empty error text alone would not show that G had been
    // dropped silently.
    ASSERT_EQ(load.project->mainGroup()->children().size(), 1u);
}

// Covers links between objects that are looked up by identifier: a version group to its current
// version, a reference proxy to its container item proxy, and that one to the file reference of
// the other project.
TEST(PbxprojGroupTree, VersionGroupsAndReferenceProxies)
{
    auto load = OpenObjects(ProjectObjects("targets = (T);", "V, EMPTYV, P1") +
        "V = {isa = XCVersionGroup; children = (M1, M2); currentVersion = M2; path = Model.xcdatamodeld; sourceTree = \"<group>\"; versionGroupType = wrapper.xcdatamodel; };\n"
        "M1 = {isa = PBXFileReference; path = Model.xcdatamodel; sourceTree = \"<group>\"; };\n"
        "M2 = {isa = PBXFileReference; path = \"Model 2.xcdatamodel\"; sourceTree = \"<group>\"; };\n"
        "EMPTYV = {isa = XCVersionGroup; children = (); currentVersion = MAIN; path = E.xcdatamodeld; sourceTree = \"<group>\"; };\n"
        "P1 = {isa = PBXReferenceProxy; fileType = archive.ar; path = libSub.a; remoteRef = C1; sourceTree = BUILT_PRODUCTS_DIR; };\n"
        "C1 = {isa = PBXContainerItemProxy; containerPortal = SUBPROJ; proxyType = 2; remoteGlobalIDString = 0123456789ABCDEF01234567; remoteInfo = Sub; };\n"
        "SUBPROJ = {isa = PBXFileReference; path = Sub.xcodeproj; sourceTree = \"<group>\"; };\n"
        "T = {isa = PBXNativeTarget; name = T; dependencies = (D); };\n"
        "D = {isa = PBXTargetDependency; name = Sub; targetProxy = C1; };\n"
        "C2 = {isa = PBXContainerItemProxy; containerPortal = ROOT; proxyType = 1; };\n");
    ASSERT_NE(load.project, nullptr) << load.errors;
    EXPECT_EQ(load.errors, "");

    auto version = Object<XC::VersionGroup>(load.project, "V");
    // M2 is named twice, as a child and as the current version, and both must lead to one
    // instance.
    EXPECT_EQ(version->currentVersion(), Object<PBX::FileReference>(load.project, "M2"));
    EXPECT_EQ(version->versionGroupType(), "wrapper.xcdatamodel");
    EXPECT_EQ(version->children().size(), 2u);
    // EMPTYV names MAIN, which is a plain group and not among its children. The current version
    // stays null, and the empty error text above shows that this gives no warning.
    EXPECT_EQ(Object<XC::VersionGroup>(load.project, "EMPTYV")->currentVersion(), nullptr);

    auto proxy = Object<PBX::ReferenceProxy>(load.project, "P1");
    EXPECT_EQ(proxy->fileType(), "archive.ar");
    ASSERT_NE(proxy->remoteRef(), nullptr);
    EXPECT_EQ(proxy->remoteRef()->containerPortal(), Object<PBX::FileReference>(load.project, "SUBPROJ"));
    EXPECT_EQ(proxy->remoteRef()->proxyType(), 2);
    // Kept as text, with its leading zero. It identifies an object of the other project, so
    // nothing in this one has to bear it.
    EXPECT_EQ(proxy->remoteRef()->remoteGlobalIDString(), "0123456789ABCDEF01234567");
    EXPECT_EQ(proxy->remoteRef()->remoteInfo(), "Sub");
    /* One proxy identifier is one instance for every referrer. */
    EXPECT_EQ(load.project->targets()[0]->dependencies()[0]->targetProxy(), proxy->remoteRef());
}

TEST(PbxprojGroupTree, AProxyIntoItsOwnProjectHasNoContainerPortal)
{
    auto load = OpenObjects(ProjectObjects("targets = (T);", "") +
        "T = {isa = PBXNativeTarget; name = T; dependencies = (D); };\n"
        "D = {isa = PBXTargetDependency; targetProxy = C; };\n"
        "C = {isa = PBXContainerItemProxy; containerPortal = ROOT; proxyType = 1; remoteGlobalIDString = T; remoteInfo = T; };\n");
    ASSERT_NE(load.project, nullptr);
    auto proxy = Object<PBX::ContainerItemProxy>(load.project, "C");
    ASSERT_NE(proxy, nullptr);
    // ROOT is the project object and not a file reference, so the portal is null. The proxy itself
    // is still loaded with its remaining keys.
    EXPECT_EQ(proxy->containerPortal(), nullptr);
    EXPECT_EQ(proxy->proxyType(), 1);
}

// A value of the wrong type costs only its own key: the load succeeds and the file keeps the
// defaults, an empty path and 0.
TEST(PbxprojGroupTree, WrongTypesAreReportedAndLeaveDefaults)
{
    auto load = OpenObjects(ProjectObjects("", "F") +
        "F = {isa = PBXFileReference; path = (a); name = n; fileEncoding = x; sourceTree = \"<group>\"; };\n");
    ASSERT_NE(load.project, nullptr);
    // The first word names the class that reads the key. The keys common to group items are read
    // before those of the file reference, which fixes the order of the two lines.
    EXPECT_EQ(projtest::Lines(load.errors), std::vector<std::string>({
        "warning: GroupItem key path was type array; expected string",
        "warning: FileReference key fileEncoding was type string; could not coerce to integer",
    }));
    auto file = Object<PBX::FileReference>(load.project, "F");
    EXPECT_EQ(file->path(), "");
    EXPECT_EQ(file->fileEncoding(), 0);
    // With the path left empty, the name takes its place in the location.
    EXPECT_EQ(file->resolve().raw(), "$(SOURCE_ROOT)/n");
}
