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
#include <optional>
#include <vector>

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

// The path search's way over the walkers' grid from `from` to `to` into `way` (its points, the
// start's cell first), searched at once on the calling thread, outside the simulation's queue
// and drawing nothing from it; empty without a grid or a way. Main thread, between ticks.
void FindWay(const sim::TDVector2& from, const sim::TDVector2& to, std::vector<sim::TDVector2>& way);

// The lockstep scene the sight reads; nullptr when there is none.
[[nodiscard]] engine::Scene* LockstepScene();

class LevelBotEyes final : public IBotEyes {
public:
    explicit LevelBotEyes(int holderIndex) : holderIndex_(holderIndex) {}

    // Takes the sight of this tick, with the way the bot last asked for.
    void See();
    [[nodiscard]] BotSight Look() override;
    void AskWay(const std::optional<sim::TDVector2>& to) override;

private:
    const int holderIndex_;
    std::mutex mutex_;
    BotSight sight_;
    std::optional<sim::TDVector2> wayTo_;
};

}  // namespace battle
