#ifndef car_Writer_h
#define car_Writer_h

#include <car/Facet.h>
#include <car/Rendition.h>
#include <ext/optional.h>

#include <bom/bom.h>

#include <memory>
#include <vector>

namespace car {

/// Collects facets and renditions and writes them as a compiled catalogue
/// into a bill-of-materials archive (layout: platform/car/LAYOUT.md). The
/// output depends only on what was added and in which order.
class Writer {
public:
    using Archive = std::unique_ptr<bom_context, void (*)(bom_context *)>;

private:
    Archive _bom;
    std::vector<Facet> _facets;
    std::vector<Rendition> _renditions;

private:
    explicit Writer(Archive bom);

public:
    Writer(Writer &&) = default;
    Writer &operator=(Writer &&) = default;

    /// A writer over an empty archive, which it then owns; empty when there
    /// is no archive.
    static ext::optional<Writer> Create(Archive bom);

public:
    void addFacet(Facet const &facet);
    void addRendition(Rendition const &rendition);
    void addRendition(Rendition &&rendition);

    std::vector<Facet> const &facets() const { return _facets; }
    std::vector<Rendition> const &renditions() const { return _renditions; }

public:
    /// Writes everything added into the archive, replacing its contents;
    /// call it once. False when the archive cannot grow or a value does not
    /// fit the layout (more than 65535 facets or renditions, a file name over
    /// 65535 bytes).
    bool write() const;
};

}

#endif
