/*
 * Turns short object texts into loaded projects. ProjectObjects writes the root and main group,
 * OpenObjects puts the file's frame around them, and OpenText loads the result from memory while
 * Stderr collects the messages.
 */
#include "ProjectTestSupport.h"

#include <libutil/MemoryFilesystem.h>

#include <sstream>

namespace projtest {

char const *const BundlePath = "/work/App/App.xcodeproj";

std::string Stderr(std::function<void()> const &body)
{
    // Text buffered earlier must not land in the capture.
    fflush(stderr);
    testing::internal::CaptureStderr();
    body();
    fflush(stderr);
    return testing::internal::GetCapturedStderr();
}

Load OpenText(std::string const &text)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile(std::string(BundlePath) + "/project.pbxproj", text);
    Load load;
    load.errors = Stderr([&] {
        load.project = pbxproj::PBX::Project::Open(&filesystem, BundlePath);
    });
    return load;
}

Load OpenObjects(std::string const &objects)
{
    return OpenText("// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tclasses = {\n\t};\n\tobjectVersion = 46;\n\tobjects = {\n" + objects + "\n\t};\n\trootObject = ROOT;\n}\n");
}

std::string ProjectObjects(std::string const &extra, std::string const &children)
{
    // The extra text goes in unchanged, so it needs its own semicolon, as in "targets = (T);".
    return "ROOT = {isa = PBXProject; mainGroup = MAIN; " + extra + "};\n"
           "MAIN = {isa = PBXGroup; children = (" + children + "); sourceTree = \"<group>\"; };\n";
}

std::vector<std::string> Lines(std::string const &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    // A final newline adds no empty line, and empty text gives no lines.
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}

}
