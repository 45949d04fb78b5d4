/*
 * Drives a lockstep session: it sends the local player's input for a tick, files arriving records
 * under their owner, and compares physics checksums with other players. Input goes out through
 * UpdateData; arriving bytes pass through HandleRecords and StoreRecord into a player's store.
 * Around a step, BeforeStepUpdate comes first and AfterStepUpdate last, since one marks the
 * running step and the other lets go of its records. Run, Pause and End move the simulation state,
 * for local calls and received events alike. Scratch lists and encode buffers are members reused
 * between calls, so views of them are short-lived.
 */
#include "sim/lockstep/AbstractLockstep.h"
#include "sim/lockstep/LockstepRun.h"

#include <algorithm>

#include "core/DevBuild.h"
#include "platform/engine/Logger.h"
#include "sim/input/ByteReader.h"
#include "sim/math/TDRandom.h"
#include "sim/physics/Body.h"
#include "sim/physics/World.h"

namespace sim {
namespace {

#if GAME_DEV_BUILD
constexpr bool kDevBuild = true;
#else
constexpr bool kDevBuild = false;
#endif

// Read afresh at each use, unlike replayMode_, which is fixed at construction. Sending and
// receiving checksums both pass this result on, so the two directions agree on the form.
bool LoadingDeepState() {
    return ReplayRecord::replayMode == ReplayMode::LOAD_REPLAY && ReplayRecord::IsDeepLoadRecord;
}

// Logs only; the caller still has to leave its handler.
void Drop(std::uint8_t code, int sender, std::string_view why) {
    engine::Logger::Error("lockstep: event " + std::to_string(code) + " from actor " + std::to_string(sender) +
                          " dropped: " + std::string(why));
}

}  // namespace

AbstractLockstep::AbstractLockstep(Options options)
    : callbacks_(options.callbacks),
      communicator_(options.communicator),
      physicsManager_(options.physicsManager),
      panicWindow_(options.panicWindow),
      syncWindow_(options.syncWindow),
      rollbackWindow_(options.rollbackWindow),
      totalWindow_(options.rollbackWindow + options.syncWindow),
      deltaTime_(options.deltaTime),
      replayMode_(ReplayRecord::replayMode),
      reliableSend_(options.reliableSend),
      sendSyncedDataPlayerId_(std::move(options.roomActors)) {
    players_.reserve(kInitialPlayerCapacity);
    // A crowd's physics text (a line a body), so that a new peak of bodies takes no block.
    constexpr std::size_t kChecksumTextRoom = 32 * 1024;
    checksumText_.reserve(kChecksumTextRoom);
    // Entries for the ticks that destroy bodies, with room, made before the first kill needs one.
    constexpr int kDestroyTicks = 8;
    constexpr std::size_t kDestroyRoom = 32;
    spareDestroyNodes_.reserve(2 * kDestroyTicks);
    for (int i = 0; i < kDestroyTicks; ++i) {
        // Inserting an entry and extracting it at once yields a detached map node that keeps its
        // list's room. Destroy can give it a new key and insert it without allocating. The map is
        // empty again after each round.
        auto node = bodiesToDestroy_.extract(bodiesToDestroy_.try_emplace(i).first);
        node.mapped().reserve(kDestroyRoom);
        spareDestroyNodes_.push_back(std::move(node));
    }
    activePlayers_.reserve(kInitialPlayerCapacity);
    auxPlayersSyncedData_.reserve(kInitialPlayerCapacity);
    auxPlayersInputData_.reserve(kInitialPlayerCapacity);
    decodeList_.reserve(16);
    // Room for an MD5's hex in every sent checksum: a battle sends one every few hundred ticks.
    for (SyncedInfo& info : bufferSyncedInfo_) info.checksum.reserve(kMd5HexLength);
    if (communicator_) {
        // Set before the listeners are added, because a received SendCode event uses it to decide
        // whether ticks need the server offset.
        isSendCodeFromServer_ = communicator_->IsRoomCommunicator();
        communicator_->AddEventListener(
            [this](std::uint8_t code, std::span<const std::uint8_t> content, int sender) {
                OnEventDataReceived(code, content, sender);
            },
            [this](std::uint8_t code, std::span<const std::uint8_t> content, int sender) {
                OnEventDataReceivedSpecial(code, content, sender);
            });
    }
    if (replayMode_ == ReplayMode::RECORD_REPLAY) replayRecord = std::make_shared<ReplayRecord>();
    instance = this;
}

AbstractLockstep::~AbstractLockstep() {
    // A newer lockstep may have taken over the pointer, and then it must stay.
    if (instance == this) instance = nullptr;
    SyncedDataPool& pool = SyncedData::pool();
    for (auto& r : decodeList_) pool.GiveBack(std::move(r));
}

// ---- players ---------------------------------------------------------------------------------

MyTDPlayer& AbstractLockstep::AddPlayer(std::uint8_t playerId, std::string playerName, bool isLocal,
                                        std::uint8_t trueIndex, int roomIndex, int playerType) {
    // Adding an id that is already present replaces that player. The old object is destroyed, so
    // pointers to it held elsewhere go stale.
    if (byId_[playerId] != nullptr) RemovePlayer(playerId);
    auto player = std::make_unique<MyTDPlayer>(*this, playerId, std::move(playerName), trueIndex, roomIndex, playerType);
    MyTDPlayer& p = *player;
    players_.push_back(std::move(player));
    byId_[playerId] = &p;
    activePlayers_.push_back(&p);
    if (isLocal) {
        localPlayer_ = &p;
        localId_.store(playerId);
        // One bit per index, counted from 1: trueIndex 3 gives 1 << 2, which is 4. An index of 0
        // or above 32 has no bit and gives 0. The shift is unsigned so that index 32 can use the
        // top bit.
        localActiveMask_.store(trueIndex >= 1 && trueIndex <= 32 ? static_cast<int>(1U << (trueIndex - 1)) : 0);
    }
    // Must follow the localPlayer_ assignment, since the list it builds leaves the local player
    // out.
    UpdateActivePlayers();
    if (replayMode_ == ReplayMode::RECORD_REPLAY && replayRecord) {
        ReplayPlayerInfo info;
        info.id = playerId;
        info.name = p.playerInfo->name;
        info.trueIndex = trueIndex;
        info.roomIndex = roomIndex;
        info.playerType = static_cast<std::uint8_t>(playerType);
        replayRecord->AddPlayer(info, isLocal);
    }
    return p;
}

// The plain pointers in activePlayers_, localPlayer_ and byId_ are cleared before players_ drops
// the owning entry, which destroys the object. An unknown id does nothing.
void AbstractLockstep::RemovePlayer(std::uint8_t playerId) {
    TDPlayer* p = byId_[playerId];
    if (!p) return;
    std::erase(activePlayers_, p);
    if (localPlayer_ == p) {
        localPlayer_ = nullptr;
        localId_.store(-1);
        localActiveMask_.store(0);
    }
    byId_[playerId] = nullptr;
    std::erase_if(players_, [p](const auto& owned) { return owned.get() == p; });
    UpdateActivePlayers();
}

// Rebuilds the recipients of the run, pause and end events. It has to be called after any change
// to activePlayers_ or localPlayer_.
void AbstractLockstep::UpdateActivePlayers() {
    auxActivePlayersIds_.clear();
    for (TDPlayer* p : activePlayers_) {
        if (p != localPlayer_) auxActivePlayersIds_.push_back(p->Id());
    }
}

bool AbstractLockstep::IsActiveLockstepPlayer(int actor) const {
    // The actor number is a plain int, so it is checked before it is used as an index; -1 and 256
    // are both refused.
    if (actor < 0 || actor > 255) return false;
    const TDPlayer* p = byId_[static_cast<std::size_t>(actor)];
    if (!p || p->dropped || p->playerInfo->playerType != 0) return false;
    return std::find(activePlayers_.begin(), activePlayers_.end(), p) != activePlayers_.end();
}

// ---- readiness -------------------------------------------------------------------------------

bool AbstractLockstep::CheckGameIsReady() const {
    // Empty slots are skipped, and having no checks at all counts as ready.
    for (const auto& check : GameIsReady) {
        if (check && !check()) return false;
    }
    return true;
}

// Returns a view of a shared scratch list, in the order of activePlayers_. The next call
// overwrites it, so use one result before asking for another.
std::span<SyncedData* const> AbstractLockstep::GetTickData(int t) {
    auxPlayersSyncedData_.clear();
    for (TDPlayer* p : activePlayers_) auxPlayersSyncedData_.push_back(p->GetData(t));
    return auxPlayersSyncedData_;
}

// The result points into a record owned by the player's store and must not be kept once that tick
// is removed. It is null for an unknown player or when there is no record.
InputDataBase* AbstractLockstep::GetInputData(std::uint8_t playerId) {
    TDPlayer* p = byId_[playerId];
    if (!p) return nullptr;
    SyncedData* r = p->GetData(Ticks());
    return r ? &r->inputData : nullptr;
}

// With no active players the step counts as ready.
bool DefaultLockstep::IsStepReady(int t) const {
    for (const TDPlayer* p : activePlayers_) {
        if (!p->IsDataReady(t)) return false;
    }
    return true;
}

// ---- running ---------------------------------------------------------------------------------

void AbstractLockstep::Run() {
    // Each call makes at most one move, so a fresh lockstep needs two calls to reach RUNNING:
    // first to WAITING_PLAYERS, then on. Calls while RUNNING or ENDED change nothing, which makes
    // repeated run events harmless. Callbacks still see the old state.
    switch (simulationState_) {
        case SimulationState::NOT_STARTED:
            simulationState_ = SimulationState::WAITING_PLAYERS;
            break;
        case SimulationState::WAITING_PLAYERS:
            if (callbacks_) callbacks_->OnServerGameStarted();
            simulationState_ = SimulationState::RUNNING;
            break;
        case SimulationState::PAUSED:
            if (callbacks_) callbacks_->OnGameUnPaused();
            simulationState_ = SimulationState::RUNNING;
            break;
        default:
            break;
    }
}

void AbstractLockstep::Pause() {
    if (simulationState_ != SimulationState::RUNNING) return;
    if (callbacks_) callbacks_->OnGamePaused();
    simulationState_ = SimulationState::PAUSED;
}

// Works from any state, and a repeat returns before the callback.
void AbstractLockstep::End() {
    if (simulationState_ == SimulationState::ENDED) return;
    if (callbacks_) callbacks_->OnGameEnded();
    simulationState_ = SimulationState::ENDED;
}

// Changes the local state, then tells the other players unless this is a first run. Receivers call
// Run and not this method, so the event is not sent on again.
void AbstractLockstep::RunSimulation(bool firstRun) {
    Run();
    if (!firstRun) {
        const std::uint8_t code = SIMULATION_CODE_RUN;
        RaiseEvent(SimulationCode, std::span(&code, 1), true, auxActivePlayersIds_);
    }
}

// The event goes out even when Pause had nothing to do here.
void AbstractLockstep::PauseSimulation() {
    Pause();
    const std::uint8_t code = SIMULATION_CODE_PAUSE;
    RaiseEvent(SimulationCode, std::span(&code, 1), true, auxActivePlayersIds_);
}

void AbstractLockstep::EndSimulation() {
    End();
    const std::uint8_t code = SIMULATION_CODE_END;
    RaiseEvent(SimulationCode, std::span(&code, 1), true, auxActivePlayersIds_);
}

void AbstractLockstep::UpdateStart(bool playClockRunning, double levelTime) {
    // This check may already have reached RUNNING, and Run below then has no effect. While the
    // play clock runs, Run also leaves WAITING_PLAYERS without waiting for the remaining
    // announcements, and resumes a paused game.
    if (simulationState_ == SimulationState::WAITING_PLAYERS) CheckGameStart(levelTime);
    if (playClockRunning) Run();
}

// Starts when every active player, the local one included, has its start flag set, or at once in
// playback. Until then it keeps repeating the local player's announcement.
void AbstractLockstep::CheckGameStart(double levelTime) {
    bool all = true;
    for (const TDPlayer* p : activePlayers_) {
        if (!p->sentSyncedStart) {
            all = false;
            break;
        }
    }
    if (replayMode_ == ReplayMode::LOAD_REPLAY || all) {
        RunSimulation(false);
        return;
    }
    // Limits the repeats: after one sent at level time 10.0, calls before 10.5 return here.
    if (levelTime < nextSendStartTime_ || !localPlayer_) return;
    nextSendStartTime_ = levelTime + 0.5;
    SyncedInfo info;
    info.playerId = localPlayer_->Id();
    info.sceneName = curSceneName;
    info.EncodeStart(mainEncode_);
    RaiseEvent(SyncedGameStartCode, mainEncode_, true, sendSyncedDataPlayerId_);
}

// Takes the id as an argument, so it works without a local player, and it ignores the repeat
// interval of CheckGameStart.
void AbstractLockstep::ForceSendStart(std::uint8_t localActor) {
    SyncedInfo info;
    info.playerId = localActor;
    info.sceneName = curSceneName;
    info.EncodeStart(mainEncode_);
    RaiseEvent(SyncedGameStartCode, mainEncode_, true, {});
}

void AbstractLockstep::RaiseEvent(std::uint8_t code, std::span<const std::uint8_t> message, bool reliable,
                                  std::span<const int> toPlayers) {
    // Without a communicator, messages are silently dropped and the local state changes still
    // happen.
    if (communicator_) communicator_->OpRaiseEvent(code, message, reliable, toPlayers);
}

// ---- sending ---------------------------------------------------------------------------------

void AbstractLockstep::UpdateData(int tick) {
    if (replayMode_ == ReplayMode::LOAD_REPLAY) return;
    UpdateDataReliable(tick);
}

void AbstractLockstep::UpdateDataReliable(int tick) {
    // Works from localId_ and localActiveMask_ and not through localPlayer_, whose object
    // RemovePlayer destroys. The id is -1 while there is no local player.
    const int localId = localId_.load();
    if (localId < 0) return;
    SyncedDataPool& pool = SyncedData::pool();
    // The relay gives a silent sender's ticks empty records and queues what arrives, taking one
    // per tick: records made while the link holds the previous one back would arrive as one
    // burst and stay queued behind every later record for good. So none is made until the link
    // has taken what it holds; the input not gathered meanwhile goes into the next record.
    if (communicator_ && communicator_->HasUnsentRecords()) {
        ++heldSends_;
        return;
    }
    if (heldSends_ > 0) {
        engine::Logger::Warning("lockstep: the room link held a record back for " + std::to_string(heldSends_) +
                                " sends; the input of that time goes out in this record");
        heldSends_ = 0;
    }
    std::unique_ptr<SyncedData> record = pool.GetNew();
    record->Init(static_cast<std::uint8_t>(localId), tick, curSceneName);
    // A pooled record still holds the mask of the tick it carried last. A room's relay gives
    // every record the tick's mask; in local play the record comes straight back as the tick's
    // own, and the player sending it is the one at play, whether it pressed anything or not.
    record->activePlayer = isSendCodeFromServer_ ? 0 : localActiveMask_.load();
    // GetNew has already emptied the input, so keys from the record's last use do not go out
    // again.
    if (callbacks_) callbacks_->GetLocalData(record->inputData);
    if (communicator_) {
        bytesToEncode_.clear();
        record->Encode(bytesToEncode_);
        communicator_->OpRaiseEvent(SendCode, bytesToEncode_, true, sendSyncedDataPlayerId_);
    }
    // Just the encoded bytes were sent. The local player's own input is stored when it arrives as
    // a received record, not from here.
    pool.GiveBack(std::move(record));
}

// ---- receiving -------------------------------------------------------------------------------

void AbstractLockstep::HandleUnsyncEvent(std::span<const std::uint8_t> content, bool developerBuild) {
    ByteReader r(content);
    std::int32_t tick = 0;
    // Checked before the build test, so a short message is reported as malformed in every build.
    if (!r.ReadI32(tick)) {
        Drop(SendUnSyncCode, -1, "shorter than its 4-byte tick");
        return;
    }
    if (!developerBuild) {
        engine::Logger::Warning("lockstep: event 195 (debug mode) ignored: not a developer build");
        return;
    }
    EnterDebugMode(tick);
}

void AbstractLockstep::OnEventDataReceived(std::uint8_t code, std::span<const std::uint8_t> content, int senderActor) {
    switch (code) {
        case SendUnSyncCode:
            HandleUnsyncEvent(content, kDevBuild);
            break;
        case SyncedGameStartCode: {
            SyncedInfo info;
            if (!info.DecodeStart(content)) {
                Drop(code, senderActor, "malformed start announcement");
                break;
            }
            // The player is the one named in the message, not the sending actor. An id without a
            // player is ignored.
            if (TDPlayer* p = byId_[info.playerId]) p->sentSyncedStart = true;
            break;
        }
        case SimulationCode: {
            if (content.empty()) {
                Drop(code, senderActor, "empty");
                break;
            }
            // These codes change the state of this machine, so the sender has to be active, not
            // dropped and of player type 0.
            if (!IsActiveLockstepPlayer(senderActor)) {
                Drop(code, senderActor, "the sender is not an active player of this lockstep");
                break;
            }
            switch (content[0]) {
                case SIMULATION_CODE_END:
                    End();
                    break;
                case SIMULATION_CODE_RUN:
                    Run();
                    break;
                case SIMULATION_CODE_PAUSE:
                    Pause();
                    break;
                default:
                    break;
            }
            break;
        }
        case CheckSumCode: {
            SyncedInfo info;
            if (!info.DecodeChecksum(content, LoadingDeepState())) {
                Drop(code, senderActor, "malformed checksum");
                break;
            }
            OnChecksumReceived(info);
            break;
        }
        case SendCode:
            HandleRecords(content, senderActor, isSendCodeFromServer_);
            break;
        default:
            break;
    }
}

void AbstractLockstep::OnEventDataReceivedSpecial(std::uint8_t code, std::span<const std::uint8_t> content,
                                                  int senderActor) {
    if (code != SendCode) {
        engine::Logger::Error("lockstep: in-process event " + std::to_string(code) + " is not an input record; ignored");
        return;
    }
    // Passing false means in-process records keep their ticks as they are, with no server offset.
    HandleRecords(content, senderActor, false);
}

// Takes a record that needs no decoding. Ownership passes in whatever the outcome: it is stored or
// goes back to the pool.
void AbstractLockstep::OnCustomEventDataReceivedSpecial(std::unique_ptr<SyncedData> record) {
    if (!record) return;
    if (record->sceneName != curSceneName) {
        SyncedData::pool().GiveBack(std::move(record));
        return;
    }
    StoreRecord(std::move(record), false);
}

void AbstractLockstep::HandleRecords(std::span<const std::uint8_t> content, int senderActor, bool fromServer) {
    SyncedDataPool& pool = SyncedData::pool();
    decodeList_.clear();
    // One malformed record rejects the whole message. Decode has by then returned the records it
    // took, so there is nothing to clean up here.
    if (!SyncedData::Decode(content, decodeList_, pool)) {
        Drop(SendCode, senderActor, "malformed input records (" + std::to_string(content.size()) + " bytes)");
        return;
    }
    for (auto& record : decodeList_) {
        // Tick numbers mean nothing across scenes, so a record from another scene must not reach a
        // player's store.
        if (record->sceneName != curSceneName) {
            pool.GiveBack(std::move(record));
            continue;
        }
        StoreRecord(std::move(record), fromServer);
    }
    decodeList_.clear();
}

void AbstractLockstep::StoreRecord(std::unique_ptr<SyncedData> record, bool fromServer) {
    if (fromServer) {
        // Added as unsigned, so a tick near the limit wraps around; overflow of a signed integer
        // would be undefined behavior.
        record->tick = static_cast<std::int32_t>(static_cast<std::uint32_t>(record->tick) + kServerTickOffset);
    }
    // A tick already stepped needs no record: a member back from a lost connection is sent every
    // tick of the relay's session again, those it stepped before too.
    const bool stepped = fromServer && record->tick < Ticks() - syncWindow_;
    TDPlayer* owner = byId_[record->OwnerId()];
    if (stepped || !owner || owner->dropped) {
        SyncedData::pool().GiveBack(std::move(record));
        return;
    }
    // Both values are read before the record is moved into the store, after which the pointer is
    // null.
    const bool dropMark = record->dropPlayer;
    const std::uint8_t dropFrom = record->dropFromPlayerId;
    owner->AddData(std::move(record));
    // A drop mark is a report about the record's owner by the player in dropFromPlayerId. It
    // counts when that reporter exists and has not been dropped, and never against the local
    // player.
    if (dropMark && owner != localPlayer_) {
        TDPlayer* reporter = byId_[dropFrom];
        if (reporter && !reporter->dropped) ++owner->dropCount;
    }
}

// ---- checksums -------------------------------------------------------------------------------

std::string AbstractLockstep::GetChecksumForSyncedInfo() const {
    std::string hex;
    GetChecksumForSyncedInfo(hex);
    return hex;
}

// Fills the caller's string so that the room reserved in the ring's entries is reused. The result
// reflects the physics state at the moment of the call; without a physics manager it is the
// checksum of an empty text.
void AbstractLockstep::GetChecksumForSyncedInfo(std::string& hex) const {
    checksumText_.clear();
    if (physicsManager_) physicsManager_->AppendChecksumText(checksumText_);
    Md5Hex(checksumText_, hex);
}

void AbstractLockstep::SendInfoChecksum(int tick) {
    // Ticks 0 and 1 send no checksum. Later ones are kept in a ring for comparison with what other
    // players send, and an entry is overwritten after SYNCED_INFO_BUFFER_WINDOW further sends.
    if (tick <= 1) return;
    SyncedInfo& info = bufferSyncedInfo_[static_cast<std::size_t>(syncedInfoCursor_)];
    syncedInfoCursor_ = (syncedInfoCursor_ + 1) % SYNCED_INFO_BUFFER_WINDOW;
    info.tick = tick;
    info.playerId = localPlayer_ ? localPlayer_->Id() : 0;
    GetChecksumForSyncedInfo(info.checksum);
    info.sceneName = curSceneName;
    info.EncodeChecksum(mainEncode_, LoadingDeepState());
    if (onChecksumSent) onChecksumSent(tick, info.checksum);
    RaiseEvent(CheckSumCode, mainEncode_, true, {});
}

void AbstractLockstep::OnChecksumReceived(const SyncedInfo& info) {
    const TDPlayer* sender = byId_[info.playerId];
    if (!sender || sender->dropped) return;
    checksumOk_ = true;
    for (const SyncedInfo& own : bufferSyncedInfo_) {
        // An empty checksum marks a ring slot that has not been filled yet. The first filled slot
        // with the same tick decides the result. If none matches, nothing is compared and
        // checksumOk_ stays true.
        if (own.tick != info.tick || own.checksum.empty()) continue;
        if (own.checksum != info.checksum) {
            checksumOk_ = false;
            LockstepRun::isSendNOK = true;
            engine::Logger::Error("lockstep: checksum of tick " + std::to_string(info.tick) + " differs from player " +
                                  std::to_string(info.playerId));
            if (onChecksumMismatch) onChecksumMismatch(info.tick, own.checksum, info.checksum);
        }
        return;
    }
}

// ---- debug mode ------------------------------------------------------------------------------

void AbstractLockstep::EnterDebugMode(int tick) {
    // While debug mode is on, further calls return here, so the callback is not run again. Tick -1
    // selects a title without a number; any other tick is appended to the title.
    if (isDebugging_) return;
    isDebugging_ = true;
    const std::string title = tick == -1 ? std::string("暂停模式") : "不同步的帧：" + std::to_string(tick);
    if (onEnterDebugMode) onEnterDebugMode(title);
}

// ---- per step --------------------------------------------------------------------------------

void AbstractLockstep::Destroy(Body* body) {
    if (!body) return;
    // Disabled at once, which also marks it: BeforeStepUpdate removes a listed body only if it is
    // still disabled.
    body->SetEnabled(false);
    // The body goes at the start of the next step, before its object does. Inside a step that
    // is the step after it; between steps (the after-physics callbacks, where the counter has
    // already moved on) it is the coming step, not the one after, or the object would take the
    // body with it first.
    const int at = steppingTick_ != kNoStep ? steppingTick_ + 1 : Ticks() - syncWindow_;
    // Kept by id: the body may still go another way first (an engine destroy of its object or a
    // parent, scene teardown), and its slot then goes to the next body made.
    auto entry = bodiesToDestroy_.find(at);
    if (entry == bodiesToDestroy_.end()) {
        if (spareDestroyNodes_.empty()) {
            entry = bodiesToDestroy_.try_emplace(at).first;
        } else {
            auto node = std::move(spareDestroyNodes_.back());
            spareDestroyNodes_.pop_back();
            // A map key can be changed only while its node is outside the map.
            node.key() = at;
            entry = bodiesToDestroy_.insert(std::move(node)).position;
        }
    }
    std::vector<std::uint32_t>& list = entry->second;
    // Destroyed twice before it goes (two hits in one step): remove it once.
    if (std::find(list.begin(), list.end(), body->Id()) == list.end()) list.push_back(body->Id());
}

void AbstractLockstep::BeforeStepUpdate(int t, int /*ref*/) {
    // From here until AfterStepUpdate resets it, Destroy schedules bodies relative to this step.
    steppingTick_ = t;
    if (physicsManager_) physicsManager_->ExecuteRemovedBody();
    playersDisconnect_.erase(t);
    const auto it = bodiesToDestroy_.find(t);
    if (it != bodiesToDestroy_.end()) {
        World* world = physicsManager_ ? physicsManager_->GetWorld() : nullptr;
        for (std::uint32_t id : it->second) {
            Body* body = world ? world->FindBody(id) : nullptr;
            // The id may no longer lead to the body that was destroyed. An enabled body found
            // under it is left in the world.
            if (body && !body->IsEnabled()) physicsManager_->RemoveBody(body);
        }
        // The entry and its list's room wait for the next tick that destroys bodies.
        auto node = bodiesToDestroy_.extract(it);
        node.mapped().clear();
        spareDestroyNodes_.push_back(std::move(node));
    }
}

void AbstractLockstep::ExecuteDelegates(int t) {
    // Looks one tick ahead: step 20 reports the disconnections listed for tick 21, and
    // BeforeStepUpdate drops that entry when step 21 begins.
    const auto it = playersDisconnect_.find(t + 1);
    if (it == playersDisconnect_.end() || !callbacks_) return;
    for (std::uint8_t id : it->second) callbacks_->OnPlayerDisconnection(id);
}

// Has to run before AfterStepUpdate for the same ref, which removes the records read here. The
// input is copied out as bytes, so the replay does not depend on pooled records.
void AbstractLockstep::AddTickToReplay(int ref) {
    if (!replayRecord) return;
    replayScratch_.clear();
    for (SyncedData* r : GetTickData(ref)) {
        RecordedInput in;
        in.ownerId = r->OwnerId();
        in.tick = r->tick;
        in.activePlayer = r->activePlayer;
        r->inputData.Serialize(in.inputBytes);
        replayScratch_.push_back(std::move(in));
    }
    replayRecord->AddSyncedData(replayScratch_);
}

void AbstractLockstep::AfterStepUpdate(int /*t*/, int ref) {
    steppingTick_ = kNoStep;
    if (replayMode_ == ReplayMode::SINGLE_PLAYER) {
        // The sinks read the records of ref, so they must run before the removal at the end of
        // this method.
        if (singlePlayerSink) singlePlayerSink->SetSyncedData(GetTickData(ref), ref);
    } else if (ReplayRecord::IsSaveRecord && replaySaverSink) {
        replaySaverSink->SetSyncedData(GetTickData(ref), ref);
    }
    for (TDPlayer* p : activePlayers_) p->RemoveData(ref);
}

bool AbstractLockstep::SaveRecord(const ReplaySource& source) {
    // Only a recording saves: playback holds an empty record of its own.
    if (replayMode_ != ReplayMode::RECORD_REPLAY || !replayRecord) return true;
    // Only an outright failure gives false. Any other result, and having nothing to record, counts
    // as success.
    if (ReplayRecord::SaveRecord(*replayRecord, source) != ReplaySaveResult::Failed) return true;
    engine::Logger::Error("replay record not saved: the record saver refused it");
    return false;
}

bool AbstractLockstep::SaveRecord() {
    std::vector<std::pair<std::uint8_t, ReplaySource::Paths>> paths;
    // Covers the players still present. One removed earlier is not in the list, and the lookup
    // below gives null for it.
    for (const auto& p : players_) paths.push_back({p->Id(), {p->prefabPath, p->propertyConfig}});
    ReplaySource source;
    source.randomSeed = TDRandom::RandomSeed;
    // Returns pointers into the local list, so they are valid only until this method returns.
    source.player = [&paths](std::uint8_t id) -> const ReplaySource::Paths* {
        for (const auto& [pid, entry] : paths) {
            if (pid == id) return &entry;
        }
        return nullptr;
    };
    return SaveRecord(source);
}

}  // namespace sim
