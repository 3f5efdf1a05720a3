/*
 * Turns the command line into a set mask and a clear mask, then applies them to the named files in
 * turn. Run parses the flag arguments first, so a bad one stops the program before a file is
 * opened. HandleFile maps a file, collects its image infos, and writes through the shared mapping
 * only where a word changes. Errors go to the same stream as the results, and the first failing
 * file ends the run.
 */
#include <imageflags/Tool.h>

#include <imageflags/Flags.h>
#include <imageflags/MachO.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imageflags {

namespace {

struct Changes {
    uint32_t set = 0;
    uint32_t clear = 0;
    bool any() const { return set != 0 || clear != 0; }
};

void PrintUsage(std::string const &program, std::ostream &out)
{
    out << "usage: " << program << " [+FLAG|-FLAG ...] file ...\n";
    out << "Use +FLAG to set and -FLAG to clear.\n";
    out << "Known flags: ";
    for (Flag const *flag = Flags; flag->name != nullptr; ++flag) {
        out << flag->name << " ";
    }
    out << "\n";
}

/// Reads the flag arguments; the index of the first file, or 0 after printing the error.
size_t ParseChanges(std::vector<std::string> const &arguments, Changes *changes, std::ostream &out)
{
    // Index 0 is the program name, which leaves 0 free to mean failure.
    size_t i = 1;
    for (; i < arguments.size(); ++i) {
        std::string const &argument = arguments[i];
        // The first argument without a sign starts the files, so in "a.o +supports-gc" the second
        // is taken as a file name too.
        if (argument.empty() || (argument[0] != '+' && argument[0] != '-')) {
            break;
        }
        uint32_t bit = FlagNamed(argument.substr(1));
        if (bit == 0) {
            out << "error: unrecognized ObjC flag '" << argument << "'\n";
            return 0;
        }
        (argument[0] == '+' ? changes->set : changes->clear) |= bit;
    }
    // "+supports-gc -supports-gc" puts 0x2 in both masks and is refused, whichever comes first.
    if ((changes->set & changes->clear) != 0) {
        out << "error: conflicting changes specified: " << FormatFlags(changes->set & changes->clear) << "\n";
        return 0;
    }
    if (i >= arguments.size()) {
        out << "error: no files specified\n";
        return 0;
    }
    return i;
}

/// A file mapped whole; unmapped and closed when it goes away.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile()
    {
        if (_data != nullptr) {
            munmap(_data, _size);
        }
        if (_fd >= 0) {
            close(_fd);
        }
    }
    // Two copies would unmap and close the same resources twice.
    MappedFile(MappedFile const &) = delete;
    MappedFile &operator=(MappedFile const &) = delete;

    /// Opens and maps the file, writable when asked; false with the message when a step fails.
    bool open(std::string const &path, bool writable, std::string *error)
    {
        /* Opened without waiting, as a FIFO would block until a writer
         * comes; only regular files are mapped. */
        _fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
        if (_fd < 0) {
            *error = "open " + path + ": " + strerror(errno);
            return false;
        }
        struct stat info;
        if (fstat(_fd, &info) != 0) {
            *error = "fstat " + path + ": " + strerror(errno);
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            *error = path + ": not a regular file";
            return false;
        }
        // A shared mapping carries writes through to the file. An empty file ends here with an
        // error, as mmap refuses a length of 0.
        void *data = mmap(nullptr, size_t(info.st_size), writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, _fd, 0);
        if (data == MAP_FAILED) {
            *error = "mmap " + path + ": " + strerror(errno);
            return false;
        }
        // Set only after success, so the destructor does not try to unmap MAP_FAILED.
        _data = static_cast<uint8_t *>(data);
        _size = size_t(info.st_size);
        return true;
    }

    uint8_t *data() const { return _data; }
    size_t size() const { return _size; }

private:
    int _fd = -1;
    uint8_t *_data = nullptr;
    size_t _size = 0;
};

/// Shows, and changes when asked, every image info of one file. The whole
/// file is checked before its first word is written.
bool HandleFile(std::string const &path, Changes const &changes, std::ostream &out)
{
    MappedFile file;
    std::string error;
    std::vector<ImageInfo> infos;
    if (!file.open(path, changes.any(), &error) || !FindImageInfos(path.c_str(), file.data(), file.size(), &infos, &error)) {
        out << "error: " << error << "\n";
        return false;
    }
    for (ImageInfo const &info : infos) {
        // A word of 0x40 with set 0x6 and clear 0x40 becomes 0x6; bits in neither mask keep their
        // value.
        uint32_t flags = (info.flags | changes.set) & ~changes.clear;
        // Without changes the mapping is read-only, and this test also keeps such a run from
        // writing to it.
        if (flags != info.flags) {
            WriteFlags(file.data(), info, flags);
        }
        out << path << ": " << FormatFlags(flags) << "\n";
    }
    return true;
}

}

int Run(std::vector<std::string> const &arguments, std::ostream &out)
{
    std::string program = arguments.empty() ? "imageflags" : arguments[0];
    Changes changes;
    size_t firstFile = ParseChanges(arguments, &changes, out);
    if (firstFile == 0) {
        PrintUsage(program, out);
        return 1;
    }
    for (size_t i = firstFile; i < arguments.size(); ++i) {
        // Files handled before a failure keep their changes.
        if (!HandleFile(arguments[i], changes, out)) {
            return 1;
        }
    }
    return 0;
}

}
