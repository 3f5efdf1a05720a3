#ifndef car_tests_CatalogReader_h
#define car_tests_CatalogReader_h

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace cartest {

/// One rendition as read back from a compiled catalogue.
struct ReadRendition {
    std::map<uint16_t, uint16_t> key;
    uint32_t format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    double scale = 0;
    uint16_t layout = 0;
    std::vector<std::vector<int32_t>> slices;
    std::string fileName;
    std::vector<uint8_t> data;
};

/// A compiled catalogue read back through the archive library's trees.
struct ReadCatalog {
    bool valid = false;
    std::string error;
    uint32_t facetCount = 0;
    uint32_t renditionCount = 0;
    std::vector<uint16_t> keyFormat;
    /// Facet name to its attributes, in tree order.
    std::vector<std::pair<std::string, std::map<uint16_t, uint16_t>>> facets;
    /// Renditions in tree order.
    std::vector<ReadRendition> renditions;
};

/// Reads the archive bytes; `valid` false and `error` set when they do not
/// hold a well-formed compiled catalogue.
ReadCatalog ReadCatalogBytes(std::vector<uint8_t> const &bytes);

}

#endif
