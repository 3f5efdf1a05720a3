/*
 * Keeps the MD5 library's context inside the caller's opaque buffer, so md5_init must come first,
 * then any number of md5_append calls, then one finish, either as raw bytes or as hex text.
 */
#include <libutil/md5.h>

#include <md5.h>

#include <new>

static_assert(sizeof(MD5_CTX) <= sizeof(md5_state_t::opaque), "md5_state_t too small for MD5_CTX");
static_assert(alignof(MD5_CTX) <= alignof(md5_state_t), "md5_state_t alignment too weak for MD5_CTX");

namespace {

MD5_CTX *Context(md5_state_t *state)
{
    return reinterpret_cast<MD5_CTX *>(state->opaque);
}

}

extern "C" void md5_init(md5_state_t *state)
{
    MD5Init(new (state->opaque) MD5_CTX);
}

extern "C" void md5_append(md5_state_t *state, md5_byte_t const *data, size_t length)
{
    if (length != 0) {
        MD5Update(Context(state), data, length);
    }
}

extern "C" void md5_finish(md5_state_t *state, md5_byte_t digest[16])
{
    MD5Final(digest, Context(state));
}

std::string libutil::MD5FinishHex(md5_state_t *state)
{
    md5_byte_t digest[16];
    md5_finish(state, digest);
    static char const digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (md5_byte_t byte : digest) {
        // High half first: the byte 0x3a becomes "3a", and 16 bytes fill the 32 characters
        // reserved.
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}
