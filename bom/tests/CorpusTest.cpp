/*
 * Runs the library over real archives from the corpus and compares what it finds with known names
 * and counts. The files are opened through the file-backed memory, then walked by variable, by
 * block and by tree using the shared listing helpers. The last test copies one archive into
 * memory, extends it there and loads the result again, to see that old content survives next to
 * the new.
 */
#include "ArchiveBytes.h"

#include <bom/bom.h>
#include <gtest/gtest.h>
#include <testsupport/Paths.h>

using namespace bomtest;

namespace {

std::vector<std::string> CorpusArchives()
{
    return testsupport::FilesBelow(testsupport::CorpusDir(), { ".bom", ".car" });
}

// Counts the entries the walk reports. Free entries are included, while a block outside the buffer
// is skipped and not counted.
size_t BlockCount(bom_context *archive)
{
    size_t count = 0;
    bom_index_iterate(archive, [](bom_context *, uint32_t, void *, size_t, void *user) { ++*static_cast<size_t *>(user); return true; }, &count);
    return count;
}

}

TEST(BomCorpusTest, EveryArchiveLoadsAndWalks)
{
    ZENDREL_REQUIRE_CORPUS();
    std::vector<std::string> paths = CorpusArchives();
    // Without a minimum, an empty list would let the loop below pass having checked nothing.
    ASSERT_GE(paths.size(), 3u);
    for (std::string const &path : paths) {
        SCOPED_TRACE(path);
        bom_context *archive = bom_alloc_load(bom_context_memory_file(path.c_str(), false, 0));
        ASSERT_NE(archive, nullptr);
        std::vector<std::string> variables = Variables(archive);
        EXPECT_FALSE(variables.empty());
        EXPECT_GT(BlockCount(archive), 0u);
        bom_free(archive);
    }
}

TEST(BomCorpusTest, AnInstallerBillOfMaterialsHasItsTrees)
{
    ZENDREL_REQUIRE_CORPUS();
    std::string path = testsupport::CorpusDir() + "/bom/ExifTool-OSX/ExifTool-9.47.pkg/Contents/Archive.bom";
    bom_context *archive = bom_alloc_load(bom_context_memory_file(path.c_str(), false, 0));
    ASSERT_NE(archive, nullptr);
    // The listing follows stored order. The indices have gaps because variables name only some of
    // the blocks.
    EXPECT_EQ(Variables(archive), (std::vector<std::string>{ "BomInfo=1", "Paths=2", "HLIndex=4", "VIndex=6", "Size64=9" }));
    EXPECT_EQ(TreeEntries(archive, "Paths").size(), 200u);
    EXPECT_EQ(TreeEntries(archive, "HLIndex").size(), 0u);
    // VIndex exists as a variable, yet it does not load as a tree. The load is tried directly,
    // since the listing helper would return an empty list for an empty tree as well.
    EXPECT_EQ(bom_tree_alloc_load(archive, "VIndex"), nullptr);
    EXPECT_EQ(BlockCount(archive), 2730u);
    bom_free(archive);
}

TEST(BomCorpusTest, ACompiledCatalogueHasItsRenditions)
{
    ZENDREL_REQUIRE_CORPUS();
    std::string path = testsupport::CorpusDir() + "/car/sudoku@ea933ce/Resources/Assets.car";
    bom_context *archive = bom_alloc_load(bom_context_memory_file(path.c_str(), false, 0));
    ASSERT_NE(archive, nullptr);
    // Only the presence of this variable is checked; the names below are also read as trees.
    EXPECT_NE(bom_variable_get(archive, "CARHEADER"), BOM_INDEX_NONE);
    EXPECT_EQ(TreeEntries(archive, "RENDITIONS").size(), 13u);
    EXPECT_EQ(TreeEntries(archive, "FACETKEYS").size(), 9u);
    EXPECT_EQ(TreeEntries(archive, "BITMAPKEYS").size(), 9u);
    bom_free(archive);
}

TEST(BomCorpusTest, ARealArchiveCanBeExtended)
{
    ZENDREL_REQUIRE_CORPUS();
    std::string path = testsupport::CorpusDir() + "/car/SwiftGen@6beea59/SwiftGen.playground/Resources/Assets.car";
    bom_context *original = bom_alloc_load(bom_context_memory_file(path.c_str(), false, 0));
    ASSERT_NE(original, nullptr);
    // The bytes and the rendition list are copies, so both remain usable after the original is
    // freed.
    Bytes bytes = ArchiveBytes(original);
    std::vector<std::string> renditions = TreeEntries(original, "RENDITIONS");
    bom_free(original);

    bom_context *archive = bom_alloc_load(bom_context_memory(bytes.data(), bytes.size()));
    ASSERT_NE(archive, nullptr);
    bom_tree *tree = bom_tree_alloc_load(archive, "FACETKEYS");
    ASSERT_NE(tree, nullptr);
    // The lengths leave out the terminators, so the key is 3 bytes and the value 5.
    EXPECT_TRUE(bom_tree_add(tree, "zzz", 3, "facet", 5));
    bom_tree_free(tree);
    // The block is added first, as the argument, and the variable then records its index. Adding
    // the variable moves the blocks behind it, including this one.
    EXPECT_TRUE(bom_variable_add(archive, "EXTRA", bom_index_add(archive, "more", 4)));

    Bytes extended = ArchiveBytes(archive);
    bom_free(archive);
    bom_context *reloaded = bom_alloc_load(bom_context_memory(extended.data(), extended.size()));
    ASSERT_NE(reloaded, nullptr);
    // The growth moved blocks around, so equal renditions show that the index entries were kept in
    // step.
    EXPECT_EQ(TreeEntries(reloaded, "RENDITIONS"), renditions);
    std::vector<std::string> facets = TreeEntries(reloaded, "FACETKEYS");
    // Two facets from the original file and the one added above, which comes last in walk order.
    ASSERT_EQ(facets.size(), 3u);
    EXPECT_EQ(facets.back(), "zzz=facet");
    size_t length = 0;
    // Goes from the variable's name to the block index and then to the bytes, which exercises the
    // whole lookup after reloading.
    char const *more = static_cast<char const *>(bom_index_get(reloaded, bom_variable_get(reloaded, "EXTRA"), &length));
    EXPECT_EQ(std::string(more, length), "more");
    bom_free(reloaded);
}
