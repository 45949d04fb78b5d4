#pragma once
// The beginner guide in the headless client: the guide scenes played alone, one after another,
// from the scene the login sends a new account to ("BeginnerGuideStage1") until a scene loads
// the lobby.
//
// Each guide scene is a battle scene (RunBattle) with the guide's managers: its lockstep runs
// locally through the in-process communicator, the local player alone, the bot playing the
// hero (or a person, through GuideOptions::inputDevice). The scene's way on is the guide trigger manager's own (its level end, or the next stage
// with the player's state carried). The frames run on a manual clock that the lockstep's play
// clock reads too, so a guide plays as fast as the machine allows and the same way every time.
//
// What the guide reaches above the battle scene is filled here: the room client (its actor list
// re-keyed, its local player's name), the game-server connection (the scene's requests) and the
// guide's presentation, which has no screen here: GuidePresentation records what would be shown,
// and the guide overlay runs its flow with the headless player's thumb: the film's skip button
// and the skip popup's enter pressed when shown, a tap whenever the overlay waits for one.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/match/modes/BeginnerGuideCustomTandemManager.h"

namespace battle {
class IInputDevice;
}
namespace net {
class BaseProtocol;
}
namespace room {
class NetworkingPeer;
}
namespace engine {
class Scene;
class World;
}

namespace app {

class RunBattle;
class RunContent;
struct BattleState;

// The guide's presentation, headless: the guide overlay, the guide introductions the triggers
// open and the warp gates' disappear animation, recorded in the order asked.
struct GuidePresentation {
    std::vector<std::vector<int>> openedGuides;
    std::vector<std::string> introductions;
    std::vector<std::string> disappearedGates;
    // The guide overlay's failures to open.
    std::vector<std::string> errors;
    // The guide's progress steps as the overlay reported them, in order.
    std::vector<int> steps;
};

// The guide's view of the client: the room client (may be null: no actors to re-key, no name).
class ClientGuideServices final : public match::GuideServices {
public:
    ClientGuideServices(room::NetworkingPeer* peer, GuidePresentation& presentation) : peer_(peer), presentation_(presentation) {}
    void RefreshActors() override;
    // Recorded, and opened as the guide overlay after the frame that asked.
    void OpenGuide(const std::vector<int>& steps) override {
        presentation_.openedGuides.push_back(steps);
        pending_.push_back(steps);
    }
    void OpenPendingGuides();
    void WarpGateDisappear(engine::GameObject& gate) override;
    [[nodiscard]] std::string LocalPlayerName() override;

private:
    room::NetworkingPeer* peer_;
    GuidePresentation& presentation_;
    std::vector<std::vector<int>> pending_;
};

struct GuideOptions {
    // The guide scenes' files and templates (required).
    std::shared_ptr<RunContent> content;
    std::string firstScene = "BeginnerGuideStage1";
    // Not owned; may be null.
    room::NetworkingPeer* peer = nullptr;
    std::function<std::string()> localUserId;
    // The scenes' requests to the game server; dropped when empty.
    std::function<void(const std::shared_ptr<net::BaseProtocol>&)> send;
    // A scene that has not moved on after this many frames ends the guide with an error.
    int maxFramesPerScene = 10000;
    // Called after each frame of a scene, while its battle stands (may be empty).
    std::function<void(const std::string& scene)> afterFrame;
    // The person's device (not owned): the person plays the hero and presses the guide's prompts
    // (the film's skip, the skip popup, the taps) on the window. Null: the bot plays the hero and
    // the headless thumb presses the prompts.
    battle::IInputDevice* inputDevice = nullptr;
};

struct GuideResult {
    // The scenes played, in order, and the scene the guide left for ("Lobby" when it ended well).
    std::vector<std::string> scenes;
    std::string endScene;
    // Why the guide stopped short (empty when it reached the lobby).
    std::string error;
    GuidePresentation presentation;
    [[nodiscard]] bool ReachedLobby() const { return error.empty() && endScene == "Lobby"; }
};

// Loads an empty scene of the given name beside the active one: a guide battle builds its stage
// itself, and the guide overlay's flow goes by the active scene's name. The world's scene source
// is as before afterwards, whether the load succeeded or threw.
engine::Scene& LoadEmptyGuideScene(engine::World& world, const char* name);

// One guide scene played as a battle in a scene of a world whose frames the caller runs: the
// guide's services and the overlay's reach are set while it lives, put back afterwards.
class GuideScenePlay {
public:
    // scene: where the battle is built (the overlay's flow goes by its name, which should be the
    // guide scene's). Throws what the battle's making throws.
    GuideScenePlay(engine::World& world, engine::Scene& scene, const GuideOptions& options, const std::string& guideScene,
                   GuidePresentation& presentation);
    ~GuideScenePlay();
    GuideScenePlay(const GuideScenePlay&) = delete;
    GuideScenePlay& operator=(const GuideScenePlay&) = delete;

    // After each of the world's frames: the step's physics awaited, the overlays asked for opened,
    // the headless thumb's press (none with a person's device).
    void AfterFrame();
    // The headless thumb's press alone (none with a person's device).
    void PressPrompts() {
        if (!person_) PressForGuide();
    }
    // The battle's last recorded state, for a view that draws it.
    [[nodiscard]] const BattleState& State() const;
    // The scene the guide scene left for (empty while it runs).
    [[nodiscard]] const std::string& Next() const { return next_; }
    // The player's hero was there in some frame.
    [[nodiscard]] bool HeroSeen() const { return heroSeen_; }
    // Where the scene stands, for a guide that has to say why it is stuck: the simulation's tick
    // and pause, the overlay's flow (its steps, the tap it waits for, the lines it shows) and the
    // bot's last decision with what it saw.
    [[nodiscard]] std::string Describe() const;

private:
    struct Scopes;
    std::string next_;
    bool heroSeen_ = false;
    void PressForGuide();
    bool person_ = false;
    // Set while the hero's player, bot or person, holds still (the first stage before the intro
    // hands it over, and in its ending); null when it never does.
    std::shared_ptr<std::atomic<bool>> held_;
    ClientGuideServices services_;
    std::unique_ptr<Scopes> scopes_;
    const GuidePresentation& presentation_;
    std::unique_ptr<RunBattle> battle_;
};

// The headless player's thumb on the guide overlay: the film skipped, the prologue entered, and
// one tap on the frame after the overlay asks for it.
void PressForTheGuide();

// Plays the guide from options.firstScene. One battle per process: nothing else may run meanwhile.
GuideResult PlayGuide(const GuideOptions& options);

// The scenes the guide plays itself.
bool IsGuideScene(const std::string& scene);

}  // namespace app
