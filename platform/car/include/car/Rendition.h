#ifndef car_Rendition_h
#define car_Rendition_h

#include <car/AttributeList.h>
#include <ext/optional.h>

#include <cstdint>
#include <string>
#include <vector>

namespace car {

/// One concrete form of an asset (one idiom, one scale...): its key
/// attributes, its data and what describes the data.
class Rendition {
public:
    /// The content of a rendition and how it is encoded.
    class Data {
    public:
        enum class Format : uint32_t {
            /// 8-bit BGRA pixels, alpha premultiplied.
            PremultipliedBGRA8 = 0,
            /// 8-bit gray and alpha pixels, alpha premultiplied (stored gray, alpha).
            PremultipliedGA8 = 1,
            /// The bytes of a JPEG file.
            JPEG = 2,
            /// An image whose pixels are not kept.
            Unconverted = 3,
            /// The bytes of a WebP file.
            WebP = 4,
        };

    private:
        std::vector<uint8_t> _data;
        Format _format;

    public:
        Data(std::vector<uint8_t> const &data, Format format);
        Data(std::vector<uint8_t> &&data, Format format);

    public:
        std::vector<uint8_t> const &data() const { return _data; }
        Format format() const { return _format; }
    };

    /// A rectangle of a resizable image, in pixels, y counted from the bottom.
    struct Slice {
        int32_t x;
        int32_t y;
        int32_t width;
        int32_t height;

        bool operator==(Slice const &other) const { return x == other.x && y == other.y && width == other.width && height == other.height; }
    };

private:
    AttributeList _attributes;
    ext::optional<Data> _data;
    std::string _fileName;
    uint32_t _width;
    uint32_t _height;
    double _scale;
    ext::optional<uint16_t> _layout;
    std::vector<Slice> _slices;

private:
    Rendition(AttributeList const &attributes, ext::optional<Data> data);

public:
    static Rendition Create(AttributeList const &attributes, ext::optional<Data> const &data);
    static Rendition Create(AttributeList const &attributes, ext::optional<Data> &&data);

public:
    AttributeList const &attributes() const { return _attributes; }
    ext::optional<Data> const &data() const { return _data; }

    /// The source file's name, as the catalogue gave it.
    std::string const &fileName() const { return _fileName; }
    std::string &fileName() { return _fileName; }
    /// Size in pixels; 0 when the data is not pixels.
    uint32_t width() const { return _width; }
    uint32_t &width() { return _width; }
    uint32_t height() const { return _height; }
    uint32_t &height() { return _height; }
    double scale() const { return _scale; }
    double &scale() { return _scale; }
    /// How a resizable image stretches; unset for a fixed image.
    ext::optional<uint16_t> const &layout() const { return _layout; }
    ext::optional<uint16_t> &layout() { return _layout; }
    std::vector<Slice> const &slices() const { return _slices; }
    std::vector<Slice> &slices() { return _slices; }
};

}

#endif
