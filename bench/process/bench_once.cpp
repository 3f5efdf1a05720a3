/*
 * One piece of work per process, as a build step does it, for
 * bench_process to time from outside; with a count above one it repeats the
 * work warm and prints the median milliseconds of the repeats (the first,
 * cold one left out), for the in-process figure beside it.
 *
 * usage: bench_once none
 *        bench_once plist FILE [COUNT]      read and decode a property list
 *        bench_once project BUNDLE [COUNT]  open a project model
 *
 * With a count of one it prints nothing, so its output costs nothing.
 */

#include <libutil/DefaultFilesystem.h>
#include <pbxproj/PBX/Project.h>
#include <plist/Format/Any.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool ReadPlist(libutil::Filesystem const *filesystem, std::string const &path)
{
    std::vector<uint8_t> bytes;
    if (!filesystem->read(&bytes, path)) {
        return false;
    }
    auto format = plist::Format::Format<plist::Format::Any>::Identify(bytes);
    if (format == nullptr) {
        return false;
    }
    return plist::Format::Format<plist::Format::Any>::Deserialize(bytes, *format).first != nullptr;
}

bool OpenProject(libutil::Filesystem const *filesystem, std::string const &path)
{
    return pbxproj::PBX::Project::Open(filesystem, path) != nullptr;
}

}

int main(int argc, char **argv)
{
    std::string what = argc > 1 ? argv[1] : "";
    if (what == "none") {
        return 0;
    }
    if (argc < 3 || (what != "plist" && what != "project")) {
        fprintf(stderr, "usage: bench_once none | plist FILE [COUNT] | project BUNDLE [COUNT]\n");
        return 1;
    }
    std::string path = argv[2];
    int count = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    auto work = what == "plist" ? ReadPlist : OpenProject;

    libutil::DefaultFilesystem filesystem;
    std::vector<double> warm;
    for (int i = 0; i < count; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (!work(&filesystem, path)) {
            fprintf(stderr, "error: cannot read %s\n", path.c_str());
            return 1;
        }
        if (i > 0) {
            warm.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    if (!warm.empty()) {
        std::sort(warm.begin(), warm.end());
        printf("%.2f\n", warm[warm.size() / 2]);
    }
    return 0;
}
