#pragma once
// What the lockstep reads of the room, over the room client: joined or not, the players, the
// seed, the server's start time and the lockstep scene name, and the two room properties that
// drive it while it runs. This is the lockstep's slice of the room's shared properties; the
// match flow's room data manager takes it over when it comes.
//
//   "randomSeed"           the simulation's seed
//   "startTime"            server ms of the relay session's start (the server writes it)
//   "SyncedDataSceneName"  the lockstep scene name every input record carries
//   "isNewServer"          ticks are paced by server time (TandemManager::IsNewServer)
//   "playTime"             each change reaches the attached manager's SetPlayTime: 0 when the
//                          server starts the session, the ms since its start when a player
//                          enters it late or comes back (a reconnection); with the room data
//                          manager there, through it (hearsPlayTime false)
//
// Threads: InRoom is read by the lockstep's send task (an atomic); the rest is main-thread.

#include <atomic>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/room/KelBehaviour.h"
#include "platform/room/NetworkingPeer.h"
#include "sim/lockstep/LockstepServices.h"

namespace sim {

class TandemManager;

class RoomLockstepState final : public IRoomState, private room::KelBehaviour {
public:
    static constexpr const char* kRandomSeed = "randomSeed";
    static constexpr const char* kStartTime = "startTime";
    static constexpr const char* kSyncedDataSceneName = "SyncedDataSceneName";
    static constexpr const char* kIsNewServer = "isNewServer";
    static constexpr const char* kPlayTime = "playTime";

    explicit RoomLockstepState(room::NetworkingPeer& peer);

    // The manager that hears "playTime" changes; null detaches.
    void Attach(TandemManager* manager) { manager_ = manager; }
    // Hands a "playTime" value to the attached manager (TandemManager::SetPlayTime).
    void SetPlayTime(int playTime);
    // Where the match flow's room data manager reads "playTime" (after the scene, in its change
    // handler) and hands it on through SetPlayTime, this state leaves the key alone: false.
    bool hearsPlayTime = true;

    // What a late start of the play clock (a client back in its level) does for the replay
    // records of the match flow above.
    std::function<void()> onReconnectRecording;

    // IRoomState
    [[nodiscard]] bool InRoom() const override { return inRoom_.load(); }
    // Every player of the room, inactive ones included (they keep their seat).
    [[nodiscard]] std::vector<RoomPlayer> PlayerList() const override;
    [[nodiscard]] bool HasSessionManager() const override { return false; }
    [[nodiscard]] int RoleCount() const override { return static_cast<int>(PlayerList().size()); }
    [[nodiscard]] int RandomSeed() const override;
    [[nodiscard]] std::int64_t StartTime() const override;
    [[nodiscard]] std::string SyncedDataSceneName() const override;
    [[nodiscard]] PlayerConnection GetPlayerConnection(std::uint8_t) const override { return PlayerConnection::Normal; }
    [[nodiscard]] std::optional<std::string> GetPlayerName(std::uint8_t) const override { return std::nullopt; }
    void OnReconnectRecording() override {
        if (onReconnectRecording) onReconnectRecording();
    }

private:
    void OnJoinedRoom() override;
    void OnLeftRoom() override { inRoom_.store(false); }
    void OnDisconnectedFromNuvon() override { inRoom_.store(false); }
    void OnConnectionFail(room::DisconnectCause) override { inRoom_.store(false); }
    void OnNuvonCustomRoomPropertiesChanged(const room::Hashtable& changed) override;

    [[nodiscard]] const room::Value* Property(const char* key) const;

    room::NetworkingPeer& peer_;
    std::atomic<bool> inRoom_{false};
    TandemManager* manager_ = nullptr;
};

}  // namespace sim
