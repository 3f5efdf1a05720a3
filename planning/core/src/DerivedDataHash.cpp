/*
 * The derived-data folder of a workspace or project is its base name and 28
 * letters drawn from the MD5 digest of its path: each half of the digest,
 * read as a big-endian 64-bit number, written as 14 base-26 digits 'a'-'z'.
 */

#include <pbxbuild/DerivedDataHash.h>

#include "DerivedDataLetters.h"

#include <libutil/FSUtil.h>
#include <libutil/md5.h>

#include <cstdint>

namespace pbxbuild {

namespace {

void AppendBase26(uint64_t value, std::string *result)
{
    char digits[14];
    for (int i = 13; i >= 0; --i) {
        digits[i] = static_cast<char>('a' + value % 26);
        value /= 26;
    }
    result->append(digits, sizeof(digits));
}

uint64_t BigEndian(md5_byte_t const *bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

}

std::string DerivedDataLetters(uint8_t const digest[16])
{
    std::string letters;
    letters.reserve(28);
    AppendBase26(BigEndian(digest), &letters);
    AppendBase26(BigEndian(digest + 8), &letters);
    return letters;
}

DerivedDataHash::DerivedDataHash(std::string const &name, std::string const &hash) :
    _name(name),
    _hash(hash)
{
}

std::string DerivedDataHash::derivedDataHash() const
{
    return _name + "-" + _hash;
}

std::vector<pbxsetting::Setting> DerivedDataHash::overrideSettings() const
{
    std::string folder = "$(DERIVED_DATA_DIR)/" + derivedDataHash();
    return {
        pbxsetting::Setting::Parse("SYMROOT", folder + "/Build/Products"),
        pbxsetting::Setting::Parse("OBJROOT", folder + "/Build/Intermediates"),
    };
}

DerivedDataHash DerivedDataHash::Create(std::string const &path)
{
    md5_state_t state;
    md5_init(&state);
    md5_append(&state, reinterpret_cast<md5_byte_t const *>(path.data()), path.size());
    md5_byte_t digest[16];
    md5_finish(&state, digest);

    return DerivedDataHash(libutil::FSUtil::GetBaseNameWithoutExtension(path), DerivedDataLetters(digest));
}

}
