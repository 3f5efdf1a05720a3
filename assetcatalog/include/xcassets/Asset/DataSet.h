#ifndef xcassets_Asset_DataSet_h
#define xcassets_Asset_DataSet_h

#include <xcassets/Asset/Asset.h>
#include <xcassets/Slot/WordTables.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace plist { class Dictionary; }

namespace xcassets {
namespace Asset {

/// Data files for combinations of device attributes (".dataset").
class DataSet : public Asset {
public:
    /// One data file, the attributes it is for and its content's type identifier.
    class Data {
    public:
        ext::optional<Slot::ColorSpace> colorSpace;
        ext::optional<std::string> filename;
        ext::optional<Slot::Idiom> idiom;
        ext::optional<Slot::GraphicsFeatureSet> graphicsFeatureSet;
        ext::optional<Slot::MemoryRequirement> memory;
        ext::optional<std::string> universalTypeIdentifier;

    public:
        /// Fills the fields from one list element; key errors, unread keys
        /// and rejected words are reported on standard error. Always true.
        bool parse(plist::Dictionary const *dict);
    };

private:
    ext::optional<std::vector<std::string>> _onDemandResourceTags;
    ext::optional<std::vector<Data>> _data;

public:
    DataSet(FullyQualifiedName name, std::string path);
    ~DataSet() override;

public:
    ext::optional<std::vector<std::string>> const &onDemandResourceTags() const { return _onDemandResourceTags; }
    ext::optional<std::vector<Data>> const &data() const { return _data; }

public:
    AssetType type() const override { return AssetType::DataSet; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
