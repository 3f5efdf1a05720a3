#ifndef bom_tests_CorruptArchives_h
#define bom_tests_CorruptArchives_h

#include "ArchiveBytes.h"

#include <string>
#include <vector>

namespace bomtest {

/// A small sound archive: a block named by a variable, a tree under a
/// branch root with two chained leaves, and an empty tree.
struct SampleArchive {
    Bytes bytes;
    BranchedTree tree;
};
SampleArchive MakeSampleArchive();

/// One way of breaking the sample archive.
struct Corruption {
    std::string name;
    Bytes bytes;
};
/// Archives that must not load: each breaks one count, offset, length or link.
std::vector<Corruption> CorruptArchives();

}

#endif
