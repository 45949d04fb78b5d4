#pragma once
// The lockstep's players as the HUD panels see them (the markers' names, the party list's slots):
// the running lockstep's list unless a source is set (tests, tools).

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct HudPlayer {
    int id = 0;         // room actor id
    int trueIndex = 0;  // the player's character index
    std::string name;
    int roomIndex = 0;
    bool isActive = false;
    int playerType = 0;  // 0: a person
};

struct HudPlayers {
    // Optional, each: the running lockstep's players, local player, smallest active id and
    // arbitration flag without them (tests set their own).
    static inline std::function<std::vector<HudPlayer>()> source;
    static inline std::function<std::optional<HudPlayer>()> localSource;
    static inline std::function<int()> smallestAndActiveIdSource;
    static inline std::function<bool()> isArbitrationSource;

    [[nodiscard]] static std::vector<HudPlayer> List();
    [[nodiscard]] static std::optional<HudPlayer> Local();
    [[nodiscard]] static int SmallestAndActiveId();
    [[nodiscard]] static bool IsArbitrationPlayer();
    static void Reset() {
        source = nullptr;
        localSource = nullptr;
        smallestAndActiveIdSource = nullptr;
        isArbitrationSource = nullptr;
    }
};

}  // namespace ui
