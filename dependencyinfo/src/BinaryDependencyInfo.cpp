/*
 * Converts between a dependency report and its binary records. Writing groups the records by kind;
 * reading takes them in any order and appends each to the list of its kind. The order within a
 * list therefore survives a round trip, but the interleaving of different kinds does not.
 */
#include <dependency/BinaryDependencyInfo.h>

#include <cstring>

using dependency::BinaryDependencyCommand;
using dependency::BinaryDependencyInfo;

BinaryDependencyInfo::
BinaryDependencyInfo()
{
}

// Appends one record: Input with text "a" becomes the bytes 10 61 00 in hexadecimal. The text must
// hold no NUL itself, since the reader ends a record at the first one.
static void
WriteCommand(std::vector<uint8_t> *result, BinaryDependencyCommand command, std::string const &text)
{
    result->push_back(static_cast<uint8_t>(command));
    result->insert(result->end(), text.begin(), text.end());
    result->push_back('\0');
}

std::vector<uint8_t> BinaryDependencyInfo::
serialize() const
{
    std::vector<uint8_t> result;
    if (!_version.empty()) {
        WriteCommand(&result, BinaryDependencyCommand::Version, _version);
    }
    for (std::string const &output : _dependencyInfo.outputs()) {
        WriteCommand(&result, BinaryDependencyCommand::Output, output);
    }
    for (std::string const &input : _dependencyInfo.inputs()) {
        WriteCommand(&result, BinaryDependencyCommand::Input, input);
    }
    for (std::string const &missing : _missing) {
        WriteCommand(&result, BinaryDependencyCommand::MissingInput, missing);
    }
    return result;
}

// Walks the records from the front and gives up on the whole report at the first bad one, so no
// partial result is returned. Empty contents give an empty report.
ext::optional<BinaryDependencyInfo> BinaryDependencyInfo::
Deserialize(std::vector<uint8_t> const &contents)
{
    BinaryDependencyInfo result;

    uint8_t const *data = contents.data();
    size_t const size = contents.size();
    size_t offset = 0;
    while (offset < size) {
        uint8_t command = data[offset];
        size_t textStart = offset + 1;
        // A command byte that is the last byte has no room for its NUL.
        if (textStart >= size) {
            return ext::nullopt;
        }

        /* The text must end in a NUL inside the data. */
        void const *end = std::memchr(data + textStart, '\0', size - textStart);
        if (end == nullptr) {
            return ext::nullopt;
        }
        // For the bytes 10 61 00, textStart is 1 and textEnd is 2, so the text is "a" and the next
        // offset is 3.
        size_t textEnd = static_cast<size_t>(static_cast<uint8_t const *>(end) - data);
        std::string text(reinterpret_cast<char const *>(data + textStart), textEnd - textStart);

        switch (static_cast<BinaryDependencyCommand>(command)) {
            case BinaryDependencyCommand::Version:
                // An empty version record leaves this field empty, so a later version is still
                // accepted.
                if (!result._version.empty()) {
                    return ext::nullopt;
                }
                result._version = std::move(text);
                break;
            case BinaryDependencyCommand::Input:
                result._dependencyInfo.inputs().push_back(std::move(text));
                break;
            case BinaryDependencyCommand::MissingInput:
                result._missing.push_back(std::move(text));
                break;
            case BinaryDependencyCommand::Output:
                result._dependencyInfo.outputs().push_back(std::move(text));
                break;
            default:
                return ext::nullopt;
        }

        offset = textEnd + 1;
    }

    return result;
}
