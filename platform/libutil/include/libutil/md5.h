#ifndef libutil_md5_h
#define libutil_md5_h

#include <cstddef>
#include <cstdint>
#include <string>

/// MD5 (RFC 1321) with the classic three-call interface.
extern "C" {

typedef uint8_t md5_byte_t;

typedef struct md5_state_s {
    /* Opaque; large enough for the digest library's context. */
    alignas(8) uint8_t opaque[128];
} md5_state_t;

void md5_init(md5_state_t *state);
void md5_append(md5_state_t *state, md5_byte_t const *data, size_t length);
void md5_finish(md5_state_t *state, md5_byte_t digest[16]);

}

namespace libutil {

/// Ends `state` as `md5_finish` does, and gives the digest as 32
/// lower-case hexadecimal digits.
std::string MD5FinishHex(md5_state_t *state);

}

#endif
