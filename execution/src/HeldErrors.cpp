/*
 * Swaps descriptor 2 for a temporary file, which started programs inherit, until release restores
 * the saved copy and returns the text, or the destructor prints it.
 */
#include "HeldErrors.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace xcexecution {

HeldErrors::HeldErrors() :
    _saved(-1),
    _held(-1)
{
    // Lines buffered earlier must reach the real standard error, not the file.
    fflush(stderr);
    /* A file without a name, gone once closed. */
    FILE *file = tmpfile();
    if (file == nullptr) {
        return;
    }
    /* Neither copy reaches the programs started meanwhile. */
    int held = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
    fclose(file);
    if (held < 0) {
        return;
    }
    int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved < 0 || dup2(held, STDERR_FILENO) < 0) {
        if (saved >= 0) {
            close(saved);
        }
        close(held);
        return;
    }
    _saved = saved;
    _held = held;
}

HeldErrors::~HeldErrors()
{
    std::string text = release();
    fwrite(text.data(), 1, text.size(), stderr);
}

std::string HeldErrors::release()
{
    // Nothing held, or released already: the destructor then prints nothing more.
    if (_held < 0) {
        return std::string();
    }
    fflush(stderr);
    dup2(_saved, STDERR_FILENO);
    close(_saved);

    std::string text;
    // The writers share this descriptor's offset, which stands at the end of the text.
    if (lseek(_held, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t count;
        while ((count = read(_held, buffer, sizeof(buffer))) > 0) {
            text.append(buffer, static_cast<size_t>(count));
        }
    }
    close(_held);
    _saved = -1;
    _held = -1;
    return text;
}

}
