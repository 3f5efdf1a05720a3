/*
 * Serves both a request for help and a bad command line with the same text on `err`; whether
 * `error` is empty decides the heading and the result.
 */
#include "Usage.h"

int toolfetch::
Help(std::ostream &err, std::string const &error)
{
    if (!error.empty()) {
        err << "error: " << error << "\n\n";
    }

    err << "Usage: toolfetch [options] -- [tool] [arguments]\n\n"
        << "Find and execute developer tools.\n\n"
        << "Modes:\n"
        << "  -r, --run (default)\n"
        << "  -f, --find\n"
        << "  -h, --help (this message)\n"
        << "  --version\n"
        << "  --show-sdk-path\n"
        << "  --show-sdk-version\n"
        << "  --show-sdk-build-version\n"
        << "  --show-sdk-platform-path\n"
        << "  --show-sdk-platform-version\n"
        << "\n"
        << "Options:\n"
        << "  -v, --verbose\n"
        << "  -l, --log\n"
        << "  -n, --no-cache (not implemented)\n"
        << "  -k, --kill-cache (not implemented)\n";
    err.flush();

    // Asking for help with no error counts as success, so only a usage error gives a failing
    // status.
    return error.empty() ? 0 : -1;
}
