/*
 * Paths are walked one component at a time from the root, the way a kernel
 * does: "." stays, ".." climbs to the folder the walk actually came from, and
 * a symbolic link met on the way has its target spliced into the components
 * still to walk. Each link followed counts against a fixed bound, so a link
 * loop ends in a failed lookup.
 */

#include <libutil/MemoryFilesystem.h>
#include <libutil/FSUtil.h>

#include "FailureReason.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

namespace libutil {

// One entry of the tree, whatever its kind: files use `contents`, symbolic links use `target` and
// folders use `children`. Each folder owns its children, so erasing or replacing a map entry frees
// everything below it, and raw Node pointers into that part must not be used afterwards.
struct MemoryFilesystem::Node {
    FilesystemEntryType type;
    Permissions permissions;
    std::vector<uint8_t> contents;
    std::string target;
    // The map is ordered by name, which makes listings and copies run in the same order each time.
    std::map<std::string, std::unique_ptr<Node>> children;

    Node(FilesystemEntryType type, Permissions permissions) : type(type), permissions(permissions) {}
};

namespace {

using Node = MemoryFilesystem::Node;

// The fortieth link is still followed; the forty-first ends the lookup with ELOOP.
size_t const MaximumLinksFollowed = 40;

/// Where a path leads: the entry (null when the last component is missing),
/// the folder that holds or would hold it, and its canonical components;
/// or, when the path leads nowhere, the error the system would give.
struct Location {
    // Stays null when the path leads to the root, which no folder holds. Code that adds, replaces
    // or removes an entry has to rule this out before using it.
    Node *parent = nullptr;
    std::string name;
    // Points into the tree without owning, so it is good only until the entry is erased or
    // replaced.
    Node *node = nullptr;
    std::vector<std::string> components;
    // Meaningful only when Locate returns false.
    int error = 0;
};

// Empty pieces are dropped, so "/a//b/" gives "a" and "b", and a trailing slash does not demand a
// folder.
std::vector<std::string> Split(std::string const &path)
{
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start) {
            components.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return components;
}

// Returning true does not mean the entry exists: when only the last component is missing, `node`
// is null while `parent` and `name` say where it would go. False means that the walk broke off
// earlier. There is no current folder, so "a/b" and "/a/b" lead to the same place. `followFinal`
// decides only about a link in the last position; a caller passes false to act on the link itself.
bool Locate(Node *root, std::string const &path, bool followFinal, Location *location)
{
    if (path.empty()) {
        location->error = ENOENT;
        return false;
    }

    std::deque<std::string> pending;
    for (std::string const &component : Split(path)) {
        pending.push_back(component);
    }

    // The folders entered so far, with the root at the bottom under an empty name. The loops that
    // build the canonical components start at index 1 to skip it.
    std::vector<std::pair<Node *, std::string>> stack = {{root, std::string()}};
    size_t linksFollowed = 0;

    while (!pending.empty()) {
        std::string component = pending.front();
        pending.pop_front();

        if (component == ".") {
            continue;
        }
        if (component == "..") {
            // The root is never popped, so "/../a" is "/a" and the stack always has a folder to
            // look in.
            if (stack.size() > 1) {
                stack.pop_back();
            }
            continue;
        }

        Node *folder = stack.back().first;
        auto it = folder->children.find(component);
        // Anything still pending counts, even a ".": "f/." on a file therefore fails with ENOTDIR
        // instead of finding the file.
        bool last = pending.empty();

        if (it == folder->children.end()) {
            if (!last) {
                location->error = ENOENT;
                return false;
            }
            location->parent = folder;
            location->name = component;
            location->node = nullptr;
        } else {
            Node *child = it->second.get();
            if (child->type == FilesystemEntryType::SymbolicLink && (!last || followFinal)) {
                if (++linksFollowed > MaximumLinksFollowed) {
                    location->error = ELOOP;
                    return false;
                }
                std::vector<std::string> target = Split(child->target);
                // An absolute target starts again at the root. A relative one goes on from the
                // stack's top, which is the folder holding the link, because the link itself is
                // never pushed.
                if (FSUtil::IsAbsolutePath(child->target)) {
                    stack.resize(1);
                }
                // The target goes before what was left: with "c" pending, a link to "x/y" leaves
                // "x", "y", "c". If nothing was pending, the target's last component becomes the
                // final one, so a dangling link can report the missing target as the place to
                // create.
                pending.insert(pending.begin(), target.begin(), target.end());
                continue;
            }
            if (!last) {
                if (child->type != FilesystemEntryType::Directory) {
                    location->error = ENOTDIR;
                    return false;
                }
                stack.emplace_back(child, component);
                continue;
            }
            location->parent = folder;
            location->name = component;
            location->node = child;
        }

        // Taken from the folders entered, not from the text given: if "l" links to "/d", then
        // "l/f" yields "d", "f".
        location->components.clear();
        for (size_t i = 1; i < stack.size(); ++i) {
            location->components.push_back(stack[i].second);
        }
        location->components.push_back(component);
        return true;
    }

    /* The path ends in the folder the walk stands in ("/", "a/." or "a/.."). */
    location->node = stack.back().first;
    location->name = stack.back().second;
    // With only the root on the stack there is no folder above, and the name is empty.
    location->parent = stack.size() > 1 ? stack[stack.size() - 2].first : nullptr;
    location->components.clear();
    for (size_t i = 1; i < stack.size(); ++i) {
        location->components.push_back(stack[i].second);
    }
    return true;
}

// Links on the way are already resolved in the components, so two results can be compared as text
// to tell whether one entry lies inside another. The root has no components and becomes "/".
std::string CanonicalPath(Location const &location)
{
    std::string result;
    for (std::string const &component : location.components) {
        result += "/" + component;
    }
    return result.empty() ? "/" : result;
}

// The form used in the records: absolute, with "." and ".." folded as text, but with links left as
// the caller wrote them. "l/f" is recorded as "/l/f" even when "l" leads elsewhere.
std::string RecordedPath(std::string const &path)
{
    return FSUtil::NormalizePath(FSUtil::IsAbsolutePath(path) ? path : "/" + path);
}

std::string Join(std::string const &folder, std::string const &name)
{
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

/// Creates the folder at `path` and its missing parents. Returns the folder,
/// or null when something else is in the way, with the error the system
/// would give in `error`.
Node *MakeDirectories(Node *root, std::string const &path, std::vector<std::string> *created, int *error = nullptr)
{
    // Gives `error` somewhere to point, so the code below can set it without testing for null.
    int ignored = 0;
    if (error == nullptr) {
        error = &ignored;
    }
    Location location;
    if (Locate(root, path, true, &location)) {
        if (location.node != nullptr) {
            if (location.node->type != FilesystemEntryType::Directory) {
                *error = EEXIST;
                return nullptr;
            }
            // A folder already there is a success and is not added to `created`.
            return location.node;
        }
        if (location.parent == nullptr) {
            *error = ENOENT;
            return nullptr;
        }
        Node *folder = new Node(FilesystemEntryType::Directory, Permissions(0755));
        // From here the parent's map owns the folder; the returned pointer is only borrowed.
        location.parent->children[location.name].reset(folder);
        if (created != nullptr) {
            created->push_back(RecordedPath(path));
        }
        return folder;
    }

    /* Only missing folders can be made; a file above or a link loop is why not. */
    if (location.error != ENOENT) {
        *error = location.error;
        return nullptr;
    }
    std::string normalized = RecordedPath(path);
    std::string parent = FSUtil::GetDirectoryName(normalized);
    // The folder of "/" is "/" itself, so the climb to missing parents ends here.
    if (parent == normalized) {
        *error = ENOENT;
        return nullptr;
    }
    // Parents are made first, so for "/a/b/c" in an empty tree `created` receives "/a", "/a/b" and
    // "/a/b/c" in that order.
    if (MakeDirectories(root, parent, created, error) == nullptr) {
        return nullptr;
    }
    Location retry;
    // Making the parents does not always help: if "/l" links to "/gone/deep" and "/gone" is
    // missing, the parent "/" exists but "/l" still cannot be walked. Without this second lookup
    // the call below would repeat itself without end.
    if (!Locate(root, path, true, &retry)) {
        *error = retry.error;
        return nullptr;
    }
    // The lookup has just succeeded, so this call takes the first branch and makes only the last
    // folder.
    return MakeDirectories(root, path, created, error);
}

void ApplyRecursively(Node *node, Permissions::Operation operation, Permissions permissions)
{
    node->permissions = Permissions::Apply(node->permissions, operation, permissions);
    if (node->type == FilesystemEntryType::Directory) {
        for (auto &child : node->children) {
            // Links are neither changed nor followed, which keeps the change inside this tree and
            // the recursion finite.
            if (child.second->type != FilesystemEntryType::SymbolicLink) {
                ApplyRecursively(child.second.get(), operation, permissions);
            }
        }
    }
}

bool IsBelowOrSame(std::string const &path, std::string const &folder)
{
    if (path == folder) {
        return true;
    }
    // The added slash keeps "/ab" from counting as below "/a". The root already ends in one, and
    // doubling it would match nothing.
    std::string prefix = folder == "/" ? folder : folder + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

}

MemoryFilesystem::MemoryFilesystem() : _root(new Node(FilesystemEntryType::Directory, Permissions(0755))) {}

// Defined here because destroying the tree needs the complete Node type.
MemoryFilesystem::~MemoryFilesystem() = default;

bool MemoryFilesystem::addFile(std::string const &path, std::string const &contents, Permissions permissions)
{
    return addFile(path, std::vector<uint8_t>(contents.begin(), contents.end()), permissions);
}

// Sets up a file without the checks and records of write(): missing parents are made, the write
// permission of an existing file is not consulted, and nothing is added to the records. A link at
// the end is followed, so the file goes where the link leads.
bool MemoryFilesystem::addFile(std::string const &path, std::vector<uint8_t> const &contents, Permissions permissions)
{
    std::string normalized = RecordedPath(path);
    if (MakeDirectories(_root.get(), FSUtil::GetDirectoryName(normalized), nullptr) == nullptr) {
        return false;
    }
    Location location;
    if (!Locate(_root.get(), path, true, &location) || location.parent == nullptr) {
        return false;
    }
    if (location.node != nullptr && location.node->type != FilesystemEntryType::File) {
        return false;
    }
    std::unique_ptr<Node> file(new Node(FilesystemEntryType::File, permissions));
    file->contents = contents;
    // The whole entry is replaced, so it takes the given permissions; write() keeps the old ones.
    location.parent->children[location.name] = std::move(file);
    return true;
}

bool MemoryFilesystem::addDirectory(std::string const &path)
{
    return MakeDirectories(_root.get(), path, nullptr) != nullptr;
}

// The target is stored without being looked up, so dangling links and loops can be set up. An
// existing file or link at `path` is replaced; a folder is not.
bool MemoryFilesystem::addSymbolicLink(std::string const &path, std::string const &target)
{
    std::string normalized = RecordedPath(path);
    if (MakeDirectories(_root.get(), FSUtil::GetDirectoryName(normalized), nullptr) == nullptr) {
        return false;
    }
    Location location;
    if (!Locate(_root.get(), path, false, &location) || location.parent == nullptr) {
        return false;
    }
    if (location.node != nullptr && location.node->type == FilesystemEntryType::Directory) {
        return false;
    }
    std::unique_ptr<Node> link(new Node(FilesystemEntryType::SymbolicLink, Permissions(0777)));
    link->target = target;
    location.parent->children[location.name] = std::move(link);
    return true;
}

// Ignores the read permission and records nothing, so looking at a result does not disturb the
// record of reads.
ext::optional<std::string> MemoryFilesystem::contents(std::string const &path) const
{
    Location location;
    if (!Locate(_root.get(), path, true, &location) || location.node == nullptr || location.node->type != FilesystemEntryType::File) {
        return ext::nullopt;
    }
    return std::string(location.node->contents.begin(), location.node->contents.end());
}

// Only the records are emptied; the tree stays as it is.
void MemoryFilesystem::clearRecords()
{
    _reads.clear();
    _writes.clear();
    _removals.clear();
}

bool MemoryFilesystem::exists(std::string const &path) const
{
    Location location;
    // The final link is not followed, so a dangling link exists.
    return Locate(_root.get(), path, false, &location) && location.node != nullptr;
}

ext::optional<FilesystemEntryType> MemoryFilesystem::type(std::string const &path) const
{
    Location location;
    if (!Locate(_root.get(), path, false, &location) || location.node == nullptr) {
        return ext::nullopt;
    }
    return location.node->type;
}

// The reasons are tried in order: the walk's own error, ENOENT for a missing last component, then
// EACCES for a missing owner read bit. Explain returns false, so it can stand as the failing side
// of the expression.
bool MemoryFilesystem::isReadable(std::string const &path, std::string *reason) const
{
    Location location;
    if (!Locate(_root.get(), path, true, &location)) {
        return Explain(reason, location.error);
    }
    if (location.node == nullptr) {
        return Explain(reason, ENOENT);
    }
    return location.node->permissions.user(Permissions::Permission::Read) || Explain(reason, EACCES);
}

// Tells about an existing entry only: a missing file gives false even though write() could create
// it.
bool MemoryFilesystem::isWritable(std::string const &path) const
{
    Location location;
    return Locate(_root.get(), path, true, &location) && location.node != nullptr && location.node->permissions.user(Permissions::Permission::Write);
}

bool MemoryFilesystem::isExecutable(std::string const &path) const
{
    Location location;
    // Only a regular file qualifies; folders usually carry execute bits too and would otherwise be
    // taken for programs.
    return Locate(_root.get(), path, true, &location) && location.node != nullptr && location.node->type == FilesystemEntryType::File && location.node->permissions.user(Permissions::Permission::Execute);
}

bool MemoryFilesystem::writeFileMode(std::string const &path, Permissions::Operation operation, Permissions permissions)
{
    Location location;
    if (!Locate(_root.get(), path, true, &location) || location.node == nullptr || location.node->type != FilesystemEntryType::File) {
        return false;
    }
    location.node->permissions = Permissions::Apply(location.node->permissions, operation, permissions);
    return true;
}

bool MemoryFilesystem::read(std::vector<uint8_t> *contents, std::string const &path, ext::optional<size_t> offset, ext::optional<size_t> length) const
{
    // Cleared before any check, so a failed read leaves an empty buffer and not the caller's old
    // bytes.
    contents->clear();

    Location location;
    if (!Locate(_root.get(), path, true, &location) || location.node == nullptr || location.node->type != FilesystemEntryType::File) {
        return false;
    }
    if (!location.node->permissions.user(Permissions::Permission::Read)) {
        return false;
    }

    std::vector<uint8_t> const &data = location.node->contents;
    size_t start = offset.value_or(0);
    // An offset equal to the size is allowed and reads zero bytes.
    if (start > data.size()) {
        return false;
    }
    size_t count = length.value_or(data.size() - start);
    // A range past the end fails instead of being shortened: with 10 bytes and offset 4, a length
    // of 7 exceeds the 6 left. Comparing with the remainder avoids the overflow that adding offset
    // and length could cause.
    if (count > data.size() - start) {
        return false;
    }
    contents->assign(data.begin() + static_cast<std::ptrdiff_t>(start), data.begin() + static_cast<std::ptrdiff_t>(start + count));
    _reads.push_back(RecordedPath(path));
    return true;
}

ext::optional<uint64_t> MemoryFilesystem::fileSize(std::string const &path) const
{
    Location location;
    if (!Locate(_root.get(), path, true, &location) || location.node == nullptr || location.node->type != FilesystemEntryType::File) {
        return ext::nullopt;
    }
    return static_cast<uint64_t>(location.node->contents.size());
}

// The parent folder must exist, and a link at the end is written through. Only successful writes
// are recorded.
bool MemoryFilesystem::write(std::vector<uint8_t> const &contents, std::string const &path)
{
    Location location;
    if (!Locate(_root.get(), path, true, &location) || location.parent == nullptr) {
        return false;
    }
    if (location.node != nullptr) {
        if (location.node->type != FilesystemEntryType::File || !location.node->permissions.user(Permissions::Permission::Write)) {
            return false;
        }
        // Only the bytes change, so an existing file keeps its permissions; a new one starts with
        // 0644.
        location.node->contents = contents;
    } else {
        std::unique_ptr<Node> file(new Node(FilesystemEntryType::File, Permissions(0644)));
        file->contents = contents;
        location.parent->children[location.name] = std::move(file);
    }
    _writes.push_back(RecordedPath(path));
    return true;
}

bool MemoryFilesystem::copyFile(std::string const &from, std::string const &to)
{
    Location source;
    if (!Locate(_root.get(), from, true, &source) || source.node == nullptr || source.node->type != FilesystemEntryType::File) {
        return false;
    }
    /* A link at the destination is replaced, never written through. */
    Location destination;
    if (!Locate(_root.get(), to, false, &destination) || destination.parent == nullptr) {
        return false;
    }
    // Source and destination are the same entry, so nothing is changed or recorded. A destination
    // that is a link to the source is a different entry and does get replaced by a copy.
    if (destination.node == source.node) {
        return true;
    }
    if (destination.node != nullptr && destination.node->type == FilesystemEntryType::Directory) {
        return false;
    }
    // The copy takes the source's permissions as well as its bytes, and is complete before it goes
    // into the destination's slot.
    std::unique_ptr<Node> file(new Node(FilesystemEntryType::File, source.node->permissions));
    file->contents = source.node->contents;
    destination.parent->children[destination.name] = std::move(file);
    _writes.push_back(RecordedPath(to));
    return true;
}

bool MemoryFilesystem::removeFile(std::string const &path)
{
    Location location;
    if (!Locate(_root.get(), path, false, &location) || location.node == nullptr || location.node->type != FilesystemEntryType::File) {
        return false;
    }
    // The parent cannot be null here, since that happens only for the root, which is a folder.
    // Erasing frees the node.
    location.parent->children.erase(location.name);
    _removals.push_back(RecordedPath(path));
    return true;
}

// Links at the end of either path are not followed, so a link is moved as a link. The checks all
// come before the first change, so a refused rename leaves the tree untouched.
bool MemoryFilesystem::rename(std::string const &from, std::string const &to)
{
    Location source;
    if (!Locate(_root.get(), from, false, &source) || source.node == nullptr || source.parent == nullptr) {
        return false;
    }
    Location destination;
    if (!Locate(_root.get(), to, false, &destination) || destination.parent == nullptr) {
        return false;
    }
    if (destination.node == source.node) {
        return true;
    }
    if (source.node->type == FilesystemEntryType::Directory) {
        // Compared in canonical form, because a link could hide that the destination lies inside
        // the source.
        if (IsBelowOrSame(CanonicalPath(destination), CanonicalPath(source))) {
            /* A folder cannot move into itself. */
            return false;
        }
        // A folder may replace only an empty folder. This also keeps the source's own parents from
        // being freed, as they are not empty.
        if (destination.node != nullptr && (destination.node->type != FilesystemEntryType::Directory || !destination.node->children.empty())) {
            return false;
        }
    } else if (destination.node != nullptr && destination.node->type == FilesystemEntryType::Directory) {
        return false;
    }
    // The node changes owner without being copied, so permissions and everything below it move
    // along. The emptied slot has to be erased too, or a null child would stay in the old folder.
    std::unique_ptr<Node> moved = std::move(source.parent->children[source.name]);
    source.parent->children.erase(source.name);
    destination.parent->children[destination.name] = std::move(moved);
    // One rename counts as a write of the new path and a removal of the old one.
    _writes.push_back(RecordedPath(to));
    _removals.push_back(RecordedPath(from));
    return true;
}

bool MemoryFilesystem::removeSymbolicLink(std::string const &path)
{
    Location location;
    if (!Locate(_root.get(), path, false, &location) || location.node == nullptr || location.node->type != FilesystemEntryType::SymbolicLink) {
        return false;
    }
    location.parent->children.erase(location.name);
    _removals.push_back(RecordedPath(path));
    return true;
}

bool MemoryFilesystem::writeSymbolicLinkMode(std::string const &path, Permissions::Operation operation, Permissions permissions)
{
    Location location;
    if (!Locate(_root.get(), path, false, &location) || location.node == nullptr || location.node->type != FilesystemEntryType::SymbolicLink) {
        return false;
    }
    location.node->permissions = Permissions::Apply(location.node->permissions, operation, permissions);
    return true;
}

ext::optional<std::string> MemoryFilesystem::readSymbolicLink(std::string const &path) const
{
    Location location;
    if (!Locate(_root.get(), path, false, &location) || location.node == nullptr || location.node->type != FilesystemEntryType::SymbolicLink) {
        return ext::nullopt;
    }
    // The target as stored, possibly relative and possibly leading nowhere.
    return location.node->target;
}

// The target comes first here, the reverse of addSymbolicLink. Missing parents are not made, and
// only another link may be replaced, not a file.
bool MemoryFilesystem::writeSymbolicLink(std::string const &target, std::string const &path)
{
    Location location;
    if (!Locate(_root.get(), path, false, &location) || location.parent == nullptr) {
        return false;
    }
    if (location.node != nullptr && location.node->type != FilesystemEntryType::SymbolicLink) {
        return false;
    }
    std::unique_ptr<Node> link(new Node(FilesystemEntryType::SymbolicLink, Permissions(0777)));
    link->target = target;
    location.parent->children[location.name] = std::move(link);
    _writes.push_back(RecordedPath(path));
    return true;
}

bool MemoryFilesystem::copySymbolicLink(std::string const &from, std::string const &to)
{
    // The target's text is copied unchanged, so a relative one counts from the new link's folder
    // afterwards. The new link may take the place of a file, which writeSymbolicLink refuses.
    ext::optional<std::string> target = readSymbolicLink(from);
    if (!target) {
        return false;
    }
    Location destination;
    if (!Locate(_root.get(), to, false, &destination) || destination.parent == nullptr) {
        return false;
    }
    if (destination.node != nullptr && destination.node->type == FilesystemEntryType::Directory) {
        return false;
    }
    std::unique_ptr<Node> link(new Node(FilesystemEntryType::SymbolicLink, Permissions(0777)));
    link->target = *target;
    destination.parent->children[destination.name] = std::move(link);
    _writes.push_back(RecordedPath(to));
    return true;
}

bool MemoryFilesystem::writeDirectoryMode(std::string const &path, Permissions::Operation operation, Permissions permissions, bool recursive)
{
    Location location;
    if (!Locate(_root.get(), path, true, &location) || location.node == nullptr || location.node->type != FilesystemEntryType::Directory) {
        return false;
    }
    if (recursive) {
        ApplyRecursively(location.node, operation, permissions);
    } else {
        location.node->permissions = Permissions::Apply(location.node->permissions, operation, permissions);
    }
    return true;
}

bool MemoryFilesystem::createDirectory(std::string const &path, bool recursive, std::string *reason)
{
    Location location;
    // If the lookup succeeds but finds no entry, only the last folder is missing, and it is made
    // whether or not `recursive` is set. If the lookup fails, only missing parents can be cured,
    // and only with `recursive`.
    if (Locate(_root.get(), path, true, &location)) {
        if (location.node != nullptr) {
            return location.node->type == FilesystemEntryType::Directory || Explain(reason, EEXIST);
        }
    } else if (!recursive || location.error != ENOENT) {
        return Explain(reason, location.error);
    }
    int error = 0;
    // Each folder made lands in the record of writes, parents first; an existing folder has
    // returned above and leaves no record.
    return MakeDirectories(_root.get(), path, &_writes, &error) != nullptr || Explain(reason, error);
}

bool MemoryFilesystem::readDirectory(std::string const &path, bool recursive, std::function<void(std::string const &)> const &cb) const
{
    Location location;
    if (!Locate(_root.get(), path, true, &location) || location.node == nullptr || location.node->type != FilesystemEntryType::Directory) {
        return false;
    }

    /* Take the names first: the callback may change the tree. */
    std::vector<std::string> names;
    for (auto const &child : location.node->children) {
        names.push_back(child.first);
    }
    for (std::string const &name : names) {
        cb(name);
        // type() does not follow the last link, so a link to a folder is reported but not entered,
        // and link loops cannot trap the listing. Asking again after the callback also copes with
        // an entry it has removed.
        if (recursive && type(Join(path, name)) == FilesystemEntryType::Directory) {
            // Names from below are prefixed on the way up, so the caller sees "a", then "a/b",
            // then "a/b/c", all relative to the folder first asked for.
            readDirectory(Join(path, name), true, [&](std::string const &below) {
                cb(name + "/" + below);
            });
        }
    }
    return true;
}

// Merges the source into the destination: entries found only in the destination stay. A failing
// entry does not stop the others; the result is then false, and `failure` keeps the first one
// noted.
bool MemoryFilesystem::copyDirectory(std::string const &from, std::string const &to, bool recursive, std::vector<std::string> const &excludedNames, CopyFailure *failure)
{
    Location source;
    if (!Locate(_root.get(), from, true, &source) || source.node == nullptr || source.node->type != FilesystemEntryType::Directory) {
        NoteCopyFailure(failure, from, to, source.node == nullptr ? ENOENT : ENOTDIR);
        return false;
    }
    if (!source.node->permissions.user(Permissions::Permission::Read)) {
        NoteCopyFailure(failure, from, to, EACCES);
        return false;
    }
    /* What stands at the destination but a folder (a link above all,
     * which is not followed) is replaced. */
    Location destination;
    if (!Locate(_root.get(), to, false, &destination)) {
        NoteCopyFailure(failure, from, to, ENOENT);
        return false;
    }
    // Canonical paths are needed because either path may reach the other through a link.
    if (IsBelowOrSame(CanonicalPath(destination), CanonicalPath(source))) {
        /* A copy into the folder itself would never end. */
        NoteCopyFailure(failure, from, to, EINVAL);
        return false;
    }
    if (destination.node != nullptr && destination.node->type != FilesystemEntryType::Directory) {
        destination.parent->children.erase(destination.name);
        _removals.push_back(RecordedPath(to));
    }
    // Not recursive, so the folder above the destination must already exist. A folder already
    // standing there is accepted.
    if (!createDirectory(to, false)) {
        NoteCopyFailure(failure, from, to, ENOENT);
        return false;
    }

    // Names and kinds are copied out before any entry is written, so the loop does not walk a map
    // that the copying may change.
    std::vector<std::pair<std::string, FilesystemEntryType>> entries;
    for (auto const &child : source.node->children) {
        // The list is passed down unchanged, so an excluded name is left out at every level.
        if (std::find(excludedNames.begin(), excludedNames.end(), child.first) == excludedNames.end()) {
            entries.emplace_back(child.first, child.second->type);
        }
    }

    bool success = true;
    for (auto const &entry : entries) {
        std::string child = Join(from, entry.first);
        std::string target = Join(to, entry.first);
        /* An entry of another kind in the copy gives way to the source's. */
        ext::optional<FilesystemEntryType> existing = type(target);
        // Without this, a folder standing where the source has a file would make copyFile refuse.
        // If a removal fails, the copy step below reports it.
        if (existing && *existing != entry.second) {
            if (*existing == FilesystemEntryType::Directory) {
                removeDirectory(target, true);
            } else if (*existing == FilesystemEntryType::File) {
                removeFile(target);
            } else {
                removeSymbolicLink(target);
            }
        }
        switch (entry.second) {
            case FilesystemEntryType::Directory:
                if (recursive) {
                    // The nested call notes its own failure. "&=" still makes the call when an
                    // earlier entry has failed.
                    success &= copyDirectory(child, target, true, excludedNames, failure);
                } else if (!createDirectory(target, false)) {
                    NoteCopyFailure(failure, child, target, EEXIST);
                    success = false;
                }
                break;
            case FilesystemEntryType::SymbolicLink:
                if (!copySymbolicLink(child, target)) {
                    NoteCopyFailure(failure, child, target, EEXIST);
                    success = false;
                }
                break;
            case FilesystemEntryType::File:
                // copyFile does not look at the read permission, so it is checked here.
                if (!isReadable(child)) {
                    NoteCopyFailure(failure, child, target, EACCES);
                    success = false;
                } else if (!copyFile(child, target)) {
                    NoteCopyFailure(failure, child, target, EEXIST);
                    success = false;
                }
                break;
        }
    }
    return success;
}

bool MemoryFilesystem::removeDirectory(std::string const &path, bool recursive)
{
    Location location;
    // The root has no parent and so cannot be removed. A link to a folder is refused as well,
    // since the final link is not followed.
    if (!Locate(_root.get(), path, false, &location) || location.node == nullptr || location.parent == nullptr || location.node->type != FilesystemEntryType::Directory) {
        return false;
    }
    if (!recursive && !location.node->children.empty()) {
        return false;
    }
    // Frees everything below at once; only the folder itself is recorded, not each entry in it.
    location.parent->children.erase(location.name);
    _removals.push_back(RecordedPath(path));
    return true;
}

std::string MemoryFilesystem::resolvePath(std::string const &path) const
{
    Location location;
    // An empty string means failure; even a path missing only its last component gives it.
    if (!Locate(_root.get(), path, true, &location) || location.node == nullptr) {
        return std::string();
    }
    return CanonicalPath(location);
}

}
