/*
 * Resolves every setting of a realistic settings stack through
 * computeValues and reports how many settings resolve per second.
 *
 * The stack resembles one target's environment: the six default levels,
 * a large build-system defaults level, an SDK and a platform level, project
 * and target configuration levels, two xcconfig-like levels, command-line
 * overrides and computed levels on top: 20 levels, a few thousand names,
 * references between settings, $(inherited) chains through many levels,
 * names built from other settings and modifiers.
 */

#include <pbxsetting/pbxsetting.h>

#include <process/MemoryContext.h>
#include <process/MemoryUser.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Random {
private:
    uint64_t _state;

public:
    explicit Random(uint64_t seed) : _state(seed) {}
    uint32_t next(uint32_t bound)
    {
        _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>((_state >> 33) % bound);
    }
};

std::string Name(uint32_t index)
{
    static char const *const stems[] = { "OTHER_CFLAGS", "HEADER_SEARCH_PATHS", "PRODUCT", "CONFIGURATION", "BUILD_DIR", "DEPLOYMENT", "SWIFT", "GCC", "CLANG", "LINK" };
    return std::string(stems[index % 10]) + "_" + std::to_string(index);
}

/* Names come in tiers, like real build settings: plain values at the
 * bottom (SDKROOT, PRODUCT_NAME), settings made of them above (BUILD_DIR,
 * TARGET_BUILD_DIR), and so on; a setting refers only to lower tiers, so
 * the references form no cycle and values stay of realistic length. */
uint32_t const TierSize = 750;
uint32_t const Tiers = 4;
uint32_t const Names = TierSize * Tiers;

uint32_t Lower(Random &random, uint32_t index)
{
    uint32_t tier = index / TierSize;
    return random.next(tier * TierSize);
}

std::string Expression(Random &random, uint32_t index)
{
    static char const *const modifiers[] = { "", "", "", "", "", ":identifier", ":rfc1034identifier", ":quote", ":file", ":base", ":dir", ":lower", ":upper", ":suffix", ":standardizepath" };
    if (index < TierSize) {
        switch (random.next(3)) {
        case 0:
            return "/Library/Developer/Path " + std::to_string(index) + "/sub.dir/file.ext";
        case 1:
            return "-DVALUE_" + std::to_string(index) + "=1 -Wall";
        default:
            return random.next(2) ? "YES" : "NO";
        }
    }

    std::string text;
    uint32_t references = 1 + random.next(2);
    for (uint32_t i = 0; i < references; ++i) {
        text += "$(" + Name(Lower(random, index)) + modifiers[random.next(15)] + ")/part" + std::to_string(i) + " ";
    }
    if (random.next(8) == 0) {
        text += "$(" + Name(Lower(random, index)) + "_$(CONFIGURATION))";
    }
    return text;
}

pbxsetting::Environment MakeStack(size_t *distinct)
{
    Random random(12345);

    process::MemoryUser user("501", "bench", "20", "staff", std::string("/Users/bench"));
    std::unordered_map<std::string, std::string> variables;
    for (int i = 0; i < 40; ++i) {
        variables["ENV_VARIABLE_" + std::to_string(i)] = "/usr/local/bin:/usr/bin:/bin " + std::to_string(i);
    }
    process::MemoryContext context("/usr/bin/zendrel", "/work", {}, variables);

    pbxsetting::Environment environment;

    /* Build-system defaults: every name, as a default level. */
    std::vector<pbxsetting::Setting> defaults;
    for (uint32_t i = 0; i < Names; ++i) {
        defaults.push_back(pbxsetting::Setting::Parse(Name(i), Expression(random, i)));
    }
    defaults.push_back(pbxsetting::Setting::Parse("CONFIGURATION", "Debug"));
    environment.insertBack(pbxsetting::Level(defaults), true);

    /* SDK manager settings, then the six fixed levels. */
    std::vector<pbxsetting::Setting> sdk;
    for (uint32_t i = 0; i < 300; ++i) {
        sdk.push_back(pbxsetting::Setting::Parse("SDK_SETTING_" + std::to_string(i), "$(DEVELOPER_DIR)/Platforms/$(PLATFORM_NAME).platform/" + std::to_string(i)));
    }
    environment.insertBack(pbxsetting::Level(sdk), false);
    for (pbxsetting::Level const &level : pbxsetting::DefaultSettings::Levels(&user, &context)) {
        environment.insertBack(level, false);
    }

    /* Twelve more specific levels (platform, SDK, project, target, xcconfig
     * files, overrides, computed), each overriding a share of the names,
     * many through $(inherited) so that chains run through several levels. */
    for (int levelIndex = 0; levelIndex < 12; ++levelIndex) {
        std::vector<pbxsetting::Setting> settings;
        uint32_t count = 150 + random.next(250);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t index = random.next(Names);
            std::string value;
            switch (random.next(4)) {
            case 0:
            case 1:
                value = "$(inherited) -level" + std::to_string(levelIndex);
                if (index >= TierSize) {
                    value += " $(" + Name(Lower(random, index)) + ")";
                }
                break;
            case 2:
                value = "$(" + Name(index) + ") " + Expression(random, index);
                break;
            default:
                value = Expression(random, index);
                break;
            }
            settings.push_back(pbxsetting::Setting::Parse(Name(index), value));
        }
        if (levelIndex % 3 == 0) {
            settings.push_back(*pbxsetting::Setting::Parse(std::string("OTHER_CFLAGS_0[arch=x86_64] = $(inherited) -arch-x86_64")));
        }
        environment.insertFront(pbxsetting::Level(settings), false);
    }

    *distinct = environment.computeValues(pbxsetting::Condition::Empty()).size();
    return environment;
}

}

int main(int argc, char **argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;

    size_t distinct = 0;
    pbxsetting::Environment environment = MakeStack(&distinct);
    size_t total = 0;
    for (pbxsetting::Level const &level : environment.levels()) {
        total += level.settings().size();
    }
    pbxsetting::Condition condition({ { "sdk", "macosx10.11" }, { "arch", "x86_64" }, { "variant", "normal" } });

    auto start = std::chrono::steady_clock::now();
    std::clock_t startCPU = std::clock();
    size_t rounds = 0;
    size_t resolved = 0;
    size_t bytes = 0;
    double elapsed = 0;
    do {
        auto values = environment.computeValues(condition);
        resolved += values.size();
        for (auto const &value : values) {
            bytes += value.second.size();
        }
        rounds++;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (elapsed < seconds);
    double cpu = static_cast<double>(std::clock() - startCPU) / CLOCKS_PER_SEC;

    printf("levels: %zu, settings: %zu, distinct names: %zu\n", environment.levels().size(), total, distinct);
    printf("rounds: %zu in %.2f s (%.2f ms per computeValues), %.1f kB of text per round\n", rounds, elapsed, 1000.0 * elapsed / rounds, bytes / 1e3 / rounds);
    printf("settings resolved per second: %.0f (per CPU second: %.0f)\n", resolved / elapsed, resolved / cpu);
    return 0;
}
