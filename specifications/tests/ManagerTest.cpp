/*
 * Checks how the Manager loads specification files for named domains, finds specifications by
 * kind, identifier and domain, and links each one to its base. Most tests put files into an
 * in-memory filesystem, register pairs of domain and path, and compare the exact text printed
 * during that call before they look anything up. Registration both stores the specifications and
 * resolves their BasedOn links, so lookups come after it, and the manager remembers earlier calls.
 * The remaining tests check the fixed lists of default and platform paths, the words for
 * specification types, and folder scanning on a real disk.
 */
#include <pbxspec/Manager.h>
#include <libutil/DefaultFilesystem.h>
#include <libutil/MemoryFilesystem.h>
#include <testsupport/Paths.h>

#include "SpecTestSupport.h"

#include <algorithm>

using pbxspec::Manager;
using pbxspec::SpecificationType;
using pbxspec::PBX::Specification;

// Gives each test its own filesystem and manager, as GoogleTest builds a new fixture object for
// every test. Files have to be added before the registerDomains call that is meant to find them.
class SpecManager : public testing::Test {
protected:
    libutil::MemoryFilesystem filesystem;
    // Keeps what has been registered and which pairs were already handled, so a test that needs a
    // clean start midway replaces it with a new one.
    Manager::shared_ptr manager = Manager::Create();

    // Returns nothing because ASSERT macros can be used only in void functions. A failure here
    // ends this helper but not the test that called it.
    void add(std::string const &path, std::string const &text)
    {
        ASSERT_TRUE(filesystem.addFile(path, text));
    }

    // Returns what was printed to standard error during the registration, so an empty string means
    // that it went through without errors or warnings.
    std::string registerDomains(Manager::DomainPairs const &pairs)
    {
        return spectest::Stderr([&] { manager->registerDomains(&filesystem, pairs); });
    }

    // Gives two different words for "nothing found" and "found, but without a name", so that a
    // failed comparison shows which of them happened.
    std::string nameOf(Specification::shared_ptr const &specification)
    {
        return specification != nullptr ? specification->name().value_or("(unset)") : "(none)";
    }
};

TEST_F(SpecManager, TheFirstListedDomainWins)
{
    // The same identifier is used in four domains, and the name repeats the domain, so the name
    // that a lookup returns tells which domain it came from.
    add("/d/default.xcspec", "( { Type = Tool; Identifier = t; Name = default; } )");
    add("/d/iphoneos.xcspec", "( { Type = Tool; Identifier = t; Name = iphoneos; } )");
    add("/d/macosx.xcspec", "( { Type = Tool; Identifier = t; Name = macosx; } )");
    add("/d/appletvos.xcspec", "( { Type = Tool; Identifier = t; Name = appletvos; } )");
    // appletvos is registered last on purpose: it is the domain that AnyDomain finds first below,
    // which registration order could not explain.
    EXPECT_EQ("", registerDomains({
        { "default", "/d/default.xcspec" },
        { "iphoneos", "/d/iphoneos.xcspec" },
        { "macosx", "/d/macosx.xcspec" },
        { "appletvos", "/d/appletvos.xcspec" },
    }));

    struct Case {
        std::vector<std::string> domains;
        std::string found;
    };
    // The order of the requested domains decides, not the order of registration. A domain that is
    // not known is passed over, so { missing, macosx } still finds macosx, and an empty list finds
    // nothing.
    std::vector<Case> cases = {
        { { "iphoneos", "default" }, "iphoneos" },
        { { "default", "iphoneos" }, "default" },
        { { "missing", "macosx" }, "macosx" },
        { { Manager::AnyDomain() }, "appletvos" },
        { { "default", Manager::AnyDomain() }, "default" },
        { {}, "(none)" },
        { { "missing" }, "(none)" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.domains));
        EXPECT_EQ(c.found, nameOf(manager->tool("t", c.domains)));
    }

    std::vector<std::string> names;
    // Listing goes through the requested domains in turn and does not remove repeats. AnyDomain
    // yields the four tools sorted by domain name, then "default" adds its tool a second time,
    // which makes five.
    for (auto const &tool : manager->tools({ Manager::AnyDomain(), "default" })) {
        names.push_back(*tool->name());
    }
    EXPECT_EQ(std::vector<std::string>({ "appletvos", "default", "iphoneos", "macosx", "default" }), names);
    EXPECT_EQ("<<domain>>", Manager::AnyDomain());
}

TEST_F(SpecManager, KindsDoNotOverlap)
{
    // The identifier "same" is used for three kinds in one domain. That is no conflict, since a
    // duplicate is judged within one kind.
    add("/d/specs.xcspec", R"--((
        { Type = Tool; Identifier = same; Name = tool; },
        { Type = Compiler; Identifier = same; Name = compiler; },
        { Type = Linker; Identifier = same; Name = linker; },
        { Type = Compiler; Identifier = cc; },
    ))--");
    EXPECT_EQ("", registerDomains({ { "default", "/d/specs.xcspec" } }));

    EXPECT_EQ(1u, manager->tools({ "default" }).size());
    // The two compilers are "same" and "cc". A compiler does not count as a tool here, which is
    // why looking up "cc" as a tool gives null below.
    EXPECT_EQ(2u, manager->compilers({ "default" }).size());
    EXPECT_EQ(1u, manager->linkers({ "default" }).size());
    EXPECT_EQ("tool", nameOf(manager->tool("same", { "default" })));
    EXPECT_EQ("compiler", nameOf(manager->compiler("same", { "default" })));
    EXPECT_EQ("linker", nameOf(manager->linker("same", { "default" })));
    EXPECT_EQ(nullptr, manager->tool("cc", { "default" }));
    EXPECT_NE(nullptr, manager->compiler("cc", { "default" }));
    EXPECT_NE(nullptr, manager->specification(SpecificationType::Compiler, "cc", { "default" }));
    // Naming a domain twice lists it twice: two compilers times two mentions give four.
    EXPECT_EQ(4u, manager->specifications(SpecificationType::Compiler, { "default", "default" }).size());
}

TEST_F(SpecManager, DuplicatesKeepTheFirst)
{
    // Covers four situations in one file: a repeated identifier, entries without an identifier, a
    // repeated architecture, and entries that name their own domain.
    add("/d/specs.xcspec", R"--((
        { Type = Tool; Identifier = t; Name = first; },
        { Type = Tool; Identifier = t; Name = second; },
        { Type = Tool; Name = unnamed1; },
        { Type = Tool; Name = unnamed2; },
        { Type = Architecture; Identifier = PlatformStandardUniversal; Name = first; },
        { Type = Architecture; Identifier = PlatformStandardUniversal; Name = second; },
        { Type = Tool; Identifier = t; Domain = macosx; Name = elsewhere; },
        { Type = Tool; Identifier = t; Domain = macosx; Name = elsewhere2; },
    ))--");
    // The file is registered for "default", but an entry's own Domain key takes precedence, so the
    // last two entries collide in macosx rather than with the first two.
    std::string errors = registerDomains({ { "default", "/d/specs.xcspec" } });
    // Three messages for four refused or ignored repeats: the second PlatformStandardUniversal
    // architecture is dropped without one.
    EXPECT_EQ(
        "error: registering Tool specification 't' in domain default twice\n"
        "error: registering Tool specification '' in domain default twice\n"
        "error: registering Tool specification 't' in domain macosx twice\n",
        errors);
    EXPECT_EQ("first", nameOf(manager->tool("t", { "default" })));
    // A specification without an identifier is stored under the empty string, so two unnamed tools
    // collide, and the first can be found with "".
    EXPECT_EQ("unnamed1", nameOf(manager->tool("", { "default" })));
    EXPECT_EQ("first", nameOf(manager->architecture("PlatformStandardUniversal", { "default" })));
    EXPECT_EQ("elsewhere", nameOf(manager->tool("t", { "macosx" })));
    // The two that remain are "first" and "unnamed1"; the macosx entry is not counted for this
    // domain.
    EXPECT_EQ(2u, manager->tools({ "default" }).size());
}

TEST_F(SpecManager, NullSpecification)
{
    // A null pointer is reported and otherwise ignored, so the call returns normally.
    std::string errors = spectest::Stderr([&] { manager->addSpecification(nullptr); });
    EXPECT_EQ("error: registering null specification\n", errors);
}

TEST_F(SpecManager, BasesResolveAcrossTheCallAndEarlierCalls)
{
    add("/d/default/base.xcspec", "{ Type = Tool; Identifier = base; Name = Base; ExecPath = base; }");
    // "derived" comes before the "middle" it is based on, so a base may appear later in the file.
    // The prefix in "default:base" is needed because a plain identifier is looked up in the
    // specification's own domain.
    add("/d/macosx/a.xcspec", R"--((
        { Type = Tool; Identifier = derived; BasedOn = middle; },
        { Type = Tool; Identifier = middle; BasedOn = "default:base"; Description = Middle; },
    ))--");
    EXPECT_EQ("", registerDomains({ { "default", "/d/default" } }));
    // The second call names only macosx. The base it needs was stored by the first call, so bases
    // are searched among everything the manager holds.
    EXPECT_EQ("", registerDomains({ { "macosx", "/d/macosx" } }));

    auto derived = manager->tool("derived", { "macosx" });
    ASSERT_NE(nullptr, derived);
    auto middle = manager->tool("middle", { "macosx" });
    // The links are compared as pointers: a base is the very object that a lookup returns, not a
    // copy.
    EXPECT_EQ(middle, derived->base());
    EXPECT_EQ(manager->tool("base", { "default" }), middle->base());
    // The name passes through two steps, from base to middle to derived. This works only if middle
    // has received its own base's values before derived takes them.
    EXPECT_EQ("Base", derived->name());
    EXPECT_EQ("Middle", derived->description());
    EXPECT_EQ("base", derived->execPath()->raw());
}

TEST_F(SpecManager, MissingBaseLeavesTheSpecificationUnresolved)
{
    add("/d/default.xcspec", "{ Type = Tool; Identifier = base; Name = Base; }");
    // BasedOn gives no domain, so it means 'macosx:base'. The base in "default" is not used, even
    // though it is registered in the same call.
    add("/d/macosx.xcspec", "( { Type = Tool; Identifier = derived; BasedOn = base; }, { Type = Tool; Identifier = other; BasedOn = derived; } )");
    std::string errors = registerDomains({ { "default", "/d/default.xcspec" }, { "macosx", "/d/macosx.xcspec" } });
    /* "derived" fails on its own and again when "other" reaches it. */
    EXPECT_EQ(
        "error: cannot find base Tool specification 'macosx:base'\n"
        "error: cannot find base Tool specification 'macosx:base'\n",
        errors);
    auto derived = manager->tool("derived", { "macosx" });
    // A missing base does not remove the specification. It can still be found, but it has no base
    // and nothing inherited.
    ASSERT_NE(nullptr, derived);
    EXPECT_EQ(nullptr, derived->base());
    EXPECT_FALSE(derived->name());
    // "other" names a base that exists, yet stays unlinked too, because that base could not be
    // resolved itself.
    EXPECT_EQ(nullptr, manager->tool("other", { "macosx" })->base());
}

TEST_F(SpecManager, BasedOnCyclesEndWithOneError)
{
    // Holds the text of one file, the exact output expected from registering it, and the
    // identifiers that must be left without a base.
    struct Case {
        std::string text;
        std::string errors;
        std::vector<std::string> unresolved;
    };
    // The cases are a tool based on itself, the same with the domain written out, a pair based on
    // each other, and a third tool that leads into such a pair. In the last case the message
    // leaves out c, where the search began, and names only the loop a -> b -> a.
    std::vector<Case> cases = {
        { "( { Type = Tool; Identifier = self; BasedOn = self; } )",
          "error: base Tool specifications form a cycle: 'default:self' -> 'default:self'\n",
          { "self" } },
        { "( { Type = Tool; Identifier = self; BasedOn = \"default:self\"; } )",
          "error: base Tool specifications form a cycle: 'default:self' -> 'default:self'\n",
          { "self" } },
        { "( { Type = Tool; Identifier = a; BasedOn = b; }, { Type = Tool; Identifier = b; BasedOn = a; } )",
          "error: base Tool specifications form a cycle: 'default:a' -> 'default:b' -> 'default:a'\n",
          { "a", "b" } },
        { "( { Type = Tool; Identifier = c; BasedOn = a; }, { Type = Tool; Identifier = a; BasedOn = b; },"
          "  { Type = Tool; Identifier = b; BasedOn = a; } )",
          "error: base Tool specifications form a cycle: 'default:a' -> 'default:b' -> 'default:a'\n",
          { "a", "b", "c" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        // Every case uses the same domain and path, and a manager skips a pair it has already
        // registered, so each case needs a new manager.
        manager = Manager::Create();
        add("/d/cycle.xcspec", c.text);
        EXPECT_EQ(c.errors, registerDomains({ { "default", "/d/cycle.xcspec" } }));
        for (std::string const &identifier : c.unresolved) {
            // Members of a cycle, and tools that lead into one, stay registered; only their base
            // is left null.
            auto tool = manager->tool(identifier, { "default" });
            ASSERT_NE(nullptr, tool) << identifier;
            EXPECT_EQ(nullptr, tool->base()) << identifier;
        }
        /* Asking again neither loops nor reports again. */
        for (std::string const &identifier : c.unresolved) {
            auto tool = manager->tool(identifier, { "default" });
            // The return value is checked inside the lambda and the output outside it, so both the
            // refusal and the silence are covered.
            std::string errors = spectest::Stderr([&] { EXPECT_FALSE(manager->inheritSpecification(tool, { tool })); });
            EXPECT_EQ("", errors);
        }
    }
}

TEST_F(SpecManager, RepeatedPairs)
{
    add("/d/specs.xcspec", "( { Type = Tool; Identifier = t; } )");
    EXPECT_EQ("", registerDomains({ { "default", "/d/specs.xcspec" } }));
    // The number of reads so far serves as the mark to compare with: if it has not grown after the
    // next call, the file was not opened again.
    size_t reads = filesystem.reads().size();

    // Without the skip, this call would print that 't' was registered twice.
    EXPECT_EQ("", registerDomains({ { "default", "/d/specs.xcspec" } }));
    EXPECT_EQ(reads, filesystem.reads().size());

    /* Within one call a repeated pair is read again and refused. */
    EXPECT_EQ("error: registering Tool specification 't' in domain macosx twice\n",
        registerDomains({ { "macosx", "/d/specs.xcspec" }, { "macosx", "/d/specs.xcspec" } }));
    EXPECT_EQ(1u, manager->tools({ "macosx" }).size());
}

TEST_F(SpecManager, FolderScanning)
{
    // The folder mixes files that are to be loaded with some that are not: a subfolder, a
    // .pbfilespec without types, an .xcspec without a type, a text file, and a folder whose own
    // name ends in .xcspec.
    add("/dev/Specs/a.xcspec", "( { Type = Tool; Identifier = a; } )");
    add("/dev/Specs/sub/b.xcspec", "( { Type = Tool; Identifier = b; } )");
    add("/dev/Specs/types.pbfilespec", "( { Identifier = file.c; }, { Identifier = file.h; } )");
    add("/dev/Specs/untyped.xcspec", "( { Identifier = lost; } )");
    add("/dev/Specs/notes.txt", "( { Type = Tool; Identifier = ignored; } )");
    add("/dev/Specs/folder.xcspec/inner.plist", "( )");
    // Has the same form as types.pbfilespec but is registered by its own path instead of being
    // found in a folder.
    add("/dev/Other/direct.pbfilespec", "( { Identifier = direct; } )");

    std::string errors = registerDomains({
        { "default", "/dev/Specs" },
        { "default", "/dev/Other/direct.pbfilespec" },
        { "default", "/dev/Missing" },
    });
    // Entries without a Type are accepted from a .pbfilespec found while scanning, but the same
    // kind of file given directly fails, as does an .xcspec. A failed file ends in a warning and
    // the rest is still loaded. The missing folder prints nothing.
    EXPECT_EQ(
        "error: no specification type\n"
        "error: specification failed to parse\n"
        "error: specification failed to parse, errors 1\n"
        "warning: failed to import specification '/dev/Specs/untyped.xcspec'\n"
        "error: no specification type\n"
        "error: specification failed to parse\n"
        "error: specification failed to parse, errors 1\n"
        "warning: failed to import specification '/dev/Other/direct.pbfilespec'\n",
        errors);

    std::vector<std::string> tools;
    for (auto const &tool : manager->tools({ "default" })) {
        tools.push_back(tool->identifier());
    }
    // Finding b shows that subfolders are scanned, and the absence of "ignored" shows that
    // notes.txt was passed over by its extension.
    EXPECT_EQ(std::vector<std::string>({ "a", "b" }), tools);
    // Both come from types.pbfilespec, whose entries were taken as file types without saying so.
    EXPECT_EQ(2u, manager->fileTypes({ "default" }).size());
    EXPECT_NE(nullptr, manager->fileType("file.h", { "default" }));

    /* The missing folder counts as registered: a later call skips it too. */
    add("/dev/Missing/late.xcspec", "( { Type = Tool; Identifier = late; } )");
    EXPECT_EQ("", registerDomains({ { "default", "/dev/Missing" } }));
    // The file exists by now, but the pair was marked as handled while the folder was still
    // missing. A new manager, or another path, would be needed to pick it up.
    EXPECT_EQ(nullptr, manager->tool("late", { "default" }));
}

TEST_F(SpecManager, SymbolicLinkLoopsAreNotFollowed)
{
    add("/dev/Specs/a.xcspec", "( { Type = Tool; Identifier = a; } )");
    // Both links lead back to /dev/Specs, one by an absolute path and one by the relative "..".
    // Here the link's own path comes first and its target second.
    ASSERT_TRUE(filesystem.addSymbolicLink("/dev/Specs/loop", "/dev/Specs"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/dev/Specs/sub/up", ".."));
    ASSERT_TRUE(filesystem.addSymbolicLink("/dev/Link", "/dev/Specs"));

    // The registered path is itself a link and is followed. Were the inner links followed as well,
    // a.xcspec would be met again and 't' style duplicate errors would appear in the output, which
    // must be empty.
    EXPECT_EQ("", registerDomains({ { "default", "/dev/Link" } }));
    EXPECT_EQ(1u, manager->tools({ "default" }).size());
}

TEST(SpecManagerDomains, DefaultDomains)
{
    Manager::DomainPairs pairs = Manager::DefaultDomains("/Xcode.app/Contents/Developer");
    // Ten pairs for "default" come first, at indexes 0 to 9, followed by one each for
    // embedded-shared, embedded and embedded-simulator.
    ASSERT_EQ(13u, pairs.size());
    EXPECT_EQ(std::make_pair(std::string("default"), std::string("/Xcode.app/Contents/Developer/Library/Xcode/Specifications")), pairs[0]);
    // The ".." stays in the path as it is, since PlugIns lies beside the Developer folder and not
    // inside it.
    EXPECT_EQ(std::make_pair(std::string("default"), std::string("/Xcode.app/Contents/Developer/../PlugIns/Xcode3Core.ideplugin/Contents/Frameworks/DevToolsCore.framework")), pairs[1]);
    EXPECT_EQ(std::make_pair(std::string("default"), std::string("/Xcode.app/Contents/Developer/../PlugIns/Xcode3Core.ideplugin/Contents/SharedSupport/Developer/Library/Xcode/Plug-ins/Clang LLVM 1.0.xcplugin")), pairs[2]);
    EXPECT_EQ(std::make_pair(std::string("default"), std::string("/Xcode.app/Contents/Developer/../PlugIns/Xcode3Core.ideplugin/Contents/SharedSupport/Developer/Library/Xcode/Plug-ins/XCLanguageSupport.xcplugin")), pairs[9]);
    EXPECT_EQ(std::make_pair(std::string("embedded-shared"), std::string("/Xcode.app/Contents/Developer/../PlugIns/IDEiOSSupportCore.ideplugin/Contents/Resources/Embedded-Shared.xcspec")), pairs[10]);
    EXPECT_EQ("embedded", pairs[11].first);
    EXPECT_EQ("embedded-simulator", pairs[12].first);
    EXPECT_EQ("/Xcode.app/Contents/Developer/../PlugIns/IDEiOSSupportCore.ideplugin/Contents/Resources/Embedded-Simulator.xcspec", pairs[12].second);

    /* The whole list, in order: paths are plain concatenations, never normalised. */
    std::string x = "/D/../PlugIns/Xcode3Core.ideplugin";
    std::string p = x + "/Contents/SharedSupport/Developer/Library/Xcode/Plug-ins";
    std::string e = "/D/../PlugIns/IDEiOSSupportCore.ideplugin/Contents/Resources";
    EXPECT_EQ(Manager::DomainPairs({
        { "default", "/D/Library/Xcode/Specifications" },
        { "default", x + "/Contents/Frameworks/DevToolsCore.framework" },
        { "default", p + "/Clang LLVM 1.0.xcplugin" },
        { "default", p + "/Core Data.xcplugin" },
        { "default", p + "/CoreBuildTasks.xcplugin" },
        { "default", p + "/IBCompilerPlugin.xcplugin" },
        { "default", p + "/Metal.xcplugin" },
        { "default", p + "/SceneKit.xcplugin" },
        { "default", p + "/SpriteKit.xcplugin" },
        { "default", p + "/XCLanguageSupport.xcplugin" },
        { "embedded-shared", e + "/Embedded-Shared.xcspec" },
        { "embedded", e + "/Embedded-Device.xcspec" },
        { "embedded-simulator", e + "/Embedded-Simulator.xcspec" },
    }), Manager::DefaultDomains("/D"));

    EXPECT_EQ(Manager::DomainPairs({ { "default", "/D/../PlugIns/Xcode3Core.ideplugin/Contents/SharedSupport/Developer/Library/Xcode/Plug-ins/XCWatchKit1Support.xcplugin" } }),
        Manager::PlatformDependentDomains("/D"));
    // These are paths of rule files rather than pairs with a domain. The order is part of the
    // result: the one in the framework comes before the one in the Specifications folder.
    EXPECT_EQ(std::vector<std::string>({
        "/D/../PlugIns/Xcode3Core.ideplugin/Contents/Frameworks/DevToolsCore.framework/Resources/BuiltInBuildRules.plist",
        "/D/Library/Xcode/Specifications/BuiltInBuildRules.plist",
    }), Manager::DeveloperBuildRules("/D"));
}

TEST(SpecManagerDomains, PlatformDomains)
{
    // A platform outside the device families yields a single pair, its own Specifications folder.
    EXPECT_EQ(Manager::DomainPairs({ { "macosx", "/P/MacOSX.platform/Developer/Library/Xcode/Specifications" } }),
        Manager::PlatformDomains({ { "macosx", "/P/MacOSX.platform" } }));

    Manager::DomainPairs pairs = Manager::PlatformDomains({ { "iphoneos", "/P/iOS" }, { "iphonesimulator", "/P/Sim" } });
    std::string resources = "/P/iOS/Developer/Library/Xcode/PrivatePlugIns/IDEiOSPlatformSupportCore.ideplugin/Contents/Resources";
    // Three files come from the iphoneos platform, and each of the two platforms adds its
    // Specifications folder: 3 + 2 = 5. The simulator file is also taken from below /P/iOS, so the
    // simulator platform brings no set of its own.
    ASSERT_EQ(5u, pairs.size());
    EXPECT_EQ(Manager::DomainPairs({
        { "iphoneos-shared", resources + "/Shared.xcspec" },
        { "iphoneos", resources + "/Device.xcspec" },
        { "iphonesimulator", resources + "/Simulator.xcspec" },
    }), Manager::DomainPairs(pairs.begin(), pairs.begin() + 3));
    // Only the platforms' own folders are sorted before comparing, so this test does not depend on
    // the order in which the platforms are visited.
    Manager::DomainPairs tail(pairs.begin() + 3, pairs.end());
    std::sort(tail.begin(), tail.end());
    EXPECT_EQ(Manager::DomainPairs({
        { "iphoneos", "/P/iOS/Developer/Library/Xcode/Specifications" },
        { "iphonesimulator", "/P/Sim/Developer/Library/Xcode/Specifications" },
    }), tail);

    /* The device platforms' trios come in a fixed order, whatever the map's. */
    pairs = Manager::PlatformDomains({ { "watchos", "/W" }, { "appletvos", "/T" }, { "iphoneos", "/I" } });
    // Three device platforms give three files each plus one folder each: 9 + 3 = 12. No simulator
    // platform is passed, yet the simulator domains are still among the nine.
    ASSERT_EQ(12u, pairs.size());
    std::string ios = "/I/Developer/Library/Xcode/PrivatePlugIns/IDEiOSPlatformSupportCore.ideplugin/Contents/Resources";
    std::string tvos = "/T/Developer/Library/Xcode/PrivatePlugIns/IDEAppleTVSupportCore.ideplugin/Contents/Resources";
    std::string watch = "/W/Developer/Library/Xcode/PrivatePlugIns/IDEWatchSupportCore.ideplugin/Contents/Resources";
    EXPECT_EQ(Manager::DomainPairs({
        { "iphoneos-shared", ios + "/Shared.xcspec" },
        { "iphoneos", ios + "/Device.xcspec" },
        { "iphonesimulator", ios + "/Simulator.xcspec" },
        { "appletvos-shared", tvos + "/Shared.xcspec" },
        { "appletvos", tvos + "/Device.xcspec" },
        { "appletvsimulator", tvos + "/Simulator.xcspec" },
        { "watchos-shared", watch + "/Shared.xcspec" },
        { "watchos", watch + "/Device.xcspec" },
        { "watchsimulator", watch + "/Simulator.xcspec" },
    }), Manager::DomainPairs(pairs.begin(), pairs.begin() + 9));

    EXPECT_TRUE(Manager::PlatformDomains({}).empty());
}

TEST(SpecificationTypes, Words)
{
    // The words must stand in the order of the enumeration's values, because the loop casts the
    // index to the type. "Tool" at index 10 is the last.
    std::vector<std::string> words = { "Architecture", "BuildPhase", "BuildSettings", "BuildStep", "BuildSystem", "Compiler",
        "FileType", "Linker", "PackageType", "ProductType", "Tool" };
    for (size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i]);
        EXPECT_EQ(words[i], pbxspec::SpecificationTypes::Name(static_cast<SpecificationType>(i)));
        EXPECT_EQ(static_cast<SpecificationType>(i), pbxspec::SpecificationTypes::Parse(words[i]));
    }
    // Parsing wants the exact word: it ignores neither case nor a leading space, and anything else
    // gives an unset result.
    EXPECT_FALSE(pbxspec::SpecificationTypes::Parse("tool"));
    EXPECT_FALSE(pbxspec::SpecificationTypes::Parse(" Tool"));
    EXPECT_FALSE(pbxspec::SpecificationTypes::Parse(""));
    // Ties the list above to the enumeration: eleven words have the indexes 0 to 10.
    EXPECT_EQ(10, static_cast<int>(SpecificationType::Tool));
}

TEST(SpecManagerRealFolders, SymbolicLinkLoopsAreNotFollowed)
{
    testsupport::TemporaryDirectory directory;
    libutil::DefaultFilesystem filesystem;
    // Repeats the link test on a real disk, where the operating system resolves the links instead
    // of the in-memory filesystem.
    std::string specs = directory.path() + "/Specifications";
    ASSERT_TRUE(filesystem.createDirectory(specs + "/sub", true));
    std::string text = "( { Type = Tool; Identifier = a; } )";
    ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(text.begin(), text.end()), specs + "/sub/a.xcspec"));
    // The target comes first here and the link's path second, the reverse of addSymbolicLink in
    // the in-memory filesystem.
    ASSERT_TRUE(filesystem.writeSymbolicLink("..", specs + "/sub/up"));
    ASSERT_TRUE(filesystem.writeSymbolicLink(specs, specs + "/loop"));

    Manager::shared_ptr manager = Manager::Create();
    std::string errors = spectest::Stderr([&] { manager->registerDomains(&filesystem, { { "default", specs } }); });
    // Following either link would reach sub/a.xcspec again and report the tool as registered
    // twice, so the empty output is what shows that the scan stopped.
    EXPECT_EQ("", errors);
    EXPECT_EQ(1u, manager->tools({ "default" }).size());
}
