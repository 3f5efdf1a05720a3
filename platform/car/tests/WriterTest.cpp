/*
 * Tests the catalogue writer by round trip: entries are added to a Writer over an in-memory
 * archive, written, copied out as bytes and parsed again by ReadCatalogBytes. The writer takes
 * ownership of the archive, so code that needs the bytes keeps a raw pointer from before the move
 * and uses it while the writer is still alive. Other tests cover a null archive, identical output
 * for identical input and the limit on tree entries.
 */
#include <car/Writer.h>

#include "CatalogReader.h"

#include <gtest/gtest.h>

using car::AttributeList;
using car::Facet;
using car::Rendition;
using car::Writer;

namespace {

Writer::Archive
NewArchive()
{
    return Writer::Archive(bom_alloc_empty(bom_context_memory(nullptr, 0)), &bom_free);
}

// Copies the buffer, so the result stays usable after the writer and its archive are gone. Call it
// after `write()`.
std::vector<uint8_t>
ArchiveBytes(bom_context *bom)
{
    bom_memory_context *memory = bom_memory(bom);
    uint8_t const *data = static_cast<uint8_t const *>(memory->data);
    return std::vector<uint8_t>(data, data + memory->size);
}

// Takes idiom before scale, whereas the written key puts scale first: Attributes(2, 1, 2) sorts as
// (1, 2, 2).
AttributeList
Attributes(uint16_t idiom, uint16_t scale, uint16_t identifier)
{
    return AttributeList({
        {car_attribute_identifier_idiom, idiom},
        {car_attribute_identifier_scale, scale},
        {car_attribute_identifier_identifier, identifier},
    });
}

/* Fills a writer with two facets and three renditions, in a fixed order. */
std::vector<uint8_t>
WriteSample()
{
    Writer::Archive archive = NewArchive();
    bom_context *bom = archive.get();
    ext::optional<Writer> writer = Writer::Create(std::move(archive));
    EXPECT_TRUE(writer);

    // Added against name order, so the sorted result differs from insertion order.
    writer->addFacet(Facet::Create("Logo", AttributeList({{car_attribute_identifier_identifier, 1}})));
    writer->addFacet(Facet::Create("Brand/Icon", AttributeList({{car_attribute_identifier_identifier, 2}})));

    // The eight data bytes are 2 x 1 pixels of four bytes; the slice with -1 checks that signed
    // values survive.
    Rendition second = Rendition::Create(Attributes(0, 2, 1), Rendition::Data({1, 2, 3, 4, 5, 6, 7, 8}, Rendition::Data::Format::PremultipliedBGRA8));
    second.fileName() = "logo@2x.png";
    second.width() = 2;
    second.height() = 1;
    second.scale() = 2.0;
    second.layout() = 31;
    second.slices() = {{0, 0, 1, 1}, {1, 0, -1, 1}};
    // The keys go in as (1,2,2), (2,0,1), (1,0,1), so the last addition must read back first.
    writer->addRendition(Rendition::Create(Attributes(2, 1, 2), Rendition::Data({0xFF, 0xD8}, Rendition::Data::Format::JPEG)));
    writer->addRendition(second);
    writer->addRendition(Rendition::Create(Attributes(0, 1, 1), ext::nullopt));

    EXPECT_TRUE(writer->write());
    return ArchiveBytes(bom);
}

}

TEST(Writer, CreateNeedsAnArchive)
{
    EXPECT_FALSE(Writer::Create(Writer::Archive(nullptr, &bom_free)));
    EXPECT_TRUE(Writer::Create(NewArchive()));
}

TEST(Writer, EmptyWriterGivesReadableCatalogue)
{
    Writer::Archive archive = NewArchive();
    bom_context *bom = archive.get();
    ext::optional<Writer> writer = Writer::Create(std::move(archive));
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->write());

    cartest::ReadCatalog catalog = cartest::ReadCatalogBytes(ArchiveBytes(bom));
    EXPECT_TRUE(catalog.valid) << catalog.error;
    EXPECT_TRUE(catalog.facets.empty());
    EXPECT_TRUE(catalog.renditions.empty());
    // No rendition contributes an attribute, so the key format has no identifiers.
    EXPECT_TRUE(catalog.keyFormat.empty());
}

TEST(Writer, WritesFacetsAndRenditionsSortedByKey)
{
    cartest::ReadCatalog catalog = cartest::ReadCatalogBytes(WriteSample());
    ASSERT_TRUE(catalog.valid) << catalog.error;

    EXPECT_EQ((std::vector<uint16_t>{12, 15, 17}), catalog.keyFormat);
    ASSERT_EQ(2u, catalog.facets.size());
    EXPECT_EQ("Brand/Icon", catalog.facets[0].first);
    EXPECT_EQ((std::map<uint16_t, uint16_t>{{17, 2}}), catalog.facets[0].second);
    EXPECT_EQ("Logo", catalog.facets[1].first);

    /* Keys are (scale, idiom, identifier): (1,0,1) < (1,2,2) < (2,0,1). */
    ASSERT_EQ(3u, catalog.renditions.size());
    cartest::ReadRendition const &none = catalog.renditions[0];
    EXPECT_EQ((std::map<uint16_t, uint16_t>{{12, 1}, {15, 0}, {17, 1}}), none.key);
    // A rendition created without data reads back with this format value and no bytes.
    EXPECT_EQ(0xFFFFFFFFu, none.format);
    EXPECT_TRUE(none.data.empty());

    cartest::ReadRendition const &jpeg = catalog.renditions[1];
    EXPECT_EQ(2u, jpeg.format);
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xD8}), jpeg.data);

    cartest::ReadRendition const &pixels = catalog.renditions[2];
    EXPECT_EQ(0u, pixels.format);
    EXPECT_EQ("logo@2x.png", pixels.fileName);
    EXPECT_EQ(2u, pixels.width);
    EXPECT_EQ(1u, pixels.height);
    EXPECT_EQ(2.0, pixels.scale);
    EXPECT_EQ(31u, pixels.layout);
    EXPECT_EQ((std::vector<std::vector<int32_t>>{{0, 0, 1, 1}, {1, 0, -1, 1}}), pixels.slices);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}), pixels.data);
}

// Each call builds its own writer and archive, so a value that changed from call to call would
// show up as a difference.
TEST(Writer, SameInputGivesSameBytes)
{
    EXPECT_EQ(WriteSample(), WriteSample());
}

TEST(Writer, RefusesMoreEntriesThanATreeHolds)
{
    ext::optional<Writer> writer = Writer::Create(NewArchive());
    ASSERT_TRUE(writer);
    // `<=` adds one facet beyond the maximum, and distinct names keep the entries from being
    // duplicates.
    for (uint32_t i = 0; i <= BOM_TREE_ENTRIES_MAX; ++i) {
        writer->addFacet(Facet::Create(std::to_string(i), AttributeList({})));
    }
    EXPECT_FALSE(writer->write());
}
