/*
 * Reads an animated sticker: parse describes the label, the timing properties and the "frames"
 * list to ReadKind, and Frame::parse fills one frame record with its file name.
 */
#include <xcassets/Asset/StickerSequence.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

StickerSequence::StickerSequence(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

StickerSequence::~StickerSequence()
{
}

bool StickerSequence::Frame::parse(plist::Dictionary const *dict)
{
    static KeyRules<Frame> const rules = {
        TextKey("filename", &Frame::filename),
    };
    return ReadRecord("StickerSequenceFrame", rules, dict, this);
}

bool StickerSequence::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<StickerSequence> const description = [] {
        KindDescription<StickerSequence> d;
        d.reader = "StickerSequence";
        d.warnsOnChildren = true;
        d.needsContents = true;
        d.propertiesReader = "Properties";
        // The duration is stored as read, with its type in a separate field and no conversion
        // between them, so code that uses one must look at the other. NumberKey fills doubles, so
        // a fractional "repetitions" such as 2.5 is kept and not rounded.
        d.properties = {
            TextKey("accessibility-label", &StickerSequence::_accessibilityLabel),
            NumberKey("duration", &StickerSequence::_duration),
            ParsedKey("duration-type", &StickerSequence::_durationType, StickerDurationTypes::Parse),
            NumberKey("repetitions", &StickerSequence::_repetitions),
        };
        d.listKey = "frames";
        d.list = ListOf(&StickerSequence::_frames);
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
