/*
 * Small free functions for tests that plan and run builds: they read a file back, search argument
 * lists, and compose the text of a one-target project. None of them reports an error; an
 * unreadable file gives an empty string and a missing argument an empty string or false, so the
 * calling test has to check.
 */
#include "LinuxBuild.h"

#include <fstream>
#include <sstream>

namespace linuxbuild {

std::string ReadFile(std::string const &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

std::string FindArgument(std::vector<std::string> const &arguments, std::string const &prefix)
{
    for (std::string const &argument : arguments) {
        // The comparison covers at most prefix.size() characters, so an argument shorter than the
        // prefix neither matches nor throws. With prefix "-l", { "-L/b", "-lone", "-ltwo" } gives
        // "-lone".
        if (argument.compare(0, prefix.size(), prefix) == 0) {
            return argument;
        }
    }
    return std::string();
}

bool Contains(std::vector<std::string> const &arguments, std::string const &argument)
{
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}


std::string OneTargetProject(std::string const &name, std::string const &productType, std::vector<std::string> const &sources, std::string const &settings,
    std::vector<std::string> const &headers)
{
    // Ids are a letter and an index. Two sources give references R0 and R1, build files B0 and B1,
    // and "B0, B1, " for the phase; the list syntax takes the trailing comma. Headers become H0,
    // H1 and join the group alone, so nothing compiles them.
    std::string objects;
    std::string files;
    std::string children;
    for (size_t n = 0; n < headers.size(); ++n) {
        objects += "H" + std::to_string(n) + " = {isa = PBXFileReference; lastKnownFileType = sourcecode.c.h; path = " + headers[n] + "; sourceTree = \"<group>\"; };\n";
        children += "H" + std::to_string(n) + ", ";
    }
    for (size_t n = 0; n < sources.size(); ++n) {
        std::string number = std::to_string(n);
        objects += "R" + number + " = {isa = PBXFileReference; lastKnownFileType = sourcecode.c.c; path = " + sources[n] + "; sourceTree = \"<group>\"; };\n";
        objects += "B" + number + " = {isa = PBXBuildFile; fileRef = R" + number + "; };\n";
        files += "B" + number + ", ";
        children += "R" + number + ", ";
    }
    // Names, paths and settings are pasted in as they are: an unquoted path must hold no spaces,
    // and each setting needs its own closing semicolon.
    return "// !$*UTF8*$!\n{ archiveVersion = 1; classes = {}; objectVersion = 46; objects = {\n" + objects +
        "S = {isa = PBXSourcesBuildPhase; files = (" + files + "); };\n"
        "TD = {isa = XCBuildConfiguration; name = Debug; buildSettings = {" + settings + "}; };\n"
        "TL = {isa = XCConfigurationList; buildConfigurations = (TD, ); };\n"
        "PD = {isa = XCBuildConfiguration; name = Debug; buildSettings = {}; };\n"
        "PL = {isa = XCConfigurationList; buildConfigurations = (PD, ); };\n"
        "T = {isa = PBXNativeTarget; name = " + name + "; productName = " + name + "; productType = \"" + productType + "\"; "
        "buildPhases = (S, ); buildConfigurationList = TL; dependencies = (); buildRules = (); };\n"
        "MAIN = {isa = PBXGroup; children = (" + children + "); sourceTree = \"<group>\"; };\n"
        "ROOT = {isa = PBXProject; buildConfigurationList = PL; mainGroup = MAIN; projectDirPath = \"\"; projectRoot = \"\"; targets = (T, ); };\n"
        "}; rootObject = ROOT; }\n";
}

}
