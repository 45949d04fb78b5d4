// The battle-scene managers: the per-player answers from the room data, the run's factors, the
// long-map vitality and material requests, the single-player switch and the single-player
// manager's set-up and resume.

#include <gtest/gtest.h>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/LevelManager.h"
#include "battle/level/SerializeData.h"
#include "battle/levelobjects/ScriptedObjects.h"
#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/MatchCharacterServices.h"
#include "battle/match/MatchInputServices.h"
#include "battle/match/PropertyLimitManager.h"
#include "battle/level/SerializeData.h"
#include "battle/level/TriggerManager.h"
#include "battle/characters/DamageParam.h"
#include "config/tables/PropertyConfig.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/MatchTestSupport.h"
#include "battle/match/RoomCustomTandemManager.h"
#include "battle/match/SingleCustomTandemManager.h"
#include "battle/match/SaveRecordManager.h"
#include "battle/match/SinglePlayerRecord.h"
#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/utils/LayerName.h"
#include "platform/engine/Preferences.h"
#include "config/tables/BaseSettingConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Transform.h"
#include "platform/save/SaveFile.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/SimulationServerCommunicator.h"
#include "sim/math/TDRandom.h"

namespace match {
namespace {

// Runs the battle-scene managers inside a small engine world, with services that only record what
// they are asked to do. The fixture points the static room data and services of
// CustomTandemManager at its own members. A manager reads them as soon as AddComponent runs its
// creation hook, so a test fills the room, the link and the replay mode before it adds the
// component. It then steps frames or calls the manager directly, and reads the outcome from the
// recorder, from static state or from files in a temporary folder.
struct Recorder : BattleSceneServices {
  std::vector<std::shared_ptr<net::BaseProtocol>> sent;
  std::vector<std::shared_ptr<net::BaseProtocol>> queue;
  std::vector<std::string> toasts, loadingBars, matchLogs;
  std::vector<std::vector<int32_t>> darkPopups;
  std::map<std::string, std::string> sceneData;
  std::string scene = "Level_01";
  int huds = 0, vitalityTaken = 0, settingsPanels = 0;
  bool connected = true;

  void ForceLoadingBar(const std::string& text) override { loadingBars.push_back(text); }
  void InstantiateHud() override { ++huds; }
  void AddMatchLog(engine::GameObject& owner) override { matchLogs.push_back(owner.Name()); }
  std::string ActiveSceneName() override { return scene; }
  // A key that is not in sceneData gives a default string, so tests that set no scene data run on
  // the room's values alone.
  std::string SceneData(const std::string& key) override {
    auto it = sceneData.find(key);
    return it == sceneData.end() ? std::string() : it->second;
  }
  bool CustomIsConnected() override { return connected; }
  std::string LocalUserId() override { return "u1"; }
  // Player 2 is the only one with a user id. The vitality test relies on this for an owner outside
  // the room, and the replay header test for a player without an id.
  std::optional<std::string> RoomUserId(int id) override {
    if (id == 2) return std::string("u2");
    return std::nullopt;
  }
  void Send(const std::shared_ptr<net::BaseProtocol>& m) override { sent.push_back(m); }
  // Hands out the live queue, so a request stored through QueueResend is found by the next lookup
  // for "u1". Other users have no queue at all, which is a null pointer and not an empty list.
  const std::vector<std::shared_ptr<net::BaseProtocol>>* Queued(const std::string& uid) override {
    return uid == "u1" ? &queue : nullptr;
  }
  void QueueResend(const std::string&, const std::shared_ptr<net::BaseProtocol>& m) override { queue.push_back(m); }
  void SubtractVitality(int num) override { vitalityTaken += num; }
  void Toast(const std::string& text) override { toasts.push_back(text); }
  // Only the CostVitality row has a text. Its {0} is filled in by the caller, so a cost of 10
  // reaches Toast as "-10 vitality".
  std::string LocalizeRow(const std::string& row, int) override { return row == "CostVitality" ? "-{0} vitality" : ""; }
  // A fixed clock, so that request times and the date in a replay header can be compared exactly.
  std::chrono::system_clock::time_point Now() override { return std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)); }
  std::string AssetVersion() override { return "3.1.7"; }
  void ShowDarkFactorNotification(const std::vector<int32_t>& ids, bool) override { darkPopups.push_back(ids); }
  void ShowSettingsPanel() override { ++settingsPanels; }

  // Picks the messages of one type out of the sent list, in sending order. The pointers stay owned
  // by `sent`, so they hold as long as the recorder keeps its messages.
  template <class T>
  std::vector<T*> Sent() const {
    std::vector<T*> out;
    for (const auto& m : sent) {
      if (auto* t = dynamic_cast<T*>(m.get())) out.push_back(t);
    }
    return out;
  }
};

// The lockstep's view of the room while the single-player manager resumes: loading until it is done.
class ResumingRoom final : public sim::IRoomState {
 public:
  bool InRoom() const override { return false; }
  // The one player has id 1, the same id under which WriteSavedFrames stores its records.
  std::vector<sim::RoomPlayer> PlayerList() const override { return {{1, "me", true}}; }
  bool HasSessionManager() const override { return false; }
  int RoleCount() const override { return 1; }
  int RandomSeed() const override { return 7; }
  std::int64_t StartTime() const override { return 0; }
  std::string SyncedDataSceneName() const override { return {}; }
  PlayerConnection GetPlayerConnection(std::uint8_t) const override { return PlayerConnection::Normal; }
  std::optional<std::string> GetPlayerName(std::uint8_t) const override { return std::nullopt; }
  // Reads the static flag on each call instead of a fixed answer, so the lockstep sees the loading
  // end as soon as the manager clears it.
  bool IsLoadSingleRecord() const override { return SinglePlayerRecord::IsLoadSingleRecord; }
};

// Base of the scene tests. What it touches is mostly static (room data, services, replay mode,
// config tables, save folder), so SetUp writes a known state each time instead of relying on what
// an earlier test left behind.
class BattleScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The default save folder is shared by the whole process. The old one is kept here so that
    // TearDown can put it back once the temporary folder is in use.
    savedFolder_ = save::SaveFile::DefaultFolder();
    save::SaveFile::SetDefaultFolder(folder.Path());
    // The room and the link refer to each other: the link was constructed with the room, and the
    // room learns the link's address only here.
    room.SetLink(&link);
    CustomTandemManager::roomData = &room;
    CustomTandemManager::services = &services;
    sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
    sim::ReplayRecord::IsSaveRecord = false;
    SinglePlayerRecord::IsLoadSingleRecord = false;
    SinglePlayerRecord::SetSaveDataName("scene-user");
    // The order of these rows matters. Counted from 0, the seven Fire_ rows stand at 3 to 9, which
    // are the numbers the prologue card package is expected to hold. A row added before them would
    // shift that list.
    config::CardConfig::LoadInstance(test::TableText(
        "CardConfig", {{"CardA", {}}, {"CardB", {}}, {"CardC", {}}, {"Fire_AttackCollateralBurningCard", {}},
                       {"Fire_FireBallCard", {}}, {"Fire_FlameFlickerCard", {}}, {"Fire_CriticalFireMatrixCard", {}},
                       {"Fire_AcromionCard", {}}, {"Fire_EternalFireCard", {}}, {"Fire_AsFireBladeCard", {}}}));
    // Type 0 rows are light factors and type 1 rows dark ones; type 2 counts as neither.
    // UsingDifficulty lists the levels at which a dark row may be drawn: at level 5 these are 11,
    // 12, 13 and 14, while 15 belongs to level 2 only.
    config::FactorConfig::LoadInstance(test::TableText(
        "FactorConfig", {{"1", {{"Type", "0"}, {"PlayerCard", "CardA"}}},
                         {"2", {{"Type", "0"}, {"EnemyCard", "CardB"}}},
                         {"11", {{"Type", "1"}, {"UsingDifficulty", "5"}, {"EnemyStaticCard", "CardC"}}},
                         {"12", {{"Type", "1"}, {"UsingDifficulty", "2;5"}, {"PlayerCard", "CardB"}}},
                         {"13", {{"Type", "1"}, {"UsingDifficulty", "5"}}},
                         {"14", {{"Type", "1"}, {"UsingDifficulty", "5"}}},
                         {"15", {{"Type", "1"}, {"UsingDifficulty", "2"}}},
                         {"16", {{"Type", "2"}, {"UsingDifficulty", "5"}, {"PlayerCard", "CardC"}}}}));
    // Value3 holds one cost per difficulty, counted from 0. Difficulty 1 costs 10 in a normal run,
    // and difficulty 2 costs 24 in an abyss run.
    config::BaseSettingConfig::LoadInstance(test::TableText(
        "BaseSettingConfig", {{"CostVitality", {{"Value3", "5;10;15"}}}, {"CostAbyssVitality", {{"Value3", "8;16;24"}}},
                              {"CardPackageRandomType", {{"Value1", "2"}}}}));
  }
  // The static pointers lead into this fixture, which is destroyed after the test, so they are
  // cleared before a later test could follow them.
  void TearDown() override {
    CustomTandemManager::roomData = nullptr;
    CustomTandemManager::services = nullptr;
    save::SaveFile::SetDefaultFolder(savedFolder_);
    // The reconnect state is static too; left on, it would carry over into the next test.
    sim::TandemManager::SetReconnectState(false);
  }

  // A manager outside any scene, for the providers and rules.
  CustomTandemManager& Detached() {
    // The counter gives each manager a scene of its own ("Detached0", "Detached1"), so one test
    // can ask for several.
    engine::Scene& scene = world.AddScene("Detached" + std::to_string(detached_++));
    auto& o = world.World().CreateObject("Provider", scene);
    // Providers need no set-up: keep the creation hook from running the scene steps.
    sim::ReplayRecord::replayMode = sim::ReplayMode::LOAD_REPLAY;
    auto& m = o.AddComponent<CustomTandemManager>();
    // Sets NO_REPLAY outright and does not restore the mode found on entry. A test that needs
    // another mode has to set it after calling Detached.
    sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
    return m;
  }

  // The level "Level_01" resumed from the suspend files: its lockstep and single-player managers.
  std::pair<sim::MyTandemManager*, SingleCustomTandemManager*> ResumeLevel(sim::IRoomState& lockstepRoom) {
    // The mode, the loading flag and the scene name have to be in place before the manager is
    // added below, because its creation hook decides from them that this is a resume.
    sim::ReplayRecord::replayMode = sim::ReplayMode::SINGLE_PLAYER;
    SinglePlayerRecord::IsLoadSingleRecord = true;
    room.curScene = std::string("Level_01");
    engine::Scene& scene = world.AddScene("Level_01");
    auto& o = world.World().CreateObject("Manager", scene);
    o.AddComponent<sim::MySimulationServerCommunicator>();
    // The lockstep goes onto the object before the single-player manager, whose creation hook puts
    // its writer into this component's services. In the other order there would be no lockstep to
    // hand the writer to.
    auto& lockstep = o.AddComponent<sim::MyTandemManager>();
    lockstep.services.room = &lockstepRoom;
    // Adding the manager is what begins the resume; the saved frames are only played once the test
    // steps the world. Both pointers refer to components owned by the world.
    return {&lockstep, &o.AddComponent<SingleCustomTandemManager>()};
  }

  // Declared first and so destroyed last: the guard outlives the world and the components in it.
  test::ReplayModeGuard modeGuard;
  testcommon::TempFolder folder{"battle_scene_test"};
  testcommon::LogCapture logs;
  std::filesystem::path savedFolder_;
  RoomCustomDataManager room;
  test::FakeRoomLink link{room};
  Recorder services;
  // Declared after the room, the link and the services, so it is destroyed before them and no
  // component outlives the objects it may still point to.
  sim::test::TestWorld world;
  int detached_ = 0;
};

// The getters fall into two groups. Cosmetic and behaviour values fall back to a default when the
// player has no entry, while prefab, weapon and achievement lookups throw.
TEST_F(BattleScene, ProvidersAnswerFromTheRoomDataWithTheirDefaults) {
  CustomTandemManager& m = Detached();
  auto role = std::make_shared<player::MyRoleData>();
  role->role = std::string("Knight");
  room.playerRoleDataDic[1] = role;
  room.playerWeaponDic[1] = std::string("Sword");
  room.PlayerOutEffectDic[1] = std::string("");
  room.PlayerHeadFrameDic[2] = std::string("12005");
  room.playerAIBehaviourTreeDic[50] = std::string("Tree50");
  room.playerConnectionStateDic[2] = PlayerConnection::Offline;
  room.playerNameDic[50] = std::string("Bot");

  EXPECT_EQ(m.GetPlayerPrefabName(1), "Knight");
  EXPECT_EQ(m.GetPlayerWeapon(1), "Sword");
  EXPECT_EQ(m.GetPlayerSkin(1), nullptr);  // skin 0
  struct Case {
    int id;
    std::string outEffect, headFrame, tree;
    PlayerConnection connection;
  };
  // Player 1 gets the default in each column. Player 2 has its own head frame and connection, and
  // player 50 its own behaviour tree, so a found entry is checked beside the fallbacks for the
  // same getter.
  const Case cases[] = {
      {1, "0", "12000", "OfflinePlayerAITree", PlayerConnection::Normal},
      {2, "0", "12005", "OfflinePlayerAITree", PlayerConnection::Offline},
      {50, "0", "12000", "Tree50", PlayerConnection::Normal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m.GetPlayerOutEffect(c.id), c.outEffect) << c.id;
    EXPECT_EQ(m.GetPlayerHeadFrame(c.id), c.headFrame) << c.id;
    EXPECT_EQ(m.GetPlayerAIBehaviour(c.id), c.tree) << c.id;
    EXPECT_EQ(m.GetPlayerConnection(c.id), c.connection) << c.id;
  }
  EXPECT_EQ(m.GetPlayerName(50), std::optional<std::string>("Bot"));
  EXPECT_FALSE(m.GetPlayerName(51).has_value());
  EXPECT_EQ(m.GetPlayerForginBottle(1), "");
  EXPECT_EQ(m.GetPlayerProerptyConfig(0), nullptr);
  // Entries that must exist abort the caller.
  EXPECT_THROW((void)m.GetPlayerPrefabName(3), std::out_of_range);
  // Each lookup misses on purpose: the weapon table holds player 1 only, and the achievement table
  // was never filled.
  EXPECT_THROW((void)m.GetPlayerWeapon(2), std::out_of_range);
  EXPECT_THROW((void)m.GetPlayerWearAchievement(1), std::out_of_range);
  // The 2 is Value1 of the CardPackageRandomType row in the fixture's settings table.
  EXPECT_EQ(m.GetRandomType(), 2);
  // GetIndex changes state: each call hands out the next number, so the order of these two checks
  // is part of the test.
  EXPECT_EQ(m.GetIndex(), 1);
  EXPECT_EQ(m.GetIndex(), 2);
  EXPECT_EQ(Detached().GetIndex(), 1);  // every scene starts again at 1
}

// A height zone as the presentation places it.
class HeightZone final : public engine::Behaviour, public IHeightTrigger {};

// InitDisactiveObjSet treats two groups differently. Shop stands, goods, delayed objects and
// objects a builder makes later are switched off at once, while a builder's "Active" objects are
// only collected for the caller.
TEST_F(BattleScene, TheSceneSetUpSwitchesOffShopStandsAndBuilderObjectsAndLiftsHeightZones) {
  CustomTandemManager& m = Detached();
  engine::Scene& scene = *m.GetGameObject().GetScene();
  engine::World& w = world.World();
  auto& npc = w.CreateObject("ShopNpc", scene);
  npc.AddComponent<battle::mapeditor::MapEditorPrefabInit>().prefabInitId = "npc7";
  auto& anonymous = w.CreateObject("NpcWithoutId", scene);
  auto& empty = w.CreateObject("EmptyNpc", scene);
  auto& goods = w.CreateObject("Goods", scene);
  auto& trigger = goods.AddComponent<battle::level::BaseTrigger>();
  auto& shop = w.CreateObject("Shop", scene).AddComponent<battle::level::ShopTriggerController>();
  // Three kinds of entry: an NPC with a prefab id, one without, and an empty reference. The first
  // becomes a dictionary key, the second is logged by name but still switched off, and the empty
  // one has to be skipped without harm.
  shop.npcList = {engine::Ref<engine::GameObject>(&npc), engine::Ref<engine::GameObject>(&anonymous), {}};
  shop.emptyActiveNPCList = {engine::Ref<engine::GameObject>(&empty)};
  shop.shopTriggerList = {engine::Ref<battle::level::BaseTrigger>(&trigger)};
  auto& later = w.CreateObject("ActiveLater", scene);
  auto& off = w.CreateObject("StartsOff", scene);
  auto& made = w.CreateObject("MadeLater", scene);
  auto& builder = w.CreateObject("Builder", scene).AddComponent<battle::level::BuilderCreateSerializeData>();
  // Only the "Active" list ends up in the returned set. The objects under "DestroyActive" and
  // "CreateObjArray" are inactive right after the call.
  builder.SetObjects("Active", {&later}).SetObjects("DestroyActive", {&off}).SetObjects("CreateObjArray", {&made});
  auto& delayed = w.CreateObject("Delayed", scene);
  w.CreateObject("Delay", scene).AddComponent<battle::level::DelayTrigger>().objectArray = {engine::Ref<engine::GameObject>(&delayed)};
  auto& zone = w.CreateObject("Zone", scene);
  auto& zoneChild = w.CreateObject("ZoneChild", scene);
  zoneChild.GetTransform().SetParent(&zone.GetTransform());
  zone.AddComponent<HeightZone>();

  std::vector<engine::Ref<engine::GameObject>> set;
  m.InitDisactiveObjSet(set);
  ASSERT_EQ(CustomTandemManager::RefreshShopDic.size(), 1u);
  // operator[] would insert a missing key, so the dictionary's size is checked before this lookup
  // can change it.
  ASSERT_EQ(CustomTandemManager::RefreshShopDic["npc7"].size(), 1u);
  EXPECT_EQ(CustomTandemManager::RefreshShopDic["npc7"][0].Get(), &trigger);
  const auto entries = logs.Entries();
  // The log line is searched for the object's name only, which leaves its wording free to change.
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.second.find("NpcWithoutId") != std::string::npos; }));
  for (engine::GameObject* o : {&npc, &anonymous, &empty, &goods, &off, &made, &delayed}) EXPECT_FALSE(o->ActiveSelf()) << o->Name();
  // The lockstep switches the set off itself, and on again in step.
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].Get(), &later);
  EXPECT_TRUE(later.ActiveSelf());

  sim::ReplayRecord::replayMode = sim::ReplayMode::LOAD_REPLAY;
  EXPECT_FALSE(m.AutoAddComponent());
  EXPECT_EQ(zone.Layer(), static_cast<int>(core::LayerName::OtherTriggerLayer));
  // Only the object that carries the height trigger changes layer. Its child stays on layer 0, so
  // the change does not run down the hierarchy.
  EXPECT_EQ(zoneChild.Layer(), 0);
}

// Uses the base services class and not the recorder, because the code under test is its default
// way of storing names in the preferences.
TEST_F(BattleScene, TheRunsNamesGoToTheStoredPreferences) {
  engine::Preferences store(folder.Path() / "prefs.json");
  core::PlayerPrefsManager::SetStore(&store);
  BattleSceneServices defaults;
  // Overrides nothing but the user id. The special-join names are stored per user, here "u9",
  // while the last room name is stored without one, as the reads below show.
  struct Named : BattleSceneServices {
    std::string LocalUserId() override { return "u9"; }
  } named;
  defaults.SetLastJoinRoomName("room-3");
  named.SetLastSpecialJoin("DeepDark_Level_2", "room-3");
  using core::PlayerPrefsKey;
  using core::PlayerPrefsManager;
  EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(PlayerPrefsKey::LastJoinRoomName, ""), "room-3");
  EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinRoomName, "", false, "u9"), "DeepDark_Level_2");
  EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinServerRoomName, "", false, "u9"), "room-3");
  defaults.SetLastJoinRoomName({});
  // Without clearing the cache the next reads could be answered from memory and would prove
  // nothing about the file.
  core::PlayerPrefsManager::ClearCache();
  engine::Preferences reread(folder.Path() / "prefs.json");  // written through to the file
  core::PlayerPrefsManager::SetStore(&reread);
  // The fallback differs from the expected value, so a key missing from the file would make this
  // check fail.
  EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(PlayerPrefsKey::LastJoinRoomName, "none"), "");
  EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinServerRoomName, "", false, "u9"), "room-3");
  // Both stores are locals of this test. The static pointer has to let go of the second one before
  // it is destroyed.
  core::PlayerPrefsManager::SetStore(nullptr);
}

// The answer has two kinds of "nothing": no value means that no special package applies, while an
// empty list means that one applies and holds no cards for this player.
TEST_F(BattleScene, NewCardPackageBySceneAndEditorSetting) {
  CustomTandemManager& m = Detached();
  // The prologue and guide scenes bring a fixed package by scene name, before any room setting has
  // been made.
  services.scene = "prologueMap_001";
  auto prologue = m.GetNewCardPackage(1);
  ASSERT_TRUE(prologue.has_value());
  EXPECT_EQ(*prologue, (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9}));
  services.scene = "BeginnerGuideStage1";
  EXPECT_EQ(m.GetNewCardPackage(1)->size(), 15u);
  EXPECT_EQ(m.GetNewCardPackage(1)->front(), -1);  // not in this table
  services.scene = "Level_01";
  EXPECT_FALSE(m.GetNewCardPackage(1).has_value());

  // The editor setting is stored as raw bytes under the enum's number: a 0 byte switches the
  // package off and a 1 byte switches it on. With it off, Level_01 answers as if there were no
  // setting.
  room.editorCustomSettingDic[static_cast<int32_t>(EditorCustomSetting::NewCardPackge)] = std::vector<uint8_t>{0};
  EXPECT_FALSE(m.GetNewCardPackage(1).has_value());
  room.editorCustomSettingDic[static_cast<int32_t>(EditorCustomSetting::NewCardPackge)] = std::vector<uint8_t>{1};
  room.playerNewCardPackageDic[1] = std::vector<int32_t>{4, 2};
  // With the setting on, the player's own list comes back in its stored order and is not sorted.
  EXPECT_EQ(*m.GetNewCardPackage(1), (std::vector<int32_t>{4, 2}));
  services.scene = "DreamDramaMap_01";
  // Player 2 has no list of its own, so the package exists but is empty. Dereferencing would not
  // be allowed if the answer had no value.
  EXPECT_EQ(*m.GetNewCardPackage(2), std::vector<int32_t>{});
  // Tables without the base row (this fixture's): an empty package, not a thrown miss.
  services.scene = "Level_01";
  EXPECT_EQ(*m.GetNewCardPackage(2), std::vector<int32_t>{});
}

TEST_F(BattleScene, FactorsGiveTheirCardsUnlessTheSceneDropsThem) {
  struct Case {
    std::string haveFactor;
    size_t player, enemy, enemyStatic;
  };
  const Case cases[] = {
      {"", 2, 1, 1},         // light 1 (A), light 2 (enemy B), dark 11 (static C), dark 12 (B)
      {"NoDark", 1, 1, 0},
      {"NoLight", 1, 0, 1},
      {"NoAll", 0, 0, 0},
  };
  room.lightFactor = std::vector<int32_t>{1, 2};
  room.darkFactor = std::vector<int32_t>{11, 12};
  for (const Case& c : cases) {
    // A fresh manager for each case keeps the cards collected in one case out of the counts of the
    // next.
    CustomTandemManager& m = Detached();
    services.sceneData["HaveFactor"] = c.haveFactor;
    m.OnGameStarted();  // dark factors are set: no draw, the cards at once
    EXPECT_EQ(m.GetPlayerFactorCardList().size(), c.player) << c.haveFactor;
    EXPECT_EQ(m.GetEnemyFactorCardList().size(), c.enemy) << c.haveFactor;
    EXPECT_EQ(m.GetEnemyStaticFactorCardList().size(), c.enemyStatic) << c.haveFactor;
  }
  EXPECT_TRUE(services.darkPopups.empty());

  // The scene's own list replaces the room's; its additions come on top. Kind 2 never counts.
  services.sceneData = {{"CustomFactor", "12"}, {"AddFactor", "1;16"}};
  CustomTandemManager& m = Detached();
  m.InitFactor();
  // Factor 12 gives CardB and the added factor 1 gives CardA. Factor 16 would give CardC, but its
  // row has type 2. The room's own list of 1, 2, 11 and 12 no longer plays a part.
  EXPECT_EQ(m.GetPlayerFactorCardList().size(), 2u);
  services.sceneData = {{"CustomFactor", "99"}};
  // 99 is a proper number without a row in the factor table. That throws, unlike an entry that is
  // not a number, which is logged and skipped.
  EXPECT_THROW(Detached().InitFactor(), std::exception);

  // Regression: the keys were read with std::stoi: "2m" counted as factor 2, a word threw a bare
  // "stoi". Entries that are no whole number are logged and skipped.
  services.sceneData = {{"CustomFactor", "2m;12"}, {"AddFactor", "one;1;99999999999"}};
  // A second capture, opened here so that it holds only the log lines from this point on.
  testcommon::LogCapture log;
  CustomTandemManager& checked = Detached();
  checked.InitFactor();
  EXPECT_EQ(checked.GetPlayerFactorCardList().size(), 2u) << "12 and 1 only";
  EXPECT_EQ(checked.GetEnemyFactorCardList().size(), 0u) << "not factor 2";
  std::vector<std::string> lines;
  for (const auto& e : log.Entries()) {
    // rfind with position 0 can only match at the start, so this is a test for the prefix.
    if (e.second.rfind("CustomTandemManager: scene key", 0) == 0) lines.push_back(e.second);
  }
  // The messages come in reading order, CustomFactor before AddFactor. "2m" is refused as a whole
  // and not read as 2, and 99999999999 is refused because it exceeds the 32-bit range of a factor
  // id.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "CustomTandemManager: scene key \"CustomFactor\" entry \"2m\" is not a whole number",
                       "CustomTandemManager: scene key \"AddFactor\" entry \"one\" is not a whole number",
                       "CustomTandemManager: scene key \"AddFactor\" entry \"99999999999\" is not a whole number"}));
}

// Checks that the draw depends only on the shared random state and the room. Two managers started
// from the same seed have to show the same dark factors in the same order.
TEST_F(BattleScene, DarkFactorsAreDrawnAlikeOnEveryPeer) {
  EXPECT_EQ(CustomTandemManager::DarkFactorLevel(3, 2), 5);
  EXPECT_EQ(CustomTandemManager::DarkFactorLevel(3, 1), 2);
  EXPECT_EQ(CustomTandemManager::DarkFactorLevel(3, 0), 0);
  // Three entries, one of them repeated. Together with difficulty 2 this is the (3, 2) case above,
  // so the dark factors are drawn from level 5.
  room.lightFactor = std::vector<int32_t>{1, 2, 1};
  room.difficulty = 2;
  for (int peer = 0; peer < 2; ++peer) {
    // The generator is static. Without seeding it again, the second manager would go on in the
    // first one's sequence and draw something else.
    sim::TDRandom::RandomSeed = 4242;
    sim::TDRandom::Init();
    Detached().OnGameStarted();
  }
  ASSERT_EQ(services.darkPopups.size(), 2u);
  EXPECT_EQ(services.darkPopups[0], services.darkPopups[1]);
  ASSERT_EQ(services.darkPopups[0].size(), 3u);
  std::set<int32_t> distinct(services.darkPopups[0].begin(), services.darkPopups[0].end());
  // Three different ids out of the four that fit level 5: the draw never picks the same factor
  // twice.
  EXPECT_EQ(distinct.size(), 3u);
  for (int32_t id : distinct) EXPECT_TRUE(id >= 11 && id <= 14) << id;  // the dark rows of level 5
}

// SendVitalityAndMaterial may run again for the same level. The messages are repeated, but the
// deduction, the queue entry and the toast depend on whether the request is already queued.
TEST_F(BattleScene, VitalityIsTakenOnceAndTheRequestSentAgainAfterAReconnection) {
  CustomTandemManager& m = Detached();
  room.roomName = std::string("R7");
  room.specialMapIntArray = std::vector<int32_t>{1, 2};
  room.difficulty = 1;
  // The number is 100 plus the player id: 102 names player 2, and 105 further down names player 5,
  // for whom the recorder has no user id.
  room.curskyBattleMobseNum = 102;  // room player 2 pays the factors
  room.playerSelectLightFactorDic[2] = std::vector<int32_t>{7, 9, 7};

  m.SendVitalityAndMaterial();
  ASSERT_EQ(services.Sent<net::C2S_UseVitality>().size(), 1u);
  const auto* use = services.Sent<net::C2S_UseVitality>()[0];
  // Difficulty 1 picks the second of the costs 5, 10 and 15.
  EXPECT_EQ(use->num, 10);
  EXPECT_EQ(use->id, std::optional<std::string>("R72"));
  EXPECT_EQ(use->time, 1700000000);
  EXPECT_EQ(services.vitalityTaken, 10);
  EXPECT_EQ(services.queue.size(), 1u);
  EXPECT_EQ(services.toasts, std::vector<std::string>{"-10 vitality"});
  const auto materials = services.Sent<net::C2S_UseMaterial>();
  ASSERT_EQ(materials.size(), 1u);
  EXPECT_EQ(materials[0]->capUid, std::optional<std::string>("u2"));
  EXPECT_EQ(materials[0]->id, std::optional<std::string>("R7Factor"));
  // The list 7, 9, 7 is grouped by factor: one entry for 7 with a count of 2, then one for 9 with
  // a count of 1.
  ASSERT_EQ(materials[0]->materialData->size(), 2u);
  EXPECT_EQ((*materials[0]->materialData)[0]->id, 7);
  EXPECT_EQ((*materials[0]->materialData)[0]->num, 2);
  EXPECT_EQ((*materials[0]->materialData)[1]->num, 1);

  // The same level again (a reconnection): the queued request is found, nothing is taken twice.
  m.SendVitalityAndMaterial();
  // Both requests go out with each call, so the counts rise to 2. What must not rise is what the
  // player sees and pays: the vitality taken, the queue and the toasts below.
  EXPECT_EQ(services.Sent<net::C2S_UseVitality>().size(), 2u);
  EXPECT_EQ(services.Sent<net::C2S_UseMaterial>().size(), 2u);
  EXPECT_EQ(services.vitalityTaken, 10);
  EXPECT_EQ(services.queue.size(), 1u);
  EXPECT_EQ(services.toasts.size(), 1u);

  // An owner outside the room pays nothing; an abyss run costs from its own row.
  room.curskyBattleMobseNum = 105;
  room.difficulty = 2;
  room.specialMapIntArray = std::vector<int32_t>{1, 2, 3};
  m.SendVitalityAndMaterial();
  // The count stays at 2 because player 5 has no user id, so there is nobody to charge for the
  // factors.
  EXPECT_EQ(services.Sent<net::C2S_UseMaterial>().size(), 2u);
  // 24 is the third cost of CostAbyssVitality. The normal row would have given 15 at the same
  // difficulty.
  EXPECT_EQ(services.Sent<net::C2S_UseVitality>().back()->num, 24);
}

// The game type and the scene name have to agree before there is an entry. Type 3 with a
// DreamDrama scene gives none, and neither does type 0 with a SkyBattle scene.
TEST_F(BattleScene, AffixationEntryByGameTypeAndScene) {
  struct Case {
    int gameType;
    std::string scene;
    std::string affixation, id;
  };
  // The request id is the room name with a two-letter ending for each kind of run, so "R1" becomes
  // "R1ea", "R1da" or "R1va".
  const Case cases[] = {
      {3, "SkyBattle_01", "SkyBattle", "R1ea"},
      {4, "DreamDramaMap_2", "DreamDrama", "R1da"},
      {6, "ActivitySpecial_3", "ActivitySpecial", "R1va"},
      {3, "DreamDramaMap_2", "", ""},
      {0, "SkyBattle_01", "", ""},
  };
  for (const Case& c : cases) {
    auto m = CustomTandemManager::AffixationEntry(c.gameType, c.scene, "u1", "R1");
    // dynamic_cast of a null pointer gives null, so a null result needs no check of its own before
    // this line.
    auto* entry = dynamic_cast<net::C2S_EnterAffixation*>(m.get());
    if (c.affixation.empty()) {
      EXPECT_EQ(entry, nullptr) << c.scene;
      continue;
    }
    ASSERT_NE(entry, nullptr) << c.scene;
    EXPECT_EQ(entry->affixationId, std::optional<std::string>(c.affixation));
    EXPECT_EQ(entry->id, std::optional<std::string>(c.id));
    EXPECT_EQ(entry->uid, std::optional<std::string>("u1"));
  }
}

// One player without computer players turns the room run into a single-player run while the first
// manager is being created. A second manager takes over, and the shared set-up must have run only
// once.
TEST_F(BattleScene, APlayerAloneSwitchesToTheSinglePlayerManager) {
  link.players = {1};
  engine::Scene& scene = world.AddScene("Level_01");
  auto& camera = world.World().CreateObject("PlayerFollowCM", scene);
  auto& bound = world.World().CreateObject("Bround", scene);
  // The bounds object is made a child of the follow camera before the manager is added, because
  // the scaling checked below happens during creation.
  bound.SetParent(&camera);
  auto& o = world.World().CreateObject("Manager", scene);
  o.AddComponent<CustomTandemManager>();
  EXPECT_EQ(bound.GetTransform().LocalScale().x, 25.0f);  // scaled up once, by the first manager
  EXPECT_EQ(bound.GetTransform().LocalScale().z, 1.0f);
  ASSERT_NE(CustomTandemManager::GetInstance<SingleCustomTandemManager>(), nullptr);
  EXPECT_EQ(sim::ReplayRecord::replayMode, sim::ReplayMode::SINGLE_PLAYER);
  EXPECT_EQ(services.huds, 1);  // set up once, by the new manager
  EXPECT_EQ(services.matchLogs.size(), 1u);
  // The test never adds a communicator itself, so the one found here was put on the object by the
  // managers.
  EXPECT_NE(o.GetComponent<sim::SimulationServerCommunicator>(), nullptr);
  EXPECT_TRUE(CustomTandemManager::IsInRoomPlay());
  ASSERT_EQ(services.Sent<net::C2S_PlaySceneState>().size(), 1u);
  EXPECT_EQ(services.Sent<net::C2S_PlaySceneState>()[0]->type, 1);
  EXPECT_TRUE(SinglePlayerRecord::HaveRecord());  // the level's snapshot
  // The count of managers is taken only after a frame. By then the replaced one has left the
  // object, and just the single-player manager remains.
  world.Frame();
  EXPECT_EQ(o.GetComponents<CustomTandemManager>().size(), 1u);
  world.World().DestroyImmediate(o);
  // The static instance has to be cleared with the component; otherwise later calls would go
  // through a pointer to a destroyed manager.
  EXPECT_EQ(CustomTandemManager::instance, nullptr);
}

TEST_F(BattleScene, ARoomWithAComputerPlayerOrAWatchedReplayStaysARoomRun) {
  link.players = {1};
  // The room has one connected player, but the named player 50 counts as company. That is enough
  // to prevent the switch to single player.
  room.playerNameDic[50] = std::string("Bot");
  engine::Scene& scene = world.AddScene("Level_01");
  auto& o = world.World().CreateObject("Manager", scene);
  o.AddComponent<CustomTandemManager>();
  // typeid on the object compares the exact runtime type, so the derived single-player manager
  // would not pass here.
  EXPECT_EQ(typeid(*CustomTandemManager::instance), typeid(CustomTandemManager));
  EXPECT_EQ(sim::ReplayRecord::replayMode, sim::ReplayMode::NO_REPLAY);
  EXPECT_EQ(services.loadingBars, std::vector<std::string>{"载入中"});
  world.World().DestroyImmediate(o);

  link.players = {1, 2};
  room.playerNameDic.clear();
  world.World().CreateObject("Manager", scene).AddComponent<CustomTandemManager>();
  EXPECT_EQ(typeid(*CustomTandemManager::instance), typeid(CustomTandemManager));
  // The loading text follows the connected players. With one of them the scene just loads, with
  // two it says that it is waiting for the others, and a computer player does not bring up the
  // waiting text.
  EXPECT_EQ(services.loadingBars.back(), "等待其他玩家");
}

TEST_F(BattleScene, ARecordedRoomRunWritesItsReplayFolderUntilTheSceneEnds) {
  link.players = {1, 2};
  room.roomName = std::string("room-9");
  room.level = 1;
  room.passScene = 1;
  room.curScene = std::string("Level_01");
  // The flag and the room's name and level have to be set before the manager exists, since the
  // recorder is created with it and takes its file names from them.
  sim::ReplayRecord::IsSaveRecord = true;
  engine::Scene& scene = world.AddScene("Level_01");
  auto& o = world.World().CreateObject("Manager", scene);
  o.AddComponent<CustomTandemManager>();
  ASSERT_NE(SaveRecordManager::Instance, nullptr);
  // Both files are there straight after creation, before any tick has been recorded.
  EXPECT_EQ(SaveRecordManager::GetRecordLevelArray("room-9"),
            (std::vector<std::string>{"BaseData.data", "Level_01_Level1.data"}));
  world.World().DestroyImmediate(o);
  // The recorder ends with the manager, so the next scene starts without one.
  EXPECT_EQ(SaveRecordManager::Instance, nullptr);

  // A watched replay records nothing.
  sim::ReplayRecord::replayMode = sim::ReplayMode::LOAD_REPLAY;
  // Deletes the first run's folder; otherwise the last check could not tell an old record from a
  // newly written one.
  SaveRecordManager::DeleteRecord("room-9");
  world.World().CreateObject("Manager", scene).AddComponent<CustomTandemManager>();
  EXPECT_EQ(SaveRecordManager::Instance, nullptr);
  EXPECT_FALSE(SaveRecordManager::ExistsRecord("room-9"));
}

TEST_F(BattleScene, TheCheckAndVitalityPollsWaitForTheLogin) {
  // Counts the calls through the virtual method, so the poll itself runs as usual and only the
  // check is replaced.
  struct Checking : CustomTandemManager {
    int checks = 0;
    void CheckType() override { ++checks; }
  };
  room.gameType = 2;
  room.difficulty = 1;
  room.isRoomSceneEnter = true;
  room.specialMapIntArray = std::vector<int32_t>{1};
  room.roomName = std::string("R");
  // Has to be false before the manager is added, so that its polls begin without a login.
  services.connected = false;
  engine::Scene& scene = world.AddScene("Level_01");
  auto& m = world.World().CreateObject("Manager", scene).AddComponent<Checking>();
  // Five frames of half a second, 2.5 seconds of game time, in which both polls have to hold back.
  for (int i = 0; i < 5; ++i) world.Frame(0.5);
  EXPECT_EQ(m.checks, 0);
  EXPECT_TRUE(services.Sent<net::C2S_UseVitality>().empty());
  services.connected = true;
  for (int i = 0; i < 5; ++i) world.Frame(0.5);
  // Over another 2.5 seconds the check runs exactly once: a poll ends after its first success and
  // does not repeat.
  EXPECT_EQ(m.checks, 1);
  EXPECT_EQ(services.Sent<net::C2S_UseVitality>().size(), 1u);
}

// With no saved frames there is nothing to catch up on, so a single frame is enough to start the
// level. With saved frames the same resume takes three.
TEST_F(BattleScene, AResumeWithoutFramesStartsTheLevelPausedInTheSettingsPanel) {
  ResumingRoom lockstepRoom;
  auto [lockstepPtr, singlePtr] = ResumeLevel(lockstepRoom);
  auto& lockstep = *lockstepPtr;
  auto& single = *singlePtr;
  EXPECT_FALSE(SinglePlayerRecord::HaveRecord());  // a resume writes no snapshot
  // The lockstep has the manager's writer right after creation, before the first frame, so no
  // early tick can miss it.
  EXPECT_EQ(lockstep.services.singlePlayerSaver, single.Writer());
  world.Frame();
  EXPECT_FALSE(SinglePlayerRecord::IsLoadSingleRecord);
  EXPECT_TRUE(lockstep.Enabled());
  EXPECT_EQ(services.settingsPanels, 1);
  ASSERT_NE(lockstep.Lockstep(), nullptr);
  sim::TDPlayer* me = lockstep.Lockstep()->LocalPlayer();
  ASSERT_NE(me, nullptr);
  EXPECT_TRUE(me->IsDataReady(0));  // the empty record that lets the simulation start
}

// The writer's address is held in two places: the services of the lockstep component and the
// lockstep object that was started from them. Ending the run has to clear both.
TEST_F(BattleScene, TheEndOfASinglePlayerRunTakesItsWriterAwayFromTheRunningLockstep) {
  ResumingRoom lockstepRoom;
  auto [lockstepPtr, singlePtr] = ResumeLevel(lockstepRoom);
  world.Frame();
  ASSERT_NE(lockstepPtr->Lockstep(), nullptr);
  singlePtr->EndGame();
  EXPECT_EQ(lockstepPtr->services.singlePlayerSaver, nullptr);
  EXPECT_EQ(lockstepPtr->Lockstep()->singlePlayerSink, nullptr) << "the writer is gone: nothing may step into it";
  // Steps on after the end of the run, since a pointer that was left behind would only be used in
  // a later tick.
  for (int i = 0; i < 3; ++i) world.Frame(0.1);
}

}  // namespace
}  // namespace match

namespace match {
namespace {

// Notes reload requests without carrying them out, so the scene and its manager stay alive and the
// test can go on counting frames.
struct WaitingRoomRecorder : WaitingRoomServices {
  std::vector<std::string> reloads;
  int factorPopups = 0;
  int opened = 0;
  void ReloadScene(const std::string& scene) override { reloads.push_back(scene); }
  void ShowFactorNotification() override { ++factorPopups; }
  // Counts openings only; closing the room leaves the number as it is.
  void SetRoomOpen(bool open) override { opened += open ? 1 : 0; }
};

class WaitingRoom : public BattleScene {
 protected:
  // The base goes first because it points the shared statics at this fixture. After that the scene
  // name is changed to the waiting room.
  void SetUp() override {
    BattleScene::SetUp();
    RoomCustomTandemManager::roomServices = &roomServices;
    services.scene = "Room";
    lockstepRoom.players = {{1, "me", true}};
    lockstepRoom.inRoom = false;
  }
  void TearDown() override {
    RoomCustomTandemManager::roomServices = nullptr;
    BattleScene::TearDown();
  }
  // Builds the object in dependency order: the communicator, the lockstep with its room, then the
  // manager, which works with the lockstep through its tandemManager pointer.
  RoomCustomTandemManager& Make() {
    engine::Scene& scene = world.AddScene("Room");
    auto& o = world.World().CreateObject("Manager", scene);
    o.AddComponent<sim::MySimulationServerCommunicator>();
    o.AddComponent<sim::MyTandemManager>().services.room = &lockstepRoom;
    return o.AddComponent<RoomCustomTandemManager>();
  }
  WaitingRoomRecorder roomServices;
  sim::test::FakeRoom lockstepRoom;
};

// The manager compares the members known to the room with the players in the lockstep. It asks for
// a reload only when they have differed for five frames, so a brief mismatch while someone joins
// does no harm.
TEST_F(WaitingRoom, AJoiningMemberReloadsTheRoomAfterFiveDisagreeingFrames) {
  link.localId = 2;  // not the master
  room.playerRoleDataDic[1] = std::make_shared<player::MyRoleData>();
  room.syncedDataSceneName = std::string("Room");  // the lockstep's scene name
  RoomCustomTandemManager& m = Make();
  EXPECT_EQ(services.loadingBars, std::vector<std::string>{"载入中"});
  EXPECT_FALSE(battle::level::LevelManager::Instance().IsNeedCalculate);
  EXPECT_EQ(services.matchLogs.size(), 0u);  // no per-match managers in the waiting room
  // Ten frames are twice the limit, so a counter that also ran while both sides agree would have
  // caused a reload by now.
  for (int i = 0; i < 10; ++i) world.Frame();
  ASSERT_EQ(m.tandemManager->Lockstep()->CurSceneName(), "Room");
  EXPECT_TRUE(roomServices.reloads.empty());  // everybody is in: nothing happens however long

  // The room now knows two members while the lockstep still has one, and the frame counter starts
  // to run.
  room.playerRoleDataDic[2] = std::make_shared<player::MyRoleData>();  // a new member
  for (int i = 0; i < 4; ++i) world.Frame();
  EXPECT_TRUE(roomServices.reloads.empty());
  world.Frame();
  EXPECT_EQ(roomServices.reloads, std::vector<std::string>{"Room"});
  EXPECT_EQ(m.reloadCount(), 5);
  // The level manager is a singleton that outlives this test, and the waiting room switched its
  // calculation off. It is switched on again for the tests that follow.
  battle::level::LevelManager::Instance().IsNeedCalculate = true;
}

TEST_F(WaitingRoom, TheFactorStandOpensThePopupForTheLocalCharacterOnly) {
  engine::Scene& scene = world.AddScene("Stand");
  auto& managerObject = world.World().CreateObject("Triggers", scene);
  auto& triggers = managerObject.AddComponent<RoomTriggerManager>();
  auto& stand = world.World().CreateObject("Stand", scene).AddComponent<battle::level::BaseTrigger>();
  stand.triggerType = battle::level::TriggerType::FactorNotification;
  auto& me = world.World().CreateObject("Me", scene).AddComponent<battle::PropertyHolder>();
  auto& other = world.World().CreateObject("Other", scene).AddComponent<battle::PropertyHolder>();
  // The trigger manager recognises the local character by this reference. It lives in a singleton,
  // so the test clears it at the end, before the world destroys the holder.
  battle::PropertyManager::Instance().localPlayer = engine::Ref<battle::PropertyHolder>(&me);
  triggers.Trigger(stand, other);
  EXPECT_EQ(roomServices.factorPopups, 0);
  triggers.Trigger(stand, me);
  EXPECT_EQ(roomServices.factorPopups, 1);
  battle::PropertyManager::Instance().localPlayer = engine::Ref<battle::PropertyHolder>();
}

}  // namespace
}  // namespace match

namespace match {
namespace {

// The services object holds no link to a scene. The same object gives neutral answers first and
// the room's values once a manager exists, so it looks the manager up on each call.
TEST_F(BattleScene, TheCharactersAskTheSceneManagerAndTheMatchProcess) {
  MatchCharacterServices characters;
  EXPECT_EQ(characters.GetPlayerOutEffect(1), "0");  // no scene manager yet: the neutral answers
  EXPECT_FALSE(characters.IsPKMode());
  EXPECT_EQ(characters.GetBulletScale(sim::FP(5)), sim::FP(5));

  link.players = {1, 2};
  room.PlayerOutEffectDic[1] = std::string("Glow");
  room.playerDataDic[1] = std::make_shared<battle::PlayerDataMap>(battle::PlayerDataMap{{4, "40"}});
  engine::Scene& scene = world.AddScene("Level_01");
  world.World().CreateObject("Manager", scene).AddComponent<CustomTandemManager>();
  EXPECT_EQ(characters.GetPlayerOutEffect(1), "Glow");
  ASSERT_NE(characters.GetPlayerDataDic(1), nullptr);
  EXPECT_EQ(characters.GetPlayerDataDic(1)->at(4), "40");
  // A player without data gives a null pointer and not an empty map, so callers have to test it
  // before use.
  EXPECT_EQ(characters.GetPlayerDataDic(2), nullptr);

  // Replaces the fixture's whole settings table, and has to come before Awake, where the match
  // process takes its limits from it.
  config::BaseSettingConfig::LoadInstance("Limits$2000$3000$0$$$$\n");
  ProcessManager process;
  process.Awake();
  // The same 5 came back unchanged before there was a match process. Now it lies above the limit
  // and is cut to it.
  EXPECT_EQ(characters.GetBulletScale(sim::FP(5)), process.maxBulletScale);
  process.livePlayer = 2;
  auto& holder = world.World().CreateObject("Hero", scene).AddComponent<battle::PropertyHolder>();
  // One death lowers the count of living players from 2 to 1, and the rebirth restores it.
  characters.PlayerDead(holder);
  EXPECT_EQ(process.livePlayer, 1);
  characters.PlayerReborn(holder);
  EXPECT_EQ(process.livePlayer, 2);
}

// Hits and kills count for the credited player's holder index in the match process; camps are
// named by layer; the scene data's "<row>Hook" substitutes a row; the caps follow the settings.
TEST_F(BattleScene, TheMatchCreditsHitsAndKillsNamesCampsAndSubstitutesRows) {
  MatchCharacterServices characters;
  engine::Scene& scene = world.AddScene("Level_01");
  ProcessManager process;
  process.Awake();
  auto& killer = world.World().CreateObject("Hero", scene).AddComponent<battle::PropertyHolder>();
  killer.index = 1;
  auto& boss = world.World().CreateObject("Boss", scene).AddComponent<battle::PropertyHolder>();
  boss.index = 7;
  config::PropertyConfig::LoadInstance(test::TableText(
      "PropertyConfig", {{"Minion", {}}, {"Samael", {{"CharacterType", "2"}, {"CharacterBuffType", "1005"}}}}));
  boss.propertyConfigRow = config::PropertyConfig::Current().Get("Samael");
  // Creates the killer's row of eight counters at zero under holder index 1, the key under which
  // the calls below add up.
  process.countDic[1] = {};
  characters.HurtEnemy(killer, 30);
  characters.HurtBoss(killer, 20);
  characters.BeHurt(killer, 7);
  characters.KillEnemy(killer);
  characters.KillCaptainEnemy(killer);
  characters.KillBoss(killer, boss);
  // The amounts 30, 20 and 7 differ, so values written to each other's slots would show. The three
  // kills go to three separate slots: a captain or a boss is not also counted as an ordinary
  // enemy.
  EXPECT_EQ(process.countDic[1], (std::array<int32_t, 8>{1, 1, 30, 20, 0, 7, 1, 0}));

  // Camp names follow a fixed assignment and not the layer's order: layer 11 is Camp_8, but layer
  // 17 is Camp_6. A layer without a camp gives no name.
  const std::vector<std::pair<int, std::string>> camps = {{8, "Camp_1"}, {10, "Camp_2"}, {11, "Camp_8"}, {17, "Camp_6"}, {0, ""}};
  for (const auto& [layer, name] : camps) {
    killer.GetGameObject().SetLayer(layer);
    EXPECT_EQ(characters.GetCampName(killer), name) << layer;
  }

  EXPECT_EQ(characters.GetHookRowId("Minion"), "");  // no trigger manager: no scene data
  auto& managerObject = world.World().CreateObject("Triggers", scene);
  // The key is the row's name with "Hook" appended, so Minion is looked up as "MinionHook". Samael
  // has no such key, and the lookup does not go on from the substituted row.
  managerObject.AddComponent<battle::level::SceneSerializeData>().Set("MinionHook", "Samael");
  managerObject.AddComponent<battle::level::TriggerManager>();
  EXPECT_EQ(characters.GetHookRowId("Minion"), "Samael");
  EXPECT_EQ(characters.GetHookRowId("Samael"), "");

  config::BaseSettingConfig::LoadInstance("MoveSpeedLimit$0$0$15000$$$$\nDodgeLimit$0$0$600$$$$\nAttackIntervalLimit$0$0$100$$$$\n");
  // Copies the limits from the table into static fields, which the damage code and the skills then
  // read. A table loaded later has no effect until this is called again.
  PropertyLimitManager::Init();
  EXPECT_EQ(characters.MoveSpeedLimit(), PropertyLimitManager::MoveSpeedLimit);
  EXPECT_EQ(battle::DamageLimits::DodgeLimit, 600);
  EXPECT_EQ(PropertyLimitManager::SkillLimits().attackIntervalLimit, PropertyLimitManager::AttackIntervalLimit);
  // These limits are static as well, so the defaults are put back for later tests. The dodge limit
  // goes from 600 back to 500.
  PropertyLimitManager::ResetDefaults();
  EXPECT_EQ(battle::DamageLimits::DodgeLimit, 500);
}

// The input's questions of the match: the weapon slots a reward choice may name, the arbitration
// player, each owner's start state and takeover tree from the room.
TEST_F(BattleScene, TheInputAsksTheEquipmentTheLockstepAndTheRoom) {
  MatchInputServices input;
  engine::Scene& scene = world.AddScene("Level_01");
  auto& holder = world.World().CreateObject("Hero", scene).AddComponent<battle::PropertyHolder>();
  // A choice names the main slot or an extra one up to the limit, free or not: one holding a
  // single weapon with a free extra slot names slot 1, where the reward's weapon goes.
  EXPECT_EQ(input.WeaponSlotCount(holder), 1);  // no equipment: the main slot
  auto& equipment = holder.GetGameObject().AddComponent<battle::equipment::EquipmentManager>();
  EXPECT_EQ(input.WeaponSlotCount(holder), 1);
  // The count is the main slot plus the extra limit, with anything below zero taken as zero: a
  // limit of 1 gives 2 slots, and -1 gives 1.
  equipment.extraWeaponMaxNum = 1;
  EXPECT_EQ(input.WeaponSlotCount(holder), 2);
  equipment.extraWeaponMaxNum = -1;  // a limit below none still leaves the main slot
  EXPECT_EQ(input.WeaponSlotCount(holder), 1);
  EXPECT_EQ(input.PlayerAITree(1), "OfflinePlayerAITree");  // no scene manager
  EXPECT_EQ(input.InitialConnection(1), battle::PlayerConnection::Normal);
  sim::TandemManager::smallestAndActiveId = 2;
  EXPECT_EQ(input.SmallestActivePlayerId(), 2);
  // Puts the static id back to "none" so that it does not reach into the following tests.
  sim::TandemManager::smallestAndActiveId = -1;

  link.players = {1, 2};
  room.playerAIBehaviourTreeDic[2] = std::string("NormalPlayerAITree");
  room.playerConnectionStateDic[2] = sim::PlayerConnection::Offline;
  world.World().CreateObject("Manager", scene).AddComponent<CustomTandemManager>();
  EXPECT_EQ(input.PlayerAITree(2), "NormalPlayerAITree");
  // Player 1 has no tree in the room, so the default stays even with a manager present. Only
  // player 2's entry changes an answer.
  EXPECT_EQ(input.PlayerAITree(1), "OfflinePlayerAITree");
  EXPECT_EQ(input.InitialConnection(2), battle::PlayerConnection::Offline);
  // No talk controller for the holder: the choice goes nowhere.
  input.SetTalkSelect(holder, 1);
}

// A reward popup's choice on the input reaches the level's trigger manager; without one it is
// dropped.
TEST_F(BattleScene, TheInputsRewardChoicesGoToTheLevelsTriggerManager) {
  MatchInputServices input;
  engine::Scene& scene = world.AddScene("Level_01");
  auto& holder = world.World().CreateObject("Hero", scene).AddComponent<battle::PropertyHolder>();
  // Without a trigger manager these three calls have nothing to act on. The test passes if they
  // return quietly.
  input.PlayerSetRewardIndex(holder, 0, 0, 0);
  input.DreamPlayerSetRewardIndex(holder, 0, 0, 0);
  input.RemoveHolderIndex(holder);

  auto& triggers = world.World().CreateObject("Triggers", scene).AddComponent<battle::level::TriggerManager>();
  // Entered by hand under the holder's index, so that the removal has something to find. The value
  // itself plays no part, only whether the key is there.
  triggers.DreamholderSelectCardRewardDic[holder.index] = 0;
  input.RemoveHolderIndex(holder);
  EXPECT_EQ(triggers.DreamholderSelectCardRewardDic.count(holder.index), 0u);
}

}  // namespace
}  // namespace match

namespace match {
namespace {

// The frames of an earlier run of the level: one record a tick for the local player.
void WriteSavedFrames() {
  // Writes under the name that SinglePlayerRecord loads from, so a later ResumeLevel in the same
  // test finds these frames.
  SinglePlayerWriter writer(SinglePlayerRecord::SyncedDataName, std::chrono::milliseconds(5));
  writer.Start();
  // Forty records with ticks 0 to 39. The resume test expects the lockstep to have reached at
  // least 39 afterwards.
  for (int t = 0; t < 40; ++t) {
    auto r = sim::SyncedData::pool().GetNew();
    r->Init(1, t, "Level_01");
    r->activePlayer = 1;
    r->inputData.AddInt(1, t);
    sim::SyncedData* raw[] = {r.get()};
    writer.SetSyncedData(raw, t);  // the writer keeps a copy
    // The record can go back to the pool at once and be used again for the next tick, because the
    // writer does not keep the original.
    sim::SyncedData::pool().GiveBack(std::move(r));
  }
  // Has to come before the writer goes out of scope, so that the frames are in the file when the
  // function returns.
  writer.SaveSyncedDataFinal();
}

// The loading flag marks the phases. It stays set for two frames, and in the third the saved ticks
// are run through, the settings panel opens and the flag is cleared.
TEST_F(BattleScene, AResumeWaitsTwoFramesThenReSimulatesTheSavedFrames) {
  WriteSavedFrames();
  // Makes sure there really are saved frames. Without them the resume would take the shorter path
  // of a single frame.
  ASSERT_FALSE(SinglePlayerRecord::LoadSyncedData().empty());

  ResumingRoom lockstepRoom;
  auto& lockstep = *ResumeLevel(lockstepRoom).first;
  world.Frame();
  world.Frame();
  EXPECT_TRUE(SinglePlayerRecord::IsLoadSingleRecord);  // still waiting
  EXPECT_EQ(services.settingsPanels, 0);
  world.Frame();
  EXPECT_FALSE(SinglePlayerRecord::IsLoadSingleRecord);
  ASSERT_NE(lockstep.Lockstep(), nullptr);
  EXPECT_GE(lockstep.Lockstep()->Ticks(), 39);  // every saved tick simulated at once
  EXPECT_EQ(services.settingsPanels, 1);
  EXPECT_TRUE(lockstep.Enabled());
}

// A resumed level whose replay file this device keeps goes on recording into it: the frames the
// run writes from then on follow what the file held.
TEST_F(BattleScene, AResumedLevelWithItsReplayFileRecordsOn) {
  WriteSavedFrames();
  room.roomName = std::string("room-4");
  room.passScene = 1;
  room.curScene = std::string("Level_01");
  // The path is built from the room's name, level and scene, so those have to be set first and
  // must match what ResumeLevel uses.
  const std::string levelFile = *SaveRecordManager::GetLevelPath(room);
  // The existing file is what makes the resumed run record on. Its content is only a marker that
  // has to survive at the front.
  save::SaveFile::SaveRaw(levelFile, std::string_view("before"));
  ResumingRoom lockstepRoom;
  auto [lockstep, single] = ResumeLevel(lockstepRoom);
  // Recording stays off while the resume is pending and starts only when it completes in the third
  // frame.
  EXPECT_FALSE(sim::ReplayRecord::IsSaveRecord);
  world.Frame();
  world.Frame();
  world.Frame();
  EXPECT_TRUE(sim::ReplayRecord::IsSaveRecord);
  ASSERT_NE(SaveRecordManager::Instance, nullptr);
  EXPECT_EQ(SaveRecordManager::Instance->RecordPath(), levelFile);

  auto r = sim::SyncedData::pool().GetNew();
  r->Init(1, 50, "Level_01");
  std::vector<uint8_t> expected{'b', 'e', 'f', 'o', 'r', 'e'};
  // Appends the encoded record behind the marker, so `expected` is the old content followed by
  // exactly one new frame.
  r->EncodeStored(expected);
  sim::SyncedData* raw[] = {r.get()};
  // The test passes the tick to the single-player writer only, yet it has to turn up in the replay
  // file too: in a resumed run the writer also feeds the recorder.
  single->Writer()->SetSyncedData(raw, 50);
  sim::SyncedData::pool().GiveBack(std::move(r));
  // Writes out what is still waiting in memory; the file can only be compared after that.
  single->SaveSaveSyncedDataFinal();
  EXPECT_EQ(save::SaveFile::LoadRawBytes(levelFile), expected);
}

// The run's header comes from the scene's services; the lockstep's ticks reach the recorder and
// the sink the lockstep had before it, which gets its place back when the scene ends.
TEST_F(BattleScene, ARecordedRunsHeaderAndTicksGoBesideTheLockstepsOwnSink) {
  struct Counting : sim::ISyncedDataSink {
    int ticks = 0;
    void SetSyncedData(std::span<sim::SyncedData* const>, int) override { ++ticks; }
  } own;
  // The order is reversed on purpose. The header has to list the players as the link does, so
  // player 2 comes first.
  link.players = {2, 1};
  room.roomName = std::string("room-6");
  room.level = 1;
  room.passScene = 1;
  room.curScene = std::string("Level_01");
  room.playerNameDic[1] = std::string("甲");
  room.playerNameDic[2] = std::string("乙");
  sim::ReplayRecord::IsSaveRecord = true;
  engine::Scene& scene = world.AddScene("Level_01");
  auto& o = world.World().CreateObject("Manager", scene);
  auto& lockstep = o.AddComponent<sim::MyTandemManager>();
  // Set before the manager is added. The manager puts its own sink in this place and has to
  // remember this one, both to pass ticks on and to give the place back.
  lockstep.services.replaySaver = &own;
  o.AddComponent<CustomTandemManager>();
  ASSERT_NE(SaveRecordManager::Instance, nullptr);
  ASSERT_NE(lockstep.services.replaySaver, nullptr);
  ASSERT_NE(lockstep.services.replaySaver, &own);

  auto r = sim::SyncedData::pool().GetNew();
  r->Init(1, 12, "Level_01");
  sim::SyncedData* raw[] = {r.get()};
  // One tick sent through the replaced sink has to arrive twice: once in the test's own counter
  // and once as a frame in the level file.
  lockstep.services.replaySaver->SetSyncedData(raw, 12);
  sim::SyncedData::pool().GiveBack(std::move(r));
  EXPECT_EQ(own.ticks, 1);
  const std::string levelFile = SaveRecordManager::Instance->RecordPath();
  SaveRecordManager::Instance->SaveSyncedDataFinal();
  // A separate room object takes what is read from the file, so the fixture's room stays unchanged
  // for the header checks.
  RoomCustomDataManager read;
  EXPECT_EQ(SaveRecordManager::ReadLevel(read, save::SaveFile::LoadRawBytes(levelFile)).frames.size(), 1u);

  const auto header = ReplayHeader::Decode(save::SaveFile::LoadRawBytes(*SaveRecordManager::GetPath("room-6", "BaseData")));
  // Both sides use the fixed clock of the recorder, so the date text matches whenever the test
  // runs.
  EXPECT_EQ(header.date, SaveRecordManager::DateText(services.Now()));
  EXPECT_EQ(header.version, "3.1.7");
  ASSERT_EQ(header.players.size(), 2u);
  EXPECT_EQ(header.players[0].userId, "u2");
  EXPECT_EQ(header.players[0].name, "乙");
  EXPECT_EQ(header.players[1].userId, "");  // not in the room client's list
  EXPECT_EQ(header.players[1].name, "甲");

  // Destroys the manager component alone. The lockstep beside it has to survive so that its
  // restored sink can be looked at.
  world.World().DestroyImmediate(*o.GetComponent<CustomTandemManager>());
  EXPECT_EQ(SaveRecordManager::Instance, nullptr);
  EXPECT_EQ(lockstep.services.replaySaver, &own);
  world.World().DestroyImmediate(o);
}

}  // namespace
}  // namespace match
