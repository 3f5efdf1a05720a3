/*
 * Exercises the way objects in a project are found and built. Two tests call the lookup functions
 * directly on small dictionaries; the others load whole projects and check which objects exist,
 * which pointers are shared and what is reported. Loading follows references from the project
 * object, so an object that nothing names is not built. Nesting is bounded at 1000 references, and
 * the chain lengths in the tests are chosen around the number of objects open at the deepest
 * point, counting the project as the first.
 */
#include "ProjectTestSupport.h"

#include <pbxproj/pbxproj.h>
#include <plist/Format/Any.h>

using namespace pbxproj;
using projtest::Object;
using projtest::OpenObjects;
using projtest::ProjectObjects;

namespace {

std::unique_ptr<plist::Object> Parse(std::string const &text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // The detected format is dereferenced at once, so pass only text that one of the plist formats
    // recognises.
    auto format = plist::Format::Format<plist::Format::Any>::Identify(bytes);
    return plist::Format::Format<plist::Format::Any>::Deserialize(bytes, *format).first;
}

}

TEST(PbxprojContext, LookupMatchesOnlyTheExactIsa)
{
    std::unique_ptr<plist::Object> root = Parse(
        "{ G = {isa = PBXGroup;}; L = {isa = pbxgroup;}; N = {name = x;}; I = {isa = 3;}; S = text; }");
    // objects points into root and owns nothing, so root has to stay alive for the whole test.
    auto objects = plist::CastTo<plist::Dictionary>(root.get());
    ASSERT_NE(objects, nullptr);

    // Each row that is not found breaks one condition: the entry must exist, be a dictionary and
    // hold an isa string equal to the wanted one, letter case included.
    struct Case {
        char const *identifier;
        char const *isa;
        bool found;
    } cases[] = {
        { "G", ISA::PBXGroup, true },
        { "G", ISA::PBXVariantGroup, false },
        { "G", "", false },
        { "L", ISA::PBXGroup, false },  // letter case differs
        { "N", ISA::PBXGroup, false },  // no isa
        { "I", ISA::PBXGroup, false },  // isa is no string
        { "S", ISA::PBXGroup, false },  // entry is no dictionary
        { "missing", ISA::PBXGroup, false },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(std::string(c.identifier) + " as " + c.isa);
        EXPECT_EQ(PlistDictionaryGetPBXObject(objects, c.identifier, c.isa) != nullptr, c.found);
    }
}

TEST(PbxprojContext, IndirectLookupRecordsTypeErrorsAndHandsOutTheIdentifier)
{
    std::unique_ptr<plist::Object> root = Parse("{ G = {isa = PBXGroup;}; }");
    std::unique_ptr<plist::Object> referrer = Parse("{ good = G; bad = (5); }");
    auto objects = plist::CastTo<plist::Dictionary>(root.get());
    auto dictionary = plist::CastTo<plist::Dictionary>(referrer.get());

    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("Thing", dictionary, &seen);
    std::string identifier;
    // The lookup takes two steps: good in the referring dictionary gives "G", and "G" in objects
    // gives the group. The identifier is handed out too, because the group's dictionary does not
    // contain its own key.
    EXPECT_NE(PlistDictionaryGetIndirectPBXObject(objects, &unpack, "good", ISA::PBXGroup, &identifier), nullptr);
    EXPECT_EQ(identifier, "G");
    EXPECT_EQ(PlistDictionaryGetIndirectPBXObject(objects, &unpack, "bad", ISA::PBXGroup), nullptr);
    EXPECT_EQ(PlistDictionaryGetIndirectPBXObject(objects, &unpack, "absent", ISA::PBXGroup), nullptr);
    EXPECT_EQ(unpack.errors(), std::vector<std::string>({ "Thing key bad was type array; expected string" }));
    EXPECT_EQ(seen.count("good"), 1u);
    // A key of the wrong type still counts as seen, so that it is not reported a second time as
    // unread. An absent key gives no error and is not recorded.
    EXPECT_EQ(seen.count("bad"), 1u);
    EXPECT_EQ(seen.count("absent"), 0u);
}

TEST(PbxprojContext, EveryObjectIsRegisteredOnceWithItsIdentifier)
{
    // F1 is named three times, twice in the main group and once in SUB; UNUSED is named nowhere.
    auto load = OpenObjects(ProjectObjects("", "F1, F1, SUB") +
        "SUB = {isa = PBXGroup; children = (F1); sourceTree = \"<group>\"; };\n"
        "F1 = {isa = PBXFileReference; path = a.c; sourceTree = \"<group>\"; };\n"
        "UNUSED = {isa = PBXFileReference; path = b.c; sourceTree = \"<group>\"; };\n");
    ASSERT_NE(load.project, nullptr) << load.errors;
    EXPECT_EQ(load.errors, "");

    auto const &project = load.project;
    EXPECT_EQ(project->identifier(), "ROOT");
    EXPECT_EQ(project->objects().size(), 3u);  // MAIN, SUB, F1; not the project, not UNUSED
    EXPECT_EQ(project->objects().count("ROOT"), 0u);

    auto file = Object<PBX::FileReference>(project, "F1");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->identifier(), "F1");
    EXPECT_TRUE(file->isa("PBXFileReference"));
    EXPECT_FALSE(file->isa("pbxfilereference"));
    auto const &children = project->mainGroup()->children();
    ASSERT_EQ(children.size(), 3u);
    // A duplicate in the list is kept as a second child, but both children are the same object.
    EXPECT_EQ(children[0], children[1]);
    EXPECT_EQ(project->fileReferences(), PBX::FileReference::vector({ file }));
}

TEST(PbxprojContext, AnUnreadKeyIsReportedOnceByTheMostDerivedReader)
{
    auto load = OpenObjects(ProjectObjects("", "F1") +
        "F1 = {isa = PBXFileReference; path = a.c; sourceTree = \"<group>\"; colour = red; };\n");
    ASSERT_NE(load.project, nullptr);
    EXPECT_EQ(load.errors, "warning: FileReference key \"colour\" was not read\n");
}

TEST(PbxprojContext, AnObjectThatRefersToItselfEndsThroughTheCache)
{
    /* A target depending on itself, and a dependency naming its own target's
     * dependency proxy chain back to the first target. */
    auto load = OpenObjects(ProjectObjects("targets = (T1, T2);", "") +
        "T1 = {isa = PBXNativeTarget; name = One; dependencies = (D1, D2); };\n"
        "D1 = {isa = PBXTargetDependency; target = T1; };\n"
        "D2 = {isa = PBXTargetDependency; target = T2; };\n"
        "T2 = {isa = PBXAggregateTarget; name = Two; dependencies = (D3); };\n"
        "D3 = {isa = PBXTargetDependency; target = T1; };\n");
    ASSERT_NE(load.project, nullptr) << load.errors;
    EXPECT_EQ(load.errors, "");

    auto const &targets = load.project->targets();
    ASSERT_EQ(targets.size(), 2u);
    ASSERT_EQ(targets[0]->dependencies().size(), 2u);
    // T1 was still being read when D1 asked for it, so the cache must already have held the
    // unfinished T1, or the read would have gone round until the nesting bound. T2 is likewise
    // first read inside T1, before the project's own list reaches it.
    EXPECT_EQ(targets[0]->dependencies()[0]->target(), targets[0]);
    EXPECT_EQ(targets[0]->dependencies()[1]->target(), targets[1]);
    ASSERT_EQ(targets[1]->dependencies().size(), 1u);
    EXPECT_EQ(targets[1]->dependencies()[0]->target(), targets[0]);
}

TEST(PbxprojContext, TargetsInACycleAreFreedWithTheProject)
{
    std::weak_ptr<PBX::Target> first;
    std::weak_ptr<PBX::Target> second;
    {
        auto load = OpenObjects(ProjectObjects("targets = (T1, T2);", "") +
            "T1 = {isa = PBXNativeTarget; name = One; dependencies = (D1); };\n"
            "D1 = {isa = PBXTargetDependency; target = T2; };\n"
            "T2 = {isa = PBXNativeTarget; name = Two; dependencies = (D2); };\n"
            "D2 = {isa = PBXTargetDependency; target = T1; };\n");
        ASSERT_NE(load.project, nullptr) << load.errors;
        first = load.project->targets()[0];
        second = load.project->targets()[1];
        EXPECT_EQ(first.lock()->project(), load.project);
    }
    // load, the last owner outside the project, is gone at this point. The targets refer to each
    // other through D1 and D2; if that ring were made of owning pointers alone, both would still
    // be alive here.
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
}

TEST(PbxprojContext, TargetsListAcceptsOnlyTargetKinds)
{
    // Only T1 is a target: D1 and MAIN are objects of other kinds, (7) is an array and NOWHERE has
    // no definition. They are skipped without a warning.
    auto load = OpenObjects(ProjectObjects("targets = (D1, T1, MAIN, (7), NOWHERE);", "") +
        "D1 = {isa = PBXTargetDependency; target = T1; };\n"
        "T1 = {isa = PBXLegacyTarget; name = Make; };\n");
    ASSERT_NE(load.project, nullptr);
    EXPECT_EQ(load.errors, "");
    ASSERT_EQ(load.project->targets().size(), 1u);
    EXPECT_EQ(load.project->targets()[0]->name(), "Make");
    // A rejected entry is not built either: D1 is defined, but only the targets list names it.
    EXPECT_EQ(Object<PBX::TargetDependency>(load.project, "D1"), nullptr);
}

namespace {

/* A chain of groups, each the only child of the one before. */
std::string GroupChain(std::string const &prefix, int length)
{
    std::string objects;
    for (int n = 0; n < length; n++) {
        // The last group names no child: with prefix G and length 2, G0 has the child G1 and G1 an
        // empty list.
        std::string next = n + 1 < length ? prefix + std::to_string(n + 1) : std::string();
        objects += prefix + std::to_string(n) + " = {isa = PBXGroup; children = (" + next + "); path = d; sourceTree = \"<group>\"; };\n";
    }
    return objects;
}

/* Targets each depending on the next one, listed first to last, so reading
 * the first target reads the whole chain inside it. */
std::string TargetChain(int length)
{
    std::string list;
    std::string objects;
    for (int n = 0; n < length; n++) {
        std::string id = std::to_string(n);
        list += "T" + id + ", ";
        // For length 2, T0 lists D0, D0 points to T1, and T1 lists nothing.
        std::string dependencies = n + 1 < length ? "D" + id : std::string();
        objects += "T" + id + " = {isa = PBXNativeTarget; name = T" + id + "; dependencies = (" + dependencies + "); };\n";
        if (n + 1 < length) {
            objects += "D" + id + " = {isa = PBXTargetDependency; target = T" + std::to_string(n + 1) + "; };\n";
        }
    }
    return ProjectObjects("targets = (" + list + ");", "") + objects;
}

}

TEST(PbxprojContext, DeepButBoundedNestingLoads)
{
    // The project, the main group and 900 nested groups make 902 open reads, which is under the
    // bound.
    auto groups = OpenObjects(ProjectObjects("", "G0") + GroupChain("G", 900));
    ASSERT_NE(groups.project, nullptr) << groups.errors.substr(0, 300);
    EXPECT_EQ(groups.errors, "");

    /* Two reads per link: the target and its dependency. */
    auto targets = OpenObjects(TargetChain(450));
    // 450 targets and the 449 dependencies between them make 899 nested reads, and the project
    // adds one.
    ASSERT_NE(targets.project, nullptr) << targets.errors.substr(0, 300);
    EXPECT_EQ(targets.project->targets().size(), 450u);
    EXPECT_EQ(targets.project->targets()[0]->dependencies()[0]->target(), targets.project->targets()[1]);
}

TEST(PbxprojContext, NestingBeyondTheBoundFailsInsteadOfExhaustingTheStack)
{
    // The project, MAIN and G0 to G997 fill the 1000 levels, so G998 is refused. That fails each
    // group above it in turn, up to the main group, and the project does not load without that
    // one. Only the refused object gets a warning.
    auto load = OpenObjects(ProjectObjects("", "G0") + GroupChain("G", 20000));
    EXPECT_EQ(load.project, nullptr);
    EXPECT_EQ(projtest::Lines(load.errors), std::vector<std::string>({
        "warning: object 'G998' is nested more than 1000 references deep; not loaded",
        "error: unable to parse project",
    }));

    auto targets = OpenObjects(TargetChain(5000));
    EXPECT_EQ(targets.project, nullptr);
}

TEST(PbxprojContext, AFailedReadLeavesTheCacheButStaysRegistered)
{
    /* The product group fails (its chain is too deep) and leaves the cache;
     * the build file names the same group afterwards and reads it again,
     * failing again: the project still loads, with the failed object kept
     * in its identifier map. */
    auto load = OpenObjects(ProjectObjects("productRefGroup = G0; targets = (T1);", "") + GroupChain("G", 1200) +
        "T1 = {isa = PBXNativeTarget; name = T; buildPhases = (P1); };\n"
        "P1 = {isa = PBXResourcesBuildPhase; files = (B1); };\n"
        "B1 = {isa = PBXBuildFile; fileRef = G0; };\n");
    ASSERT_NE(load.project, nullptr) << load.errors.substr(0, 300);
    // A failed product group just leaves this null and the load goes on, unlike the failed main
    // group in the test above.
    EXPECT_EQ(load.project->productRefGroup(), nullptr);
    EXPECT_NE(Object<PBX::Group>(load.project, "G0"), nullptr);
    auto file = Object<PBX::BuildFile>(load.project, "B1");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileRef(), nullptr);
    // The bound is hit at two places because the chain starts at two depths. The project and G0 to
    // G998 make 1000, so G999 is refused; the project, T1, P1, B1 and G0 to G995 also make 1000,
    // so G996 is. The second warning also proves that G0 was read again.
    EXPECT_EQ(projtest::Lines(load.errors), std::vector<std::string>({
        "warning: object 'G999' is nested more than 1000 references deep; not loaded",
        "warning: object 'G996' is nested more than 1000 references deep; not loaded",
    }));
}

TEST(PbxprojContext, AnObjectReadAgainAfterAFailedReadKeepsAllItsKeys)
{
    /* The product group reaches the G chain too deep: the chain fails, but
     * the file reference of each group is read on the way down. The build
     * file then reaches the chain from a shallow point and reads it whole:
     * the failed groups still have all their keys, and the file references
     * come from the cache complete. */
    std::string objects = ProjectObjects("productRefGroup = D0; targets = (T1);", "");
    // The project, 700 D groups and G0 to G298 make 1000 levels, so the first read breaks off
    // there. Through B1 the deepest object, F399, is only at level 405.
    for (int n = 0; n < 700; n++) {
        std::string next = n + 1 < 700 ? "D" + std::to_string(n + 1) : "G0";
        objects += "D" + std::to_string(n) + " = {isa = PBXGroup; children = (" + next + "); sourceTree = \"<group>\"; };\n";
    }
    for (int n = 0; n < 400; n++) {
        std::string id = std::to_string(n);
        std::string next = n + 1 < 400 ? "G" + std::to_string(n + 1) : std::string();
        // The file reference stands before the next group, so it is read before the chain below it
        // can fail.
        objects += "G" + id + " = {isa = PBXGroup; children = (F" + id + ", " + next + "); name = g" + id + "; sourceTree = \"<group>\"; };\n";
        objects += "F" + id + " = {isa = PBXFileReference; path = f" + id + ".c; sourceTree = \"<group>\"; };\n";
    }
    objects +=
        "T1 = {isa = PBXNativeTarget; name = T; buildPhases = (P1); };\n"
        "P1 = {isa = PBXSourcesBuildPhase; files = (B1); };\n"
        "B1 = {isa = PBXBuildFile; fileRef = G0; };\n";
    auto load = OpenObjects(objects);
    ASSERT_NE(load.project, nullptr) << load.errors.substr(0, 300);
    EXPECT_EQ(load.project->productRefGroup(), nullptr);

    auto file = Object<PBX::BuildFile>(load.project, "B1");
    ASSERT_NE(file, nullptr);
    auto item = std::dynamic_pointer_cast<PBX::Group>(file->fileRef());
    // The walk follows the second child from group to group; the last group has only its file
    // reference, so item ends as null.
    for (int n = 0; n < 400; n++) {
        SCOPED_TRACE(n);
        ASSERT_NE(item, nullptr);
        // If the failed read had used up the group's keys, the name would be empty here.
        EXPECT_EQ(item->name(), "g" + std::to_string(n));
        ASSERT_EQ(item->children().size(), n + 1 < 400 ? 2u : 1u);
        auto reference = std::dynamic_pointer_cast<PBX::FileReference>(item->children()[0]);
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(reference->path(), "f" + std::to_string(n) + ".c");
        EXPECT_EQ(reference->sourceTree(), "<group>");
        item = n + 1 < 400 ? std::dynamic_pointer_cast<PBX::Group>(item->children()[1]) : nullptr;
    }
}

/* Each object's dictionary is emptied once the object is read; later
 * references to it still find the same object, by its class. */
TEST(PbxprojContext, ReadObjectsAreFoundByClassAfterTheirDictionariesAreEmptied)
{
    // F1 is named by the main group, by B1 and, as the wrong kind, by the target; MAIN is named by
    // the project and by B2. Whichever reference is read first, the others must be answered
    // without the emptied dictionary.
    auto load = OpenObjects(ProjectObjects("targets = (T1);", "F1") +
        "T1 = {isa = PBXNativeTarget; name = One; buildPhases = (P1); buildConfigurationList = F1; };\n"
        "P1 = {isa = PBXSourcesBuildPhase; files = (B1, B2); };\n"
        "B1 = {isa = PBXBuildFile; fileRef = F1; };\n"
        "B2 = {isa = PBXBuildFile; fileRef = MAIN; };\n"
        "F1 = {isa = PBXFileReference; path = a.c; sourceTree = \"<group>\"; };\n");
    ASSERT_NE(load.project, nullptr) << load.errors;

    auto file = Object<PBX::FileReference>(load.project, "F1");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(load.project->targets().size(), 1u);
    auto const &target = load.project->targets()[0];
    /* A file reference is no configuration list. */
    EXPECT_EQ(target->buildConfigurationList(), nullptr);
    ASSERT_EQ(target->buildPhases().size(), 1u);
    auto const &files = target->buildPhases()[0]->files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]->fileRef(), file);
    // A plain group is accepted as a fileRef too.
    EXPECT_EQ(files[1]->fileRef(), load.project->mainGroup());
}
