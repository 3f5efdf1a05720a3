/*
 * A memory over a mapped file. A writable file is mapped shared, so the
 * archive is the file; growing extends the file and maps the new size before
 * the old mapping goes, so a failure leaves the old mapping in place. A file
 * opened for reading is mapped privately: the archive may still be changed in
 * memory but those changes never reach the file, and it never grows.
 */
#include "bom_private.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileState {
    int fd;
    bool writable;
};

void *mapFile(int fd, size_t size, bool writable)
{
    void *data = mmap(nullptr, size, PROT_READ | PROT_WRITE, writable ? MAP_SHARED : MAP_PRIVATE, fd, 0);
    return data == MAP_FAILED ? nullptr : data;
}

bool fileSize(int fd, uint64_t *size)
{
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        return false;
    }
    *size = uint64_t(info.st_size);
    return true;
}

void fileResize(bom_memory_context *memory, size_t size)
{
    FileState *state = static_cast<FileState *>(memory->ctx);
    if (state == nullptr || !state->writable) {
        return;
    }
    uint64_t current;
    if (!fileSize(state->fd, &current)) {
        return;
    }
    if (size > current && ftruncate(state->fd, off_t(size)) != 0) {
        return;
    }
    void *data = nullptr;
    if (size > 0) {
        data = mapFile(state->fd, size, true);
        if (data == nullptr) {
            return;
        }
    }
    if (memory->data != nullptr) {
        munmap(memory->data, memory->size);
    }
    memory->data = data;
    memory->size = size;
}

void fileFree(bom_memory_context *memory)
{
    FileState *state = static_cast<FileState *>(memory->ctx);
    if (memory->data != nullptr) {
        munmap(memory->data, memory->size);
    }
    if (state != nullptr) {
        close(state->fd);
        free(state);
    }
    memory->data = nullptr;
    memory->size = 0;
    memory->ctx = nullptr;
}

}

extern "C" struct bom_memory_context bom_context_memory_file(char const *path, bool writable, size_t minimumSize)
{
    bom_memory_context empty = { nullptr, 0, nullptr, nullptr, nullptr };
    if (path == nullptr) {
        return empty;
    }
    /* Without waiting: a FIFO would otherwise block the open until a
     * writer comes. Only regular files are mapped (see fileSize). */
    int flags = O_CLOEXEC | O_NONBLOCK;
    int fd = writable ? open(path, O_RDWR | O_CREAT | flags, 0755) : open(path, O_RDONLY | flags);
    if (fd < 0) {
        return empty;
    }

    uint64_t size;
    if (!fileSize(fd, &size) || size > SIZE_MAX) {
        close(fd);
        return empty;
    }
    if (size < minimumSize) {
        if (ftruncate(fd, off_t(minimumSize)) != 0) {
            close(fd);
            return empty;
        }
        size = minimumSize;
    }

    void *data = nullptr;
    if (size > 0) {
        data = mapFile(fd, size_t(size), writable);
        if (data == nullptr) {
            close(fd);
            return empty;
        }
    }
    FileState *state = static_cast<FileState *>(malloc(sizeof(FileState)));
    if (state == nullptr) {
        if (data != nullptr) {
            munmap(data, size_t(size));
        }
        close(fd);
        return empty;
    }
    state->fd = fd;
    state->writable = writable;

    bom_memory_context memory = { data, size_t(size), fileResize, fileFree, state };
    return memory;
}
