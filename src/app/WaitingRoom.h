#pragma once
// The client's waiting room: the step of a run between joining the matched room and its first
// level. It loads the waiting-room scene ("Room" of the run's content, "RoomFactor"
// with its factor stand for rooms of difficulty 1 and 2) with the room mode
// manager (RoomCustomTandemManager) on its manager object, and waits while the room's members
// gather: every member the run asks for in the room, each with its hero record. Then the master
// starts the battle through the room's properties (the next scene of the scene's data,
// "NextScene"); every client, the master too, hears the room's new scene and leaves the waiting
// room for the battle.
//
// The waiting room's own lockstep session, where the members' heroes walk about, is built by the
// caller (a RunBattle of the waiting-room scene, whose manager object then carries the room mode
// manager: Options::ownManager off). Before the start the master resets the room's start keys,
// so that the battle's lockstep starts a session of its own.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/RunContent.h"

namespace engine {
class GameObject;
class Scene;
class World;
}  // namespace engine
namespace room {
class NetworkingPeer;
}
namespace match {
class RoomCustomDataManager;
class RoomCustomTandemManager;
}  // namespace match

namespace app {

// The room's members that are not away.
int ActiveMembers(room::NetworkingPeer& peer);
// Every member that is not away has its hero record in the room data.
bool HeroRecordsIn(room::NetworkingPeer& peer, const match::RoomCustomDataManager& roomData);

class WaitingRoom {
public:
    static constexpr const char* kSceneName = "Room";
    // Where rooms of difficulty 1 and 2 wait: the same room with the factor stand, at which the
    // players choose the light factors a factored run asks for.
    static constexpr const char* kFactorSceneName = "RoomFactor";
    // The waiting-room scene of a room of this difficulty.
    [[nodiscard]] static const char* SceneFor(int difficulty);
    [[nodiscard]] static bool IsWaitingScene(const std::string& scene);
    // The scene data's key of the battle's first scene, and the scene used when it is absent.
    static constexpr const char* kNextSceneKey = "NextScene";
    static constexpr const char* kDefaultBattleScene = "Demo_Level1";
    // The puppet city's first scene, the one its entry panel enters: the demo content has the
    // mode's own scenes, which lead from one to the next and end the run.
    static constexpr const char* kPuppetCityScene = "SkyBattleMap_001";
    // The scenes a room of this game type plays, in order, where the demo content has the mode's
    // own (the tower's floors, the endless abyss, the puppet city, the phantom theatre's wave
    // defence); empty for the others, which play the run's levels, and for the long map, whose
    // row draws them.
    [[nodiscard]] static std::vector<std::string> ModeLevels(int gameType);
    // A room of the long map (game type 2) walks the row its start named; its levels are the
    // scenes the row's steps drew, which the room records as it enters them.
    [[nodiscard]] static bool WalksLongMap(const match::RoomCustomDataManager& room);
    // The run's levels so far in the order the room entered them, the room's scene last.
    [[nodiscard]] static std::vector<std::string> LongMapLevels(const match::RoomCustomDataManager& room);
    // The long map's row a start enters: the start panel's, when it names a row, else the row of
    // the room's difficulty; empty when the content has neither.
    [[nodiscard]] static std::string LongMapRowToEnter(const std::string& entered, int difficulty);

    struct Options {
        // Where the waiting room's scene file comes from.
        std::shared_ptr<RunContent> content;
        // The members the battle waits for.
        int players = 2;
        // Logged in to the game server (the master opens the room only then).
        std::function<bool()> connected;
        std::function<std::string()> localUserId;
        // The waiting room makes the room mode manager on an object of its own; off when the
        // room's lockstep carries it.
        bool ownManager = true;
        // When set, the master starts only once it answers true as well (the room's lockstep has
        // run long enough).
        std::function<bool()> readyToStart;
        // When set, the master does not start at once: it hands the start to this countdown,
        // which runs it when it ends and answers whether it began (a client not logged in, or a
        // countdown already running, begins none; the master asks again on a later frame).
        std::function<bool(std::function<void()> start)> startCountdown;
        // The factor stand's popup opened for the local player.
        std::function<void()> factorShown;
        // The scene the start panel entered once its countdown ended: a long map's row, which the
        // room then walks (unset or no row: the row of the room's difficulty).
        std::function<std::string()> enteredScene;
    };

    // Loads the scene beside the active one and makes its manager; throws
    // engine::ContentError when the scene file is missing or bad. The world, the room client
    // and the room data must outlive the waiting room.
    WaitingRoom(engine::World& world, room::NetworkingPeer& peer, match::RoomCustomDataManager& roomData, Options options);
    // Unloads the scene with its manager.
    ~WaitingRoom();
    WaitingRoom(const WaitingRoom&) = delete;
    WaitingRoom& operator=(const WaitingRoom&) = delete;

    // Once a frame, after the room client was serviced: the master starts the battle once every
    // member is in with its hero record (once; the room refuses a second start).
    void Update();

    // Every member the run asks for is in the room with its hero record.
    [[nodiscard]] bool Gathered() const;
    // This client wrote the start, or its countdown to the start is running.
    [[nodiscard]] bool StartSent() const { return startSent_; }
    // The room has moved on to the battle's scene.
    [[nodiscard]] bool Started() const;
    // The battle's first scene: the scene data's, or the mode's own first scene.
    [[nodiscard]] std::string BattleScene() const;
    [[nodiscard]] match::RoomCustomTandemManager* Manager() const;
    // The waiting room's scene ("Room" or "RoomFactor"), where the room's own objects stand.
    [[nodiscard]] engine::Scene& Scene() const { return *scene_; }
    // The room mode manager asked for the scene to be reloaded (the room's lockstep and the room
    // drifted apart); the caller builds the room's lockstep anew and calls ReloadDone.
    [[nodiscard]] bool ReloadAsked() const { return reloadAsked_; }
    void ReloadDone() { reloadAsked_ = false; }

    class Services;

private:
    void StartBattle();

    engine::World& world_;
    room::NetworkingPeer& peer_;
    match::RoomCustomDataManager& roomData_;
    Options options_;
    std::string sceneName_;  // the room's waiting-room scene, chosen by its difficulty at the start
    std::unique_ptr<Services> services_;
    engine::Scene* scene_ = nullptr;
    engine::GameObject* managerObject_ = nullptr;
    std::string battleScene_;
    bool startSent_ = false;
    bool reloadAsked_ = false;
    // The countdown's start holds this weakly: a waiting room gone before it ends starts nothing.
    std::shared_ptr<WaitingRoom*> self_ = std::make_shared<WaitingRoom*>(this);
};

}  // namespace app
