#ifndef plist_ExpatDocument_h
#define plist_ExpatDocument_h

#include <cstdint>
#include <string>
#include <vector>

namespace plist {
namespace Format {

/// Runs the expat XML parser over a document with the safeguards every
/// reader of this library wants: text in UTF-16 or UTF-32 is converted to
/// UTF-8 first, entity declarations are refused (no entity expansion at all,
/// so no exponential blow-up), undefined entities are errors and no external
/// entity or DTD is ever loaded.
class ExpatDocument {
public:
    /// The callbacks of one parse. A callback that returns false stops the
    /// parse; it must have set `error` first.
    class Handler {
    public:
        virtual ~Handler();
        virtual bool startElement(char const *name, char const **attributes) = 0;
        virtual bool endElement(char const *name) = 0;
        virtual bool text(char const *data, size_t length) = 0;

    public:
        std::string error;
    };

public:
    /// Parses `contents`. False, with "line N: ..." in `error`, when the
    /// document is not well-formed, is refused, or a callback stopped it.
    static bool Parse(std::vector<uint8_t> const &contents, Handler *handler, std::string *error);
};

}
}

#endif
