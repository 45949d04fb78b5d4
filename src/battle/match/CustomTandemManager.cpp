/*
 * Runs a match scene on top of the lockstep manager: it installs the player factory and callbacks,
 * starts the recorder, sends the entry costs and answers questions about each player from the room
 * data. Awake leads to BaseCreation, which either gives way to a single-player manager or takes
 * over instance and hooks into the lockstep. The game-start callbacks then settle the factor cards
 * and lift the loading bar. Callbacks that can outlive the object test alive_, which OnDestroy
 * clears. Services, room data and scene changes can each be replaced through a pointer, with
 * shared defaults behind them.
 */
#include "battle/match/CustomTandemManager.h"

#include "core/utils/UtilsHooks.h"

#include <algorithm>
#include <stdexcept>

#include "battle/level/BaseTrigger.h"
#include "battle/level/LevelManager.h"
#include "battle/level/SerializeData.h"
#include "battle/levelobjects/LevelObjectTriggers.h"
#include "battle/levelobjects/ScriptedObjects.h"
#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SaveRecordManager.h"
#include "battle/match/SceneChanges.h"
#include "battle/match/SingleCustomTandemManager.h"
#include "config/core/BaseTypeTranslate.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/ShopConfig.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/text/StringFormat.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/LayerName.h"
#include "core/utils/UtilsHooks.h"
#include "core/utils/UtilsRandom.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "net/core/Protocol16.h"
#include "net/core/StreamBuffer.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "player/rules/RoleRecords.h"
#include "player/rules/TalentUtil.h"
#include "sim/lockstep/MyTandemManager.h"
#include "sim/lockstep/TandemStateFrame.h"
#include "sim/lockstep/TDPlayer.h"
#include "sim/replay/ReplayRecord.h"

namespace match {

namespace {

// One shared object for all managers that have no services set, built on first use.
BattleSceneServices& DefaultSceneServices() {
  static BattleSceneServices defaults;
  return defaults;
}

// For room data that a player must have: an absent entry throws with the table's name and the
// player's id. Find below is for data that may be absent.
template <class T>
const T& MustExist(const PlayerTable<T>& table, int id, const char* name) {
  const auto it = table.find(id);
  if (it == table.end()) throw std::out_of_range(std::string("CustomTandemManager: no ") + name + " for player " + std::to_string(id));
  return it->second;
}

template <class T>
const T* Find(const PlayerTable<T>& table, int id) {
  const auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

// Tells three cases apart: nullptr when the setting is absent, an empty list when it is present
// without bytes, otherwise its bytes. The static list keeps the returned pointer valid after the
// call.
const std::vector<uint8_t>* EditorSetting(const RoomCustomDataManager& room, EditorCustomSetting setting) {
  const auto it = room.editorCustomSettingDic.find(static_cast<int32_t>(setting));
  if (it == room.editorCustomSettingDic.end()) return nullptr;
  static const std::vector<uint8_t> empty;
  return it->second ? &*it->second : &empty;
}

// Rows at the positions of a list; a position outside the table is logged and skipped (every
// peer reads the same room data, so every peer skips it).
std::vector<CardPackageRowPtr> PackagesAt(const std::vector<int32_t>& positions) {
  std::vector<CardPackageRowPtr> rows;
  const auto& table = config::CardPackageConfig::Current();
  for (int32_t p : positions) {
    // The sign is tested first because the positions come from room data and can be negative.
    CardPackageRowPtr row = p >= 0 ? table.GetAt(p) : nullptr;
    if (!row) {
      engine::Logger::Error("CustomTandemManager: no card package at position " + std::to_string(p));
      continue;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The ids of a scene key "a;b;c"; an entry that is no whole number is logged and skipped, as the
// level data's other numbers are (every peer reads the same scene, so every peer skips it).
std::vector<int32_t> SplitIds(const std::string& text, std::string_view key) {
  std::vector<int32_t> ids;
  size_t start = 0;
  // The test is <= so that the part after the last ';' is read as well. "3;;5;" gives 3 and 5, and
  // its empty parts are dropped without a log line.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string part = text.substr(start, end - start);
    int32_t id = 0;
    if (config::BaseTypeTranslate::TryInt(part, id)) {
      ids.push_back(id);
    } else if (!part.empty()) {
      engine::Logger::Error("CustomTandemManager: scene key \"" + std::string(key) + "\" entry \"" + part +
                            "\" is not a whole number");
    }
    start = end + 1;
  }
  return ids;
}

std::string RoomName(const RoomCustomDataManager& room) { return room.roomName.value_or(""); }

}  // namespace

// Merges repeated factors into one record with a count, in order of first appearance: ids 7, 9, 7
// give 7 with num 2 and 9 with num 1.
std::shared_ptr<net::BaseProtocol> FactorMaterialUse(const std::string& uid, const std::string& capUid,
                                                     const std::string& roomName, const std::vector<int32_t>& factorIds) {
  auto material = std::make_shared<net::C2S_UseMaterial>();
  material->uid = uid;
  material->capUid = capUid;
  material->materialData = std::vector<std::shared_ptr<net::MaterialData>>{};
  auto& records = *material->materialData;
  for (int32_t id : factorIds) {
    auto it = std::find_if(records.begin(), records.end(), [id](const auto& r) { return r->id == id; });
    if (it == records.end()) {
      auto r = std::make_shared<net::MaterialData>();
      r->id = id;
      r->num = 1;
      records.push_back(r);
    } else {
      ++(*it)->num;
    }
  }
  // Depends on the room name alone, so repeated requests from one room carry the same id.
  material->id = roomName + "Factor";
  return material;
}

BattleSceneServices& CustomTandemManager::Services() { return services ? *services : DefaultSceneServices(); }
RoomCustomDataManager& CustomTandemManager::Room() { return roomData ? *roomData : RoomCustomDataManager::Instance(); }
SceneChanges& CustomTandemManager::Scenes() {
  if (sceneChanges) return *sceneChanges;
  // Built on the process-wide room data, whatever roomData points to, and shared by all managers
  // without their own scene changes.
  static SceneChanges bare(RoomCustomDataManager::Instance());
  return bare;
}

CustomTandemManager::CustomTandemManager() = default;

// Clears the flag here as well as in OnDestroy, so that callbacks stop even when the object goes
// without that call.
CustomTandemManager::~CustomTandemManager() {
  *alive_ = false;
  if (instance == this) instance = nullptr;
}

// Compares the exact dynamic type: any other class derived from this one does not count as room
// play.
bool CustomTandemManager::IsInRoomPlay() {
  if (!instance) return false;
  const auto& type = typeid(*instance);
  return type == typeid(CustomTandemManager) || type == typeid(SingleCustomTandemManager);
}

// Seconds since the clock's epoch, with fractions cut off: 1999 ms gives 1.
int64_t CustomTandemManager::ConvertDateTimeToLong(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::string CustomTandemManager::forceShowLoadingBarsStr() {
  IRoomLink* link = Room().link();
  // Two or more players in the room select the waiting text; alone, or without a room, it is the
  // plain loading text.
  const bool waiting = link && link->InRoom() && link->PlayerIds().size() >= 2;
  return Services().Translate(waiting ? "等待其他玩家" : "载入中");
}

void BattleSceneServices::SetLastJoinRoomName(const std::string& roomName) {
  core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::LastJoinRoomName, roomName);
}

// Both values are stored per user, unlike the last joined room above, which is saved without a
// user id.
void BattleSceneServices::SetLastSpecialJoin(const std::string& sceneName, const std::string& roomName) {
  const std::string uid = LocalUserId();
  core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::LastSpecialJoinRoomName, sceneName, uid);
  core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::LastSpecialJoinServerRoomName, roomName, uid);
}

void CustomTandemManager::Awake() { BaseCreation(); }

// Returns false when AutoAddComponent has put the single-player manager in place. Nothing may be
// installed in that case, since this object is already being destroyed; that is why the check
// comes before instance is set.
bool CustomTandemManager::BaseCreation() {
  if (AutoAddComponent()) return false;
  instance = this;
  BattleSceneServices& s = Services();
  s.ResetInput();
  // The character of a seat, for simulation and panels that know a holder only by its index
  // (the reward markers' heads): whichever match manager is running answers.
  core::UtilsHooks::HolderCharacterName = [](int holderIndex) -> std::string {
    // Reads instance at call time and captures no manager, so the hook keeps working when another
    // manager takes over. Without one, or without a player of that index, it throws instead of
    // returning an empty name.
    CustomTandemManager* manager = instance;
    if (!manager) throw std::logic_error("GetHolderCharacterName: no match manager is running");
    if (const auto* players = sim::TandemManager::Players()) {
      for (const auto& p : *players) {
        if (p && p->trueIndex == holderIndex) return manager->GetPlayerPrefabName(p->id);
      }
    }
    throw std::out_of_range("GetHolderCharacterName: no active player with index " + std::to_string(holderIndex));
  };

  // The lockstep holds these callbacks in static members, which can outlive this manager. An
  // expired pointer and a cleared flag both mean that it is gone.
  std::weak_ptr<bool> alive = alive_;
  sim::TandemManager::defaultServices.getInstantiatePlayerObject = [this, alive](sim::TDPlayer& p) -> engine::GameObject* {
    return alive.lock() && *alive.lock() ? InstantiatePlayerObject(p) : nullptr;
  };
  sim::TandemManager::disactiveObjSetInit = [this, alive](std::vector<engine::Ref<engine::GameObject>>& set) {
    if (alive.lock() && *alive.lock()) InitDisactiveObjSet(set);
  };
  // Drops step callbacks left by an earlier match.
  sim::TandemManager::beforeStepUpdateAction = nullptr;
  sim::TandemManager::afterStepUpdateAction = nullptr;

  s.InitPlayerDataSerialize();
  s.ForceLoadingBar(forceShowLoadingBarsStr());
  battle::level::LevelManager::Instance().IsNeedCalculate = true;

  if (auto* found = GetGameObject().GetComponent<sim::TandemManager>()) {
    // Only a MyTandemManager is accepted on this object; another kind ends the set-up with a throw
    // instead of running with the wrong lockstep.
    if (!dynamic_cast<sim::MyTandemManager*>(found)) {
      throw std::logic_error("CustomTandemManager: the lockstep manager is not a MyTandemManager");
    }
    tandemManager = found;
    // The manager found here already exists with services of its own, so the factory is set on it
    // as well as in the defaults.
    found->services.getInstantiatePlayerObject = sim::TandemManager::defaultServices.getInstantiatePlayerObject;
    // Wraps a callback so that the handler set before runs first and this manager's step second.
    // The earlier handler still runs once this manager is gone.
    auto chain = [alive](std::function<void()> previous, void (CustomTandemManager::*step)(), CustomTandemManager* self) {
      return [previous = std::move(previous), alive, step, self] {
        if (previous) previous();
        if (auto a = alive.lock(); a && *a) (self->*step)();
      };
    };
    found->onGameStarted = chain(found->onGameStarted, &CustomTandemManager::OnGameStarted, this);
    found->onServerGameStarted = chain(found->onServerGameStarted, &CustomTandemManager::OnServerGameStarted, this);
    // The recorder started before the lockstep manager was known.
    AttachReplayRecorder();
  }

  AutoLoadSyncAndInstantiate();

  // The timer member is passed by reference as well as assigned, so that the callback can remove
  // its own timer later.
  checkTypeTimer_ = PollUntilLoggedIn(&CustomTandemManager::CheckType, checkTypeTimer_);
  const RoomCustomDataManager& room = Room();
  // Vitality is charged only for game type 2 at difficulty 1 or 2, with a level list, on entry
  // from the room. A loaded replay charges nothing.
  if (sim::ReplayRecord::replayMode != sim::ReplayMode::LOAD_REPLAY && room.gameType == 2 &&
      (room.difficulty == 1 || room.difficulty == 2) && room.specialMapIntArray && room.isRoomSceneEnter) {
    vitalityTimer_ = PollUntilLoggedIn(&CustomTandemManager::SendVitalityAndMaterial, vitalityTimer_);
  }

  if (auto entry = AffixationEntry(room.gameType, s.ActiveSceneName(), s.LocalUserId(), RoomName(room))) s.Send(entry);
  return true;
}

// Asks every half second until the connection is up, runs the step once and then removes its
// timer. The handle must be a member of this object: the alive test at the top of the callback is
// what keeps both this and the reference valid.
int CustomTandemManager::PollUntilLoggedIn(void (CustomTandemManager::*step)(), int& handle) {
  std::weak_ptr<bool> alive = alive_;
  return core::VessaTimerManager::Instance().SetTimer(
      [this, alive, step, &handle] {
        if (auto a = alive.lock(); !a || !*a) return;
        if (!Services().CustomIsConnected()) return;
        (this->*step)();
        core::VessaTimerManager::Instance().RemoveTimer(handle);
        // -1 means that no timer runs; RemoveTimers relies on it to skip its work.
        handle = -1;
      },
      0.5f, 0, 0.5f);
}

std::shared_ptr<net::BaseProtocol> CustomTandemManager::AffixationEntry(int gameType, const std::string& sceneName,
                                                                        const std::string& uid, const std::string& roomName) {
  struct Row {
    int gameType;
    const char* scene;
    const char* affixationId;
    const char* suffix;
  };
  static constexpr Row kRows[] = {
      {3, "SkyBattle", "SkyBattle", "ea"},
      {4, "DreamDramaMap", "DreamDrama", "da"},
      {6, "ActivitySpecial", "ActivitySpecial", "va"},
  };
  for (const Row& r : kRows) {
    // Game type and scene name must both match, the scene as a substring. Type 3 in a scene named
    // SkyBattle_2 in room R gives the id "Rea"; type 3 in any other scene gives nullptr.
    if (r.gameType != gameType || sceneName.find(r.scene) == std::string::npos) continue;
    auto m = std::make_shared<net::C2S_EnterAffixation>();
    m->uid = uid;
    m->affixationId = std::string(r.affixationId);
    m->id = roomName + r.suffix;
    return m;
  }
  return nullptr;
}

// Prepares the scene and decides which manager runs the match. True means that this component has
// been replaced and the caller must stop. The replay mode is settled before the recorder is
// considered, because a single-player run must not start one here.
bool CustomTandemManager::AutoAddComponent() {
  BattleSceneServices& s = Services();
  // The camera's bound is authored small: it spans the level once scaled up.
  if (engine::GameObject* camera = GetWorld().Find("PlayerFollowCM")) {
    if (engine::Transform* bound = camera->GetTransform().Find("Bround")) {
      engine::Vector3 scale = bound->LocalScale();
      // Added, not multiplied: a scale of 1 becomes 25.
      scale.x += 24;
      scale.y += 24;
      bound->SetLocalScale(scale);
    }
  }
  if (engine::Scene* scene = GetGameObject().GetScene()) {
    // The object of the zone only, not its children.
    for (IHeightTrigger* zone : scene->GetComponents<IHeightTrigger>(true)) {
      // The zone interface is not itself a component, so a cross cast reaches the object that
      // carries it.
      if (auto* component = dynamic_cast<engine::Component*>(zone)) component->GetGameObject().SetLayer(static_cast<int>(core::LayerName::OtherTriggerLayer));
    }
  }
  s.AddMatchLog(GetGameObject());
  IRoomLink* link = Room().link();
  // False without a link or outside a room, so offline play does not count as being alone in one.
  const bool aloneInRoom = link && link->InRoom() && link->PlayerIds().size() == 1;
  if (sim::ReplayRecord::replayMode == sim::ReplayMode::LOAD_REPLAY) {
    // A replay needs no room: one that holds just this player is left, one with others is kept.
    if (aloneInRoom) Scenes().LeaveRoom();
    return false;
  }
  const net::String aiName = GetPlayerName(50);
  // A non-empty name stored for player id 50 keeps the match out of single-player mode even when
  // one person is in the room.
  if (aloneInRoom && IsSingleMode && (!aiName || aiName->empty())) sim::ReplayRecord::replayMode = sim::ReplayMode::SINGLE_PLAYER;
  // A single-player run's recorder belongs to the single-player manager that replaces this one.
  if (sim::ReplayRecord::IsSaveRecord && sim::ReplayRecord::replayMode != sim::ReplayMode::SINGLE_PLAYER) {
    s.CreateReplayRecorder();
    StartReplayRecorder();
  }
  if (sim::ReplayRecord::replayMode == sim::ReplayMode::SINGLE_PLAYER) {
    engine::GameObject& owner = GetGameObject();
    // The replacement is added before this component is destroyed, and both sit on the same
    // object, so the object has a match manager throughout.
    owner.AddComponent<SingleCustomTandemManager>();
    GetWorld().Destroy(*this);
    return true;
  }
  return false;
}

void CustomTandemManager::AutoLoadSyncAndInstantiate() { Services().InstantiateHud(); }

void CustomTandemManager::Start() {
  // A new match starts in plain lockstep; the room switches to state frames itself.
  sim::TandemStateFrame::isStateFrame = false;
  Services().SetDayNight();
}

void CustomTandemManager::OnApplicationPause(bool paused) {
  // Only the pause sets the reconnect state; coming back does not clear it here.
  if (paused) sim::TandemManager::SetReconnectState(true);
}

// Tears down what is shared between managers. OnDestroy calls it only while instance is still this
// object, so a manager that has been replaced leaves its successor's recorder and player data
// alone.
void CustomTandemManager::CleanOnTrueDestroy() {
  Services().DestroyReplayRecorder();
  Services().CleanPlayerDataSerialize();
}

void CustomTandemManager::RemoveTimers() {
  // Timer ids are reset to -1 after removal, which makes a second call do nothing.
  if (checkTypeTimer_ == -1 && vitalityTimer_ == -1) return;
  auto& timers = core::VessaTimerManager::Instance();
  timers.RemoveTimer(checkTypeTimer_);
  timers.RemoveTimer(vitalityTimer_);
  checkTypeTimer_ = vitalityTimer_ = -1;
}

// The order matters. The flag is cleared before the timers and the recorder go, so that no late
// callback enters a half-closed object, and tandemManager is dropped last because
// StopReplayRecorder needs it to put the former sink back.
void CustomTandemManager::OnDestroy() {
  sim::TandemManager::beforeStepUpdateAction = nullptr;
  sim::TandemManager::afterStepUpdateAction = nullptr;
  if (instance == this) {
    CleanOnTrueDestroy();
    instance = nullptr;
  }
  // The chained callbacks, the factory and the inactive-object set-up check this flag: they are
  // off from here on.
  *alive_ = false;
  RemoveTimers();
  StopReplayRecorder();
  tandemManager = nullptr;
}

namespace {
// Hands every tick to two sinks: the recorder and the one the lockstep had before it.
class ReplayTee final : public sim::ISyncedDataSink {
 public:
  // Holds plain pointers and owns neither sink, so both must live as long as the lockstep can
  // reach the tee.
  ReplayTee(sim::ISyncedDataSink* first, sim::ISyncedDataSink* second) : first_(first), second_(second) {}
  void SetSyncedData(std::span<sim::SyncedData* const> records, int referenceTick) override {
    // The sink that was there before gets each tick first, the recorder second.
    first_->SetSyncedData(records, referenceTick);
    second_->SetSyncedData(records, referenceTick);
  }
  [[nodiscard]] sim::ISyncedDataSink* Before() const { return first_; }

 private:
  sim::ISyncedDataSink* first_;
  sim::ISyncedDataSink* second_;
};
}  // namespace

// The callbacks are set before Init so that they are in place when the recorder starts. They hold
// the services by reference, so the services must outlive the recorder.
void CustomTandemManager::StartReplayRecorder() {
  BattleSceneServices& s = Services();
  recorder_ = std::make_shared<SaveRecordManager>(Room());
  recorder_->now = [&s] { return SaveRecordManager::DateText(s.Now()); };
  recorder_->assetVersion = [&s] { return s.AssetVersion(); };
  recorder_->userIdOf = [&s](int roomPlayerId) { return s.RoomUserId(roomPlayerId).value_or(""); };
  recorder_->Init();
  AttachReplayRecorder();
}

void CustomTandemManager::AttachReplayRecorder() {
  // Called when the recorder starts and again when the lockstep manager is found; whichever comes
  // second does the work. The tests for a tee and for the recorder as direct sink keep a repeated
  // call from recording a tick twice.
  if (!recorder_ || !tandemManager || replayTee_ || tandemManager->services.replaySaver == recorder_.get()) return;
  sim::ISyncedDataSink* before = tandemManager->services.replaySaver;
  sim::ISyncedDataSink* sink = recorder_.get();
  if (before) {
    replayTee_ = std::make_unique<ReplayTee>(before, recorder_.get());
    sink = replayTee_.get();
  }
  tandemManager->services.replaySaver = sink;
  // A lockstep that is already running has its own sink pointer, so the new sink is set there too.
  if (sim::MyDefaultLockstep* lockstep = tandemManager->Lockstep()) lockstep->replaySaverSink = sink;
}

void CustomTandemManager::ResumeReplayRecording() {
  SaveRecordManager::IsSaveRecord(Room());
  // An existing SaveRecordManager::Instance means that a recording is under way, and no second one
  // is started.
  if (sim::ReplayRecord::IsSaveRecord && !SaveRecordManager::Instance) StartReplayRecorder();
}

void CustomTandemManager::StopReplayRecorder() {
  if (!recorder_) return;
  // The lockstep may outlive this manager: it must not reach a recorder that is gone. A sink it
  // had before the recorder gets its place back.
  sim::ISyncedDataSink* ours = replayTee_ ? replayTee_.get() : recorder_.get();
  sim::ISyncedDataSink* before = replayTee_ ? static_cast<ReplayTee&>(*replayTee_).Before() : nullptr;
  if (tandemManager) {
    // The former sink is put back only where ours is still in place; one installed later by other
    // code is left alone.
    if (tandemManager->services.replaySaver == ours) tandemManager->services.replaySaver = before;
    if (sim::MyDefaultLockstep* lockstep = tandemManager->Lockstep(); lockstep && lockstep->replaySaverSink == ours) {
      lockstep->replaySaverSink = before;
    }
  }
  // The recorder and the tee are released only after both pointers to them have been taken back.
  recorder_->Destroy();
  recorder_.reset();
  replayTee_.reset();
}

// ---- factors ----

std::vector<int32_t> CustomTandemManager::GetRoomCustomDataFactor(int type) {
  const RoomCustomDataManager& room = Room();
  // Type 0 asks for light factors; any other value asks for dark ones. For dark factors a choice
  // held by the services wins over the room's list. An unset list counts as empty.
  if (type == 0) return room.lightFactor.value_or(std::vector<int32_t>{});
  if (auto chosen = Services().DarkFactorMaterials()) return *chosen;
  return room.darkFactor.value_or(std::vector<int32_t>{});
}

// Integer division rounds down. With 3 light factors difficulty 1 gives (3 + 1) / 2 = 2 and
// difficulty 2 gives (3 + 7) / 2 = 5; with 4 the results are 2 and 5 as well.
int CustomTandemManager::DarkFactorLevel(int lightFactors, int difficulty) {
  if (difficulty == 1) return (lightFactors + 1) / 2;
  if (difficulty == 2) return (lightFactors + 7) / 2;
  return 0;
}

void CustomTandemManager::OnGameStarted() {
  const std::vector<int32_t> light = GetRoomCustomDataFactor(0);
  const std::vector<int32_t> dark = GetRoomCustomDataFactor(1);
  // Without light factors, or with dark ones already chosen, the factors are final and their cards
  // are added at once. Otherwise as many dark factors as there are light ones are drawn and handed
  // to the notification, and InitFactor is not called on this path.
  if (light.empty() || !dark.empty()) {
    InitFactor();
    return;
  }
  const int n = static_cast<int>(light.size());
  const int level = DarkFactorLevel(n, Room().difficulty);
  std::vector<int32_t> candidates;
  for (const auto& row : config::FactorConfig::Current().rowList()) {
    // Only dark rows, type 1, that list the computed level take part in the draw.
    if (row->Type != 1 || !row->UsingDifficulty) continue;
    const auto& tiers = *row->UsingDifficulty;
    if (std::find(tiers.begin(), tiers.end(), level) != tiers.end()) candidates.push_back(row->ID);
  }
  // Equal weights make each candidate equally likely; the picks are positions in candidates, not
  // factor ids.
  const std::vector<int> weights(candidates.size(), 100);
  std::vector<int> picks;
  core::Utils::CalculateProbability(weights, n, picks, -1);
  std::vector<int32_t> drawn;
  for (int p : picks) drawn.push_back(candidates[static_cast<size_t>(p)]);
  Services().ShowDarkFactorNotification(drawn, !Room().isRoomSceneEnter);
}

// Adds the three card lists of one factor to the match. Light rows, type 0, and dark rows, type 1,
// can be dropped separately, and rows of any other type add nothing. Calling it twice with one id
// adds that factor's cards twice.
void CustomTandemManager::AddFactor(int32_t id, bool dropLight, bool dropDark) {
  const auto& row = config::FactorConfig::Current().Get(id);
  const bool counted = (row->Type == 0 && !dropLight) || (row->Type == 1 && !dropDark);
  if (!counted) return;
  const auto& cards = config::CardConfig::Current();
  auto append = [&cards](const config::ConfigList<std::string>& ids, std::vector<CardRowPtr>& out) {
    // A row without a list for this side adds nothing to it.
    if (!ids) return;
    for (const auto& card : *ids) out.push_back(cards.Get(card));
  };
  append(row->PlayerCard, playerFactorCardList);
  append(row->EnemyCard, enemyFactorCardList);
  append(row->EnemyStaticCard, enemyStaticFactorCardList);
}

// The scene's "CustomFactor" replaces the room's light and dark factors, while "AddFactor" comes
// on top of either. The drop flags apply to all of these sources: with "NoDark", a dark id in
// "AddFactor" is skipped too. "NoAll" ends the method before any source is read.
void CustomTandemManager::InitFactor() {
  BattleSceneServices& s = Services();
  const std::string have = s.SceneData("HaveFactor");
  if (have == "NoAll") return;
  const bool dropLight = have == "NoLight";
  const bool dropDark = have == "NoDark";
  const std::string custom = s.SceneData("CustomFactor");
  if (custom.empty()) {
    for (int32_t id : GetRoomCustomDataFactor(0)) AddFactor(id, dropLight, dropDark);
    for (int32_t id : GetRoomCustomDataFactor(1)) AddFactor(id, dropLight, dropDark);
  } else {
    for (int32_t id : SplitIds(custom, "CustomFactor")) AddFactor(id, dropLight, dropDark);
  }
  const std::string add = s.SceneData("AddFactor");
  if (!add.empty()) {
    for (int32_t id : SplitIds(add, "AddFactor")) AddFactor(id, dropLight, dropDark);
  }
}

void CustomTandemManager::OnServerGameStarted() { Services().ReleaseLoadingBar(); }

// ---- vitality and materials ----

void CustomTandemManager::SendVitalityAndMaterial() {
  // Charges the local user for entering: first the vitality by number of levels, then the
  // materials of the light factors. The vitality request is also queued for resending, and its id,
  // built from room name and level count, shows whether this entry has already been taken off.
  BattleSceneServices& s = Services();
  const RoomCustomDataManager& room = Room();
  const int n = room.specialMapIntArray ? static_cast<int>(room.specialMapIntArray->size()) : 0;
  const auto& setting = config::BaseSettingConfig::Current().Get(room.difficulty < 2 ? "CostVitality" : "CostAbyssVitality");
  const std::vector<int32_t> costs = setting->Value3 ? *setting->Value3 : std::vector<int32_t>{};
  // Both bounds guard the index n - 1 below; a list of three costs accepts 1 to 3 levels.
  if (n < 1 || n > static_cast<int>(costs.size())) {
    // No cost is defined outside 1 .. the cost list's length: nothing is taken.
    engine::Logger::Error("CustomTandemManager: no vitality cost for " + std::to_string(n) + " long-map levels");
    return;
  }
  const std::string uid = s.LocalUserId();
  auto use = std::make_shared<net::C2S_UseVitality>();
  use->uid = uid;
  // The list starts with the cost of one level, so three levels read costs[2].
  use->num = costs[static_cast<size_t>(n - 1)];
  use->type = 0;
  use->id = RoomName(room) + std::to_string(n);
  use->time = ConvertDateTimeToLong(s.Now());

  // A request with the same id still in the queue means that the local amount was already lowered
  // and the player told. Only the send at the end is then repeated.
  bool queued = false;
  if (const auto* list = s.Queued(uid)) {
    for (const auto& m : *list) {
      const auto* v = dynamic_cast<const net::C2S_UseVitality*>(m.get());
      if (v && v->id == use->id) queued = true;
    }
  }
  if (!queued) {
    s.SubtractVitality(use->num);
    s.QueueResend(uid, use);
    s.Toast(core::Format(s.LocalizeRow("CostVitality", 0), use->num));
  }

  // The light factors' materials are paid by one player: the local one when alone, else the room
  // player named by the room's count.
  const auto* players = sim::TandemManager::Players();
  const bool alone = players && players->size() == 1;
  IRoomLink* link = room.link();
  // The last two decimal digits of the count are the player's id: 1203 gives player 3.
  const int ownerId = alone ? (link ? link->LocalPlayerId() : 0) : room.curskyBattleMobseNum % 100;
  std::optional<std::string> capUid = alone ? std::optional<std::string>(uid) : s.RoomUserId(ownerId);
  const net::IntArray* factors = Find(room.playerSelectLightFactorDic, ownerId);
  // The materials are left out when the owner's user id is unknown or no factors were chosen; the
  // vitality request still goes out.
  if (capUid && factors && *factors && !(*factors)->empty()) {
    auto material = FactorMaterialUse(uid, *capUid, RoomName(room), **factors);
    s.Send(material);
  }
  s.Send(use);
}

// ---- player factory and inactive objects ----

engine::GameObject* CustomTandemManager::InstantiatePlayerObject(sim::TDPlayer& player) {
  return InstantiatePlayerPrefab(player, GetPlayerPrefabName(player.Id()));
}

// The two creation members are set only while the prefab is being instantiated.
// GetPlayerProerptyConfig reads them when it is called during that time, to note the property row
// on the right player.
engine::GameObject* CustomTandemManager::InstantiatePlayerPrefab(sim::TDPlayer& player, const std::string& heroName) {
  isCreatingPlayer = true;
  curCreatingPlayer = &player;
  engine::GameObject* object = nullptr;
  try {
    // The path goes into the player's replay record as well.
    player.prefabPath = core::Format(kPlayerPrefab, heroName);
    object = Services().Instantiate(player.prefabPath);
  } catch (...) {
    // Both members are also cleared on failure, since curCreatingPlayer would otherwise go on
    // pointing to a player whose creation failed. The exception then goes on to the caller.
    isCreatingPlayer = false;
    curCreatingPlayer = nullptr;
    throw;
  }
  isCreatingPlayer = false;
  curCreatingPlayer = nullptr;
  return object;
}

// Fills RefreshShopDic and sorts the scene's objects into their starting state. The shop map is
// read from the NPCs before the second loop switches them off, and it is cleared first so that a
// repeated call does not list triggers twice.
void CustomTandemManager::InitDisactiveObjSet(std::vector<engine::Ref<engine::GameObject>>& set) {
  RefreshShopDic.clear();
  engine::Scene* scene = GetGameObject().GetScene();
  if (!scene) return;
  const auto deactivate = [](engine::GameObject* object) {
    if (object) object->SetActive(false);
  };
  const auto shops = scene->GetComponents<battle::level::ShopTriggerController>(true);
  for (battle::level::ShopTriggerController* shop : shops) {
    for (const auto& npcRef : shop->npcList) {
      engine::GameObject* npc = npcRef.Get();
      if (!npc) continue;
      // The shop-refresh talk names its NPC by the map editor's object id.
      auto* init = npc->GetComponent<battle::mapeditor::MapEditorPrefabInit>();
      if (!init) {
        engine::Logger::Error("CustomTandemManager: shop NPC " + npc->Name() + " has no map-editor id; its shop never refreshes");
        continue;
      }
      // Appends, so shops whose NPCs share an id are refreshed together.
      auto& list = RefreshShopDic[init->prefabInitId];
      list.insert(list.end(), shop->shopTriggerList.begin(), shop->shopTriggerList.end());
    }
  }
  for (battle::level::ShopTriggerController* shop : shops) {
    for (const auto& npc : shop->npcList) deactivate(npc.Get());
    for (const auto& npc : shop->emptyActiveNPCList) deactivate(npc.Get());
    for (const auto& trigger : shop->shopTriggerList) {
      if (battle::level::BaseTrigger* t = trigger.Get()) deactivate(&t->GetGameObject());
    }
  }
  // The map builder's objects: "Active" ones are switched on later in step with every peer; the
  // others start off.
  for (battle::level::BuilderCreateSerializeData* data : scene->GetComponents<battle::level::BuilderCreateSerializeData>(true)) {
    // These are only collected into the caller's set and not switched off here, unlike the lists
    // handled below.
    if (auto active = data->FindObjs("Active")) {
      for (engine::GameObject* object : *active) set.emplace_back(object);
    }
    for (const char* key : {"DestroyActive", "CreateObjArray", "NormalMonoActive"}) {
      if (auto objects = data->FindObjs(key)) {
        for (engine::GameObject* object : *objects) deactivate(object);
      }
    }
  }
  for (battle::level::DelayTrigger* delay : scene->GetComponents<battle::level::DelayTrigger>(true)) {
    for (const auto& object : delay->objectArray) deactivate(object.Get());
  }
}

// Draws new goods for the random slots of the shops tied to one NPC id. An unknown id, a trigger
// that is gone and one without a shop renderer are passed over.
void CustomTandemManager::RefreshShop(const std::string& shopnpcid) {
  const auto it = RefreshShopDic.find(shopnpcid);
  if (it == RefreshShopDic.end()) return;
  for (const auto& ref : it->second) {
    battle::level::BaseTrigger* trigger = ref.Get();
    if (!trigger) continue;
    auto* render = trigger->GetGameObject().GetComponent<battle::level::BaseShopTriggerRenderController>();
    if (!render) continue;
    const auto& row = config::ShopConfig::Current().Get(render->shopRow);
    const auto slot = static_cast<size_t>(render->index);
    // Only slots marked as random are drawn again; a slot beyond the end of the marks keeps its
    // item.
    if (!row->IsRandomItem || slot >= row->IsRandomItem->size() || !(*row->IsRandomItem)[slot]) continue;
    const std::vector<int> weights = row->Probability ? *row->Probability : std::vector<int>{};
    const auto k = static_cast<size_t>(core::Utils::CalculateProbability(weights, 1000));
    // Type, item and price are parallel lists read at the same position. All three are checked
    // first, so an entry that is incomplete throws and the slot is not half changed.
    if (!row->Type2 || !row->ItemId2 || !row->Price2 || k >= row->Type2->size() || k >= row->ItemId2->size() ||
        k >= row->Price2->size()) {
      throw std::out_of_range("CustomTandemManager: ShopConfig " + render->shopRow + " has no second-set entry " + std::to_string(k));
    }
    render->SetItem((*row->Type2)[k], (*row->ItemId2)[k], (*row->Price2)[k]);
  }
}

// ---- providers ----

battle::PropertyRowPtr CustomTandemManager::GetPlayerProerptyConfig(int ownerId) {
  // Owner 0 stands for no player and gets no row, so the lookup that throws is not reached.
  if (ownerId == 0) return nullptr;
  const RolePtr& role = MustExist(Room().playerRoleDataDic, ownerId, "role record");
  if (!role) throw std::out_of_range("CustomTandemManager: empty role record for player " + std::to_string(ownerId));
  battle::PropertyRowPtr row = Services().GetPropertyConfig(role->role.value_or(""), role->roleLevel);
  // The row id is noted only while recording and only during the creation of a player, so later
  // queries do not change the record.
  if (row && sim::ReplayRecord::replayMode == sim::ReplayMode::RECORD_REPLAY && isCreatingPlayer && curCreatingPlayer) {
    curCreatingPlayer->propertyConfig = row->ID;
  }
  return row;
}

std::string CustomTandemManager::GetPlayerPrefabName(int id) {
  const RolePtr& role = MustExist(Room().playerRoleDataDic, id, "role record");
  // An entry that exists but holds no record gives an empty name; an id without any entry throws
  // above.
  return role ? role->role.value_or("") : std::string();
}

// Applies talents only when the row belongs to the player's own hero, compared after
// NormalizePropertyConfig. In any other case the row comes back unchanged and the list is nullopt,
// which lets the caller tell "does not apply" from an empty list of additions.
battle::PropertyRowPtr CustomTandemManager::GetTalent(battle::PropertyRowPtr row, int ownerId,
                                                      std::optional<std::vector<battle::AdditionRowPtr>>& additionRowList) {
  additionRowList.reset();
  const RolePtr* role = Find(Room().playerRoleDataDic, ownerId);
  if (!row || !role || !*role || (*role)->role.value_or("") != player::TalentUtil::NormalizePropertyConfig(row->ID)) return row;
  additionRowList.emplace();
  (*role)->GetStrengthenAdditionList(*additionRowList);
  // The strengthening additions must be in the list already, because ApplyTalents works on it.
  return Services().ApplyTalents(row, **role, *additionRowList);
}

battle::PropertyRowPtr CustomTandemManager::GetPet(battle::PropertyRowPtr row, bool isPet, int ownerId,
                                                   std::vector<battle::AdditionRowPtr>& additionRowList) {
  // Cleared first, so a player without a pet leaves no additions from an earlier call.
  additionRowList.clear();
  const PetPtr* pet = Find(Room().playerMyPetDic, ownerId);
  if (!pet || !*pet) return row;
  return Services().ApplyPet(row, isPet, **pet, additionRowList);
}

battle::SkinRowPtr CustomTandemManager::GetPlayerSkin(int id) {
  const RolePtr& role = MustExist(Room().playerRoleDataDic, id, "role record");
  // Skin 0 means the hero's default look and has no row. Otherwise the key is the hero's name and
  // the number, so skin 2 of hero X is row "X2", the same naming that
  // AIRandomManager::GetRandomSkin counts.
  if (!role || role->curSkin == 0) return nullptr;
  return config::SkinConfig::Current().Get(role->role.value_or("") + std::to_string(role->curSkin));
}

CardRowPtr CustomTandemManager::GetPlayerWearAchievement(int id) {
  const net::String& text = MustExist(Room().playerWearAchievementDic, id, "worn achievement");
  // The entry must exist, but its text may be empty, as it is for computer players; that means no
  // achievement is worn.
  if (!text || text->empty()) return nullptr;
  return config::CardConfig::Current().Get(*text);
}

std::string CustomTandemManager::GetPlayerWeapon(int id) {
  return MustExist(Room().playerWeaponDic, id, "weapon").value_or("");
}

// From here on several lookups go through Find: a player without an entry gets a default and no
// exception.
std::shared_ptr<player::MyPetData> CustomTandemManager::GetMyPet(int id) {
  const PetPtr* pet = Find(Room().playerMyPetDic, id);
  return pet ? *pet : nullptr;
}

std::string CustomTandemManager::GetPlayerForginBottle(int id) {
  const net::String* text = Find(Room().playerForgingBottleDic, id);
  return text ? text->value_or("") : std::string();
}

std::string CustomTandemManager::GetPlayerOutEffect(int id) {
  const net::String* text = Find(Room().PlayerOutEffectDic, id);
  // An absent entry, a null and an empty text all give "0", so the caller gets a usable id.
  return text && *text && !(*text)->empty() ? **text : std::string("0");
}

net::StringArray CustomTandemManager::GetPlayerShipEffect(int id) {
  const net::StringArray* effects = Find(Room().PlayerShipEffectDic, id);
  return effects ? *effects : net::StringArray{};
}

std::string CustomTandemManager::GetPlayerHeadFrame(int id) {
  const net::String* text = Find(Room().PlayerHeadFrameDic, id);
  return text && *text && !(*text)->empty() ? **text : std::string("12000");
}

std::vector<CardPackageRowPtr> CustomTandemManager::GetBaseCardPackage() {
  // The editor's setting replaces the configured packages completely, even when its list is empty.
  // It stores positions in the table, while the base setting stores row ids, hence the two kinds
  // of lookup.
  if (const auto* bytes = EditorSetting(Room(), EditorCustomSetting::CustomBaseCardPackage)) {
    net::StreamBuffer in(*bytes);
    const net::IntArray positions = net::Protocol16::DeserializeIntArray(in);
    return PackagesAt(positions.value_or(std::vector<int32_t>{}));
  }
  std::vector<CardPackageRowPtr> rows;
  const auto& setting = config::BaseSettingConfig::Current().Get("BaseCardPackage");
  if (setting->Value2) {
    for (const auto& id : *setting->Value2) rows.push_back(config::CardPackageConfig::Current().Get(id));
  }
  return rows;
}

std::vector<CardPackageRowPtr> CustomTandemManager::GetSelectRandomCardPackage(int id) {
  const net::IntArray* positions = Find(Room().playerSelectRandomCardPackageDic, id);
  // An absent and a null list both give no packages; positions that are out of range are dropped
  // by PackagesAt.
  return positions && *positions ? PackagesAt(**positions) : std::vector<CardPackageRowPtr>{};
}

std::vector<CardPackageRowPtr> CustomTandemManager::GetRandomCardPackage(int id) {
  const net::IntArray* positions = Find(Room().playerTotalRandomCardPackageDic, id);
  return positions && *positions ? PackagesAt(**positions) : std::vector<CardPackageRowPtr>{};
}

int CustomTandemManager::GetRandomType() {
  if (const auto* bytes = EditorSetting(Room(), EditorCustomSetting::CustomCardPackageRandomType)) {
    net::StreamBuffer in(*bytes);
    const int32_t value = net::Protocol16::DeserializeInteger(in);
    // The check comes after the read because only then is it known whether the bytes were enough;
    // a value built from too few bytes must not be used.
    if (in.ReadPastEnd()) throw std::runtime_error("CustomTandemManager: the card-package random type setting is cut short");
    return value;
  }
  return config::BaseSettingConfig::Current().Get("CardPackageRandomType")->Value1;
}

net::IntArray CustomTandemManager::GetPlayerSelectCardPackageCard(int id) {
  const net::IntArray* cards = Find(Room().playerSelectedCardPackageCardDic, id);
  return cards ? *cards : net::IntArray{};
}

std::string CustomTandemManager::GetHookCardRewardRandomConfig() { return Room().hookCardRewardRandomConfig.value_or(""); }

// The pointer refers to data owned by the room's table, so it must not be kept beyond a change of
// that entry. Null means that there is no data for the player.
const battle::PlayerDataMap* CustomTandemManager::GetPlayerDataDic(int id) {
  const auto* data = Find(Room().playerDataDic, id);
  return data && *data ? data->get() : nullptr;
}

sim::PlayerConnection CustomTandemManager::GetPlayerConnection(int id) {
  const PlayerConnection* c = Find(Room().playerConnectionStateDic, id);
  // A player whose state has not been set counts as normally connected.
  return c ? *c : PlayerConnection::Normal;
}

std::string CustomTandemManager::GetPlayerAIBehaviour(int id) {
  const net::String* tree = Find(Room().playerAIBehaviourTreeDic, id);
  // The tree for a player who has no own entry. Computer players get "NormalPlayerAITree" through
  // AIPlayerProperties instead.
  return tree && *tree && !(*tree)->empty() ? **tree : std::string("OfflinePlayerAITree");
}

// Returns a nullable text so that callers can see that no name was set; AutoAddComponent uses this
// for id 50.
net::String CustomTandemManager::GetPlayerName(int id) {
  const net::String* name = Find(Room().playerNameDic, id);
  return name ? *name : net::String{};
}

// Chooses the package in a fixed order: the editor's setting, then the fixed cards of the guide
// scenes, else nullopt. An empty list is a different answer from nullopt: it is a package without
// cards.
std::optional<std::vector<int32_t>> CustomTandemManager::GetNewCardPackage(int id) {
  const RoomCustomDataManager& room = Room();
  const std::string scene = Services().ActiveSceneName();
  const auto& cards = config::CardConfig::Current();
  // Turns card ids into positions in the card table, the same form in which room data stores a
  // package.
  auto positions = [&cards](std::initializer_list<const char*> ids) {
    std::vector<int32_t> out;
    for (const char* card : ids) out.push_back(cards.TryGetListIndex(card));
    return out;
  };
  if (room.editorCustomSettingDic.count(static_cast<int32_t>(EditorCustomSetting::NewCardPackge))) {
    const auto* bytes = EditorSetting(room, EditorCustomSetting::NewCardPackge);
    // The first byte must be 1 to switch the package on. Any other value, or no bytes, gives
    // nullopt and also skips the guide scenes below.
    if (!bytes || bytes->empty() || (*bytes)[0] != 1) return std::nullopt;
    const net::IntArray* own = Find(room.playerNewCardPackageDic, id);
    // The player's own package wins when it has cards. Without one, the drama map gets an empty
    // package and other scenes get the base cards.
    if (own && *own && !(*own)->empty()) return **own;
    if (scene.find("DreamDramaMap") != std::string::npos) return std::vector<int32_t>{};
    std::vector<int32_t> out;
    // Content without the base row plays with an empty package rather than ending the battle.
    const auto setting = config::BaseSettingConfig::Current().TryGet("EditorNewCardPackageBaseCard");
    if (!setting) engine::Logger::Error("BaseSettingConfig EditorNewCardPackageBaseCard 找不到: the new card package is empty");
    if (setting && setting->Value2) {
      for (const auto& card : *setting->Value2) out.push_back(cards.TryGetListIndex(card));
    }
    return out;
  }
  // Guide scenes are matched by their full name, unlike the drama map above, which is matched by a
  // part of it.
  if (scene == "prologueMap_001") {
    return positions({"Fire_AttackCollateralBurningCard", "Fire_FireBallCard", "Fire_FlameFlickerCard",
                      "Fire_CriticalFireMatrixCard", "Fire_AcromionCard", "Fire_EternalFireCard", "Fire_AsFireBladeCard"});
  }
  if (scene == "BeginnerGuideStage1" || scene == "BeginnerGuideStage2") {
    return positions({"Fire_FlameFusionCard3", "Fire_UseSkillTriggerFireMatrixCard3", "Frozen_IceGodCard3",
                      "Summon_FrostDrakeEggCard3", "Light_AngelSwordCard3", "Thunder_ZeusSpearCard3",
                      "Fire_AccumlateBurningCard3", "Dark_SkeletonFlavourCard3", "Poisoning_AttackCollateralPoisoningCard3",
                      "Dark_ShadowBallCard3", "Thunder_GeneralCrabBannerCard3", "Fire_WindbreakerCard3",
                      "Dark_AttSummonSkeletonArcherCard3", "Dark_AddSkeletonArcherTimeCard3", "Dark_AddSkeletonArcherSkillCard3"});
  }
  return std::nullopt;
}

}  // namespace match
