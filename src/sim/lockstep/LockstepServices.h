#pragma once
// What the lockstep manager uses of the subsystems above it, as small interfaces those
// subsystems fill (match flow and room state, start-up and connection, characters and
// prediction, level content, synced UI, application state). Every pointer may be null: the
// manager then does without (no prediction, no server clock, no session manager, ...).
//
// Threads: IRoomState::InRoom and IApplicationState::IsApplicationPause are read by the send
// task, so implementations answer them from atomics; everything else is main-thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/lockstep/LockstepTypes.h"

namespace engine {
class GameObject;
}

namespace sim {

class ICommunicator;
class InputDataBase;
class TDPlayer;

// Connection states of the session manager.
enum class PlayerConnection : int { Normal = 0, Offline = 1, OfflineHandUp = 2, KickOut = 3, HandUp = 4, AI = 5 };

struct RoomPlayer {
    int actorNumber = 0;
    std::string nickName;
    bool isLocal = false;
};

// The room's shared state and the match-session manager (match flow).
class IRoomState {
public:
    virtual ~IRoomState() = default;
    // Joined to a room (any thread).
    [[nodiscard]] virtual bool InRoom() const = 0;
    [[nodiscard]] virtual std::vector<RoomPlayer> PlayerList() const = 0;
    // A match-session manager runs in the scene.
    [[nodiscard]] virtual bool HasSessionManager() const = 0;
    [[nodiscard]] virtual int RoleCount() const = 0;
    [[nodiscard]] virtual int RandomSeed() const = 0;
    [[nodiscard]] virtual std::int64_t StartTime() const = 0;
    [[nodiscard]] virtual std::string SyncedDataSceneName() const = 0;
    [[nodiscard]] virtual PlayerConnection GetPlayerConnection(std::uint8_t id) const = 0;
    // Null when the session manager has no name for the id.
    [[nodiscard]] virtual std::optional<std::string> GetPlayerName(std::uint8_t id) const = 0;
    // Single-player suspend data is being loaded (SingleCustomTandemManager.IsLoadSingleRecord).
    [[nodiscard]] virtual bool IsLoadSingleRecord() const { return false; }
    // SaveRecordManager.IsSaveRecord(): a reconnection continues the recording.
    virtual void OnReconnectRecording() {}
};

// The server clock (start-up and connection).
class IServerClock {
public:
    virtual ~IServerClock() = default;
    virtual void CheckServerTime() = 0;
    [[nodiscard]] virtual bool IsCheckServerTimeOnce() const = 0;
    [[nodiscard]] virtual std::int64_t CurServerTime() const = 0;  // ms
    // The room client is connected and ready to send.
    [[nodiscard]] virtual bool IsConnected() const = 0;
};

// Local prediction (characters).
class IPredictionManager {
public:
    virtual ~IPredictionManager() = default;
    virtual void Update(int targetTick) = 0;
    virtual void ForceSetTick(int tick) = 0;
};

// A running timeline set piece (level content).
class ITimelineItem {
public:
    virtual ~ITimelineItem() = default;
    // One lockstep tick; false once it has run out.
    virtual bool Tick() = 0;
    [[nodiscard]] virtual engine::GameObject* Object() const = 0;
};

// An open synced UI selection (UI framework).
class ITandemUISelect {
public:
    virtual ~ITandemUISelect() = default;
    virtual void TandemAwake() = 0;
    // Every tick while open, instead of the timeline.
    virtual void OnStepUpdate(std::span<InputDataBase* const> allInputData) = 0;
    // On the send task, after the local components wrote their input.
    virtual void OnSyncedInput() = 0;
};

// Components of air-wall marker objects (level content): deactivated 0.1 s after the game starts when
// their object has a box collider.
class IWallAirMarker {
public:
    virtual ~IWallAirMarker() = default;
};

// Components with simulated parts outside the physics world (broadphase items and triggers):
// told when their object is destroyed through SyncedDestroy.
class ISyncedDestroyListener {
public:
    virtual ~ISyncedDestroyListener() = default;
    virtual void OnSyncedDestroy() = 0;
};

// Application state (framework services).
class IApplicationState {
public:
    virtual ~IApplicationState() = default;
    // Any thread.
    [[nodiscard]] virtual bool IsApplicationPause() const = 0;
};

// Everything the manager reaches above it. Set before the manager starts.
struct LockstepServices {
    IRoomState* room = nullptr;
    IApplicationState* applicationState = nullptr;
    ISyncedDataSink* singlePlayerSaver = nullptr;
    ISyncedDataSink* replaySaver = nullptr;
    // The rectangle broadphase; without one the manager runs none.
    ILockstepBroadphase* broadphase = nullptr;
    // The room communicator and its server clock (room mode); called when the manager's object
    // has no in-process communicator.
    std::function<std::unique_ptr<ICommunicator>()> makeRoomCommunicator;
    std::function<std::unique_ptr<IServerClock>()> makeServerClock;
    std::function<std::unique_ptr<IPredictionManager>()> makePrediction;
    // The platform input's per-frame update (characters), first thing in every frame.
    std::function<void()> inputUpdate;
    // LevelManager.Init (level content), when the game starts.
    std::function<void()> levelManagerInit;
    // Raises a game event by name (event bus): "OnStateFrameLocalPlayerCreate".
    std::function<void(const char* eventName)> raiseGameEvent;
    // Makes a lockstep player's scene object (TandemManager.getInstantiatePlayerObject). It also
    // sets the player's prefabPath and propertyConfig, which replay records carry.
    std::function<engine::GameObject*(TDPlayer& player)> getInstantiatePlayerObject;
    // Shows the debug record controller of event 195 with its title.
    std::function<void(const std::string& title)> showDebugRecordController;
    // The room client's authentication value "device" (checksums while a deep replay state loads).
    std::function<std::string()> deviceText;
};

}  // namespace sim
