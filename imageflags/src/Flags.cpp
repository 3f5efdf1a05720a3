/*
 * Translates between flag names and bits of the image-info word through one table. Both lookups
 * scan it up to the null name, so that entry must stay last. FormatFlags composes the printed
 * text.
 */
#include <imageflags/Flags.h>

#include <cstdio>

namespace imageflags {

Flag const Flags[] = {
    { "supports-gc", 0x2 },
    { "requires-gc", 0x4 },
    { "has-category-class-properties", 0x40 },
    { nullptr, 0 },
};

uint32_t FlagNamed(std::string const &name)
{
    for (Flag const *flag = Flags; flag->name != nullptr; ++flag) {
        if (name == flag->name) {
            return flag->bit;
        }
    }
    // No entry may have bit 0, since 0 reports an unknown name.
    return 0;
}

static char const *NameOf(uint32_t bit)
{
    for (Flag const *flag = Flags; flag->name != nullptr; ++flag) {
        if (flag->bit == bit) {
            return flag->name;
        }
    }
    return nullptr;
}

std::string FormatFlags(uint32_t word)
{
    char buffer[64];
    snprintf(buffer, sizeof(buffer), "0x%x", word);
    std::string text = buffer;
    for (unsigned bit = 0; bit < 24; ++bit) {
        uint32_t value = uint32_t(1) << bit;
        // Bits 8 to 15 are left for the Swift version; bits 24 to 31 show only in the hex number.
        if ((bit >= 8 && bit < 16) || (word & value) == 0) {
            continue;
        }
        if (char const *name = NameOf(value)) {
            text += " ";
            text += name;
        } else {
            snprintf(buffer, sizeof(buffer), " unknown-%u", value);
            text += buffer;
        }
    }
    uint32_t swift = (word >> 8) & 0xFF;
    if (swift != 0) {
        snprintf(buffer, sizeof(buffer), " swift-version=%u", swift);
        text += buffer;
    }
    return text;
}

}
