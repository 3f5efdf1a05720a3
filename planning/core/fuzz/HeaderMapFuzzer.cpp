#include <pbxbuild/HeaderMap.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using pbxbuild::HeaderMap;

/* Any bytes either fail to read or give a map that prints, grows and
 * writes without reading outside its data; what a clean map writes reads
 * back and writes the same bytes. */
extern "C" int
LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::vector<uint8_t> contents(data, data + size);
    HeaderMap map;
    if (!map.read(contents)) {
        (void)map.add("key.h", "/prefix/", "suffix.h");
        (void)map.write();
        return 0;
    }

    (void)map.write();
    (void)map.add("Fuzz/Key.h", "/fuzz/", "Key.h");
    (void)map.add("other.h", "/fuzz/", "other.h");
    std::vector<uint8_t> written = map.write();

    HeaderMap again;
    if (!again.read(written) || again.write() != written) {
        std::abort();
    }
    return 0;
}
