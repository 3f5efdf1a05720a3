/*
 * Builds reference Mach-O objects with the system's own tools and reads their flags back from a
 * disassembler's text, so tests can compare against something other than their own builders. One
 * source file is compiled for three targets, and the results are then merged into a fat file. A
 * failure is recorded as text in the returned struct rather than thrown, and callers look at that
 * text before using the paths.
 */
#include "RealObjects.h"

#include <testsupport/RunProgram.h>

#include <fstream>
#include <sstream>

namespace imageflagstest {

using testsupport::FindProgram;
using testsupport::ProgramResult;
using testsupport::RunProgram;

RealObjects BuildRealObjects(std::string const &folder)
{
    RealObjects objects;
    std::string clang = FindProgram("clang");
    std::string lipo = FindProgram("llvm-lipo-14");
    // llvm-objdump is not used here, but ObjdumpFlags needs it, so its absence is reported up
    // front with the others.
    if (clang.empty() || lipo.empty() || FindProgram("llvm-objdump-14").empty()) {
        objects.missing = "clang, llvm-lipo-14 or llvm-objdump-14 not found in PATH";
        return objects;
    }
    std::string source = folder + "/empty.m";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before clang reads it.
    std::ofstream(source) << "// An empty Objective-C file still carries image info.\n";

    struct Target {
        std::string *path;
        char const *triple;
        char const *name;
    };
    for (Target const &target : { Target{ &objects.x86_64, "x86_64-apple-macos10.15", "x86_64.o" },
                                  Target{ &objects.arm64, "arm64-apple-macos11", "arm64.o" },
                                  Target{ &objects.i386, "i386-apple-macos10.12", "i386.o" } }) {
        *target.path = folder + "/" + target.name;
        // The path is already stored at this point, so after a failure it can name an object that
        // was never produced; only `missing` tells.
        ProgramResult result = RunProgram(clang, { "-target", target.triple, "-c", source, "-o", *target.path });
        if (result.status != 0) {
            objects.missing = std::string("clang cannot compile for ") + target.triple + ": " + result.err;
            return objects;
        }
    }
    objects.fat = folder + "/fat.o";
    ProgramResult result = RunProgram(lipo, { "-create", objects.x86_64, objects.arm64, objects.i386, "-output", objects.fat });
    if (result.status != 0) {
        objects.missing = "llvm-lipo-14 cannot create a fat file: " + result.err;
    }
    return objects;
}

std::vector<uint32_t> ObjdumpFlags(std::string const &file, std::string const &section)
{
    std::vector<uint32_t> words;
    ProgramResult result = RunProgram(FindProgram("llvm-objdump-14"), { "--macho", "--arch=all", "-s", "--section=" + section, file });
    std::istringstream lines(result.out);
    std::string line;
    while (std::getline(lines, line)) {
        size_t tab = line.find('\t');
        // Data lines have nothing but hex digits before their first tab; headings and file names
        // fail this test and are skipped.
        if (tab == std::string::npos || line.find_first_not_of("0123456789abcdef") != tab) {
            continue;
        }
        std::istringstream tokens(line.substr(tab + 1));
        std::vector<std::string> parts;
        std::string part;
        while (tokens >> part) {
            parts.push_back(part);
        }
        if (parts.size() == 8 && parts[0].size() == 2) {
            // Bytes in file order, from a little-endian image.
            uint32_t word = 0;
            // The flags are the second word, bytes 4 to 7, taken from the highest down: "00 00 00
            // 00 42 00 00 00" gives 0x42.
            for (int i = 7; i >= 4; --i) {
                word = (word << 8) | uint32_t(std::stoul(parts[size_t(i)], nullptr, 16));
            }
            words.push_back(word);
        } else if (parts.size() == 2 && parts[0].size() == 8) {
            // Words as numbers.
            words.push_back(uint32_t(std::stoul(parts[1], nullptr, 16)));
        }
    }
    return words;
}

}
