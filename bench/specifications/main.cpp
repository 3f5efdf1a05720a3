/*
 * bench_specifications [corpus folder]
 *
 * A real developer directory holds a few hundred specification files. This
 * registers the corpus's specification files again and again under many
 * domains until there are a few hundred, then looks specifications up by
 * identifier 100,000 times across an ordered list of domains. Lookups probe
 * one index per listed domain, so their cost must not grow with the number
 * of registered specifications; the second round of lookups, on a catalogue
 * of a single domain, shows that.
 */
#include <pbxspec/Manager.h>
#include <libutil/DefaultFilesystem.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

static double Milliseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/* Registration reports the corpus's missing bases once per domain; keep that
 * out of the figures. */
class QuietStandardError {
private:
    int _saved;

public:
    QuietStandardError()
    {
        fflush(stderr);
        _saved = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStandardError()
    {
        fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
    }
};

static size_t CountFiles(libutil::Filesystem const *filesystem, std::string const &folder)
{
    size_t files = 0;
    filesystem->readDirectory(folder, true, [&](std::string const &name) {
        std::string extension = name.substr(name.find_last_of('.') + 1);
        if (extension == "xcspec" || extension == "pbfilespec") {
            ++files;
        }
    });
    return files;
}

static pbxspec::Manager::shared_ptr Register(libutil::Filesystem const *filesystem, std::string const &folder, size_t domains)
{
    pbxspec::Manager::DomainPairs pairs;
    for (size_t i = 0; i < domains; ++i) {
        pairs.push_back({ "domain" + std::to_string(i), folder });
    }
    pbxspec::Manager::shared_ptr manager = pbxspec::Manager::Create();
    QuietStandardError quiet;
    manager->registerDomains(filesystem, pairs);
    return manager;
}

static void Lookups(pbxspec::Manager const &manager, std::vector<std::string> const &domains, char const *label)
{
    /* Every package type and architecture of the last listed domain, and one
     * identifier that nothing has. */
    std::vector<std::pair<pbxspec::SpecificationType, std::string>> queries;
    for (pbxspec::SpecificationType type : { pbxspec::SpecificationType::PackageType, pbxspec::SpecificationType::Architecture }) {
        for (auto const &specification : manager.specifications(type, { domains.back() })) {
            queries.push_back({ type, specification->identifier() });
        }
    }
    queries.push_back({ pbxspec::SpecificationType::Tool, "com.example.missing" });

    size_t const count = 100000;
    size_t found = 0;
    Clock::time_point start = Clock::now();
    for (size_t i = 0; i < count; ++i) {
        auto const &query = queries[i % queries.size()];
        if (manager.specification(query.first, query.second, domains) != nullptr) {
            ++found;
        }
    }
    double elapsed = Milliseconds(start);
    printf("lookups (%s, %zu domains listed): %zu in %.2f ms, %.0f ns each, %zu found\n",
        label, domains.size(), count, elapsed, elapsed * 1e6 / count, found);
}

int main(int argc, char **argv)
{
    std::string corpus = (argc > 1 ? argv[1] : ZENDREL_CORPUS_DIR) + std::string("/xcspec");
    libutil::DefaultFilesystem filesystem;
    size_t files = CountFiles(&filesystem, corpus);
    if (files == 0) {
        fprintf(stderr, "error: no specification files in '%s'\n", corpus.c_str());
        return 1;
    }

    size_t const domains = (400 + files - 1) / files;
    Clock::time_point start = Clock::now();
    pbxspec::Manager::shared_ptr manager = Register(&filesystem, corpus, domains);
    double elapsed = Milliseconds(start);
    size_t specifications = manager->specifications(pbxspec::SpecificationType::PackageType, { pbxspec::Manager::AnyDomain() }).size();
    printf("register: %zu files under %zu domains in %.2f ms (%.3f ms per file), %zu package types\n",
        files * domains, domains, elapsed, elapsed / (files * domains), specifications);

    /* The last listed domains are the ones that hold the matches. */
    std::vector<std::string> list = { "iphoneos", "domain1", "domain2", "domain3", "domain4", "domain0" };
    Lookups(*manager, list, "large catalogue");

    pbxspec::Manager::shared_ptr small = Register(&filesystem, corpus, 1);
    Lookups(*small, list, "one domain");
    return 0;
}
