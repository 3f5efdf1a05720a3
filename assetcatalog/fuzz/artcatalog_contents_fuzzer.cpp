/*
 * Reads arbitrary bytes as the Contents.json of one asset folder inside a
 * catalogue, the folder's kind picked by the first byte. Whatever the bytes,
 * loading must end without a crash, and the catalogue itself must load.
 */

#include <xcassets/Asset/Catalog.h>

#include <libutil/MemoryFilesystem.h>

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    static char const *const extensions[] = {
        "appiconset", "brandassets", "xcassets", "complicationset", "cubetextureset", "dataset",
        "gcdashboardimage", "gcleaderboard", "gcleaderboardset", "group", "iconset", "imageset",
        "imagestack", "imagestacklayer", "launchimage", "mipmapset", "spriteatlas", "sticker",
        "stickerpack", "stickersequence", "xcstickers", "stickersiconset", "textureset",
    };
    size_t const count = sizeof(extensions) / sizeof(extensions[0]);
    if (size == 0) {
        return 0;
    }

    std::string folder = std::string("/A.xcassets/X.") + extensions[data[0] % count];
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile(folder + "/Contents.json", std::vector<uint8_t>(data + 1, data + size));
    filesystem.addFile(folder + "/Inner.imageset/Contents.json", std::vector<uint8_t>(data + 1, data + size));
    filesystem.addFile(folder + "/icon_16x16@2x.png", "");

    if (xcassets::Asset::Catalog::Load(&filesystem, "/A.xcassets") == nullptr) {
        std::abort();
    }
    return 0;
}
