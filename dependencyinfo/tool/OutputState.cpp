/*
 * Records what a list of paths holds as one flat string, and compares two such records. Read hands
 * each output in turn to a Reader, which walks links and folders and appends entries to its text
 * as it meets them; the entries of the earlier state serve only to spare reading a file again.
 * Comparison parses both strings back into entries and sets them side by side, so the order of the
 * walk is part of the state.
 */
#include "OutputState.h"

#include <libutil/md5.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prereqconv {

namespace {

/* An entry's fields, each ended by a NUL byte in the state's text: what
 * it is, its path, size, time and contents (a digest, or a link's text and
 * what it names), and where it stood. Only the first five are compared. */
struct Entry {
    std::string kind;
    std::string path;
    std::string size;
    std::string time;
    std::string contents;
    std::string place;
};

// Must agree with the fields of Entry, the list in Parse and the list in Reader::add; if one of
// them differs, every entry after the first is read shifted.
size_t const FieldCount = 6;

// Cuts the text at each NUL byte and makes an entry of every six fields. Two NUL bytes in a row
// give an empty field, which still counts. Text after the last NUL and a last group of fewer than
// six fields are dropped without an error.
std::vector<Entry> Parse(std::string const &text)
{
    std::vector<Entry> entries;
    std::vector<std::string> fields;
    for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
        fields.push_back(text.substr(start, end - start));
        if (fields.size() == FieldCount) {
            entries.push_back({ fields[0], fields[1], fields[2], fields[3], fields[4], fields[5] });
            fields.clear();
        }
    }
    return entries;
}

// The nanoseconds are not padded: 5 s and 7 ns give "5.7". That is enough to tell times apart, but
// the text must not be sorted or read as a decimal number.
std::string Nanoseconds(struct timespec const &time)
{
    return std::to_string(static_cast<long long>(time.tv_sec)) + "." + std::to_string(static_cast<long>(time.tv_nsec));
}

struct timespec ModificationTime(struct stat const &status)
{
#if defined(__APPLE__)
    return status.st_mtimespec;
#else
    return status.st_mtim;
#endif
}

struct timespec ChangeTime(struct stat const &status)
{
#if defined(__APPLE__)
    return status.st_ctimespec;
#else
    return status.st_ctim;
#endif
}

/* The MD5 digest of the file's bytes in hexadecimal; empty when it cannot
 * be read. */
std::string Digest(std::string const &path)
{
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::string();
    }
    md5_state_t state;
    md5_init(&state);
    std::vector<uint8_t> buffer(size_t(1) << 16);
    bool failed = false;
    for (;;) {
        ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        // A signal can interrupt a read before it delivers any bytes; the file is still readable,
        // so the read is tried again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // Zero is the end of the file, a negative count a failure, after which the digest of
            // the part already read is thrown away.
            failed = count < 0;
            break;
        }
        md5_append(&state, buffer.data(), static_cast<size_t>(count));
    }
    ::close(descriptor);
    return failed ? std::string() : libutil::MD5FinishHex(&state);
}

class Reader {
private:
    std::unordered_map<std::string, Entry> _previous;
    std::string _text;

public:
    explicit Reader(OutputState const &previous)
    {
        for (Entry &entry : Parse(previous.text())) {
            // A path listed twice keeps its last entry.
            _previous[entry.path] = std::move(entry);
        }
    }

    std::string const &text() const { return _text; }

    /* The path, and for a folder everything below it; a link at the top
     * is followed into the folder it names. */
    void path(std::string const &path, bool top)
    {
        struct stat status;
        // lstat looks at the link itself; stat would hide that the path is one.
        if (::lstat(path.c_str(), &status) != 0) {
            add({ errno == ENOENT || errno == ENOTDIR ? "missing" : "unreadable", path, "", "", "", "" });
            return;
        }
        if (S_ISLNK(status.st_mode)) {
            link(path, top);
        } else if (S_ISDIR(status.st_mode)) {
            // A folder's own entry has no size or time; what changes in it shows in the entries of
            // its children, which follow.
            add({ "folder", path, "", "", "", "" });
            children(path);
        } else if (S_ISREG(status.st_mode)) {
            add(file(path, status, "file", std::string()));
        } else {
            add({ "other", path, "", "", "", "" });
        }
    }

private:
    void add(Entry const &entry)
    {
        // Parse reads the fields back by position, so this order is the format of the text.
        for (std::string const *field : { &entry.kind, &entry.path, &entry.size, &entry.time, &entry.contents, &entry.place }) {
            _text += *field;
            _text.push_back('\0');
        }
    }

    /* A file's entry, its digest taken from the previous state when the
     * file stands where it stood, with the same size and time. */
    Entry file(std::string const &path, struct stat const &status, std::string const &kind, std::string const &prefix)
    {
        Entry entry = { kind, path, std::to_string(static_cast<long long>(status.st_size)), Nanoseconds(ModificationTime(status)), std::string(), std::string() };
        // The change time moves when a file is rewritten, even if its modification time is put
        // back afterwards; device and inode tell a file that was replaced by another.
        entry.place = std::to_string(static_cast<unsigned long long>(status.st_dev)) + ":" + std::to_string(static_cast<unsigned long long>(status.st_ino)) + ":" +
            Nanoseconds(ChangeTime(status));
        auto previous = _previous.find(path);
        // The prefix is a link's text, so a link given a new text is digested afresh; for a plain
        // file it is empty and matches anything.
        if (previous != _previous.end() && previous->second.kind == entry.kind && previous->second.size == entry.size && previous->second.time == entry.time &&
            previous->second.place == entry.place && previous->second.contents.compare(0, prefix.size(), prefix) == 0) {
            entry.contents = previous->second.contents;
            return entry;
        }
        std::string digest = Digest(path);
        // The place computed for a file is not empty, so an entry without one cannot match on the
        // next run.
        if (digest.empty()) {
            /* Read again next time. */
            entry.place.clear();
        }
        entry.contents = prefix + (digest.empty() ? "unreadable" : digest);
        return entry;
    }

    void link(std::string const &path, bool top)
    {
        std::string target(4096, '\0');
        ssize_t length = ::readlink(path.c_str(), &target[0], target.size());
        // readlink ends the text with no NUL but returns its length; on failure the target becomes
        // empty.
        target.resize(length > 0 ? static_cast<size_t>(length) : 0);
        /* A NUL byte ends a field; a link's text holds none. */
        std::string prefix = target + "\n";
        struct stat status;
        if (::stat(path.c_str(), &status) != 0) {
            add({ "link", path, "", "", prefix, "" });
        } else if (S_ISREG(status.st_mode)) {
            add(file(path, status, "link", prefix));
        } else {
            // A link to a folder met during the walk is recorded by its text alone and not
            // entered, so a link back to a parent cannot make the walk endless.
            add({ "link", path, "", "", prefix, "" });
            if (top && S_ISDIR(status.st_mode)) {
                children(path);
            }
        }
    }

    void children(std::string const &folder)
    {
        DIR *directory = ::opendir(folder.c_str());
        if (directory == nullptr) {
            add({ "unlisted", folder, "", "", "", "" });
            return;
        }
        std::vector<std::string> names;
        while (struct dirent *entry = ::readdir(directory)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(std::move(name));
            }
        }
        ::closedir(directory);
        // readdir promises no order; without sorting, the same folder could give two different
        // states.
        std::sort(names.begin(), names.end());
        for (std::string const &name : names) {
            // The root already ends in a slash: "/" and "a" give "/a", "/b" and "a" give "/b/a".
            path(folder + (folder.back() == '/' ? "" : "/") + name, false);
        }
    }
};

}

OutputState OutputState::
Read(std::vector<std::string> const &outputs, OutputState const &previous)
{
    // One reader serves all outputs, so their entries follow the order of the list.
    Reader reader(previous);
    for (std::string const &output : outputs) {
        reader.path(output, true);
    }
    return OutputState(reader.text());
}

bool OutputState::
same(OutputState const &other) const
{
    std::vector<Entry> mine = Parse(_text);
    std::vector<Entry> theirs = Parse(other._text);
    // The place is left out on purpose, and with both ends given a differing number of entries
    // also counts as a difference.
    return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(), [](Entry const &a, Entry const &b) {
        return a.kind == b.kind && a.path == b.path && a.size == b.size && a.time == b.time && a.contents == b.contents;
    });
}

}
