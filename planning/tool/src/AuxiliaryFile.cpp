/*
 * Describes a file as a path, an executable flag and a list of chunks. A chunk made by the static
 * functions carries either literal bytes or the path of a source file, with the other optional
 * left unset to match its type. Nothing here reads or writes the disk.
 */
#include <pbxbuild/Tool/AuxiliaryFile.h>

using pbxbuild::Tool::AuxiliaryFile;

AuxiliaryFile::Chunk::
Chunk(Type type, ext::optional<std::vector<uint8_t>> const &data, ext::optional<std::string> const &file) :
    type(type),
    data(data),
    file(file)
{
}

bool AuxiliaryFile::Chunk::
operator==(Chunk const &other) const
{
    // File chunks are equal when their paths are; the contents of the files are not compared.
    return type == other.type && data == other.data && file == other.file;
}

AuxiliaryFile::Chunk AuxiliaryFile::Chunk::
Data(std::vector<uint8_t> const &data)
{
    return Chunk(Type::Data, data, ext::nullopt);
}

AuxiliaryFile::Chunk AuxiliaryFile::Chunk::
File(std::string const &path)
{
    return Chunk(Type::File, ext::nullopt, path);
}

AuxiliaryFile::
AuxiliaryFile(std::string const &path, std::vector<Chunk> const &chunks, bool executable) :
    path      (path),
    chunks    (chunks),
    executable(executable)
{
}

AuxiliaryFile AuxiliaryFile::
Data(std::string const &path, std::vector<uint8_t> const &data, bool executable)
{
    return AuxiliaryFile(path, { Chunk::Data(data) }, executable);
}

AuxiliaryFile AuxiliaryFile::
File(std::string const &path, std::string const &sourcePath, bool executable)
{
    return AuxiliaryFile(path, { Chunk::File(sourcePath) }, executable);
}
