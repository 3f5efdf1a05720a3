#ifndef testsupport_Paths_h
#define testsupport_Paths_h

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

/// The folder of real files written elsewhere ("../shared/corpus" beside
/// the clone), or empty when it is not there.
std::string CorpusDir();
/// The project's own fixtures ("tests/fixtures").
std::string FixturesDir();
/// The folder the programs are built into.
std::string BinDir();
/// Every regular file below `folder` whose name ends in one of `suffixes`
/// (all files when `suffixes` is empty), sorted.
std::vector<std::string> FilesBelow(std::string const &folder, std::vector<std::string> const &suffixes);
/// A fresh empty folder below the system's temporary folder, removed with
/// its contents when the returned object goes away.
class TemporaryDirectory {
private:
    std::string _path;

public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(TemporaryDirectory const &) = delete;
    TemporaryDirectory &operator=(TemporaryDirectory const &) = delete;
    std::string const &path() const { return _path; }
};

}

/// Skips the current test, with a message that says why, when the corpus is absent.
#define ZENDREL_REQUIRE_CORPUS()                                                             \
    do {                                                                                     \
        if (testsupport::CorpusDir().empty()) {                                              \
            GTEST_SKIP() << "corpus folder ../shared/corpus not found beside the checkout"; \
        }                                                                                    \
    } while (0)

#endif
