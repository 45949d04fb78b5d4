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
class GameObject;
}

namespace battle {

// The sight of the character with this holder index now; a missing character is not alive.
[[nodiscard]] BotSight SeeLevel(int holderIndex);
// The same into a kept sight, every field overwritten, its lists reusing their storage; without
// withSpeedState the speed state is left empty (and not read).
void SeeLevel(int holderIndex, BotSight& into, bool withSpeedState = true);

// What else a caller reads from the level's objects, in the sight's one walk over them.
class ISightWalker {
public:
    virtual ~ISightWalker() = default;
    // Each active object of the lockstep scene, roots and their children in scene order.
    virtual void Visit(engine::GameObject& object) = 0;
};
// The same, the walker shown every object the sight passes. False when there was no walk (no
// living character or no scene): the walker saw nothing.
bool SeeLevel(int holderIndex, BotSight& into, bool withSpeedState, ISightWalker* walker);
// The walk alone.
void WalkLevel(ISightWalker& walker);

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
