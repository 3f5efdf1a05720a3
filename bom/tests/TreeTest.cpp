/*
 * Tests trees through the public calls and, where the layout matters, through the raw bytes of the
 * archive. A tree is a variable naming a tree block, which holds the index of a root node; nodes
 * and the keys and values they refer to are index blocks too. Trees with a leaf root are made with
 * bom_tree_alloc_empty and bom_tree_add, while branched or unusual ones are put together from Node
 * and TreeBlock bytes. TreeEntries then walks a tree and returns its entries as "key=value"
 * strings.
 */
#include "ArchiveBytes.h"

#include <bom/bom.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace bomtest;

namespace {

struct ArchiveDeleter {
    void operator()(bom_context *archive) const { bom_free(archive); }
};
using Archive = std::unique_ptr<bom_context, ArchiveDeleter>;
// Frees the handle only; the tree stays in its archive. The tests declare a Tree after its
// Archive, so the handle is destroyed first.
struct TreeDeleter {
    void operator()(bom_tree *tree) const { bom_tree_free(tree); }
};
using Tree = std::unique_ptr<bom_tree, TreeDeleter>;

Archive NewArchive()
{
    return Archive(bom_alloc_empty(bom_context_memory(nullptr, 0)));
}

bool Add(bom_tree *tree, std::string const &key, std::string const &value)
{
    return bom_tree_add(tree, key.data(), key.size(), value.data(), value.size());
}

// Follows the variable to the tree block, reads the root's block index at offset 8 and returns
// that block's length. The variable must exist and name a tree.
size_t RootLength(bom_context *archive, char const *name)
{
    Bytes bytes = ArchiveBytes(archive);
    uint32_t tree = bom_variable_get(archive, name);
    return BlockLength(bytes, Read32(bytes, BlockOffset(bytes, tree) + 8));
}

}

TEST(BomTreeTest, AnEmptyTreeIsARootLeafATreeBlockAndAVariable)
{
    Archive archive = NewArchive();
    Tree tree(bom_tree_alloc_empty(archive.get(), "EMPTY"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(bom_tree_context_get(tree.get()), archive.get());
    EXPECT_STREQ(bom_tree_variable_get(tree.get()), "EMPTY");

    Bytes bytes = ArchiveBytes(archive.get());
    // The header counts two blocks, and the root leaf is the first of them, so the tree block at
    // index 1 names root 0.
    EXPECT_EQ(Read32(bytes, 12), 2u);
    EXPECT_EQ(bom_variable_get(archive.get(), "EMPTY"), 1u);
    EXPECT_EQ(Bytes(bytes.begin() + BlockOffset(bytes, 0), bytes.begin() + BlockOffset(bytes, 0) + BlockLength(bytes, 0)), Node(true, 0, 0, {}));
    EXPECT_EQ(Bytes(bytes.begin() + BlockOffset(bytes, 1), bytes.begin() + BlockOffset(bytes, 1) + BlockLength(bytes, 1)), TreeBlock(0, 0));
    EXPECT_EQ(TreeEntries(archive.get(), "EMPTY"), std::vector<std::string>());
}

TEST(BomTreeTest, EntriesStayInKeyOrder)
{
    Archive archive = NewArchive();
    Tree tree(bom_tree_alloc_empty(archive.get(), "T"));
    // Added out of order. "ab" sorts after "a", its own prefix, and before "b".
    for (char const *key : { "b", "c", "a", "ab" }) {
        EXPECT_TRUE(Add(tree.get(), key, std::string("v") + key));
    }
    EXPECT_EQ(TreeEntries(archive.get(), "T"), (std::vector<std::string>{ "a=va", "ab=vab", "b=vb", "c=vc" }));

    // An equal key goes before the one already there.
    EXPECT_TRUE(Add(tree.get(), "b", "second"));
    EXPECT_EQ(TreeEntries(archive.get(), "T"), (std::vector<std::string>{ "a=va", "ab=vab", "b=second", "b=vb", "c=vc" }));

    Bytes bytes = ArchiveBytes(archive.get());
    // The tree block keeps the number of entries at offset 16, and adding has to update it: four
    // adds and the repeated "b" make 5.
    EXPECT_EQ(Read32(bytes, BlockOffset(bytes, 1) + 16), 5u);
}

TEST(BomTreeTest, KeysCompareAsBytes)
{
    Archive archive = NewArchive();
    Tree tree(bom_tree_alloc_empty(archive.get(), "T"));
    // Covers what a signed or C string comparison would get wrong. The byte 0xff must sort last,
    // and the key with a zero byte inside must keep its three bytes and follow the plain "a". The
    // empty key is allowed and comes first.
    Add(tree.get(), std::string("\xff", 1), "high");
    Add(tree.get(), std::string("a\0b", 3), "nul");
    Add(tree.get(), std::string("a", 1), "a");
    Add(tree.get(), std::string(), "empty");
    EXPECT_EQ(TreeEntries(archive.get(), "T"),
              (std::vector<std::string>{ "=empty", "a=a", std::string("a\0b=nul", 7), "\xff=high" }));
}

TEST(BomTreeTest, TheFirstAddEnlargesTheRootByOneEntry)
{
    Archive archive = NewArchive();
    Tree tree(bom_tree_alloc_empty(archive.get(), "T"));
    EXPECT_EQ(RootLength(archive.get(), "T"), 12u);
    Add(tree.get(), "k", "v");
    // An entry takes 8 bytes, a value index and a key index, on top of the 12 bytes of an empty
    // node.
    EXPECT_EQ(RootLength(archive.get(), "T"), 20u);
}

TEST(BomTreeTest, ReservedRootRoomServesLaterAdds)
{
    Archive archive = NewArchive();
    Tree tree(bom_tree_alloc_empty(archive.get(), "T"));
    ASSERT_TRUE(bom_tree_reserve(tree.get(), 10));
    // 12 bytes and ten entries of 8 make 92, and the ten adds below must fit without enlarging the
    // root again.
    EXPECT_EQ(RootLength(archive.get(), "T"), 92u);
    // Keys come in falling order, so each one goes to the front and the entries already there have
    // to move up.
    for (int i = 9; i >= 0; --i) {
        Add(tree.get(), "key" + std::to_string(i), "value");
    }
    EXPECT_EQ(RootLength(archive.get(), "T"), 92u);
    std::vector<std::string> entries = TreeEntries(archive.get(), "T");
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries.front(), "key0=value");
    EXPECT_EQ(entries.back(), "key9=value");
}

TEST(BomTreeTest, LoadingFindsOnlyTrees)
{
    Archive archive = NewArchive();
    bom_tree_free(bom_tree_alloc_empty(archive.get(), "TREE"));
    // At 27 bytes this is longer than a tree block, so its content, not its length, has to rule it
    // out.
    bom_variable_add(archive.get(), "DATA", bom_index_add(archive.get(), "not a tree at all, but long", 27));
    Bytes shortTree = TreeBlock(0, 0);
    // One byte less than the 21 of a tree block.
    shortTree.resize(20);
    bom_variable_add(archive.get(), "SHORT", bom_index_add(archive.get(), shortTree.data(), shortTree.size()));
    Bytes version2 = TreeBlock(0, 0);
    Write32(&version2, 4, 2);
    bom_variable_add(archive.get(), "V2", bom_index_add(archive.get(), version2.data(), version2.size()));
    // The variable exists but its block does not; "NONE" below has no variable at all.
    bom_variable_add(archive.get(), "MISSING", 99);

    struct Case {
        char const *name;
        bool found;
    };
    for (Case const &c : std::vector<Case>{ { "TREE", true }, { "DATA", false }, { "SHORT", false }, { "V2", false }, { "MISSING", false }, { "NONE", false } }) {
        SCOPED_TRACE(c.name);
        Tree tree(bom_tree_alloc_load(archive.get(), c.name));
        EXPECT_EQ(tree != nullptr, c.found);
    }
}

TEST(BomTreeTest, ABranchedTreeIsWalkedFromItsFirstLeafAlongTheChain)
{
    Archive archive = NewArchive();
    AddBranchedTree(archive.get(), "T");
    EXPECT_EQ(TreeEntries(archive.get(), "T"), (std::vector<std::string>{ "a=1", "b=2", "c=3" }));

    Bytes bytes = ArchiveBytes(archive.get());
    // The same walk must work on the archive after its bytes have been through the checks of
    // bom_alloc_load.
    Archive loaded(bom_alloc_load(bom_context_memory(bytes.data(), bytes.size())));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(TreeEntries(loaded.get(), "T"), (std::vector<std::string>{ "a=1", "b=2", "c=3" }));
}

TEST(BomTreeTest, ADeeperTreeIsWalkedFromItsLeftmostLeaf)
{
    Archive archive = NewArchive();
    BranchedTree inner = AddBranchedTree(archive.get(), "INNER");
    // A branch whose only child is the root of the other tree, so the walk must go down through
    // two branches before it reaches a leaf.
    Bytes top = Node(false, 0, 0, { { inner.root, 0 } });
    uint32_t root = bom_index_add(archive.get(), top.data(), top.size());
    Bytes block = TreeBlock(root, 3);
    bom_variable_add(archive.get(), "DEEP", bom_index_add(archive.get(), block.data(), block.size()));
    EXPECT_EQ(TreeEntries(archive.get(), "DEEP"), (std::vector<std::string>{ "a=1", "b=2", "c=3" }));
}

TEST(BomTreeTest, ATreeWithABranchRootIsNotAddedTo)
{
    Archive archive = NewArchive();
    AddBranchedTree(archive.get(), "T");
    Tree tree(bom_tree_alloc_load(archive.get(), "T"));
    ASSERT_NE(tree, nullptr);
    Bytes before = ArchiveBytes(archive.get());
    EXPECT_FALSE(Add(tree.get(), "d", "4"));
    EXPECT_FALSE(bom_tree_reserve(tree.get(), 4));
    // Comparing all the bytes shows that a refused add leaves no key or value block behind.
    EXPECT_EQ(ArchiveBytes(archive.get()), before);
}

TEST(BomTreeTest, MissingKeysAndValuesArePassedAsNull)
{
    Archive archive = NewArchive();
    uint32_t key = bom_index_add(archive.get(), "k", 1);
    // An entry is the value's index followed by the key's. Blocks 77 and 88 do not exist, so the
    // first entry lacks its value and the second its key, and neither ends the walk.
    Bytes leaf = Node(true, 0, 0, { { 77, key }, { key, 88 } });
    uint32_t root = bom_index_add(archive.get(), leaf.data(), leaf.size());
    Bytes block = TreeBlock(root, 2);
    bom_variable_add(archive.get(), "T", bom_index_add(archive.get(), block.data(), block.size()));
    EXPECT_EQ(TreeEntries(archive.get(), "T"), (std::vector<std::string>{ "k=<null>", "<null>=k" }));
}

TEST(BomTreeTest, ATreeHoldsNoMoreEntriesThanItsCountCanSay)
{
    // A root leaf one entry short of the limit, every entry on one key.
    Archive archive = NewArchive();
    uint32_t key = bom_index_add(archive.get(), "k", 1);
    // All entries can share one block for key and value, which keeps the archive at a few blocks
    // despite the long leaf.
    std::vector<std::pair<uint32_t, uint32_t>> entries(BOM_TREE_ENTRIES_MAX - 1, { key, key });
    Bytes leaf = Node(true, 0, 0, entries);
    uint32_t root = bom_index_add(archive.get(), leaf.data(), leaf.size());
    Bytes block = TreeBlock(root, BOM_TREE_ENTRIES_MAX - 1);
    bom_variable_add(archive.get(), "T", bom_index_add(archive.get(), block.data(), block.size()));
    Tree tree(bom_tree_alloc_load(archive.get(), "T"));
    ASSERT_NE(tree, nullptr);

    // "z" sorts after each "k", so the entry that fills the last place must also be the last one
    // walked.
    EXPECT_TRUE(Add(tree.get(), "z", "last"));
    std::vector<std::string> walked = TreeEntries(archive.get(), "T");
    ASSERT_EQ(walked.size(), size_t(BOM_TREE_ENTRIES_MAX));
    EXPECT_EQ(walked.back(), "z=last");

    Bytes before = ArchiveBytes(archive.get());
    // The leaf is now full. Both calls must refuse before they change anything, which the
    // comparison of the bytes confirms.
    EXPECT_FALSE(Add(tree.get(), "one more", ""));
    EXPECT_FALSE(bom_tree_reserve(tree.get(), BOM_TREE_ENTRIES_MAX + 1));
    EXPECT_EQ(ArchiveBytes(archive.get()), before);
}
