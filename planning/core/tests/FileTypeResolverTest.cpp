/*
 * Checks how a file is given a type from its name, its content and permissions, and the types a
 * project records for it. The first two tests use the specifications of the build environment,
 * while the last one loads a small catalogue of its own to isolate single rules. Files live in an
 * in-memory filesystem, and paths left out of it show what can be decided from the name alone.
 * Results are compared as identifiers, with "file" as the general type when nothing more specific
 * fits.
 */
#include "PlanningTestSupport.h"

#include <pbxbuild/FileTypeResolver.h>

#include <gtest/gtest.h>

using pbxbuild::FileTypeResolver;

namespace {

std::vector<std::string> const Domains = { "macosx", "macosx-shared", "default" };

std::string Identifier(pbxspec::PBX::FileType::shared_ptr const &type)
{
    // A null type becomes text, so a failed lookup shows up as a readable mismatch and does not
    // crash the test.
    return type != nullptr ? type->identifier() : "(none)";
}

/* A catalogue of the file types in `text` (a .pbfilespec file). */
pbxspec::Manager::shared_ptr Catalogue(std::string const &text)
{
    // This filesystem is gone once the function returns, so the specifications have to be read
    // while the domains are registered.
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/specs/Types.pbfilespec", text);
    pbxspec::Manager::shared_ptr manager = pbxspec::Manager::Create();
    manager->registerDomains(&filesystem, { { "default", "/specs" } });
    return manager;
}

}

TEST(FileTypeResolver, DetectionFromTheFile)
{
    plantest::Planning planning;
    ASSERT_NE(nullptr, planning.buildEnvironment);
    libutil::MemoryFilesystem &filesystem = planning.filesystem;
    filesystem.addFile("/src/main.c", "int main;\n");
    filesystem.addFile("/src/MAIN.C", "int main;\n");
    filesystem.addDirectory("/src/Folder");
    filesystem.addDirectory("/src/Thing.framework");
    // A plain file with the name of a bundle. The framework type wants a folder, so the name alone
    // is not enough and the result is "file".
    filesystem.addFile("/src/Flat.framework", "not a folder");
    filesystem.addFile("/src/tool", std::vector<uint8_t>({ 0xcf, 0xfa, 0xed, 0xfe, 7, 0, 0, 1 }));
    // Holds the first two bytes of `tool` and nothing more. It tests that content too short for
    // the comparison is a mismatch and not an error.
    filesystem.addFile("/src/short", std::vector<uint8_t>({ 0xcf, 0xfa }));
    filesystem.addFile("/src/libx.a", "!<arch>\nrest");
    // Has the archive extension but not the "!<arch>" line that libx.a begins with, so the type is
    // refused on content.
    filesystem.addFile("/src/liby.a", "not an archive");

    struct Case {
        std::string path;
        std::string type;
    };
    // Several /src paths, such as MAIN.H and start.S, are not added above either, so they are
    // typed by name just like the /missing ones.
    std::vector<Case> cases = {
        { "/src/main.c", "sourcecode.c.c" },
        /* Extensions ignore case, but a name ending in ".C" is C++. */
        { "/src/MAIN.H", "sourcecode.c.h" },
        { "/src/MAIN.C", "sourcecode.cpp.cpp" },
        { "/src/main.c++", "sourcecode.cpp.cpp" },
        { "/src/start.S", "sourcecode.asm" },
        { "/missing/x.c", "sourcecode.c.c" },
        { "/missing/x.h", "sourcecode.c.h" },
        { "/missing/x.zzz", "file" },
        /* Unreadable: typed by name alone, the folder test is skipped. */
        { "/missing/Thing.framework", "wrapper.framework" },
        { "/missing/tool", "file" },
        { "/src/Folder", "folder" },
        { "/src/Thing.framework", "wrapper.framework" },
        { "/src/Flat.framework", "file" },
        { "/src/tool", "compiled.mach-o.executable" },
        { "/src/short", "file" },
        { "/src/libx.a", "archive.ar" },
        { "/src/liby.a", "file" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.type, Identifier(FileTypeResolver::Resolve(&filesystem, planning.buildEnvironment->specManager(), Domains, c.path)));
    }
}

TEST(FileTypeResolver, ProjectTypesWinWhenKnown)
{
    plantest::Planning planning;
    ASSERT_NE(nullptr, planning.buildEnvironment);
    // The file references differ in which recorded types the specifications know. Their extensions
    // point to other types than the recorded ones, so the result shows which source was used. None
    // of the referenced files is added to the filesystem.
    planning.filesystem.addFile("/p/App.xcodeproj/project.pbxproj",
        "// !$*UTF8*$!\n{ archiveVersion = 1; classes = {}; objectVersion = 46; objects = {\n"
        "ROOT = {isa = PBXProject; mainGroup = MAIN; };\n"
        "MAIN = {isa = PBXGroup; children = (E, U, L, N, V, W); sourceTree = \"<group>\"; };\n"
        "E = {isa = PBXFileReference; explicitFileType = sourcecode.c.h; lastKnownFileType = archive.ar; path = a.c; sourceTree = \"<group>\"; };\n"
        "U = {isa = PBXFileReference; explicitFileType = com.example.unknown; lastKnownFileType = archive.ar; path = b.c; sourceTree = \"<group>\"; };\n"
        "L = {isa = PBXFileReference; explicitFileType = com.example.unknown; lastKnownFileType = com.example.unknown; path = c.c; sourceTree = \"<group>\"; };\n"
        "N = {isa = PBXFileReference; path = d.h; sourceTree = \"<group>\"; };\n"
        "V = {isa = XCVersionGroup; children = (); path = m.xcdatamodeld; versionGroupType = wrapper.framework; sourceTree = \"<group>\"; };\n"
        "W = {isa = XCVersionGroup; children = (); path = n.xcdatamodeld; sourceTree = \"<group>\"; };\n"
        "}; rootObject = ROOT; }\n");
    auto project = pbxproj::PBX::Project::Open(&planning.filesystem, "/p/App.xcodeproj");
    ASSERT_NE(nullptr, project);
    auto manager = planning.buildEnvironment->specManager();

    struct Case {
        std::string identifier;
        std::string type;
    };
    // E takes its explicit type, though its name ends in .c and its last known type differs. U has
    // an unknown explicit type and falls back to the last known one. L has two unknown types and N
    // has none, so both are typed by path: c.c and d.h.
    std::vector<Case> cases = { { "E", "sourcecode.c.h" }, { "U", "archive.ar" }, { "L", "sourcecode.c.c" }, { "N", "sourcecode.c.h" } };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.identifier);
        // at() throws for an identifier that is not in the project, while an object of another
        // class makes the cast return null, which the next check reports.
        auto reference = std::dynamic_pointer_cast<pbxproj::PBX::FileReference>(project->objects().at(c.identifier));
        ASSERT_NE(nullptr, reference);
        std::string path = "/p/" + reference->path();
        EXPECT_EQ(c.type, Identifier(FileTypeResolver::Resolve(&planning.filesystem, manager, Domains, reference, path)));
    }

    auto versioned = std::dynamic_pointer_cast<pbxproj::XC::VersionGroup>(project->objects().at("V"));
    ASSERT_NE(nullptr, versioned);
    // The recorded group type is used although the extension of the path does not fit it.
    EXPECT_EQ("wrapper.framework", Identifier(FileTypeResolver::Resolve(&planning.filesystem, manager, Domains, versioned, "/p/m.xcdatamodeld")));
    auto untyped = std::dynamic_pointer_cast<pbxproj::XC::VersionGroup>(project->objects().at("W"));
    ASSERT_NE(nullptr, untyped);
    // Without a recorded type the path decides, and no type is found for this name when nothing
    // exists at the path.
    EXPECT_EQ("file", Identifier(FileTypeResolver::Resolve(&planning.filesystem, manager, Domains, untyped, "/p/n.xcdatamodeld")));
}

TEST(FileTypeResolver, TestsAFileTypeMayDefine)
{
    // The types are chosen to overlap: `text` and `text.notes` share an extension and differ by
    // prefix. `empty.extensions` and `folder.only` must not claim the files below; data.sh, for
    // example, has to end as "file" and not as one of them.
    pbxspec::Manager::shared_ptr manager = Catalogue(
        "(\n"
        "  { Identifier = file; },\n"
        "  { Identifier = folder; BasedOn = file; IsFolder = YES; },\n"
        "  { Identifier = text; BasedOn = file; Extensions = ( txt ); },\n"
        "  { Identifier = text.notes; BasedOn = text; Extensions = ( txt ); Prefix = ( Notes ); },\n"
        "  { Identifier = empty.extensions; BasedOn = file; Extensions = ( ); },\n"
        "  { Identifier = folder.only; BasedOn = file; IsFolder = NO; },\n"
        "  { Identifier = script; BasedOn = file; FilenamePatterns = ( \"*.sh\" ); Permissions = executable; },\n"
        "  { Identifier = odd; BasedOn = file; Extensions = ( odd ); Permissions = fly; },\n"
        ")\n");
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/f/NotesToday.txt", "x");
    filesystem.addFile("/f/notesToday.txt", "x");
    // run.sh and data.sh both match the "*.sh" pattern and differ in the execute bits, so
    // permissions alone decide whether they become "script".
    filesystem.addFile("/f/run.sh", "#!/bin/sh\n", libutil::Permissions(0755));
    filesystem.addFile("/f/data.sh", "x", libutil::Permissions(0644));
    filesystem.addFile("/f/a.odd", "x");

    struct Case {
        std::string path;
        std::string type;
        std::string errors;
    };
    // An unknown permission word prints a warning and counts as a failed test. That is why a.odd
    // falls back to "file" although its extension fits the type `odd`.
    std::vector<Case> cases = {
        /* A derived type that accepts the file comes before its base. */
        { "/f/NotesToday.txt", "text.notes", "" },
        /* Prefixes are compared with case. */
        { "/f/notesToday.txt", "text", "" },
        { "/f/run.sh", "script", "" },
        { "/f/data.sh", "file", "" },
        /* Permissions are tested only on readable files. */
        { "/missing/data.sh", "script", "" },
        { "/f/a.odd", "file", "warning: unhandled permission fly\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.path);
        std::string type;
        // The type is assigned inside the capture so that one resolver call supplies both the
        // result and its warnings.
        std::string errors = plantest::Stderr([&] {
            type = Identifier(FileTypeResolver::Resolve(&filesystem, manager, { "default" }, c.path));
        });
        EXPECT_EQ(c.type, type);
        EXPECT_EQ(c.errors, errors);
    }
}
