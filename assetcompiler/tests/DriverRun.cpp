/*
 * Runs the driver inside the test process and offers helpers for inspecting what it did. RunDriver
 * captures both output streams and parses standard output into a property list, which the
 * DriverRun accessors then query. The file helpers let tests set up inputs and compare results on
 * disk.
 */
#include "DriverRun.h"

#include <acdriver/Driver.h>

#include <libutil/DefaultFilesystem.h>
#include <plist/Array.h>
#include <plist/Format/Formats.h>
#include <plist/Scalars.h>
#include <process/MemoryContext.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace actest {

std::vector<std::string>
DriverRun::outputFiles() const
{
    std::vector<std::string> files;
    // Each lookup passes null on to the next, so a run without a document or without results
    // yields an empty list instead of crashing.
    plist::Dictionary const *results = document ? document->value<plist::Dictionary>("com.apple.actool.compilation-results") : nullptr;
    plist::Array const *array = results ? results->value<plist::Array>("output-files") : nullptr;
    for (size_t i = 0; array != nullptr && i < array->count(); ++i) {
        files.emplace_back(array->value<plist::String>(i)->value());
    }
    return files;
}

// Collects one string field from each dictionary in the array under the key. A missing document or
// key gives an empty list, so callers cannot tell that apart from an empty array.
static std::vector<std::string>
Strings(plist::Dictionary const *document, std::string const &key, char const *field)
{
    std::vector<std::string> result;
    plist::Array const *array = document ? document->value<plist::Array>(key) : nullptr;
    for (size_t i = 0; array != nullptr && i < array->count(); ++i) {
        result.emplace_back(array->value<plist::Dictionary>(i)->value<plist::String>(field)->value());
    }
    return result;
}

std::vector<std::string>
DriverRun::descriptions(std::string const &key) const
{
    return Strings(document.get(), key, "description");
}

std::vector<std::string>
DriverRun::messages(std::string const &key) const
{
    return Strings(document.get(), key, "message");
}

DriverRun
RunDriver(std::vector<std::string> const &arguments)
{
    process::MemoryContext context("/usr/bin/actool", "/", arguments, {});
    libutil::DefaultFilesystem filesystem;

    DriverRun run;
    // Capturing has to start before the driver runs and be collected straight after, or its output
    // would mix with the test's own.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run.status = acdriver::Driver::Run(&context, &filesystem);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();

    std::vector<uint8_t> bytes(run.out.begin(), run.out.end());
    // The document stays null when standard output is not an XML property list, so tests must
    // check it before use; the raw text remains in out and err.
    if (plist::Format::Format<plist::Format::XML>::Identify(bytes) != nullptr) {
        auto read = plist::Format::Format<plist::Format::XML>::Deserialize(bytes, plist::Format::XML::Create(plist::Format::Encoding::UTF8));
        run.document = plist::Dictionary::Coerce(read.first.get());
    }
    return run;
}

static void
MakeParents(std::string const &path)
{
    // Starting at 1 skips the root slash. For "/a/b/c.txt" this creates "/a" and then "/a/b", but
    // never the file name itself. Results of mkdir are ignored because it also fails for folders
    // that already exist.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
}

void
WriteFile(std::string const &path, std::vector<uint8_t> const &contents)
{
    MakeParents(path);
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<char const *>(contents.data()), static_cast<std::streamsize>(contents.size()));
    // A failed assertion returns from this function only; the calling test carries on.
    ASSERT_TRUE(stream.good()) << path;
}

void
WriteFile(std::string const &path, std::string const &contents)
{
    WriteFile(path, std::vector<uint8_t>(contents.begin(), contents.end()));
}

// A file that cannot be opened gives an empty vector, the same as an empty file. Use FileExists
// where the difference matters.
std::vector<uint8_t>
ReadFile(std::string const &path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// True for folders as well as files, and a symbolic link counts only if its target exists.
bool
FileExists(std::string const &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

}
