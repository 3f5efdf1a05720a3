#ifndef imageflags_tests_RealObjects_h
#define imageflags_tests_RealObjects_h

#include <cstdint>
#include <string>
#include <vector>

namespace imageflagstest {

/// Mach-O objects compiled from an empty Objective-C file by the system's
/// clang for three targets, and a fat file of all three made by llvm-lipo.
struct RealObjects {
    /// Empty when the objects were made; otherwise why not.
    std::string missing;
    std::string x86_64;
    std::string arm64;
    std::string i386;
    std::string fat;
};

RealObjects BuildRealObjects(std::string const &folder);

/// The image-info flags words that llvm-objdump shows for `file`, one per
/// slice that has the section, in its order; `section` is "SEGMENT,SECTION".
std::vector<uint32_t> ObjdumpFlags(std::string const &file, std::string const &section);

}

#define IMAGEFLAGS_REQUIRE_OBJECTS(objects)                                       \
    do {                                                                          \
        if (!(objects).missing.empty()) {                                         \
            GTEST_SKIP() << "real Mach-O objects unavailable: " << (objects).missing; \
        }                                                                         \
    } while (0)

#endif
