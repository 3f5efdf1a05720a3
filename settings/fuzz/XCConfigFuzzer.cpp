#include <pbxsetting/Environment.h>
#include <pbxsetting/Level.h>
#include <pbxsetting/Setting.h>
#include <pbxsetting/XC/Config.h>
#include <libutil/MemoryFilesystem.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using pbxsetting::Condition;
using pbxsetting::Environment;
using pbxsetting::Level;
using pbxsetting::Setting;
using pbxsetting::XC::Config;

/* Any bytes, read as a configuration file that may include itself, a file
 * beside it or a file that is not there, either fail to load with a reason or
 * give a level each of whose settings resolves, under the empty condition
 * and under a target's, within the length limit or fails with a reason. */
extern "C" int
LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/p/fuzz.xcconfig", std::vector<uint8_t>(data, data + size));
    filesystem.addFile("/p/base.xcconfig", std::string("BASE = base $(inherited)\nOTHER_CFLAGS[arch=*] = -DBASE $(inherited)\n"));

    Environment base;
    base.insertFront(Level({ Setting::Create("SRCROOT", "/p"), Setting::Create("inherited", "") }), true);

    Config::Diagnostics diagnostics;
    ext::optional<Config> config = Config::Load(&filesystem, base, "/p/fuzz.xcconfig", &diagnostics);
    if (!config) {
        if (diagnostics.error.empty()) {
            std::abort();
        }
        return 0;
    }

    /* One setting at a time, so memory stays within what one resolution
     * may hold however many long settings the input makes. */
    Level level = config->level();
    Environment environment = base;
    environment.insertFront(level, false);
    Condition target = Condition::Empty().with("sdk", "linux").with("arch", "x86_64").with("variant", "normal").with("config", "Debug");
    for (Setting const &setting : level.settings()) {
        for (Condition const &condition : { Condition::Empty(), target }) {
            std::string error;
            if (!environment.resolve(setting.name(), condition, &error) && error.empty()) {
                std::abort();
            }
        }
    }
    return 0;
}
