#pragma once
// The lobby hall played frame by frame in a world its owner runs: the "Lobby"-mode battle scene
// and the lobby's managers (the local player's hero from the account, the statues and the heroes'
// doubles, the lobby announced to the game server), with the lobby's services and hooks in place
// while it lives. PlayLobby runs one alone on a manual clock; the client keeps one under the lobby
// HUD while the lobby shows, on the frames' real time, and drops it before the room.
//
// As with the guide, the lockstep runs locally through the in-process communicator; the room's
// lockstep switch is put back when the hall goes, so a room's battle afterwards starts as before.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/LobbyRun.h"

namespace net {
class NetSystemManager;
}
namespace room {
class NetworkingPeer;
}
namespace engine {
class ManualClock;
class Scene;
class World;
}  // namespace engine

namespace app {

class LocalPlayClock;
class RunBattle;

class LobbyHall {
public:
    // The client's hall: its origin, where the arriving hero stands, is clear of the statues.
    static constexpr const char* kClientScene = "Demo_ClientLobby";

    struct SetUp {
        // The frames' clock when the hall's time is the frames it ran (the lockstep's play clock
        // reads it meanwhile); null: the lockstep keeps real time.
        engine::ManualClock* frameClock = nullptr;
        // The hall in a scene of its own, loaded beside the active one and dropped with the hall,
        // so that the owner's screens outlive it; else in the world's active scene.
        bool ownScene = false;
        // Where what the hall would show is recorded; null: its own record.
        LobbyShown* shown = nullptr;
    };

    // Builds the hall (options.content required); throws what the scene's build throws.
    LobbyHall(engine::World& world, const LobbyOptions& options, SetUp setUp);
    ~LobbyHall();
    LobbyHall(const LobbyHall&) = delete;
    LobbyHall& operator=(const LobbyHall&) = delete;

    // Once after each of the world's frames.
    void AfterFrame();

    [[nodiscard]] LobbyShown& Shown() const { return *shown_; }
    // Frames run so far.
    [[nodiscard]] int Frames() const { return frames_; }
    // Whether the player's hero has stood in the hall at the end of some frame.
    [[nodiscard]] bool HeroSeen() const { return heroSeen_; }
    // The local character's property row (the hero at level 0), empty without one.
    [[nodiscard]] std::string LocalHero() const;
    // The scene the hall's objects live in.
    [[nodiscard]] engine::Scene& HallScene() const { return *scene_; }

    // The headless thumb on the guide's prompts (with LobbyOptions::tapGuide, after each frame);
    // again after a window's frame, which clears the frame's touches.
    void PressGuide();

private:
    void PressGuideReveal();
    engine::World& world_;
    LobbyOptions options_;
    LobbyShown ownShown_;
    LobbyShown* shown_;
    engine::Scene* previousActive_ = nullptr;
    engine::Scene* scene_ = nullptr;
    bool ownScene_ = false;
    std::function<std::int64_t()> realTime_;
    bool newServer_ = false;
    std::unique_ptr<LocalPlayClock> playClock_;
    std::unique_ptr<ClientLobbyServices> services_;
    std::shared_ptr<void> scopes_;
    std::unique_ptr<RunBattle> battle_;
    int frames_ = 0;
    bool heroSeen_ = false;
    // Frames the guide's card reveal has shown its confirm to the headless thumb.
    static constexpr int kRevealLookFrames = 30;
    int revealLookedAt_ = 0;
};

// The client's hall under its lobby HUD, in a scene of its own on the frames' real time, its
// requests sent to the game server; the guide it may ask for is not opened (the client plays no
// guide). Null, with the reason logged, when it cannot be built: the HUD works without it. With
// a person's device the person walks the hero (keyboard, mouse, on-screen controls); else the bot.
// bot: the headless thumb presses the guide's prompts (else a person does).
std::unique_ptr<LobbyHall> OpenClientLobbyHall(engine::World& world, std::shared_ptr<RunContent> content,
                                               room::NetworkingPeer& peer, net::NetSystemManager& net,
                                               battle::IInputDevice* person = nullptr, bool bot = true);

}  // namespace app
