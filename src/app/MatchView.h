#pragma once
// What watches a match from outside the headless client: the window or the screenshot taker.
// The client calls it after every frame of its loop and once before the battle is taken
// down; a view reads the battle and never writes simulated state.

namespace engine {
class World;
}
namespace app {
struct BattleState;
}

namespace app {

class MatchView {
public:
    virtual ~MatchView() = default;
    // battle: the battle's last recorded state; null until the battle is built.
    virtual void OnFrame(engine::World& world, const app::BattleState* battle) = 0;
    // The user asked to stop (closed the window): the client leaves the match.
    virtual bool QuitRequested() const { return false; }
    // The last frame of the battle, before it is destroyed.
    virtual void OnEnd(engine::World& world, const app::BattleState* battle) {
        (void)world;
        (void)battle;
    }
};

}  // namespace app
