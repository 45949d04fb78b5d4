// Reads arbitrary text as the player data carried between levels (a player's own room key).
//
// Besides "never crashes, never throws" it checks that whatever reads writes to a text that
// reads as the same entries and writes to the same text again.
//
// Seeds: with FUZZ_SEED_DIR set, a few carried texts are written there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "battle/characters/PlayerDataText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("FUZZ_SEED_DIR");
    if (dir == nullptr) return 0;
    const char* seeds[] = {"4@120$16@35$", "11@Sword$$2$$Bow$", "4@abc$", "4@1@2$4@7$", "2147483648@1$", "-3@$$$"};
    int n = 0;
    for (const char* seed : seeds) std::ofstream(std::string(dir) + "/carried-" + std::to_string(n++)) << seed;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    battle::PlayerDataMap dic;
    std::string error;
    (void)battle::DeserializePlayerData(text, dic, &error);
    const std::string written = battle::SerializePlayerData(dic);
    battle::PlayerDataMap back;
    if (!battle::DeserializePlayerData(written, back, &error)) {
        std::fprintf(stderr, "carried entries written back do not read: %s\n", error.c_str());
        std::abort();
    }
    if (back != dic || battle::SerializePlayerData(back) != written) {
        std::fprintf(stderr, "carried entries written back read differently\n");
        std::abort();
    }
    return 0;
}
