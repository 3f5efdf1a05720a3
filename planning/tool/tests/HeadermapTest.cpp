/*
 * Checks the header maps and module maps planned for a target. The tests write an Xcode project as
 * text into a temporary folder, load it, and run a resolver with a Context and a set of settings;
 * the resolver leaves the map files and the list of maps to search in that context. The map bytes
 * are decoded back into key and path pairs for comparison. Some tests plan several times on one
 * loaded project, to show that an earlier plan does not change a later one. One test hands a
 * planned map to clang to see that the compiler can read it.
 */
#include "ToolTestSupport.h"

#include <pbxbuild/Tool/ClangResolver.h>
#include <pbxbuild/Tool/HeadermapResolver.h>
#include <pbxbuild/Tool/ModuleMapResolver.h>
#include <libutil/DefaultFilesystem.h>
#include <libutil/FSUtil.h>
#include <pbxproj/PBX/Project.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

using pbxbuild::Tool::AuxiliaryFile;
using pbxbuild::Tool::Context;
using pbxbuild::Tool::HeadermapResolver;
using pbxbuild::Tool::ModuleMapResolver;

namespace {

/* Entries of a header-map file: key to prefix and suffix joined. */
std::map<std::string, std::string> Entries(std::vector<uint8_t> const &data)
{
    // Reads four bytes with the lowest first, so the loop starts at the last one: 18 00 00 00 in
    // hexadecimal gives 24. The checked at() throws on a truncated file instead of reading past
    // its end.
    auto u32 = [&](size_t at) {
        uint32_t value = 0;
        for (int n = 3; n >= 0; --n) {
            value = (value << 8) | data.at(at + n);
        }
        return value;
    };
    // Strings are stored with a terminating zero and named by their offset from the start of the
    // string table, so the text runs from there to that zero.
    auto string = [&](uint32_t stringsOffset, uint32_t offset) {
        return std::string(reinterpret_cast<char const *>(&data.at(stringsOffset + offset)));
    };
    std::map<std::string, std::string> entries;
    // The header holds the offset of the string table at byte 8 and the number of buckets at byte
    // 16.
    uint32_t stringsOffset = u32(8);
    uint32_t buckets = u32(16);
    for (uint32_t n = 0; n < buckets; ++n) {
        // The header is 24 bytes long and each bucket has three numbers of four bytes, so bucket 2
        // starts at 24 + 24 = 48.
        size_t at = 24 + 12 * n;
        // The table is a hash table with gaps: a key offset of 0 marks a bucket that is not in
        // use.
        if (u32(at) != 0) {
            // The value is stored in two parts, prefix and suffix, and joining them gives the
            // path. A folder "/h/" and a name "a.h" give "/h/a.h".
            entries[string(stringsOffset, u32(at))] = string(stringsOffset, u32(at + 4)) + string(stringsOffset, u32(at + 8));
        }
    }
    return entries;
}

// A header in a target's headers phase. The attributes are Public or Private, or empty for a
// header that belongs to the project alone.
struct HeaderFile {
    std::string path;
    std::string attributes;
    /* Declares no file type: typed from the file. */
    bool untyped = false;
};

struct TargetText {
    std::string name;
    /* Empty for an aggregate target. */
    std::string productType;
    std::vector<std::string> sources;
    std::vector<HeaderFile> headers;
    /* The declared outputs of a script phase, when there are any. */
    std::vector<std::string> scriptOutputs = {};
};

/* A project.pbxproj whose files are all relative to the project folder;
 * `loose` are headers of the project in no build phase, after the others. */
std::string ProjectText(std::vector<TargetText> const &targets, std::vector<std::string> const &loose = {})
{
    // Object identifiers are a letter and a number for files, and a letter with the target's name
    // for the rest, as in "H_App". Target names must therefore differ from one another and be
    // usable without quotes.
    std::string objects;
    std::string children;
    std::string targetList;
    // Shared by all files of the project, so that a header listed by two targets still gets two
    // different references.
    int next = 0;
    auto file = [&](std::string const &path, std::string const &settings, std::string *phaseFiles, bool untyped = false) {
        // The reference and the build file of one path share a number, R0 with B0; the counter
        // moves on with the second.
        std::string reference = "R" + std::to_string(next);
        std::string build = "B" + std::to_string(next++);
        // A path ending in ".c" is a C source and all else is declared a C header, ".hpp" and
        // ".hh" included.
        std::string type = path.size() > 2 && path.compare(path.size() - 2, 2, ".c") == 0 ? "sourcecode.c.c" : "sourcecode.c.h";
        std::string declared = untyped ? "" : "lastKnownFileType = " + type + "; ";
        objects += reference + " = {isa = PBXFileReference; " + declared + "path = \"" + path + "\"; sourceTree = \"<group>\"; };\n";
        objects += build + " = {isa = PBXBuildFile; fileRef = " + reference + "; " + settings + "};\n";
        // Each file also goes into the main group, which gives its "<group>" path the project
        // folder as its base.
        children += reference + ", ";
        *phaseFiles += build + ", ";
    };
    for (TargetText const &target : targets) {
        std::string sources;
        std::string headers;
        for (std::string const &source : target.sources) {
            file(source, "", &sources);
        }
        for (HeaderFile const &header : target.headers) {
            // The paths and attributes go into the text as they are, so a caller has to write the
            // escapes of the project format itself.
            file(header.path, header.attributes.empty() ? "" : "settings = {ATTRIBUTES = (" + header.attributes + ", ); }; ", &headers, header.untyped);
        }
        std::string t = target.name;
        std::string script;
        // Targets without declared outputs get no script phase, and the script itself does
        // nothing: only its list of outputs matters here.
        if (!target.scriptOutputs.empty()) {
            std::string outputs;
            for (std::string const &output : target.scriptOutputs) {
                outputs += "\"" + output + "\", ";
            }
            objects += "X_" + t + " = {isa = PBXShellScriptBuildPhase; files = (); inputPaths = (); outputPaths = (" + outputs +
                "); shellPath = /bin/sh; shellScript = \"true\"; };\n";
            script = "X_" + t + ", ";
        }
        objects += "H_" + t + " = {isa = PBXHeadersBuildPhase; files = (" + headers + "); };\n";
        objects += "S_" + t + " = {isa = PBXSourcesBuildPhase; files = (" + sources + "); };\n";
        // The configuration lists are empty, so the project brings no settings and the tests
        // decide them all.
        objects += "C_" + t + " = {isa = XCConfigurationList; buildConfigurations = (); };\n";
        // An aggregate target lists its headers phase alone and has no product type.
        if (target.productType.empty()) {
            objects += "T_" + t + " = {isa = PBXAggregateTarget; name = " + t + "; productName = " + t +
                "; buildPhases = (H_" + t + ", ); buildConfigurationList = C_" + t + "; dependencies = (); };\n";
        } else {
            objects += "T_" + t + " = {isa = PBXNativeTarget; name = " + t + "; productName = " + t + "; productType = \"" + target.productType +
                "\"; buildPhases = (" + script + "H_" + t + ", S_" + t + ", ); buildConfigurationList = C_" + t + "; dependencies = (); buildRules = (); };\n";
        }
        targetList += "T_" + t + ", ";
    }
    // Loose files get a reference and a place in the group but no build file, so no target claims
    // them.
    for (std::string const &path : loose) {
        std::string reference = "L" + std::to_string(next++);
        objects += reference + " = {isa = PBXFileReference; lastKnownFileType = sourcecode.c.h; path = \"" + path + "\"; sourceTree = \"<group>\"; };\n";
        children += reference + ", ";
    }
    objects += "MAIN = {isa = PBXGroup; children = (" + children + "); sourceTree = \"<group>\"; };\n";
    objects += "PCL = {isa = XCConfigurationList; buildConfigurations = (); };\n";
    objects += "ROOT = {isa = PBXProject; buildConfigurationList = PCL; mainGroup = MAIN; projectDirPath = \"\"; projectRoot = \"\"; targets = (" + targetList + "); };\n";
    // The first line is the encoding mark that Xcode's project files begin with.
    return "// !$*UTF8*$!\n{ archiveVersion = 1; classes = {}; objectVersion = 46; objects = {\n" + objects + "}; rootObject = ROOT; }\n";
}

// Holds the temporary folder and the project loaded last. A test calls open() before target(),
// which reads that project.
class Headermaps : public ::testing::Test {
protected:
    testsupport::TemporaryDirectory temporary;
    libutil::DefaultFilesystem filesystem;
    pbxproj::PBX::Project::shared_ptr project;

    void write(std::string const &path, std::string const &contents)
    {
        // Paths are relative to the temporary folder, and missing parent folders are made on the
        // way.
        std::string full = temporary.path() + "/" + path;
        ASSERT_TRUE(filesystem.createDirectory(libutil::FSUtil::GetDirectoryName(full), true));
        ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(contents.begin(), contents.end()), full));
    }

    void open(std::vector<TargetText> const &targets, std::vector<std::string> const &loose = {})
    {
        write("P.xcodeproj/project.pbxproj", ProjectText(targets, loose));
        // Loading gives a new project object in place of the former one, even when the text is the
        // same, so nothing worked out on the old object carries over.
        project = pbxproj::PBX::Project::Open(&filesystem, temporary.path() + "/P.xcodeproj");
        ASSERT_NE(nullptr, project);
    }

    pbxproj::PBX::Target::shared_ptr target(std::string const &name)
    {
        for (auto const &candidate : project->targets()) {
            if (candidate->name() == name) {
                return candidate;
            }
        }
        // Null for an unknown name, so a misspelt target shows up in the resolver and not here.
        return nullptr;
    }

    pbxsetting::Environment settings(std::vector<std::pair<std::string, std::string>> const &more)
    {
        // All maps are on and have a path under /o. Those files are not written by the resolver,
        // so the folder need not exist.
        std::vector<std::pair<std::string, std::string>> all = {
            { "SOURCE_ROOT", temporary.path() },
            { "USE_HEADERMAP", "YES" },
            { "HEADERMAP_INCLUDES_FLAT_ENTRIES_FOR_TARGET_BEING_BUILT", "YES" },
            { "HEADERMAP_INCLUDES_FRAMEWORK_ENTRIES_FOR_ALL_PRODUCT_TYPES", "YES" },
            { "HEADERMAP_INCLUDES_PROJECT_HEADERS", "YES" },
            { "ALWAYS_SEARCH_USER_PATHS", "NO" },
            { "CPP_HEADERMAP_FILE", "/o/all.hmap" },
            { "CPP_HEADERMAP_FILE_FOR_OWN_TARGET_HEADERS", "/o/own.hmap" },
            { "CPP_HEADERMAP_FILE_FOR_ALL_TARGET_HEADERS", "/o/targets.hmap" },
            { "CPP_HEADERMAP_FILE_FOR_ALL_NON_FRAMEWORK_TARGET_HEADERS", "/o/nonframework.hmap" },
            { "CPP_HEADERMAP_FILE_FOR_GENERATED_FILES", "/o/generated.hmap" },
            { "CPP_HEADERMAP_FILE_FOR_PROJECT_FILES", "/o/project.hmap" },
        };
        for (auto const &setting : more) {
            // Appended behind the defaults, so that a test's value replaces the default of the
            // same name.
            all.push_back(setting);
        }
        return tooltest::Settings(all);
    }

    std::string t() const { return temporary.path(); }

    std::unique_ptr<HeadermapResolver> resolver()
    {
        // The compiler's specification is read straight from this object, so the clang
        // specification has to be loadable for any test that calls this.
        auto clang = pbxbuild::Tool::ClangResolver::Create(tooltest::Manager(), tooltest::Domains(), "");
        return HeadermapResolver::Create(tooltest::Manager(), tooltest::Domains(), clang->compiler());
    }
};

// App has one header of each visibility, Fw a public and a project one, and Agg, which has no
// product, a public one. The names differ throughout, so a key in a map tells which target it came
// from.
std::vector<TargetText> AppAndFramework()
{
    return {
        { "App", "com.apple.product-type.application", { "src/main.c" },
          { { "hdr/Pub.h", "Public" }, { "hdr/Priv.h", "Private" }, { "hdr/Proj.h", "" } } },
        { "Fw", "com.apple.product-type.framework", {}, { { "fw/FwPub.h", "Public" }, { "fw/FwProj.h", "" } } },
        { "Agg", "", {}, { { "agg/AggPub.h", "Public" } } },
    };
}

}

TEST_F(Headermaps, ContentsOfTheSixMaps)
{
    // Three of these share the name a.h when case is ignored, in two folders; d.h lies below src
    // and not in it.
    std::vector<std::string> const loose = { "inc/A.H", "inc/a.h", "src/a.h", "src/b.hpp", "src/c.hh", "src/sub/d.h" };
    open(AppAndFramework(), loose);
    // The loose headers exist on disk as well, so that src/disk.h below differs from them only in
    // not being in the project.
    for (std::string const &path : loose) {
        write(path, "");
    }
    /* On disk beside the sources, not in the project: in no map. */
    write("src/disk.h", "");
    std::string t = temporary.path();

    struct Case {
        char const *name;
        std::vector<std::pair<std::string, std::string>> settings;
        /* Keys of the combined map; the other maps do not depend on flags. */
        std::vector<std::string> combined;
        std::vector<std::string> system;
        std::vector<std::string> user;
    };
    // The names taken from the searched folders, present whatever the flags say. The ending .hh
    // and the subfolder's d.h are not among them: the "no project headers" row has neither c.hh
    // nor d.h.
    std::vector<std::string> const scanned = { "a.h", "b.hpp" };
    // The names that come in through HEADERMAP_INCLUDES_PROJECT_HEADERS. The project's a.h and
    // b.hpp are left out, as they are already in the list above and keys() would keep a name
    // twice.
    std::vector<std::string> const projectNames = { "AggPub.h", "FwProj.h", "FwPub.h", "Priv.h", "Proj.h", "Pub.h", "c.hh", "d.h" };
    // Joins the lists and sorts them by character code, in which capitals come before small
    // letters, to match the order of the keys read from the map.
    auto keys = [](std::vector<std::vector<std::string>> const &lists) {
        std::vector<std::string> all;
        for (auto const &list : lists) {
            all.insert(all.end(), list.begin(), list.end());
        }
        std::sort(all.begin(), all.end());
        return all;
    };
    // Each row turns a flag and names what goes. Without flat entries App/Proj.h disappears, since
    // it comes from the target's own headers, and own.hmap is not searched. Without framework
    // entries the keys of the other targets go, and nonframework.hmap takes the place of
    // targets.hmap. Searching user paths leaves the combined map alone in the list, unless
    // separate maps are asked for.
    std::vector<Case> cases = {
        { "defaults", {}, keys({ scanned, projectNames, { "App/Proj.h", "App/Pub.h", "App/Priv.h", "Fw/FwPub.h", "Agg/AggPub.h" } }),
          { "/o/own.hmap", "/o/targets.hmap" }, { "/o/generated.hmap", "/o/project.hmap" } },
        { "no flat entries", { { "HEADERMAP_INCLUDES_FLAT_ENTRIES_FOR_TARGET_BEING_BUILT", "NO" } },
          keys({ scanned, projectNames, { "App/Pub.h", "App/Priv.h", "Fw/FwPub.h", "Agg/AggPub.h" } }),
          { "/o/targets.hmap" }, { "/o/generated.hmap", "/o/project.hmap" } },
        { "no framework entries", { { "HEADERMAP_INCLUDES_FRAMEWORK_ENTRIES_FOR_ALL_PRODUCT_TYPES", "NO" } },
          keys({ scanned, projectNames, { "App/Proj.h", "App/Pub.h", "App/Priv.h" } }),
          { "/o/own.hmap", "/o/nonframework.hmap" }, { "/o/generated.hmap", "/o/project.hmap" } },
        { "no project headers", { { "HEADERMAP_INCLUDES_PROJECT_HEADERS", "NO" }, { "HEADERMAP_INCLUDES_FLAT_ENTRIES_FOR_TARGET_BEING_BUILT", "NO" } },
          keys({ scanned, { "App/Pub.h", "App/Priv.h", "Fw/FwPub.h", "Agg/AggPub.h" } }),
          { "/o/targets.hmap" }, { "/o/generated.hmap" } },
        { "always search user paths", { { "ALWAYS_SEARCH_USER_PATHS", "YES" } },
          keys({ scanned, projectNames, { "App/Proj.h", "App/Pub.h", "App/Priv.h", "Fw/FwPub.h", "Agg/AggPub.h" } }),
          { "/o/all.hmap" }, {} },
        { "user paths, separate maps", { { "ALWAYS_SEARCH_USER_PATHS", "YES" }, { "ALWAYS_USE_SEPARATE_HEADERMAPS", "YES" } },
          keys({ scanned, projectNames, { "App/Proj.h", "App/Pub.h", "App/Priv.h", "Fw/FwPub.h", "Agg/AggPub.h" } }),
          { "/o/own.hmap", "/o/targets.hmap" }, { "/o/generated.hmap", "/o/project.hmap" } },
    };

    // One resolver serves all rows, so a row would also show anything kept from the one before.
    auto headermaps = resolver();
    ASSERT_NE(nullptr, headermaps);
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        /* The user header search path repeats the source folder: scanned once. */
        Context context(nullptr, {}, t, pbxbuild::Tool::SearchPaths({}, { "src", "inc" }, {}, {}));
        headermaps->resolve(&context, settings(c.settings), target("App"));

        // All six files are planned in each row. The flags change what the combined map holds and
        // which maps are searched, not which are written.
        ASSERT_EQ(6u, context.auxiliaryFiles.size());
        std::vector<std::string> paths;
        std::map<std::string, std::map<std::string, std::string>> maps;
        for (AuxiliaryFile const &file : context.auxiliaryFiles) {
            paths.push_back(file.path);
            EXPECT_FALSE(file.executable);
            maps[file.path] = Entries(*file.chunks.at(0).data);
        }
        // The order of the files is fixed, and other tests here rely on it when they take element
        // 0 for the combined map.
        EXPECT_EQ(std::vector<std::string>({ "/o/all.hmap", "/o/own.hmap", "/o/targets.hmap", "/o/nonframework.hmap", "/o/generated.hmap", "/o/project.hmap" }), paths);

        std::vector<std::string> combined;
        for (auto const &entry : maps["/o/all.hmap"]) {
            combined.push_back(entry.first);
        }
        std::sort(combined.begin(), combined.end());
        EXPECT_EQ(c.combined, combined);
        /* The first folder wins a name: src/a.h, not inc/a.h or inc/A.H. */
        EXPECT_EQ(t + "/src/a.h", maps["/o/all.hmap"]["a.h"]);

        // The target's own headers by plain name. The project header is here under the product's
        // name too, "App/Proj.h"; the public and private ones have that form in the next map.
        EXPECT_EQ((std::map<std::string, std::string>{
            { "Pub.h", t + "/hdr/Pub.h" }, { "Priv.h", t + "/hdr/Priv.h" }, { "Proj.h", t + "/hdr/Proj.h" }, { "App/Proj.h", t + "/hdr/Proj.h" } }), maps["/o/own.hmap"]);
        // Headers of all targets under their product's name. Proj.h and FwProj.h are missing
        // because they are neither public nor private.
        EXPECT_EQ((std::map<std::string, std::string>{
            { "App/Pub.h", t + "/hdr/Pub.h" }, { "App/Priv.h", t + "/hdr/Priv.h" }, { "Fw/FwPub.h", t + "/fw/FwPub.h" },
            { "Agg/AggPub.h", t + "/agg/AggPub.h" } }), maps["/o/targets.hmap"]);
        // The framework's header and the aggregate's are left out here, which leaves those of the
        // application.
        EXPECT_EQ((std::map<std::string, std::string>{ { "App/Pub.h", t + "/hdr/Pub.h" }, { "App/Priv.h", t + "/hdr/Priv.h" } }), maps["/o/nonframework.hmap"]);
        EXPECT_TRUE(maps["/o/generated.hmap"].empty());
        /* Which of the project's three a.h comes first is the project's order. */
        std::map<std::string, std::string> project = maps["/o/project.hmap"];
        // Erasing gives 1 for a key that was there and 0 otherwise. A sum of 1 means that one
        // spelling was kept, not both and not none.
        EXPECT_EQ(1u, project.erase("a.h") + project.erase("A.H"));
        EXPECT_EQ((std::map<std::string, std::string>{
            { "Pub.h", t + "/hdr/Pub.h" }, { "Priv.h", t + "/hdr/Priv.h" }, { "Proj.h", t + "/hdr/Proj.h" },
            { "FwPub.h", t + "/fw/FwPub.h" }, { "FwProj.h", t + "/fw/FwProj.h" }, { "AggPub.h", t + "/agg/AggPub.h" },
            { "b.hpp", t + "/src/b.hpp" }, { "c.hh", t + "/src/c.hh" }, { "d.h", t + "/src/sub/d.h" } }), project);

        EXPECT_EQ(c.system, context.headermapInfo.systemHeadermapFiles);
        EXPECT_EQ(c.user, context.headermapInfo.userHeadermapFiles);
        EXPECT_TRUE(context.invocations.empty());
    }
}

/* A build writes headers into the folders the maps name; the maps take
 * what the project says is there, so they come out the same before and
 * after a build. */
TEST_F(Headermaps, FolderEntriesComeFromTheProjectNotTheDisk)
{
    TargetText app = { "App", "com.apple.product-type.tool", { "src/main.c" }, {} };
    // Four outputs for four outcomes: gen.h lies in a searched folder, gen.c there is no header,
    // rel.hpp is relative to the project folder, and x.h ends up in a folder that is not searched
    // once ".." is resolved.
    app.scriptOutputs = { "$(DERIVED_FILE_DIR)/gen.h", "$(DERIVED_FILE_DIR)/gen.c", "out/rel.hpp", "$(DERIVED_FILE_DIR)/../elsewhere/x.h" };
    open({ app });
    std::string t = temporary.path();
    auto combined = [&] {
        // One folder is given with a slash at its end and one as a relative path. The expected
        // entries show that both are brought to the same form: no double slash and a full path.
        Context context(nullptr, {}, t, pbxbuild::Tool::SearchPaths({ t + "/derived/", "out" }, {}, {}, {}));
        resolver()->resolve(&context, settings({ { "DERIVED_FILE_DIR", t + "/derived" } }), target("App"));
        // Element 0 is the combined map. The bytes are copied out, since the context ends with
        // this call.
        return *context.auxiliaryFiles.at(0).chunks.at(0).data;
    };

    // Planned while none of the outputs exist on disk.
    std::vector<uint8_t> before = combined();
    EXPECT_EQ((std::map<std::string, std::string>{ { "gen.h", t + "/derived/gen.h" }, { "rel.hpp", t + "/out/rel.hpp" } }), Entries(before));

    // The declared outputs now exist, along with strays next to them: in both searched folders,
    // beside the source, and in the folder that is not searched.
    for (char const *path : { "derived/gen.h", "derived/stray.h", "out/rel.hpp", "out/other.h", "src/main.c", "src/beside.h", "elsewhere/x.h" }) {
        write(path, "");
    }
    // Bytes are compared and not entries, so even a different order of buckets would count as a
    // change.
    EXPECT_EQ(before, combined());
}

TEST_F(Headermaps, OffOrWithoutAPathPlansNothing)
{
    open(AppAndFramework());
    auto headermaps = resolver();

    Context off(nullptr, {}, temporary.path(), pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
    // With header maps off there must be neither files to write nor maps to search; a searched map
    // that was not written would be a path to nothing.
    headermaps->resolve(&off, settings({ { "USE_HEADERMAP", "NO" } }), target("App"));
    EXPECT_TRUE(off.auxiliaryFiles.empty());
    EXPECT_TRUE(off.headermapInfo.systemHeadermapFiles.empty());
    EXPECT_TRUE(off.headermapInfo.userHeadermapFiles.empty());

    /* A map whose path is empty is neither written nor searched. */
    Context unnamed(nullptr, {}, temporary.path(), pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
    // One of the two lies in the system list and one in the user list, so both lists are checked
    // for the gap.
    headermaps->resolve(&unnamed, settings({ { "CPP_HEADERMAP_FILE_FOR_ALL_TARGET_HEADERS", "" }, { "CPP_HEADERMAP_FILE_FOR_GENERATED_FILES", "" } }), target("App"));
    std::vector<std::string> paths;
    for (AuxiliaryFile const &file : unnamed.auxiliaryFiles) {
        paths.push_back(file.path);
    }
    EXPECT_EQ(std::vector<std::string>({ "/o/all.hmap", "/o/own.hmap", "/o/nonframework.hmap", "/o/project.hmap" }), paths);
    EXPECT_EQ(std::vector<std::string>({ "/o/own.hmap" }), unnamed.headermapInfo.systemHeadermapFiles);
    EXPECT_EQ(std::vector<std::string>({ "/o/project.hmap" }), unnamed.headermapInfo.userHeadermapFiles);
}

TEST_F(Headermaps, EachTargetGetsTheMapsItWouldGetAlone)
{
    std::vector<TargetText> const targets = AppAndFramework();
    // src/Pub.h has the same plain name as App's hdr/Pub.h, so the two targets can disagree about
    // where "Pub.h" leads.
    std::vector<std::string> const loose = { "src/a.h", "src/Pub.h" };
    auto plan = [&](std::string const &name) {
        // App alone searches src; this and the target are the two things that differ between the
        // plans.
        std::vector<std::string> searched = name == "App" ? std::vector<std::string>({ "src" }) : std::vector<std::string>();
        Context context(nullptr, {}, temporary.path(), pbxbuild::Tool::SearchPaths({}, searched, {}, {}));
        // Without framework entries the combined map names headers under the target's own product,
        // which makes it differ from target to target.
        resolver()->resolve(&context, settings({ { "HEADERMAP_INCLUDES_FRAMEWORK_ENTRIES_FOR_ALL_PRODUCT_TYPES", "NO" } }), target(name));
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        for (AuxiliaryFile const &file : context.auxiliaryFiles) {
            // Path and bytes together, so comparing two plans covers the names, the order and the
            // contents of the files.
            files.emplace_back(file.path, *file.chunks.at(0).data);
        }
        return files;
    };

    /* Each project loaded is new: its first target is worked out alone. */
    open(targets, loose);
    // First load: App, then Fw. Second load: Fw, then App. Each target is thus planned once on a
    // fresh project and once after the other, and both results must agree.
    auto app = plan("App");
    auto fw = plan("Fw");
    open(targets, loose);
    auto fwAlone = plan("Fw");
    auto appAfterFw = plan("App");

    // Asserted before the loop below, which reads six elements.
    ASSERT_EQ(6u, fw.size());
    EXPECT_EQ(fwAlone, fw);
    EXPECT_EQ(app, appAfterFw);
    /* Only the combined and own-target maps are the target's own. */
    for (size_t n = 0; n < 6; ++n) {
        SCOPED_TRACE(app[n].first);
        // The files come in a fixed order with the combined and the own-target map at 0 and 1.
        // Those two must differ between the targets and the remaining four must be equal.
        EXPECT_EQ(n < 2, app[n].second != fw[n].second);
    }
    // App searches src, and a searched folder wins over the target's own header. Fw does not, so
    // it gets the header listed in the project's phase.
    EXPECT_EQ(t() + "/src/Pub.h", Entries(app[0].second)["Pub.h"]);
    EXPECT_EQ(t() + "/hdr/Pub.h", Entries(fw[0].second)["Pub.h"]);
}

TEST_F(Headermaps, PathsFollowTheSettingsTheyName)
{
    open(AppAndFramework());
    // The project stays loaded for all three rounds. "/two" would show paths kept from "/one", and
    // the return to "/one" would show paths kept from "/two".
    for (std::string root : { "/one", "/two", "/one" }) {
        SCOPED_TRACE(root);
        pbxsetting::Environment environment = settings({});
        // Put in front of the settings above it, so this value of SOURCE_ROOT wins over the
        // temporary folder.
        environment.insertFront(pbxsetting::Level({ pbxsetting::Setting::Parse("SOURCE_ROOT", root) }), false);
        Context context(nullptr, {}, temporary.path(), pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
        resolver()->resolve(&context, environment, target("App"));
        std::map<std::string, std::map<std::string, std::string>> maps;
        for (AuxiliaryFile const &file : context.auxiliaryFiles) {
            maps[file.path] = Entries(*file.chunks.at(0).data);
        }
        // One entry from each of the five maps that hold any; the map for generated files is empty
        // for this project.
        EXPECT_EQ(root + "/agg/AggPub.h", maps["/o/all.hmap"]["Agg/AggPub.h"]);
        EXPECT_EQ(root + "/hdr/Proj.h", maps["/o/own.hmap"]["App/Proj.h"]);
        EXPECT_EQ(root + "/fw/FwPub.h", maps["/o/targets.hmap"]["Fw/FwPub.h"]);
        EXPECT_EQ(root + "/hdr/Priv.h", maps["/o/nonframework.hmap"]["App/Priv.h"]);
        EXPECT_EQ(root + "/fw/FwProj.h", maps["/o/project.hmap"]["FwProj.h"]);
    }
}

TEST_F(Headermaps, UndeclaredTypesAreTakenFromTheFileForEachTarget)
{
    // Made.h declares no type, so its type has to be found from its name or from what lies on
    // disk.
    open({
        { "App", "com.apple.product-type.application", { "src/main.c" }, { { "gen/Made.h", "Public", true } } },
        { "Lib", "com.apple.product-type.library.static", { "src/lib.c" }, {} },
    });
    // Each call uses a new context and resolver but the same loaded project, so only something
    // kept with the project could survive from one call to the next.
    auto maps = [&](std::string const &name) {
        Context context(nullptr, {}, temporary.path(), pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
        resolver()->resolve(&context, settings({}), target(name));
        std::map<std::string, std::map<std::string, std::string>> maps;
        for (AuxiliaryFile const &file : context.auxiliaryFiles) {
            maps[file.path] = Entries(*file.chunks.at(0).data);
        }
        return maps;
    };

    /* Not there yet: a header by its name. */
    auto before = maps("App");
    EXPECT_EQ(t() + "/gen/Made.h", before["/o/project.hmap"]["Made.h"]);
    EXPECT_EQ(t() + "/gen/Made.h", before["/o/targets.hmap"]["App/Made.h"]);

    /* A folder by that name is no header. */
    ASSERT_TRUE(filesystem.createDirectory(t() + "/gen/Made.h", true));
    // Planned for the other target: the answer found for App must not be reused, though the
    // project has not been loaded again.
    auto after = maps("Lib");
    EXPECT_TRUE(after["/o/project.hmap"].empty());
    EXPECT_TRUE(after["/o/targets.hmap"].empty());
    // Counting does not add the key, as reading it with [] would.
    EXPECT_EQ(0u, after["/o/all.hmap"].count("App/Made.h"));
}

TEST_F(Headermaps, CompileFindsItsHeaderOnlyThroughTheMap)
{
    // The rest needs a real compiler, so the test is skipped and not failed where there is none.
    std::string clang = testsupport::FindProgram("clang");
    if (clang.empty()) {
        GTEST_SKIP() << "clang is not installed";
    }
    /* config.h lies in a folder no search path names. */
    open({ { "Tool", "com.apple.product-type.tool", { "src/main.c" }, { { "config/config.h", "" } } } });
    // The quoted include names no folder, and src has no config.h beside main.c, so the compiler
    // needs help to find it.
    write("src/main.c", "#include \"config.h\"\nint main(void) { return CONFIG_VALUE; }\n");
    write("config/config.h", "#define CONFIG_VALUE 0\n");

    std::string t = temporary.path();
    Context context(nullptr, {}, t, pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
    // Five of the six paths are emptied, which leaves the map of the project's files as the single
    // file planned.
    resolver()->resolve(&context, settings({
        { "CPP_HEADERMAP_FILE_FOR_PROJECT_FILES", t + "/maps/project.hmap" },
        { "CPP_HEADERMAP_FILE", "" }, { "CPP_HEADERMAP_FILE_FOR_OWN_TARGET_HEADERS", "" },
        { "CPP_HEADERMAP_FILE_FOR_ALL_TARGET_HEADERS", "" }, { "CPP_HEADERMAP_FILE_FOR_ALL_NON_FRAMEWORK_TARGET_HEADERS", "" },
        { "CPP_HEADERMAP_FILE_FOR_GENERATED_FILES", "" },
    }), target("Tool"));
    ASSERT_EQ(1u, context.auxiliaryFiles.size());
    auto const &map = context.auxiliaryFiles[0];
    // The resolver only plans the file. The test has to make the folder and write the bytes, as a
    // build would.
    ASSERT_TRUE(filesystem.createDirectory(t + "/maps", true));
    ASSERT_TRUE(filesystem.write(*map.chunks.at(0).data, map.path));

    std::vector<std::string> arguments = { "-fsyntax-only", t + "/src/main.c" };
    // The check without the map comes first: if this compile succeeded, the one below would prove
    // nothing.
    testsupport::ProgramResult without = testsupport::RunProgram(clang, arguments);
    EXPECT_NE(0, without.status);

    // Asserted because the first element is used next.
    ASSERT_EQ(std::vector<std::string>({ t + "/maps/project.hmap" }), context.headermapInfo.userHeadermapFiles);
    // Clang takes a header map where it takes a search folder, so the map follows -iquote like a
    // folder. The pair goes in front of the source.
    arguments.insert(arguments.begin(), { "-iquote", context.headermapInfo.userHeadermapFiles[0] });
    testsupport::ProgramResult with = testsupport::RunProgram(clang, arguments);
    EXPECT_EQ(0, with.status) << with.err;
}

TEST_F(Headermaps, ModuleMaps)
{
    // MyKit has two candidates for its umbrella header: MyKit.hpp matches the case of the module
    // name but not the ending, mykit.h the other way round. Odd's header has its quote and
    // backslash escaped twice, once for C++ and once for the project file, and is called
    // odd\"kit.h in the end.
    open({
        { "MyKit", "com.apple.product-type.framework", {}, { { "inc/MyKit.hpp", "Public" }, { "inc/mykit.h", "Public" } } },
        { "Odd", "com.apple.product-type.framework", {}, { { "inc/odd\\\\\\\"kit.h", "Public" } } },
        { "None", "com.apple.product-type.framework", {}, { { "inc/other.h", "Public" } } },
    });
    auto modules = ModuleMapResolver::Create();
    std::string t = temporary.path();
    auto moduleSettings = [&](std::string const &name, std::vector<std::pair<std::string, std::string>> more) {
        // Put before the given settings, so that a test can override any of them. The list is
        // taken by value, and the caller's stays unchanged.
        more.insert(more.begin(), {
            { "SOURCE_ROOT", t }, { "PRODUCT_MODULE_NAME", name }, { "TARGET_TEMP_DIR", "/o/tmp" },
            { "TARGET_BUILD_DIR", "/o/build" }, { "CONTENTS_FOLDER_PATH", name + ".framework/Versions/A" },
        });
        return tooltest::Settings(more);
    };
    auto text = [](pbxbuild::Tool::ModuleMapInfo::Entry const &entry) {
        // Reads the contents as bytes in memory, so it suits generated maps; an entry that names a
        // file is compared as a chunk instead.
        return std::string(entry.contents.data->begin(), entry.contents.data->end());
    };

    Context generated(nullptr, {}, t, pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
    modules->resolve(&generated, moduleSettings("MyKit", {}), target("MyKit"));
    ASSERT_TRUE(generated.moduleMapInfo.modulemap);
    // The umbrella header is mykit.h: the name is compared without regard to case, the ending must
    // be .h, and the header's own spelling is written.
    EXPECT_EQ("framework module MyKit {\n  umbrella header \"mykit.h\"\n  \n  export *\n  module * { export * }\n}\n", text(*generated.moduleMapInfo.modulemap));
    // The map is first written to the target's temporary folder and ends in Modules below the
    // bundle's contents folder.
    EXPECT_EQ("/o/tmp/module.modulemap", generated.moduleMapInfo.modulemap->intermediatePath);
    EXPECT_EQ("/o/build/MyKit.framework/Versions/A/Modules/module.modulemap", generated.moduleMapInfo.modulemap->finalPath);
    // A private map is not made up: without a setting that names one there is none.
    EXPECT_FALSE(generated.moduleMapInfo.privateModulemap);

    /* A quote or backslash in the header's name stays inside the string. */
    Context odd(nullptr, {}, t, pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
    modules->resolve(&odd, moduleSettings("ODD\\\"KIT", {}), target("Odd"));
    ASSERT_TRUE(odd.moduleMapInfo.modulemap);
    // Each special character gets a backslash in front: the backslash becomes two and the quote
    // becomes \", so the string in the map is odd\\\"kit.h.
    EXPECT_NE(std::string::npos, text(*odd.moduleMapInfo.modulemap).find("  umbrella header \"odd\\\\\\\"kit.h\"\n"));

    /* Files named by the settings, relative to the working directory. */
    Context named(nullptr, {}, t, pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
    modules->resolve(&named, moduleSettings("MyKit", { { "MODULEMAP_FILE", "maps/kit.modulemap" }, { "MODULEMAP_PRIVATE_FILE", "/abs/private.modulemap" } }), target("MyKit"));
    ASSERT_TRUE(named.moduleMapInfo.modulemap);
    // The entry points at the file and does not read it: maps/kit.modulemap has not been written
    // in this test. The relative path is completed with the working directory, the absolute one
    // below stays.
    EXPECT_EQ(AuxiliaryFile::Chunk::File(t + "/maps/kit.modulemap"), named.moduleMapInfo.modulemap->contents);
    ASSERT_TRUE(named.moduleMapInfo.privateModulemap);
    EXPECT_EQ(AuxiliaryFile::Chunk::File("/abs/private.modulemap"), named.moduleMapInfo.privateModulemap->contents);
    // The planned names are fixed, whatever the project's file is called: "/abs/private.modulemap"
    // becomes module.private.modulemap.
    EXPECT_EQ("/o/tmp/module.private.modulemap", named.moduleMapInfo.privateModulemap->intermediatePath);
    EXPECT_EQ("/o/build/MyKit.framework/Versions/A/Modules/module.private.modulemap", named.moduleMapInfo.privateModulemap->finalPath);

    /* A library is no bundle: its maps keep the folder named after the
     * product that they had, beside its archive, never the products
     * folder's own Modules (where two libraries' maps would meet). */
    Context library(nullptr, {}, t, pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
    // The empty contents folder is what makes this a library here, as the target is still the
    // framework. The folder comes from PRODUCT_NAME, "mykit", and not from the module name
    // "MyKit".
    modules->resolve(&library, tooltest::Settings({
        { "SOURCE_ROOT", t }, { "PRODUCT_NAME", "mykit" }, { "PRODUCT_MODULE_NAME", "MyKit" }, { "TARGET_TEMP_DIR", "/o/tmp" },
        { "TARGET_BUILD_DIR", "/o/build" }, { "CONTENTS_FOLDER_PATH", "" }, { "MODULEMAP_FILE", "maps/kit.modulemap" },
    }), target("MyKit"));
    ASSERT_TRUE(library.moduleMapInfo.modulemap);
    EXPECT_EQ("/o/build/mykit/Modules/module.modulemap", library.moduleMapInfo.modulemap->finalPath);

    /* No umbrella header: only the private map. */
    Context none(nullptr, {}, t, pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
    // The single header is other.h, which does not match the module name None, so there is nothing
    // to generate a public map from. The private map comes from its setting and does not depend on
    // that.
    modules->resolve(&none, moduleSettings("None", { { "MODULEMAP_PRIVATE_FILE", "p.modulemap" } }), target("None"));
    EXPECT_FALSE(none.moduleMapInfo.modulemap);
    EXPECT_TRUE(none.moduleMapInfo.privateModulemap);
    // The resolver reports its maps in moduleMapInfo and adds no auxiliary file itself.
    EXPECT_TRUE(none.auxiliaryFiles.empty());
}
