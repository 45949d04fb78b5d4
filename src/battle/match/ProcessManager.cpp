/*
 * Keeps the state of one match scene: its mode, the number of living players, the per-player
 * counters and the way it ends. Awake sets the mode and the tracking, Start hooks the lockstep's
 * game-started callback, and OnSyncedStart restores or zeroes the counters and builds the tasks
 * and the NPC manager. PlayerDead and PlayerReborn then move livePlayer; at zero a timer decides
 * the end unless a revive comes first. Camp tables and layer collisions are shared beyond this
 * object, so OnDestroy puts them back after a PKMode scene.
 */
#include "battle/match/ProcessManager.h"

#include <algorithm>
#include <cctype>

#include "battle/dressing/Variants.h"
#include "battle/level/LevelManager.h"
#include "battle/levelobjects/PickUpManager.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/RoomCustomTandemManager.h"
#include "config/level/CountRewards.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsMath.h"
#include "net/core/Protocol16.h"
#include "net/core/ProtocolErrors.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/collections/StateTracker.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/math/TDRandom.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/lockstep/TandemStateFrame.h"
#include "sim/lockstep/TDPlayerInfo.h"

namespace match {

using battle::ai::CampManager;
using battle::ai::CampName;
using sim::FP;
using sim::TandemManager;

// Set in Awake and cleared on destruction only if it still points at the dying object, so a
// manager woken in the meantime keeps its place.
ProcessManager* ProcessManager::Instance = nullptr;

namespace {
// One shared fallback for managers that were given no services, so Services() can always return a
// reference.
ProcessServices& DefaultProcessServices() {
  static ProcessServices services;
  return services;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, so each char goes through
           // unsigned char first.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

// Ignores case, so "pkmode" gives PKMode. On an unknown name it returns false and leaves the mode
// as it was, and the caller relies on that for its default.
bool ParseGameMode(std::string_view text, GameMode& mode) {
  static constexpr std::pair<const char*, GameMode> kNames[] = {
      {"Normal", GameMode::Normal}, {"PKMode", GameMode::PKMode}, {"Escape", GameMode::Escape}, {"AllDeadPass", GameMode::AllDeadPass}};
  for (const auto& [name, value] : kNames) {
    if (EqualsIgnoreCase(text, name)) {
      mode = value;
      return true;
    }
  }
  return false;
}

// The fallback draw reports itself and returns the lower bound: asked for 3 to 7 it gives 3, which
// is at least within the range.
int32_t ProcessServices::DrawInclusive(int32_t low, int32_t high) {
  (void)high;
  engine::UnfilledHook::Report("ProcessServices.DrawInclusive", "the client's match process services");
  return low;
}
void ProcessServices::Raise(std::string_view name) { core::EventDispatcher::Instance().Dispatcher(name); }
void ProcessServices::Raise(std::string_view name, int value) { core::EventDispatcher::Instance().Dispatcher(name, value); }
void ProcessServices::Raise(std::string_view name, bool value) { core::EventDispatcher::Instance().Dispatcher(name, value); }
void ProcessServices::Raise(std::string_view name, int holder, int value) {
  core::EventDispatcher::Instance().Dispatcher(name, holder, value);
}

ProcessManager::ProcessManager() = default;

// The flag tells callbacks holding a weak pointer to it that this object is gone. Tasks and the
// room data entry are released here too, in case OnDestroy never ran.
ProcessManager::~ProcessManager() {
  *alive_ = false;
  if (runTasks) runTasks->Destroy();
  if (Instance == this) Instance = nullptr;
  RoomCustomDataManager::RemoveCustomSerialize(this);
}

ProcessServices& ProcessManager::Services() { return services_ ? *services_ : DefaultProcessServices(); }

// Each of the first four rows lists the other three of Camp_1 to Camp_4 plus Camp_6, but not the
// row's own camp. The sixth row lists Camp_6 as well, and the empty rows have no targets.
std::array<CampManager::Row, 8> ProcessManager::PkAimTable() {
  using C = CampName;
  return {CampManager::Row{C::Camp_2, C::Camp_3, C::Camp_4, C::Camp_6}, CampManager::Row{C::Camp_1, C::Camp_3, C::Camp_4, C::Camp_6},
          CampManager::Row{C::Camp_1, C::Camp_2, C::Camp_4, C::Camp_6}, CampManager::Row{C::Camp_1, C::Camp_2, C::Camp_3, C::Camp_6},
          CampManager::Row{},
          CampManager::Row{C::Camp_1, C::Camp_2, C::Camp_3, C::Camp_4, C::Camp_6},
          CampManager::Row{}, CampManager::Row{}};
}

// Same pattern as the aim table with Camp_5 added to each row that is not empty: it can be
// attacked but is not aimed at.
std::array<CampManager::Row, 8> ProcessManager::PkAttackTable() {
  using C = CampName;
  return {CampManager::Row{C::Camp_2, C::Camp_3, C::Camp_4, C::Camp_5, C::Camp_6},
          CampManager::Row{C::Camp_1, C::Camp_3, C::Camp_4, C::Camp_5, C::Camp_6},
          CampManager::Row{C::Camp_1, C::Camp_2, C::Camp_4, C::Camp_5, C::Camp_6},
          CampManager::Row{C::Camp_1, C::Camp_2, C::Camp_3, C::Camp_5, C::Camp_6},
          CampManager::Row{},
          CampManager::Row{C::Camp_1, C::Camp_2, C::Camp_3, C::Camp_4, C::Camp_5, C::Camp_6},
          CampManager::Row{}, CampManager::Row{}};
}

void ProcessManager::Awake() {
  Instance = this;
  sim::StateTracker::AddTracking(this);
  using Kind = config::SceneReplacement::Kind;
  // Tracking holds the addresses of these members, so the tables must stay in place;
  // SetUpReplacement assigns into replacement_ rather than making a new object elsewhere.
  sim::StateTracker::AddTracking(&replacement_.Of(Kind::BigAIBorn), "bigAIBormConfigReplaceDic");
  sim::StateTracker::AddTracking(&replacement_.Of(Kind::AIBorn), "aiBornConfigReplaceDic");
  sim::StateTracker::AddTracking(&replacement_.Of(Kind::CharacterPrefabInit), "characterPrefabInitReplaceDic");
  sim::StateTracker::AddTracking(&replacement_.Of(Kind::ShopRandom), "shopRandomConfigReplaceDic");
  sim::StateTracker::AddTracking(&triggerObjCardDic, "triggerObjCardDic");
  sim::StateTracker::AddTracking(&reviveTimerIndex, "reviveTimerIndex");
  sim::StateTracker::AddTracking(&oldSmallestAndActived, "oldSmallestAndActived");
  sim::StateTracker::AddTracking(&livePlayer, "livePlayer");
  if (services_) {
    ApplySceneGameMode();
  } else {
    // Woken before its services were given (a component added, then set): they read the
    // scene's mode once they are there.
    sim::FastPhysicsManager::Hooks().treeKeys = BroadphaseTreeKeys(false);
  }
  const auto& rows = config::BaseSettingConfig::Current().rowList();
  // The limits below read the first row, and front() on an empty list is undefined, so an empty
  // table stops the start here.
  if (rows.empty()) throw std::runtime_error("ProcessManager: the settings table is empty");
  maxBulletScale = core::Utils::ToMilliFP(rows.front()->BulletScaleLimit);
  maxCharacterScale = core::Utils::ToMilliFP(rows.front()->CharacterScaleLimit);
}

void ProcessManager::ApplySceneGameMode() {
  const std::string mode = Services().SceneData("GameMode");
  // Normal is set first, since an empty scene value skips the parser and an unknown one leaves the
  // mode untouched; both end as Normal.
  curGameMode = GameMode::Normal;
  if (!mode.empty() && !ParseGameMode(mode, curGameMode)) {
    engine::Logger::Error("ProcessManager: no game mode '" + mode + "'");
  }
  if (curGameMode == GameMode::PKMode) {
    CampManager::ChangeEnemyCamp(PkAimTable(), PkAttackTable());
    // Lets layer 10 collide with itself in this mode; OnDestroy switches it back to ignored.
    if (auto* config = TandemManager::Config()) config->SetIgnoreLayerCollision(10, 10, false);
  }
  sim::FastPhysicsManager::Hooks().treeKeys = BroadphaseTreeKeys(curGameMode == GameMode::PKMode);
}

// Gives one layer mask for each broadphase tree. PKMode uses the single key -1, which has every
// bit set, so all layers share one tree. Otherwise layers grouped in one mask share a tree:
// mask({8}) is 256, and {16, 18, 19, 26} is 67960832. No layer appears in two masks.
std::vector<int> ProcessManager::BroadphaseTreeKeys(bool pkMode) {
  if (pkMode) return {-1};
  auto mask = [](std::initializer_list<int> layers) {
    uint32_t m = 0;
    for (int layer : layers) m |= 1u << layer;
    return static_cast<int>(m);
  };
  return {mask({8}),  mask({10}), mask({12}), mask({14}), mask({16, 18, 19, 26}), mask({17}),
          mask({15}), mask({11}), mask({28}), mask({0, 20, 21, 24, 25}),          mask({22})};
}

// Hooks the first lockstep manager of the scene; without a scene or manager nothing is hooked and
// OnGameStarted is not called from here.
void ProcessManager::Start() {
  engine::Scene* scene = GetGameObject().GetScene();
  if (!scene) return;
  const auto managers = scene->GetComponents<TandemManager>();
  if (managers.empty()) return;
  std::weak_ptr<bool> alive = alive_;
  // The earlier callback is captured and called first, so hooking in does not cut off another
  // listener, and it still runs when this object is gone.
  managers.front()->onGameStarted = [previous = managers.front()->onGameStarted, alive, this] {
    if (previous) previous();
    // Both tests are needed: the lock fails once the object is freed, while the value is already
    // false between OnDestroy and the destructor.
    if (auto a = alive.lock(); a && *a) OnGameStarted();
  };
}

void ProcessManager::OnGameStarted() {
  if (battle::level::PickUpManager* pickUps = battle::level::PickUpManager::Instance()) {
    // Parent and name are set before tracking starts, so the pick-ups are registered as part of
    // this manager.
    pickUps->parent = this;
    pickUps->inParentValueName = "PickUpManager";
    sim::StateTracker::AddTracking(pickUps);
  }
  const auto& level = battle::level::LevelManager::Instance();
  // Replacement tables are filled only for calculated levels off the big map. Elsewhere they keep
  // their current contents.
  if (level.IsNeedCalculate && !CustomTandemManager::IsBigMap) {
    SetUpReplacement(Services().ActiveSceneName(), config::SceneReplaceKey(level.difficulty, level.darkFactorNum));
  }
}

void ProcessManager::SetAnimator() {
  const RoomCustomDataManager& room = RoomCustomDataManager::Instance();
  if (!room.specialMapIntArray) return;
  // The animation belongs to a single step of the path: 4 for game type 2 at difficulty 1 or more,
  // otherwise 3. With type 2, difficulty 1, path index 4 and two array entries, it is shown with
  // false. Array sizes other than 1 to 3 show nothing.
  const int step = room.gameType == 2 && room.difficulty >= 1 ? 4 : 3;
  if (room.bigMapPathIndex != step) return;
  const size_t n = room.specialMapIntArray->size();
  if (n == 1) Services().ShowLongMapAnimation(true);
  if (n == 2 || n == 3) Services().ShowLongMapAnimation(false);
}

// Starts the scene inside the simulation. The random draws must happen in the same order and
// number on every peer, so moving or skipping one shifts the results of those after it.
void ProcessManager::OnSyncedStart() {
  // The scene's decoration variants come from the normal stream, so every peer shows the same.
  battle::dressing::PickTandemVariants(GetWorld().ActiveScene());
  const bool pk = curGameMode == GameMode::PKMode;
  const auto* sceneManager = CustomTandemManager::instance;
  if (!CustomTandemManager::IsBigMap && !pk && sceneManager && !sceneManager->GetEnemyStaticFactorCardList().empty()) {
    Services().InstantiateFactorEmptyStatic();
  }
  if (sim::SyncTimer* timer = TandemManager::Timer()) {
    // The timer belongs to the lockstep and can fire after this object has gone, so the callback
    // holds a weak flag and checks it before touching any member.
    std::weak_ptr<bool> alive = alive_;
    timer->SetTimer([this, alive](int) {
      if (auto a = alive.lock(); !a || !*a) return;
      if (CustomTandemManager::IsInRoomPlay()) Services().ShowSceneNameBanner();
      Services().HidePanel("Assets.Resources.Prefab.UI.Notification.BlackNotification.prefab");
    }, TandemManager::ServerGameStartBeginTime + FP(1));
  }
  isGameOver = false;
  // Taking the present id as the starting point keeps the first update from announcing a change
  // that did not happen.
  oldSmallestAndActived = TandemManager::smallestAndActiveId;
  const std::string bgm = Services().SceneData("BGM");
  if (!bgm.empty()) Services().PlayMusic(bgm, true);
  // Registered before the saved bytes are read, so from here on the room data can ask this object
  // for its counters.
  RoomCustomDataManager::RegisterCustomSerialize(this);
  const net::ByteArray* saved = RoomCustomDataManager::Instance().GetCustomSerialize(CustomSerializeName::ProcessManager);
  // Either level may be empty: no entry at all, or an entry without bytes. Both count as a fresh
  // start with zeroed counters.
  if (saved && *saved) {
    CustomDeserialize(**saved);
  } else {
    ZeroCounts();
  }
  const auto* players = TandemManager::Players();
  // Starts from the full player list, and from 0 when there is none.
  livePlayer = players ? static_cast<int>(players->size()) : 0;
  // The cards lying on the ground are simulation state like the rest of the match.
  sim::StateTracker::AddTracking(this, "triggerObjCardDic");

  if (engine::Scene* scene = GetGameObject().GetScene()) {
    for (IRandomVariant* variant : scene->GetComponents<IRandomVariant>()) {
      // Variants that do not choose in the simulation are left out, so they take no number from
      // the shared stream.
      if (variant->ChoosesInSimulation()) {
        variant->ChooseVariant(sim::TDRandom::Range(variant->VariantMin(), variant->VariantMax(), sim::RandomSeedType::Normal));
      }
    }
  }
  // A repeated start first ends the tasks of the previous one, even when the conditions below
  // create no new ones.
  if (runTasks) {
    runTasks->Destroy();
    runTasks.reset();
  }
  if (!CustomTandemManager::GetInstance<RoomCustomTandemManager>() && !Services().IsLobbyOrGuideScene()) {
    // The players' task counters of this level (none outside a run's scenes).
    if (runTasksFactory) runTasks = runTasksFactory(*this);
    if (!pk && !CustomTandemManager::IsBigMap && !Services().HasSceneData("NoSerializeNPC")) {
      // The world is made first because the NPC manager is built on a reference to it; OnDestroy
      // takes them down in the opposite order.
      npcWorld_ = std::make_unique<MatchNpcCarryWorld>();
      npcManager = std::make_unique<battle::talk::NPCManager>(*npcWorld_);
      npcManager->parent = this;
      npcManager->inParentValueName = "NpcManager";
      sim::StateTracker::AddTracking(npcManager.get());
      sim::StateTracker::AddTracking(&npcManager->npcHolderDataList, "npcHolderDataList");
      // Runs after parent, name and tracking are in place, so what Init fills in belongs to an
      // already tracked object.
      npcManager->Init();
      Services().CreateNpcManager();
      // Records that the services were asked to create their side, so OnDestroy asks for its
      // removal only then.
      npcManager_ = true;
    }
  }
  SetAnimator();
}

void ProcessManager::OnSyncedUpdate() {
  // Compares with the last seen id, so the event goes out once for each change and not on every
  // tick.
  if (TandemManager::smallestAndActiveId != oldSmallestAndActived) {
    oldSmallestAndActived = TandemManager::smallestAndActiveId;
    Services().Raise("GameEventOnArbitrationPlayerChange");
  }
}

void ProcessManager::OnDestroy() {
  *alive_ = false;
  Services().PauseMusic();
  // Taken out before the members go, so the room data no longer asks a half-dismantled object for
  // its bytes.
  RoomCustomDataManager::RemoveCustomSerialize(this);
  if (runTasks) {
    runTasks->Destroy();
    runTasks.reset();
  }
  if (curGameMode == GameMode::PKMode) {
    // The camp tables are static and outlive the scene; without the reset the next match would
    // keep the PKMode targets.
    CampManager::ResetTables();
    if (auto* config = TandemManager::Config()) config->SetIgnoreLayerCollision(10, 10, true);
  }
  if (npcManager_) Services().DestroyNpcManager();
  npcManager_ = false;
  if (npcManager) npcManager->Destroy();
  // The NPC manager refers to npcWorld_, so it has to go first.
  npcManager.reset();
  npcWorld_.reset();
  if (Instance == this) Instance = nullptr;
}

// Rebuilds the table with one zeroed row for each current player, dropping rows of players no
// longer listed. Without a player list the table ends up empty.
void ProcessManager::ZeroCounts() {
  countDic.clear();
  if (const auto* players = TandemManager::Players()) {
    for (const auto& p : *players) countDic[p->TrueIndex()] = {};
  }
}

bool ProcessManager::IsDelayGameOverTime() const {
  return config::OffersReviveCountdown(RoomCustomDataManager::Instance().gameType, curGameMode == GameMode::Normal);
}

// Lowers the living count and, at zero, starts the timer that ends the match. The timer callbacks
// check livePlayer again when they fire, because a revive during the delay must cancel the ending.
void ProcessManager::PlayerDead() {
  // State frames are left out, so a death met during one does not lower the count.
  if (sim::TandemStateFrame::isStateFrame.load()) return;
  if (Services().ActiveSceneName().find("DreamDramaMap") != std::string::npos) return;
  --livePlayer;
  if (curGameMode == GameMode::PKMode && livePlayer == 1) {
    if (const auto* players = TandemManager::Players()) {
      for (const auto& p : *players) {
        // With one player left, the loop stops at the first one the services report as alive, so a
        // single survivor is made invincible.
        if (Services().MakeInvincibleIfAlive(p->TrueIndex())) break;
      }
    }
  }
  if (livePlayer > 0) return;
  sim::SyncTimer* timer = TandemManager::Timer();
  if (!timer) return;
  if (curGameMode == GameMode::AllDeadPass) {
    timer->SetTimer([this](int) {
      if (livePlayer == 0) Services().ChangeSceneAllPlayerDead();
    }, FP(2));
    return;
  }
  // Half a second by default. With a revive countdown the event carries 10 and the delay is also
  // 10, so the shown count and the game over end together; change both or neither.
  FP delay = FP::Half;
  if (IsDelayGameOverTime()) {
    Services().Raise("GameEventOnReviveCount", 10);
    delay = FP(10);
  }
  // The index is kept, and tracked since Awake, so that PlayerReborn can remove this very timer.
  reviveTimerIndex = timer->SetTimer([this](int) {
    if (livePlayer == 0) GameOver();
  }, delay);
}

// Raises the living count again. Leaving zero also removes the pending game over and closes the
// countdown: after two deaths in a pair, the first revive gives 1 and stops the timer, the second
// gives 2. PKMode ignores revives.
void ProcessManager::PlayerReborn() {
  if (curGameMode == GameMode::PKMode) return;
  if (livePlayer == 0) {
    if (sim::SyncTimer* timer = TandemManager::Timer()) timer->RemoveTimer(reviveTimerIndex);
    Services().Raise("GameEventOnCloseReviveCount");
    livePlayer = 1;
    return;
  }
  ++livePlayer;
}

void ProcessManager::PlayerGameOver() { GameOver(); }

void ProcessManager::GameOver() {
  // Set before the events, so their listeners already see the match as over. The counters are sent
  // between the two events, ahead of the finish event.
  isGameOver = true;
  Services().PlayMusic("gameFail", false);
  Services().Raise("DailyTaskEventOnGameFinish", false);
  SendCountToServer(false);
  Services().Raise("GameEventOnFinish", false);
}

void ProcessManager::SetUpReplacement(std::string_view sceneName, int32_t key) {
  // Starts from an empty set, so no entry of an earlier scene or key is left behind.
  replacement_ = config::SceneReplacement{};
  config::SceneReplacement::SetUp(sceneName, key, replacement_);
}

// This and the next three lookups differ only in the table they ask; they reflect whatever
// SetUpReplacement last filled in.
std::string ProcessManager::GetBigAIBormConfigReplace(std::string_view id) const {
  return replacement_.Replace(config::SceneReplacement::Kind::BigAIBorn, id);
}
std::string ProcessManager::GetAIBornConfigReplace(std::string_view id) const {
  return replacement_.Replace(config::SceneReplacement::Kind::AIBorn, id);
}
std::string ProcessManager::GetCharacterPrefabInitReplace(std::string_view id) const {
  return replacement_.Replace(config::SceneReplacement::Kind::CharacterPrefabInit, id);
}
std::string ProcessManager::GetShopRandomConfigReplace(std::string_view id) const {
  return replacement_.Replace(config::SceneReplacement::Kind::ShopRandom, id);
}

std::string ProcessManager::GetDebugCountDic() const {
  std::string out;
  for (const auto& [key, values] : countDic) {
    out += std::to_string(key) + ": ";
    for (int32_t v : values) out += std::to_string(v) + " ";
    out += "\n";
  }
  return out;
}

// Flattens the table into groups of one key and its counters, 9 numbers for each player, so two
// players give 18. CustomDeserialize depends on this layout, and both must change together.
std::vector<uint8_t> ProcessManager::CustomSerialize() {
  std::vector<int32_t> flat;
  flat.reserve(countDic.size() * (CountIntArrayLength + 1));
  for (const auto& [key, values] : countDic) {
    flat.push_back(key);
    flat.insert(flat.end(), values.begin(), values.end());
  }
  net::StreamBuffer s;
  net::Protocol16::SerializeIntArrayOptimized(s, flat);
  return s.ToArray();
}

// Replaces the counters with saved ones, or zeroes them when the bytes cannot be used. A format
// error is caught and leaves flat empty, so damaged data ends in a fresh start instead of an
// exception in the synced start.
void ProcessManager::CustomDeserialize(std::span<const uint8_t> bytes) {
  net::StreamBuffer s(bytes);
  net::IntArray flat;
  try {
    flat = net::Protocol16::DeserializeIntArray(s);
  } catch (const net::ProtocolFormatError& e) {
    engine::Logger::Error(std::string("ProcessManager: saved statistics refused: ") + e.what());
  }
  constexpr size_t group = CountIntArrayLength + 1;
  // Checks for a missing array, for reading beyond the data and for a broken group: 18 numbers
  // pass as two players, 19 are refused. An array of length zero passes and leaves the table
  // empty.
  if (!flat || s.ReadPastEnd() || flat->size() % group != 0) {
    if (flat) engine::Logger::Error("ProcessManager: saved statistics refused: not whole groups of 9");
    ZeroCounts();
    return;
  }
  // Old rows are dropped only after the checks have passed.
  countDic.clear();
  for (size_t i = 0; i < flat->size(); i += group) {
    // A key that occurs twice keeps the values of its later group.
    auto& row = countDic[(*flat)[i]];
    // The offset of 1 skips the key at the head of the group; the size check above guarantees that
    // a full row follows it.
    std::copy_n(flat->begin() + static_cast<std::ptrdiff_t>(i + 1), CountIntArrayLength, row.begin());
  }
}

}  // namespace match
