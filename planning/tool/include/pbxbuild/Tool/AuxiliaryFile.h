#ifndef pbxbuild_Tool_AuxiliaryFile_h
#define pbxbuild_Tool_AuxiliaryFile_h

#include <ext/optional.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// A file the build writes itself before the target's commands run (header
/// maps, module maps, link file lists, scripts), put together from literal
/// bytes and the contents of other files, in chunk order.
class AuxiliaryFile {
public:
    /// One piece of the contents: literal bytes, or the whole contents of
    /// another file read when the auxiliary file is written.
    class Chunk {
    public:
        enum class Type {
            Data = 0,
            File = 1,
        };

    public:
        Type type;
        ext::optional<std::vector<uint8_t>> data;
        ext::optional<std::string> file;

    public:
        Chunk(Type type, ext::optional<std::vector<uint8_t>> const &data, ext::optional<std::string> const &file);

    public:
        bool operator==(Chunk const &other) const;
        bool operator!=(Chunk const &other) const { return !(*this == other); }

    public:
        static Chunk Data(std::vector<uint8_t> const &data);
        static Chunk File(std::string const &path);
    };

public:
    std::string path;
    std::vector<Chunk> chunks;
    /// Whether the writer marks the file executable (scripts).
    bool executable;

public:
    AuxiliaryFile(std::string const &path, std::vector<Chunk> const &chunks, bool executable);

public:
    /// A file of the one chunk `data`.
    static AuxiliaryFile Data(std::string const &path, std::vector<uint8_t> const &data, bool executable);
    /// A file holding the contents of `sourcePath`.
    static AuxiliaryFile File(std::string const &path, std::string const &sourcePath, bool executable);
};

}
}

#endif
