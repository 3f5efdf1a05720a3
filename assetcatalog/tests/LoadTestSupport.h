#ifndef xcassets_tests_LoadTestSupport_h
#define xcassets_tests_LoadTestSupport_h

#include <xcassets/Asset/Asset.h>
#include <xcassets/Asset/Catalog.h>

#include <libutil/Filesystem.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace xcassets {
namespace testing {

/// A loaded asset and everything its loading wrote to standard error.
template<typename T>
struct Loaded {
    std::unique_ptr<T> asset;
    std::string err;
};

inline Loaded<Asset::Catalog> LoadCatalog(libutil::Filesystem const *filesystem, std::string const &path)
{
    ::testing::internal::CaptureStderr();
    std::unique_ptr<Asset::Catalog> catalog = Asset::Catalog::Load(filesystem, path);
    return { std::move(catalog), ::testing::internal::GetCapturedStderr() };
}

/// The asset in the folder `path`, its kind chosen by the folder's
/// extension, loaded as a catalogue's child would be but with no parent.
template<typename T>
Loaded<T> LoadAs(libutil::Filesystem const *filesystem, std::string const &path)
{
    ::testing::internal::CaptureStderr();
    std::unique_ptr<Asset::Asset> asset = Asset::Asset::Load(filesystem, path, {}, ext::nullopt);
    std::string err = ::testing::internal::GetCapturedStderr();
    T *kind = dynamic_cast<T *>(asset.get());
    if (kind != nullptr) {
        asset.release();
    }
    return { std::unique_ptr<T>(kind), err };
}

}
}

#endif
