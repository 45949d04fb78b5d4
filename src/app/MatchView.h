#pragma once
// What watches a match from outside the headless client: the window or the screenshot taker.
// The client calls it after every frame of its loop and once before the battle is taken
// down; a view reads the battle and never writes simulated state.

#include <chrono>
#include <string>

#include "app/account/DisplaySettings.h"

namespace battle {
class IInputDevice;
}
namespace engine {
class World;
}
namespace app {
struct BattleState;
class RunContent;
}

namespace app {

class MatchView {
public:
    virtual ~MatchView() = default;
    // battle: the battle's last recorded state; null until the battle is built.
    // scriptsBattle: the frame is a run's battle (not the guide stage's), for a person's input script
    // and the battle's picture.
    virtual void OnFrame(engine::World& world, const app::BattleState* battle, bool scriptsBattle) = 0;
    // How long the client's loop may wait for the network after this frame when nothing arrives.
    virtual std::chrono::milliseconds IdleWait() const { return std::chrono::milliseconds(1); }
    // The window's drawings so far (none without a window).
    [[nodiscard]] virtual int FramesPresented() const { return 0; }
    // The user asked to stop (closed the window): the client leaves the match.
    virtual bool QuitRequested() const { return false; }
    // The run's content, once chosen, before any battle is built: a view that draws the
    // characters takes their looks from it.
    virtual void UseContent(RunContent& content) { (void)content; }
    // The stored settings as the account store applied them at start.
    virtual void ApplySettings(const DisplaySettings& settings) { (void)settings; }
    // The input source of the start-up: a view with a person at it lets them play the local
    // hero unless the bot is asked for.
    virtual void ChooseInput(bool bot) { (void)bot; }
    // The device the person plays the local hero with; null: the bot plays it.
    virtual battle::IInputDevice* PersonInput() { return nullptr; }
    // A scripted person's script has a part for that screen (it presses what the screen asks).
    virtual bool ScriptPlays(const std::string& screen) const {
        (void)screen;
        return false;
    }
    // A screen of the run shows (named "login", "room", "battle", ...): a view that keeps
    // pictures of the screens takes one of the world as it is now.
    virtual void OnScreen(engine::World& world, const std::string& screen) {
        (void)world;
        (void)screen;
    }
    // The heroes of a level of the run took up what they carry (a few ticks into it): the level
    // is being played.
    virtual void OnArrived(engine::World& world, const std::string& level) {
        (void)world;
        (void)level;
    }
    // The party list's badges ("SLOT:SPRITE ...", "-" for a slot without one) of a view that
    // shows the party list; empty otherwise.
    virtual std::string PartyBadges() const { return {}; }
    // The screen of the run now showing, the last one passed to OnScreen (empty: none, or a view
    // that keeps no pictures), and how long its one offscreen draw took.
    virtual std::string CurrentScreen() const { return {}; }
    virtual double ScreenDrawMs(const std::string& screen) const {
        (void)screen;
        return 0.0;
    }
    // The last frame of the battle, before it is destroyed.
    virtual void OnEnd(engine::World& world, const app::BattleState* battle) {
        (void)world;
        (void)battle;
    }
};

}  // namespace app
