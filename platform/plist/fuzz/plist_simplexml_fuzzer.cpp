/*
 * Reads arbitrary bytes as a SimpleXML document. Whatever reads must also write,
 * and what was written must read again.
 */

#include "RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    return plistfuzz::RoundTrip(data, size, plist::Format::SimpleXML::Create(plist::Format::Encoding::UTF8));
}
