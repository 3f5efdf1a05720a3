#include <car/Writer.h>

#include "BigEndian.h"

#include <cstring>
#include <limits>
#include <set>
#include <utility>

using car::Facet;
using car::Rendition;
using car::Writer;

/*
 * The catalogue is written in one pass: the header, the two trees and the key
 * format with their variables first, then the trees' entries. Room for every
 * block and tree entry is reserved up front, so the entries only ever grow
 * the archive at its end and nothing already written has to move. Trees keep
 * their entries sorted by key bytes, so the bytes depend only on what was
 * added.
 */

static uint32_t const HeaderVersion = 1;
static uint32_t const KeyFormatVersion = 1;
static uint32_t const NoDataFormat = 0xFFFFFFFFu;

Writer::
Writer(Archive bom) :
    _bom(std::move(bom))
{
}

ext::optional<Writer> Writer::
Create(Archive bom)
{
    if (bom == nullptr) {
        return ext::nullopt;
    }
    return Writer(std::move(bom));
}

void Writer::
addFacet(Facet const &facet)
{
    _facets.push_back(facet);
}

void Writer::
addRendition(Rendition const &rendition)
{
    _renditions.push_back(rendition);
}

void Writer::
addRendition(Rendition &&rendition)
{
    _renditions.push_back(std::move(rendition));
}

/* The identifiers that key renditions: every identifier any rendition has, ascending. */
static std::vector<car_attribute_identifier>
KeyFormat(std::vector<Rendition> const &renditions)
{
    std::set<car_attribute_identifier> identifiers;
    for (Rendition const &rendition : renditions) {
        for (auto const &value : rendition.attributes().values()) {
            identifiers.insert(value.first);
        }
    }
    return std::vector<car_attribute_identifier>(identifiers.begin(), identifiers.end());
}

static std::vector<uint8_t>
HeaderBlock(size_t facets, size_t renditions)
{
    std::vector<uint8_t> bytes = {'Z', 'C', 'A', 'R'};
    car::BigEndian::Append32(&bytes, HeaderVersion);
    car::BigEndian::Append32(&bytes, static_cast<uint32_t>(facets));
    car::BigEndian::Append32(&bytes, static_cast<uint32_t>(renditions));
    return bytes;
}

static std::vector<uint8_t>
KeyFormatBlock(std::vector<car_attribute_identifier> const &format)
{
    std::vector<uint8_t> bytes = {'k', 'f', 'm', 't'};
    car::BigEndian::Append32(&bytes, KeyFormatVersion);
    car::BigEndian::Append32(&bytes, static_cast<uint32_t>(format.size()));
    for (car_attribute_identifier identifier : format) {
        car::BigEndian::Append16(&bytes, static_cast<uint16_t>(identifier));
    }
    return bytes;
}

static std::vector<uint8_t>
RenditionKey(Rendition const &rendition, std::vector<car_attribute_identifier> const &format)
{
    std::vector<uint8_t> bytes;
    for (car_attribute_identifier identifier : format) {
        car::BigEndian::Append16(&bytes, rendition.attributes().get(identifier, 0));
    }
    return bytes;
}

static bool
RenditionValue(Rendition const &rendition, std::vector<uint8_t> *bytes)
{
    static size_t const Limit16 = std::numeric_limits<uint16_t>::max();
    std::vector<uint8_t> empty;
    std::vector<uint8_t> const &data = rendition.data() ? rendition.data()->data() : empty;
    if (rendition.slices().size() > Limit16 || rendition.fileName().size() > Limit16 || data.size() > std::numeric_limits<uint32_t>::max()) {
        return false;
    }

    bytes->clear();
    bytes->reserve(36 + 16 * rendition.slices().size() + rendition.fileName().size() + data.size());
    bytes->insert(bytes->end(), {'R', 'E', 'N', 'D'});
    car::BigEndian::Append32(bytes, rendition.data() ? static_cast<uint32_t>(rendition.data()->format()) : NoDataFormat);
    car::BigEndian::Append32(bytes, rendition.width());
    car::BigEndian::Append32(bytes, rendition.height());
    car::BigEndian::AppendDouble(bytes, rendition.scale());
    car::BigEndian::Append16(bytes, rendition.layout() ? *rendition.layout() : 0);
    car::BigEndian::Append16(bytes, static_cast<uint16_t>(rendition.slices().size()));
    car::BigEndian::Append16(bytes, static_cast<uint16_t>(rendition.fileName().size()));
    car::BigEndian::Append16(bytes, 0);
    car::BigEndian::Append32(bytes, static_cast<uint32_t>(data.size()));
    for (Rendition::Slice const &slice : rendition.slices()) {
        car::BigEndian::Append32(bytes, static_cast<uint32_t>(slice.x));
        car::BigEndian::Append32(bytes, static_cast<uint32_t>(slice.y));
        car::BigEndian::Append32(bytes, static_cast<uint32_t>(slice.width));
        car::BigEndian::Append32(bytes, static_cast<uint32_t>(slice.height));
    }
    bytes->insert(bytes->end(), rendition.fileName().begin(), rendition.fileName().end());
    bytes->insert(bytes->end(), data.begin(), data.end());
    return true;
}

static bool
AddBlock(bom_context *bom, char const *variable, std::vector<uint8_t> const &bytes)
{
    uint32_t index = bom_index_add(bom, bytes.data(), bytes.size());
    return index != BOM_INDEX_NONE && bom_variable_add(bom, variable, index);
}

namespace {

/* Releases a tree handle (not the tree) on every path out. */
using TreeHandle = std::unique_ptr<bom_tree, void (*)(bom_tree *)>;

}

static TreeHandle
CreateTree(bom_context *bom, char const *name, size_t entries)
{
    TreeHandle tree(bom_tree_alloc_empty(bom, name), &bom_tree_free);
    if (tree != nullptr && entries > 0 && !bom_tree_reserve(tree.get(), entries)) {
        tree.reset();
    }
    return tree;
}

/* Writes the catalogue into an empty archive. */
static bool
WriteArchive(bom_context *bom, std::vector<Facet> const &facetList, std::vector<Rendition> const &renditionList)
{
    if (facetList.size() > BOM_TREE_ENTRIES_MAX || renditionList.size() > BOM_TREE_ENTRIES_MAX) {
        return false;
    }

    /* Header, key format, two trees of a tree block and a root node each, and a key and a value per entry. */
    size_t blocks = 2 + 2 * 2 + 2 * (facetList.size() + renditionList.size());
    if (!bom_index_reserve(bom, blocks)) {
        return false;
    }

    /* Variables and tree roots first, while the archive is small: inserting them later would move every block behind them. */
    std::vector<car_attribute_identifier> format = KeyFormat(renditionList);
    if (!AddBlock(bom, "CARHEADER", HeaderBlock(facetList.size(), renditionList.size()))) {
        return false;
    }
    TreeHandle renditions = CreateTree(bom, "RENDITIONS", renditionList.size());
    TreeHandle facets = CreateTree(bom, "FACETKEYS", facetList.size());
    if (renditions == nullptr || facets == nullptr || !AddBlock(bom, "KEYFORMAT", KeyFormatBlock(format))) {
        return false;
    }

    std::vector<uint8_t> value;
    for (Rendition const &rendition : renditionList) {
        std::vector<uint8_t> key = RenditionKey(rendition, format);
        if (!RenditionValue(rendition, &value) || !bom_tree_add(renditions.get(), key.data(), key.size(), value.data(), value.size())) {
            return false;
        }
    }
    for (Facet const &facet : facetList) {
        std::vector<uint8_t> attributes = facet.attributes().serialize();
        if (!bom_tree_add(facets.get(), facet.name().data(), facet.name().size(), attributes.data(), attributes.size())) {
            return false;
        }
    }
    return true;
}

bool Writer::
write() const
{
    /*
     * The archive grows block by block, and each step resizes its memory: over
     * a mapped file that is an unmap and a new map every time. Build it on the
     * heap instead and copy it over the archive's memory in one resize.
     */
    std::unique_ptr<bom_context, void (*)(bom_context *)> heap(bom_alloc_empty(bom_context_memory(nullptr, 0)), &bom_free);
    if (heap == nullptr || !WriteArchive(heap.get(), _facets, _renditions)) {
        return false;
    }

    bom_memory_context const *source = bom_memory(heap.get());
    bom_memory_context *target = bom_memory(_bom.get());
    if (target->resize == nullptr) {
        return false;
    }
    target->resize(target, source->size);
    if (target->data == nullptr || target->size != source->size) {
        return false;
    }
    std::memcpy(target->data, source->data, source->size);
    return true;
}
