/*
 * Feeds hand-made bytes to FindImageInfos and compares the offsets, flags and messages it returns.
 * Valid cases cover both word sizes, both byte orders, section names and fat files. Malformed
 * cases either give short raw bytes or change fields of a good file, and expect the exact message.
 * Find runs one case, and Words reduces the results to pairs that can be compared in one step.
 */
#include "MachOBuilder.h"

#include <gtest/gtest.h>
#include <imageflags/MachO.h>

using namespace imageflags;
using namespace imageflagstest;

namespace {

struct Found {
    bool ok;
    std::vector<ImageInfo> infos;
    std::string error;
};

Found Find(Bytes const &bytes)
{
    Found found;
    // The bytes come from memory, and f.o only serves as the name in messages.
    found.ok = FindImageInfos("f.o", bytes.data(), bytes.size(), &found.infos, &found.error);
    return found;
}

std::vector<std::pair<uint64_t, uint32_t>> Words(std::vector<ImageInfo> const &infos)
{
    std::vector<std::pair<uint64_t, uint32_t>> words;
    for (ImageInfo const &info : infos) {
        words.emplace_back(info.offset, info.flags);
    }
    return words;
}

}

TEST(ImageflagsMachOTest, ImagesOfEitherWordSizeAndByteOrderGiveTheirFlagsWord)
{
    for (bool is64 : { false, true }) {
        for (bool bigEndian : { false, true }) {
            SCOPED_TRACE(std::string(is64 ? "64" : "32") + (bigEndian ? " big" : " little"));
            // Four different bytes make a wrong byte order visible: reversed, the word would read
            // 0x40563412.
            Image image = BuildImage(is64, bigEndian, { { "__DATA", "__objc_imageinfo" } }, 0x12345640);
            Found found = Find(image.bytes);
            ASSERT_TRUE(found.ok) << found.error;
            // Asserted, since the lines below index the first element.
            ASSERT_EQ(found.infos.size(), 1u);
            EXPECT_EQ(found.infos[0].offset, image.flagsOffsets[0]);
            EXPECT_EQ(found.infos[0].flags, 0x12345640u);
            EXPECT_EQ(found.infos[0].bigEndian, bigEndian);
        }
    }
}

TEST(ImageflagsMachOTest, OnlyImageInfoSectionsCount)
{
    // The first three sections match: __DATA exactly, __DATA_CONST by its first six bytes, and the
    // legacy pair. The others miss narrowly: another segment, a changed last letter, one character
    // too many in either legacy name, or a segment name one character short.
    Image image = BuildImage(true, false,
                             {
                                 { "__DATA", "__objc_imageinfo" },
                                 { "__DATA_CONST", "__objc_imageinfo" },
                                 { "__OBJC", "__image_info" },
                                 { "__TEXT", "__objc_imageinfo" },
                                 { "__DATA", "__objc_imageinfx" },
                                 { "__OBJC2", "__image_info" },
                                 { "__OBJC", "__image_info2" },
                                 { "__DAT", "__objc_imageinfo" },
                             },
                             0x40);
    Found found = Find(image.bytes);
    ASSERT_TRUE(found.ok) << found.error;
    EXPECT_EQ(Words(found.infos), (std::vector<std::pair<uint64_t, uint32_t>>{
                                      { image.flagsOffsets[0], 0x40 },
                                      { image.flagsOffsets[1], 0x40 },
                                      { image.flagsOffsets[2], 0x40 },
                                  }));
}

TEST(ImageflagsMachOTest, AnImageWithoutImageInfoGivesNothing)
{
    // The segment command is just its 56-byte header, the smallest that passes: (56 - 56) / 68 = 0
    // still allows a count of 0.
    Found found = Find(BuildImage(false, false, {}, 0).bytes);
    EXPECT_TRUE(found.ok);
    EXPECT_TRUE(found.infos.empty());
}

TEST(ImageflagsMachOTest, EverySliceOfAFatFileIsRead)
{
    Image first = BuildImage(0x40);
    Image second = BuildImage(false, true, { { "__OBJC", "__image_info" } }, 0x2);
    for (uint32_t magic : { 0xCAFEBABEu, 0xBEBAFECAu }) {
        SCOPED_TRACE(magic);
        Bytes fat = BuildFat({ first.bytes, second.bytes }, magic);
        Found found = Find(fat);
        ASSERT_TRUE(found.ok) << found.error;
        // Offsets must count from the start of the file, not of the slice. The first slice starts
        // at 48, so its flags lie at 48 + 188 = 236; the second starts at 240, which gives 240 +
        // 156 = 396.
        uint64_t firstOffset = GetBig32(fat, FatEntry(0) + 8);
        uint64_t secondOffset = GetBig32(fat, FatEntry(1) + 8);
        EXPECT_EQ(Words(found.infos), (std::vector<std::pair<uint64_t, uint32_t>>{
                                          { firstOffset + first.flagsOffsets[0], 0x40 },
                                          { secondOffset + second.flagsOffsets[0], 0x2 },
                                      }));
    }
}

TEST(ImageflagsMachOTest, AnUncountedArmSliceAfterTheDeclaredOnesIsRead)
{
    Image image = BuildImage(0x40);
    // Three entries are laid out and the count is then lowered to 2, so the third entry still lies
    // between the counted ones and the first slice at 80.
    Bytes fat = BuildFat({ image.bytes, image.bytes, image.bytes }, 0xCAFEBABE);
    PutBig32(&fat, 4, 2);
    PutBig32(&fat, FatEntry(2), 0x0100000C);
    EXPECT_EQ(Find(fat).infos.size(), 3u);

    // Any other CPU type there is not a slice.
    PutBig32(&fat, FatEntry(2), 0x01000007);
    EXPECT_EQ(Find(fat).infos.size(), 2u);
}

TEST(ImageflagsMachOTest, AFatFileWithoutSlicesGivesNothing)
{
    Bytes fat = BuildFat({});
    Found found = Find(fat);
    EXPECT_TRUE(found.ok);
    EXPECT_TRUE(found.infos.empty());
}

TEST(ImageflagsMachOTest, MalformedImagesAreReported)
{
    struct Case {
        char const *name;
        Bytes bytes;
        std::string error;
    };
    std::vector<Case> cases;
    // Each case changes a fresh image, so damage does not add up. Unchanged, it is 192 bytes long,
    // with the command at 32, of size 152, and the data at 184.
    auto broken = [&](char const *name, auto change, std::string const &error) {
        Image image = BuildImage(0x40);
        change(image);
        cases.push_back({ name, image.bytes, error });
    };
    // The same for a 32-bit big-endian image of 28 + 56 + 68 + 8 = 160 bytes.
    auto broken32 = [&](char const *name, auto change, std::string const &error) {
        Image image = BuildImage(false, true, { { "__DATA", "__objc_imageinfo" } }, 0x40);
        change(image);
        cases.push_back({ name, image.bytes, error });
    };

    cases.push_back({ "three bytes", Bytes{ 0xCF, 0xFA, 0xED }, "file 'f.o' is too small" });
    cases.push_back({ "not mach-o", Bytes{ 'A', 'B', 'C', 'D', 0, 0, 0, 0 }, "file 'f.o' is not mach-o (magic 44434241)" });
    cases.push_back({ "a 64-bit header cut short", Bytes{ 0xCF, 0xFA, 0xED, 0xFE, 7, 0, 0, 1, 3, 0, 0, 0 },
                      "file 'f.o' is badly formed: its header needs 32 bytes and the image has 12" });
    // Command 0 now ends at 32 + 156 = 188, leaving 4 bytes, too few for another command's type
    // and size.
    broken("more load commands than the image holds", [](Image &i) { i.put32(16, 2); i.put32(i.commandOffset + 4, 156); },
           "file 'f.o' is badly formed: load command 1 lies outside the image");
    // Command 1 would start at 184, in the image-info record. The flags word 0x40 then passes for
    // a size of 64, while only 8 bytes are left.
    broken("a load command read from section data", [](Image &i) { i.put32(16, 2); },
           "file 'f.o' is badly formed: load command 1 has size 64");
    // If accepted, a size of 0 would keep the loop at the same offset.
    broken("a load command of size 0", [](Image &i) { i.put32(i.commandOffset + 4, 0); },
           "file 'f.o' is badly formed: load command 0 has size 0");
    broken("a load command of size 4", [](Image &i) { i.put32(i.commandOffset + 4, 4); },
           "file 'f.o' is badly formed: load command 0 has size 4");
    broken("a load command past the end", [](Image &i) { i.put32(i.commandOffset + 4, uint32_t(i.bytes.size())); },
           "file 'f.o' is badly formed: load command 0 has size " + std::to_string(BuildImage(0x40).bytes.size()));
    // In 32 bits, 32 + 0xFFFFFFF8 would come to 24 and seem to fit.
    broken("a load command size wrapping around 32 bits", [](Image &i) { i.put32(i.commandOffset + 4, 0xFFFFFFF8); },
           "file 'f.o' is badly formed: load command 0 has size 4294967288");
    broken("more sections than the segment command holds", [](Image &i) { i.put32(i.commandOffset + 64, 2); },
           "file 'f.o' is badly formed: segment command 0 of size 152 cannot hold its 2 sections");
    broken("a section count wrapping around 32 bits", [](Image &i) { i.put32(i.commandOffset + 64, 0xFFFFFFFF); },
           "file 'f.o' is badly formed: segment command 0 of size 152 cannot hold its 4294967295 sections");
    // 16 passes the minimum of 8 but ends before the count field at 64, so the count is reported
    // as 0.
    broken("a segment command shorter than its header", [](Image &i) { i.put32(i.commandOffset + 4, 16); },
           "file 'f.o' is badly formed: segment command 0 of size 16 cannot hold its 0 sections");
    broken("an image info past the end", [](Image &i) { i.put32(i.sectionFileOffsetField(0), uint32_t(i.bytes.size())); },
           "file 'f.o' is badly formed: image info at offset 192 lies outside the image");
    // The record starts inside the image, but only 4 of its 8 bytes fit.
    broken("an image info straddling the end", [](Image &i) { i.put32(i.sectionFileOffsetField(0), uint32_t(i.bytes.size() - 4)); },
           "file 'f.o' is badly formed: image info at offset 188 lies outside the image");
    // In 32 bits, adding the record's 8 bytes would give 4.
    broken("an image info offset wrapping around 32 bits", [](Image &i) { i.put32(i.sectionFileOffsetField(0), 0xFFFFFFFC); },
           "file 'f.o' is badly formed: image info at offset 4294967292 lies outside the image");
    // Read as little-endian the size would be 0x07000000, so the 7 in the message also shows that
    // the byte order is kept.
    broken32("a big-endian load command of size 7", [](Image &i) { i.put32(i.commandOffset + 4, 7); },
             "file 'f.o' is badly formed: load command 0 has size 7");
    broken32("a big-endian image info past the end", [](Image &i) { i.put32(i.sectionFileOffsetField(0), 0x10000); },
             "file 'f.o' is badly formed: image info at offset 65536 lies outside the image");

    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        Found found = Find(c.bytes);
        EXPECT_FALSE(found.ok);
        EXPECT_EQ(found.error, c.error);
    }
}

TEST(ImageflagsMachOTest, MalformedFatFilesAreReported)
{
    Image image = BuildImage(0x40);
    // The slices lie at 48 and 240, and the file is 240 + 192 = 432 bytes long.
    Bytes good = BuildFat({ image.bytes, image.bytes });
    struct Case {
        char const *name;
        size_t offset;
        uint32_t value;
        std::string error;
    };
    // Each row overwrites one big-endian field: the count at 4, or the second entry's offset or
    // size. A size of 432 - 240 + 1 = 193 ends one byte past the file, and 240 + 0xFFFFFFF0 would
    // wrap to 224 in 32 bits. In the last row the slice has 191 bytes, which leaves 7 after offset
    // 184 where the record needs 8.
    std::vector<Case> cases = {
        { "slice count past the end", 4, 1000, "file 'f.o' is too small" },
        { "slice count wrapping around 32 bits", 4, 0xFFFFFFFF, "file 'f.o' is too small" },
        { "slice inside the header", FatEntry(1) + 8, 16, "file is badly formed" },
        { "slice offset past the end", FatEntry(1) + 8, uint32_t(good.size() + 1), "file 'f.o' is badly formed" },
        { "slice size past the end", FatEntry(1) + 12, uint32_t(good.size() + 1), "file 'f.o' is badly formed" },
        { "slice ending past the end", FatEntry(1) + 12, uint32_t(good.size() - GetBig32(good, FatEntry(1) + 8) + 1), "file 'f.o' is badly formed" },
        { "slice size wrapping around 32 bits", FatEntry(1) + 12, 0xFFFFFFF0, "file 'f.o' is badly formed" },
        { "slice too small for a magic", FatEntry(1) + 12, 3, "file 'f.o' is too small" },
        { "slice cutting its image short", FatEntry(1) + 12, uint32_t(image.bytes.size() - 1),
          "file 'f.o' is badly formed: image info at offset " + std::to_string(image.flagsOffsets[0] - 4) + " lies outside the image" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        PutBig32(&bytes, c.offset, c.value);
        Found found = Find(bytes);
        EXPECT_FALSE(found.ok);
        EXPECT_EQ(found.error, c.error);
    }

    // The magic is whole, but the slice count is cut off after one byte.
    Found shortFat = Find(Bytes{ 0xCA, 0xFE, 0xBA, 0xBE, 0 });
    EXPECT_EQ(shortFat.error, "file 'f.o' is too small");
}
