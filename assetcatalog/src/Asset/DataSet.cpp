/*
 * Reads a data set: parse describes the tags property and the "data" list to ReadKind, and
 * Data::parse fills one entry with its file name, slot traits and type identifier.
 */
#include <xcassets/Asset/DataSet.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

DataSet::DataSet(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

DataSet::~DataSet()
{
}

bool DataSet::Data::parse(plist::Dictionary const *dict)
{
    // The type identifier goes through TextKey, so its text is stored without a check of its form,
    // unlike the keys that have a parser.
    static KeyRules<Data> const rules = {
        ParsedKey("color-space", &Data::colorSpace, Slot::ColorSpaces::Parse),
        TextKey("filename", &Data::filename),
        ParsedKey("idiom", &Data::idiom, Slot::Idioms::Parse),
        ParsedKey("graphics-feature-set", &Data::graphicsFeatureSet, Slot::GraphicsFeatureSets::Parse),
        ParsedKey("memory", &Data::memory, Slot::MemoryRequirements::Parse),
        TextKey("universal-type-identifier", &Data::universalTypeIdentifier),
    };
    return ReadRecord("DataSetData", rules, dict, this);
}

bool DataSet::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<DataSet> const description = [] {
        KindDescription<DataSet> d;
        d.reader = "DataSet";
        d.warnsOnChildren = true;
        d.needsContents = true;
        d.propertiesReader = "Properties";
        // An empty tag array still sets the field, to an empty vector, so it can be told apart
        // from a missing key, which leaves the field unset.
        d.properties = {
            TagsKey("on-demand-resource-tags", &DataSet::_onDemandResourceTags),
        };
        d.listKey = "data";
        d.list = ListOf(&DataSet::_data);
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
