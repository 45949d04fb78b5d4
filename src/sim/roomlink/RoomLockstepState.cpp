/*
 * Answers the lockstep's questions about the room by reading the peer afresh on each call, and
 * pushes two room properties into the running lockstep. Only the joined flag is stored here, kept
 * current by the room callbacks. A changed property table updates TandemManager::IsNewServer and,
 * when this state listens for it, the attached manager's play time.
 */
#include "sim/roomlink/RoomLockstepState.h"

#include <algorithm>
#include <limits>

#include "sim/lockstep/TandemManager.h"

namespace sim {

RoomLockstepState::RoomLockstepState(room::NetworkingPeer& peer) : room::KelBehaviour(peer), peer_(peer) {
    inRoom_.store(peer_.inRoom());
    // A state made inside a room gets no join callback, so the initial property read is done by
    // hand.
    if (inRoom_.load()) OnJoinedRoom();
}

const room::Value* RoomLockstepState::Property(const char* key) const {
    room::Room* r = peer_.room();
    return r ? r->CustomProperties.Find(std::string(key)) : nullptr;
}

std::vector<RoomPlayer> RoomLockstepState::PlayerList() const {
    std::vector<RoomPlayer> out;
    for (const auto& p : peer_.playerList()) {
        if (p) out.push_back(RoomPlayer{p->ID, p->NickName, p->IsLocal});
    }
    return out;
}

int RoomLockstepState::RandomSeed() const {
    // A missing property gives seed 0. As an example of the narrowing, 4294967297 becomes 1.
    const room::Value* v = Property(kRandomSeed);
    // The seed is a 32-bit value; a wider one keeps its low 32 bits.
    return v ? static_cast<int>(static_cast<std::uint32_t>(v->AsInteger(0))) : 0;
}

std::int64_t RoomLockstepState::StartTime() const {
    const room::Value* v = Property(kStartTime);
    return v ? v->AsInteger(0) : 0;
}

std::string RoomLockstepState::SyncedDataSceneName() const {
    const room::Value* v = Property(kSyncedDataSceneName);
    const std::string* s = v ? v->As<std::string>() : nullptr;
    return s ? *s : std::string();
}

void RoomLockstepState::OnJoinedRoom() {
    inRoom_.store(true);
    // As gives a pointer, so the condition tests the type, not the value: a stored false is still
    // applied, and another type leaves the flag alone.
    if (const room::Value* v = Property(kIsNewServer); v && v->As<bool>()) TandemManager::IsNewServer = *v->As<bool>();
}

void RoomLockstepState::OnNuvonCustomRoomPropertiesChanged(const room::Hashtable& changed) {
    if (const room::Value* v = changed.Find(std::string(kIsNewServer)); v && v->As<bool>()) {
        TandemManager::IsNewServer = *v->As<bool>();
    }
    // Placed after the flag update, so isNewServer is followed even when another component handles
    // the play time.
    if (!hearsPlayTime) return;
    if (const room::Value* v = changed.Find(std::string(kPlayTime))) {
        // The smallest 64-bit value serves as the fallback that marks a non-numeric property.
        const std::int64_t playTime = v->AsInteger(std::numeric_limits<std::int64_t>::min());
        if (playTime == std::numeric_limits<std::int64_t>::min()) return;  // not a number: nothing to start
        // Out-of-range values are clamped, not wrapped: 3000000000 becomes 2147483647.
        const std::int64_t clamped = std::min<std::int64_t>(playTime, std::numeric_limits<int>::max());
        if (manager_) manager_->SetPlayTime(static_cast<int>(std::max<std::int64_t>(clamped, std::numeric_limits<int>::min())));
    }
}

void RoomLockstepState::SetPlayTime(int playTime) {
    if (manager_) manager_->SetPlayTime(playTime);
}

}  // namespace sim
