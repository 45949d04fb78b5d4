#pragma once
// The bot's eyes on a running level: what one player's character sees of the simulation, read
// from the character registry (living characters that are not players are its enemies), the
// level's objects (pick-ups, closed chests and coins lying in the lockstep scene) and the trigger
// manager (the warp gate once it is open).
//
// The level is read inside the tick (See, on the main thread); the input device's script asks
// on the lockstep's send task (Look) and gets the last sight taken, so the two never share
// simulation state.

#include <mutex>

#include "battle/input/BotPlayer.h"

namespace engine {
class Scene;
}

namespace battle {

// The sight of the character with this holder index now; a missing character is not alive.
[[nodiscard]] BotSight SeeLevel(int holderIndex);
// The same into a kept sight, every field overwritten, its lists reusing their storage; without
// withSpeedState the speed state is left empty (and not read).
void SeeLevel(int holderIndex, BotSight& into, bool withSpeedState = true);

// The lockstep scene the sight reads; nullptr when there is none.
[[nodiscard]] engine::Scene* LockstepScene();

class LevelBotEyes final : public IBotEyes {
public:
    explicit LevelBotEyes(int holderIndex) : holderIndex_(holderIndex) {}

    // Takes the sight of this tick.
    void See();
    [[nodiscard]] BotSight Look() override;

private:
    const int holderIndex_;
    std::mutex mutex_;
    BotSight sight_;
};

}  // namespace battle
