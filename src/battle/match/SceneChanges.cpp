/*
 * Builds the property tables that move a room from scene to scene and hands each to the room in a
 * single Write, or raises a scene-load event directly where a room is left, ended or replayed.
 * SetScene starts a run and ChangeSceneInGame carries it on; both use SelectLongMapNextScene to
 * draw a long map's next step and SetSelectRandomCardPackage to fill the card offers. The draws
 * read progress from room_ but put the new progress into the table, so a value just drawn has to
 * be passed along rather than read back from the room. Replays take a separate path: bytes are
 * read into the room, a player is chosen, then the scene load is raised.
 */
#include "battle/match/SceneChanges.h"

#include "battle/match/SaveRecordManager.h"

#include <algorithm>
#include <filesystem>

#include "config/tables/BigMapConfig.h"
#include "config/tables/LongBigMapConfig.h"
#include "config/tables/NewBigMapConfig.h"
#include "core/text/StringFormat.h"
#include "net/core/Protocol16.h"
#include "net/messages/AllMessages.h"
#include "platform/log/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "platform/save/SaveFile.h"
#include "sim/replay/ReplayRecord.h"

namespace match {

using room::Hashtable;
using room::Value;

namespace {
// substr clamps its length, so a string shorter than the prefix compares unequal instead of
// throwing.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool Contains(std::string_view s, std::string_view p) { return s.find(p) != std::string_view::npos; }

// Copies a nullable room list and appends one entry, because a table key carries the whole list
// and not just an addition. A missing list gives a list of one, and null entries become default
// values so that positions are kept.
template <class T>
std::vector<T> Plus(const std::optional<std::vector<std::optional<T>>>& a, T extra) {
  std::vector<T> out;
  if (a) {
    for (const auto& e : *a) out.push_back(e.value_or(T{}));
  }
  out.push_back(std::move(extra));
  return out;
}
}  // namespace

bool IsSafePathName(std::string_view name) {
  // The ".." test matches anywhere in the name, so "a..b" is refused as well as "..".
  if (name.empty() || name == "." || Contains(name, "..")) return false;
  // The unsigned type matters: as signed chars, the bytes of UTF-8 text above 0x7F would be
  // negative, fall below 0x20 and be refused.
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Gives the clock seed as decimal text, "0" when the hook is not filled.
std::string SceneChanges::Seed() const { return std::to_string(room_.hooks.clockSeed ? room_.hooks.clockSeed() : 0); }

// The first match wins, so the order decides for a name holding two of the words: "DeepDarkTower"
// gives 5, not 1. Type 2 never comes from a name; the code for it relies on the room's own
// gameType.
int SceneChanges::GameTypeOfScene(std::string_view scene) {
  if (Contains(scene, "ActivitySpecial")) return 6;
  if (Contains(scene, "DeepDark")) return 5;
  if (Contains(scene, "DreamDramaMap")) return 4;
  if (Contains(scene, "SkyBattleMap")) return 3;
  if (Contains(scene, "Tower")) return 1;
  return 0;
}

// Picks between three starts: a replay level, a row of the long-map table, or a plain scene name.
// The table is written once at the end, so an exception from the long-map draw leaves it
// unwritten.
void SceneChanges::SetScene(const std::string& s, int towerPeriod, int darkPeriod) {
  if (!s.empty() && Contains(s, "DreamDramaMap")) {
    room_.SetEditorCustomSetting(EditorCustomSetting::NewCardPackge, {1});
    room_.SetPlayerNewCardPackage({});
  }
  if (sim::ReplayRecord::replayMode == sim::ReplayMode::LOAD_REPLAY) {
    StartReplayLevel();
    return;
  }
  Hashtable t;
  const int own = room_.link() ? room_.link()->LocalPlayerId() : 0;
  // Only the local player's light factor goes in; a missing or empty one leaves the key out of the
  // table.
  if (auto it = room_.playerSelectLightFactorDic.find(own); it != room_.playerSelectLightFactorDic.end() && it->second &&
                                                            !it->second->empty()) {
    t.Set(std::string(keys::LightFactor), *it->second);
  }
  // The count starts again at 1 here, and ChangeSceneInGame adds one for each level change.
  t.Set(std::string(keys::PassScene), int32_t{1});
  const auto& longMaps = config::LongBigMapConfig::Instance();
  if (const auto row = longMaps ? longMaps->TryGet(s) : nullptr) {
    t.Set(std::string(keys::Difficulty), int32_t{row->Difficulty});
    t.Set(std::string(keys::GameType), int32_t{room_.gameType});
    t.Set(std::string(keys::SyncedDataSceneName), Seed());
    t.Set(std::string(keys::SpecialMapRow), s);
    // Set on the room at once, as SelectLongMapNextScene looks up its row through
    // room_.specialMapRow and would otherwise use the earlier one.
    room_.specialMapRow = s;
    // The row's difficulty is passed in because so far it is only in the table, not in
    // room_.difficulty. No sceneName is set in this branch; the draw supplies it, and the card
    // offers too. Drawing a map needs room_.gameType to be 2 already, or no route is found and it
    // throws.
    SelectLongMapNextScene(t, row->Difficulty);
  } else {
    t.Set(std::string(keys::sceneName), s);
    t.Set(std::string(keys::SyncedDataSceneName), Seed());
    if (!StartsWith(s, "Room")) {
      // Type 0 counts as no mode, so such a room takes both type and difficulty from the scene
      // name even with keepRoomMode set.
      const bool keep = keepRoomMode && room_.gameType != 0;
      t.Set(std::string(keys::GameType), int32_t{keep ? room_.gameType : GameTypeOfScene(s)});
      t.Set(std::string(keys::Difficulty), int32_t{keep ? room_.difficulty : DifficultyOfScene(s)});
      SetSelectRandomCardPackage(t);
    }
  }
  t.Set(std::string(keys::TowerCurrent), int32_t{towerPeriod});
  t.Set(std::string(keys::DeepDarkCurrent), int32_t{darkPeriod});
  const std::string active = room_.hooks.activeSceneName ? room_.hooks.activeSceneName() : "";
  if (StartsWith(active, "Room")) {
    // Of two clients starting the match at once only the first start lands.
    Hashtable expected{{std::string(keys::level), int32_t{1}}};
    room_.Write(t, &expected);
  } else {
    room_.Write(t);
  }
}

// Works in one of two ways, by the first number of the NewCardPackge setting. With 1, the keys are
// only blanked, and only at level 1; otherwise each call clears the selected cards and draws a
// fresh offer per player.
void SceneChanges::SetSelectRandomCardPackage(Hashtable& t) {
  auto setting = room_.editorCustomSettingDic.find(static_cast<int32_t>(EditorCustomSetting::NewCardPackge));
  const bool newMode = setting != room_.editorCustomSettingDic.end() && setting->second && !setting->second->empty() &&
                       (*setting->second)[0] == 1;
  const std::vector<int32_t> empty;
  if (newMode) {
    if (room_.level != 1) return;
    for (const auto& [id, role] : room_.playerRoleDataDic) {
      t.Set(PlayerKey(keys::SelectedCardPackageCard, id), empty);
      // Players who already have an entry keep it; only those without one get an empty list.
      if (!room_.playerNewCardPackageDic.count(id)) t.Set(PlayerKey(keys::NewCardPackage, id), empty);
      t.Set(PlayerKey(keys::SelectRandomCardPackage, id), empty);
      t.Set(PlayerKey(keys::RandomCardPackage, id), empty);
    }
    return;
  }
  for (const auto& [id, role] : room_.playerRoleDataDic) t.Set(PlayerKey(keys::SelectedCardPackageCard, id), empty);
  int n = cardRandomPackageNum ? cardRandomPackageNum() : 0;
  auto custom = room_.editorCustomSettingDic.find(static_cast<int32_t>(EditorCustomSetting::CustomRandomCardPackageNum));
  if (custom != room_.editorCustomSettingDic.end() && custom->second) {
    // The custom count is stored as a serialised integer. Bytes too short for one set ReadPastEnd,
    // and the configured count stays in force.
    net::StreamBuffer s(*custom->second);
    const int32_t v = net::Protocol16::DeserializeInteger(s);
    if (!s.ReadPastEnd()) n = v;
  }
  for (const auto& [id, packages] : room_.playerTotalRandomCardPackageDic) {
    if (!packages || packages->empty()) {
      t.Set(PlayerKey(keys::SelectRandomCardPackage, id), empty);
      continue;
    }
    // A list no longer than the offer is given whole and in its own order, with no random call.
    if (n >= static_cast<int>(packages->size())) {
      t.Set(PlayerKey(keys::SelectRandomCardPackage, id), *packages);
      continue;
    }
    std::vector<int32_t> pool = *packages;
    std::vector<int32_t> drawn;
    // Draws without putting back: the picked package leaves the pool and the total is summed
    // again. With weights 5, 3 and 2 a draw of 6 passes the first (6 - 5 = 1) and takes the
    // second, as 1 < 3; the next total is 7.
    while (static_cast<int>(drawn.size()) < n && !pool.empty()) {
      int total = 0;
      for (int32_t p : pool) total += packageProbability ? packageProbability(p) : 1;
      // A zero total skips the random call. No weight is then above r, pick stays 0, and packages
      // come out in list order.
      int r = (random && total > 0) ? random(0, total) : 0;
      size_t pick = 0;
      for (size_t i = 0; i < pool.size(); ++i) {
        const int w = packageProbability ? packageProbability(pool[i]) : 1;
        if (r < w) {
          pick = i;
          break;
        }
        r -= w;
      }
      drawn.push_back(pool[pick]);
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    t.Set(PlayerKey(keys::SelectRandomCardPackage, id), drawn);
  }
}

// Gathers everything into one table: counters, per-player values, then exactly one destination
// branch, then ticks and manager data. The branches differ in what they advance, so a new key
// belongs in each branch that needs it. If the long-map draw throws, Write is not reached.
void SceneChanges::ChangeSceneInGame(const NextLevel& next) {
  Hashtable t;
  t.Set(std::string(keys::isSend), false);
  t.Set(std::string(keys::isReadyAll), int32_t{0});
  t.Set(std::string(keys::playTime), int32_t{-1});
  // Added as unsigned so that overflow wraps instead of being undefined; the level, revive, seed
  // and tick sums below do the same.
  t.Set(std::string(keys::PassScene), static_cast<int32_t>(static_cast<uint32_t>(room_.passScene) + 1u));
  if (next.darkFactorMaterials) t.Set(std::string(keys::DarkFactor), *next.darkFactorMaterials);
  if (room_.bigMapPathIndex == -1) room_.AgainRandomFrist();
  std::string target = next.scene;
  bool longMapChosen = false;
  // A long-map run with no scene named either draws its next step, when no path is under way (-1),
  // or goes to the special scene.
  if (room_.gameType == 2 && next.scene.empty()) {
    if (room_.bigMapPathIndex == -1) {
      longMapChosen = SelectLongMapNextScene(t);
      // The draw leaves its scene name in the table, so it is read back to serve as the target.
      // When the long map has ended nothing was set and the target stays empty.
      if (const Value* v = t.Find(std::string(keys::sceneName))) {
        if (const auto* name = v->As<std::string>()) target = *name;
      }
    } else {
      target = next.specialScene;
    }
  }
  const std::string activeScene = room_.hooks.activeSceneName ? room_.hooks.activeSceneName() : "";
  if (logEvent) {
    logEvent(40008, {"0", target.empty() ? activeScene : target, LevelChangeLabel(room_.gameType, room_.difficulty, room_.lightFactor)});
  }
  for (const auto& p : next.players) {
    // A negative index means that no card package was taken, and the player's stored list is left
    // alone.
    if (p.rewardCardIndex < 0) continue;
    std::vector<int32_t> cards;
    if (auto it = room_.playerSelectedCardPackageCardDic.find(p.playerId);
        it != room_.playerSelectedCardPackageCardDic.end() && it->second) {
      cards = *it->second;
    }
    cards.push_back(p.rewardCardIndex);
    t.Set(PlayerKey(keys::SelectedCardPackageCard, p.playerId), cards);
  }
  // Revive counts, connection states and behaviour trees go in only when the characters were
  // registered. The revives of this level are added to the stored total, with a missing entry
  // counting as 0.
  if (next.charactersRegistered) {
    for (const auto& p : next.players) {
      auto it = room_.playerReviveTimeDic.find(p.playerId);
      const int32_t stored = it == room_.playerReviveTimeDic.end() ? 0 : it->second;
      t.Set(PlayerKey(keys::PlayerReviveTime, p.playerId),
            static_cast<int32_t>(static_cast<uint32_t>(stored) + static_cast<uint32_t>(p.revivesThisLevel)));
    }
    for (const auto& p : next.players) {
      t.Set(PlayerKey(keys::PlayerConnectionState, p.playerId), static_cast<int32_t>(p.connection));
      if (!p.handUpTree.empty()) t.Set(PlayerKey(keys::AIBehaviourTree, p.playerId), p.handUpTree);
    }
  }
  const int32_t seed = room_.hooks.clockSeed ? room_.hooks.clockSeed() : 0;
  const Value randomSeed(static_cast<int32_t>(static_cast<uint32_t>(next.lockstepTicks) + static_cast<uint32_t>(seed)));
  // Shared by the branches that carry character data on; the one that leaves the map for a level
  // does not call it.
  auto carry = [&] {
    for (const auto& p : next.players) t.Set(PlayerKey(keys::playerData, p.playerId), p.carriedData);
  };
  const std::string active = room_.hooks.activeSceneName ? room_.hooks.activeSceneName() : "";
  // A forced scene replaces the target for every branch except the special scene, which is tested
  // first. Each branch then writes an empty NextSceneForce, so one force is not carried into the
  // next change.
  const std::string destination =
      room_.nextSceneForce && !room_.nextSceneForce->empty() ? *room_.nextSceneForce : target;
  bool leavesMapForLevel = false;
  // A special scene is a side step: it joins the SpecialScene list, but level and FinishSceneName
  // stay as they are.
  if (!next.specialScene.empty()) {
    carry();
    t.Set(std::string(keys::randomSeed), randomSeed);
    t.Set(std::string(keys::SpecialScene), Plus<std::string>(room_.specialScene, next.specialScene));
    t.Set(std::string(keys::NextSceneForce), Value());
    t.Set(std::string(keys::sceneName), next.specialScene);
  } else if (Contains(destination, "BigMap")) {
    carry();
    if (!next.pkMode) {
      std::vector<int32_t> hp;
      // Three numbers per player in the order of next.players: 80/100/50 and 60/100/30 become 80,
      // 100, 50, 60, 100, 30. Readers have to step by three.
      for (const auto& p : next.players) hp.insert(hp.end(), {p.hp, p.maxHp, p.maxShield});
      t.Set(std::string(keys::BigMapHpShield), hp);
    }
    t.Set(std::string(keys::level), static_cast<int32_t>(static_cast<uint32_t>(room_.level) + 1u));
    t.Set(std::string(keys::FinishSceneName), Plus<std::string>(room_.finishSceneName, active));
    t.Set(std::string(keys::randomSeed), randomSeed);
    t.Set(std::string(keys::NextSceneForce), Value());
    t.Set(std::string(keys::sceneName), destination);
  } else if (longMapChosen || (!next.adventureMapActive && room_.gameType != 3)) {
    carry();
    t.Set(std::string(keys::level), static_cast<int32_t>(static_cast<uint32_t>(room_.level) + 1u));
    t.Set(std::string(keys::FinishSceneName), Plus<std::string>(room_.finishSceneName, active));
    t.Set(std::string(keys::randomSeed), randomSeed);
    t.Set(std::string(keys::NextSceneForce), Value());
    t.Set(std::string(keys::sceneName), destination);
  } else {
    // Going on within sky battle keeps the running score, kill counts and box index, and adds to
    // the finished scenes without raising the level.
    if (Contains(destination, "SkyBattle") && room_.gameType == 3) {
      carry();
      t.Set(std::string(keys::CurSkyBattleScore), room_.curskyBattleScore);
      t.Set(std::string(keys::CurSkyBattleMobseNum), room_.curskyBattleMobseNum);
      t.Set(std::string(keys::CurSkyBattleEliteNum), room_.curskyBattleEliteNum);
      t.Set(std::string(keys::CurSkyBattleBoxIndex), room_.curskyBattleBoxIndex);
      t.Set(std::string(keys::FinishSceneName), Plus<std::string>(room_.finishSceneName, active));
      t.Set(std::string(keys::randomSeed), randomSeed);
    } else {
      // Going from the map into one of its levels stores the map's state instead of advancing: no
      // level gain, no new random seed. The destination joins the entered scenes, which
      // GetSetScenen leaves out of later draws.
      leavesMapForLevel = true;
      t.Set(std::string(keys::BigMapLevelInfo), next.bigMapLevelInfo);
      t.Set(std::string(keys::BigMapMoveNodeInfo), room_.bigMapMoveNodeInfoCopy);
      t.Set(std::string(keys::BigMapEnterSceneNameInfo), Plus<std::string>(room_.bigMapEnterSceneNameInfo, destination));
    }
    t.Set(std::string(keys::NextSceneForce), Value());
    t.Set(std::string(keys::sceneName), destination);
  }
  t.Set(std::string(keys::LastGameTicks), int32_t{next.trueTicks});
  t.Set(std::string(keys::TotalGameTicks),
        static_cast<int32_t>(static_cast<uint32_t>(room_.totalGameTicks) + static_cast<uint32_t>(next.trueTicks)));
  for (ICustomSerializeInGameScene* manager : RoomCustomDataManager::CustomSerializeList) {
    // The number here is the manager's own, not a player id; two managers with the same number
    // would share a key and the later one would win.
    t.Set(PlayerKey(keys::CustomSerialize, static_cast<int>(manager->GetCustomSerializeName())), manager->CustomSerialize());
  }
  t.Set(std::string(keys::SyncedDataSceneName), Seed());
  if (sim::ReplayRecord::replayMode != sim::ReplayMode::SINGLE_PLAYER && room_.link()) room_.link()->ClearRoomCache();
  room_.Write(t);
  // Runs after Write, and only when a level is entered from the map in a room that has a name.
  if (leavesMapForLevel && room_.hooks.saveBigMapData && room_.roomName) room_.hooks.saveBigMapData(*room_.roomName);
}

void SceneChanges::LeaveRoom() {
  // These two hooks run in every mode; the mode check below only guards the clearing of the data
  // and the load.
  if (clearLastJoinRoomName) clearLastJoinRoomName();
  if (leaveRoom) leaveRoom();
  const auto mode = sim::ReplayRecord::replayMode;
  // Single player and watched replays stop here with the room data intact and no scene load
  // raised.
  if (mode == sim::ReplayMode::SINGLE_PLAYER || mode == sim::ReplayMode::LOAD_REPLAY) return;
  room_.ClearData();
  const std::string active = room_.hooks.activeSceneName ? room_.hooks.activeSceneName() : "";
  // When a home scene is already active nothing needs loading.
  if (active != "Lobby" && active != "Main" && room_.hooks.raiseLoadScene) {
    room_.hooks.raiseLoadScene("LoadSceneAsync_Name_LoadInNuvon" + (homeScene ? homeScene() : std::string("Main")));
  }
}

void SceneChanges::SinglePlayerEndGame(const std::string& scene, bool throughRoom) {
  room_.ClearData();
  // An empty scene means the home scene, or "Main" without that hook. With throughRoom the event
  // is "LoadSceneAsync_Name_LoadInNuvonMain", without it "LoadSceneAsync_Name_Main".
  const std::string target = scene.empty() ? (homeScene ? homeScene() : std::string("Main")) : scene;
  if (room_.hooks.raiseLoadScene) {
    room_.hooks.raiseLoadScene(std::string("LoadSceneAsync_Name_") + (throughRoom ? "LoadInNuvon" : "") + target);
  }
}

void SceneChanges::SetSceneSingleRecord() {
  // A resume asked where no scene load is heard (the client's lobby builds no battle without a
  // room) says so instead of doing nothing.
  if (engine::RequiredHook(room_.hooks.raiseLoadScene, "RoomDataHooks.raiseLoadScene", "the client's run services (app::ClientSession)"))
    room_.hooks.raiseLoadScene("LoadSceneAsync_Name_" + room_.curScene.value_or(""));
}

std::vector<std::unique_ptr<sim::SyncedData>> SceneChanges::SetRecordSyncedData(std::span<const uint8_t> bytes, bool keepCopy) {
  // Handed to ReadLevel as a callback, so the path is worked out from room_ as it stands when
  // ReadLevel calls it. A file already at that path is never overwritten.
  const auto keep = [&] {
    if (!keepCopy) return;
    const auto own = SaveRecordManager::GetLevelPath(room_);
    if (own && !save::SaveFile::FileExists(*own)) save::SaveFile::SaveRaw(*own, bytes);
  };
  return std::move(SaveRecordManager::ReadLevel(room_, bytes, keep).frames);
}

// ---- the long map ----

std::string SceneChanges::LevelChangeLabel(int gameType, int difficulty, const net::IntArray& lightFactor) {
  if (gameType == 1) return "历练";
  if (gameType == 5) return "暗黑残响";
  if (gameType != 2) return "傀儡之城";
  if (difficulty == 0) return "普通冒险";
  // Reached only for game type 2 above plain difficulty. The suffix groups the light factors in
  // pairs: one or two give "1", three or four give "2", and none, a missing list or five and more
  // give "3". Difficulty 2 with three factors is "深渊冒险2".
  const std::string kind = difficulty == 2 ? "深渊冒险" : "噩梦冒险";
  const size_t n = lightFactor ? lightFactor->size() : 0;
  if (lightFactor && (n == 1 || n == 2)) return kind + "1";
  if (lightFactor && (n == 3 || n == 4)) return kind + "2";
  return kind + "3";
}

// The total must leave out the excluded weights, since the walk skips them without subtracting.
// With weights 300, 500, 200, the second excluded and a total of 500, a draw of 350 passes the
// first, leaving 50, and takes index 2 because 200 > 50.
size_t SceneChanges::WeightedWalk(const std::vector<int>& weights, const std::vector<bool>& excluded, int total) {
  int r = random && total > 0 ? random(0, total) : 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (excluded[i]) continue;
    if (weights[i] > r) return i;
    r -= weights[i];
  }
  return 0;
}

bool SceneChanges::SelectLongMapNextScene(Hashtable& t) { return SelectLongMapNextScene(t, room_.difficulty); }

bool SceneChanges::IsLongBigMapEnd() const {
  // A run that has not drawn its first map has not ended.
  if (!room_.specialMapIntArray || room_.specialMapIntArray->empty()) return false;
  const auto& row = config::LongBigMapConfig::Current().Get(room_.specialMapRow.value_or(""));
  const size_t k = room_.specialMapIntArray->size();
  // AfterBigMapSceneNum holds running totals of the fixed scenes that follow each map. With 2, 5
  // and two maps drawn, the second map has 5 - 2 = 3 of them, and the run goes on while
  // specialMapInt is below 3. This test must match the one in SelectLongMapNextScene.
  if (row->AfterBigMapSceneNum && row->AfterBigMapSceneNum->size() > k - 1) {
    const int hi = (*row->AfterBigMapSceneNum)[k - 1];
    const int lo = k == 1 ? 0 : (*row->AfterBigMapSceneNum)[k - 2];
    if (room_.specialMapInt < hi - lo) return false;
  }
  return static_cast<int>(k) == row->Num;
}

// First hands out the fixed scenes due after the current map, then draws the next map and its
// route. False comes back with the table untouched. An exception can leave it half filled, so a
// caller must not write it after one.
bool SceneChanges::SelectLongMapNextScene(Hashtable& t, int difficulty) {
  const auto& row = config::LongBigMapConfig::Current().Get(room_.specialMapRow.value_or(""));
  const std::vector<int32_t> chosen = room_.specialMapIntArray.value_or(std::vector<int32_t>{});
  const size_t k = chosen.size();
  // Turns a missing or short config list into an exception that names the list and the index,
  // instead of reading out of bounds.
  auto at = [](const config::ConfigList<int32_t>& list, size_t i, const char* what) {
    if (!list || i >= list->size()) throw std::out_of_range(std::string("LongBigMapConfig ") + what + " has no entry " + std::to_string(i));
    return (*list)[i];
  };
  if (k >= 1 && row->AfterBigMapSceneNum && row->AfterBigMapSceneNum->size() > k - 1) {
    const int hi = (*row->AfterBigMapSceneNum)[k - 1];
    const int lo = k == 1 ? 0 : (*row->AfterBigMapSceneNum)[k - 2];
    if (room_.specialMapInt < hi - lo) {
      // SceneName is one flat list for all maps: with totals 2, 5, the second map and
      // specialMapInt 1, the index is 2 + 1 = 3.
      const auto index = static_cast<size_t>(lo + room_.specialMapInt);
      if (!row->SceneName || index >= row->SceneName->size()) throw std::out_of_range("LongBigMapConfig SceneName has no entry " + std::to_string(index));
      t.Set(std::string(keys::sceneName), (*row->SceneName)[index]);
      t.Set(std::string(keys::SpecialMapInt), static_cast<int32_t>(room_.specialMapInt + 1));
      return true;
    }
  }
  if (static_cast<int>(k) == row->Num) return false;

  // LengthNum also holds running totals, here of the candidates per step: with 3, 7 the first step
  // draws from 0 to 2 and the second from 3 to 6.
  const int from = k == 0 ? 0 : at(row->LengthNum, k - 1, "LengthNum");
  const int to = at(row->LengthNum, k, "LengthNum");
  std::vector<int> weights;
  std::vector<bool> excluded;
  // The weights of one step are taken to add up to 1000. Each map already chosen takes its weight
  // off: 400, 300, 300 with the first one chosen leaves 600 to draw from.
  int total = 1000;
  for (int i = from; i < to; ++i) {
    const int w = at(row->Probability, static_cast<size_t>(i), "Probability");
    const bool out = std::find(chosen.begin(), chosen.end(), i) != chosen.end();
    weights.push_back(w);
    excluded.push_back(out);
    if (out) total -= w;
  }
  if (weights.empty()) throw std::runtime_error("LongBigMapConfig " + row->ID + ": no map to draw at step " + std::to_string(k));
  // The walk's index is relative to this step; adding from gives the position in the whole BigMap
  // list, the form in which chosen maps are stored and compared.
  const int m = from + static_cast<int>(WeightedWalk(weights, excluded, total));
  if (!row->BigMap || static_cast<size_t>(m) >= row->BigMap->size()) throw std::out_of_range("LongBigMapConfig BigMap has no entry " + std::to_string(m));
  const std::string bigMap = (*row->BigMap)[static_cast<size_t>(m)];
  std::vector<int32_t> nextChosen = chosen;
  nextChosen.push_back(m);
  t.Set(std::string(keys::SpecialMapIntArray), nextChosen);
  // A new map starts its count of fixed scenes from zero, so the test at the top applies to this
  // map and not the last one.
  t.Set(std::string(keys::SpecialMapInt), int32_t{0});
  t.Set(std::string(keys::BigMapPathPosIndex), int32_t{0});
  t.Set(std::string(keys::BigMapLevelInfo), Value());
  t.Set(std::string(keys::BigMapMoveNodeInfo), std::vector<int32_t>{30, 0});
  t.Set(std::string(keys::BigMapName), bigMap);

  std::vector<config::NewBigMapConfig::RowPtr> paths;
  if (room_.gameType == 2) {
    for (const auto& p : config::NewBigMapConfig::Current().rowList()) {
      // PathMapping counts maps from 1, so the first draw (k = 0) looks for 1.
      const bool serves = p->PathMapping && std::find(p->PathMapping->begin(), p->PathMapping->end(), static_cast<int32_t>(k + 1)) != p->PathMapping->end();
      // Routes of UseType 0 serve difficulty 0 and those of UseType 1 anything above it; other use
      // types are never picked.
      const bool kind = (p->UseType == 0 && difficulty == 0) || (p->UseType == 1 && difficulty > 0);
      if (serves && kind) paths.push_back(p);
    }
  }
  if (paths.empty()) throw std::runtime_error("NewBigMapConfig: no route for map " + std::to_string(k + 1) + " at difficulty " + std::to_string(difficulty));
  // Routes are drawn evenly, without weights; with no random source the first one is taken.
  const auto& path = paths[static_cast<size_t>(random ? random(0, static_cast<int>(paths.size())) : 0)];

  // Gets nextChosen because the room's own list does not yet include the map just drawn.
  const std::vector<std::string> configs = GetSceneConfig(path->ID, difficulty, nextChosen);
  t.Set(std::string(keys::alllevelconfig), configs);
  if (!configs.empty()) {
    const std::string& first = configs.front();
    const size_t a = first.find('|');
    const size_t b = a == std::string::npos ? std::string::npos : first.find('|', a + 1);
    // Splits at the first two bars only, so a config may hold bars itself: "0|0|abc" passes "abc"
    // and "00".
    if (b != std::string::npos) room_.SetBigMapConfig(first.substr(b + 1), first.substr(0, a) + first.substr(a + 1, b - a - 1));
  }
  room_.randomsceneconfig.reset();
  t.Set(std::string(keys::RandomSceneCongig), Value());

  if (!path->Level1 || path->Level1->empty()) throw std::out_of_range("NewBigMapConfig " + path->ID + " has no first level");
  // The BigMapConfig id is the map's name followed by the route's first level number, so "Map" and
  // 12 look up "Map12".
  const std::string scene = GetSetScenen(bigMap + std::to_string(path->Level1->front()));
  t.Set(std::string(keys::curpath), path->ID);
  t.Set(std::string(keys::sceneName), scene);
  t.Set(std::string(keys::BigMapEnterSceneNameInfo), Plus<std::string>(room_.bigMapEnterSceneNameInfo, scene));
  t.Set(std::string(keys::BigMapPathIndex), int32_t{path->UseType == 1 ? 4 : 3});
  SetSelectRandomCardPackage(t);
  return true;
}

std::vector<std::string> SceneChanges::GetSceneConfig(const std::string& pathRow, int difficulty,
                                                      const std::vector<int32_t>& chosenMaps) const {
  const auto& row = config::NewBigMapConfig::Current().Get(pathRow);
  std::vector<const config::ConfigList<int32_t>*> lists{&row->Level1, &row->Level2, &row->Level3, &row->Level4, &row->Level5};
  if (difficulty > 0) lists.push_back(&row->Level6);
  std::vector<std::string> out;
  for (size_t i = 0; i < lists.size(); ++i) {
    // A missing list is skipped but keeps its place in the numbering, so the first entry of Level3
    // is always "2|0|…".
    if (!*lists[i]) continue;
    for (size_t j = 0; j < (*lists[i])->size(); ++j) {
      const int value = (**lists[i])[j];
      out.push_back(core::Format("{0}|{1}|{2}", static_cast<int>(i), static_cast<int>(j),
                                 room_.hooks.routeCardRewards ? room_.hooks.routeCardRewards(room_, value, chosenMaps, difficulty)
                                                              : std::string()));
    }
  }
  return out;
}

std::string SceneChanges::GetSetScenen(const std::string& bigMapId) {
  const auto& row = config::BigMapConfig::Current().Get(bigMapId);
  const std::vector<std::string> scenes = row->SceneName ? *row->SceneName : std::vector<std::string>{};
  if (scenes.empty()) throw std::runtime_error("BigMapConfig " + bigMapId + " lists no scene");
  std::vector<int> weights;
  std::vector<bool> excluded;
  int total = 1000;
  for (size_t i = 0; i < scenes.size(); ++i) {
    // A scene without a probability gets weight 0, which the walk can never land on.
    const int w = row->Probability && i < row->Probability->size() ? (*row->Probability)[i] : 0;
    bool entered = false;
    if (room_.bigMapEnterSceneNameInfo) {
      for (const auto& e : *room_.bigMapEnterSceneNameInfo) entered = entered || e == scenes[i];
    }
    weights.push_back(w);
    excluded.push_back(entered);
    if (entered) total -= w;
  }
  // When every scene has been entered the walk skips them all and gives index 0, so the first
  // listed scene comes up again.
  return scenes[WeightedWalk(weights, excluded, total)];
}

// ---- watching a replay ----

void SceneChanges::StartReplayLevel() {
  const auto path = SaveRecordManager::GetReplayFilePath(sim::ReplayRecord::ReplayPath, sim::ReplayRecord::ReplayLevel);
  if (!path) return;
  // An unfilled reader is treated like a file that cannot be read: it is logged and the replay
  // does not start.
  const auto bytes = readReplayFile ? readReplayFile(*path) : std::nullopt;
  if (!bytes) {
    engine::Logger::Error("replay level " + *path + " cannot be read 读档失败");
    return;
  }
  if (stopLockstepClock) stopLockstepClock();
  // Holds its own copy of the bytes, since the dialog may answer after this function has returned;
  // this object must outlive the dialog.
  auto start = [this, bytes = *bytes](const std::string& text) {
    try {
      // Empty text means tick 0, which is also what a missing dialog gives. stoi throws for text
      // with no leading number and for one too large for an int, and both end in the log line
      // below.
      sim::ReplayRecord::DeepStateStartTick = text.empty() ? 0 : std::stoi(text);
    } catch (const std::exception&) {
      engine::Logger::Error("replay start tick '" + text + "' is not a number 读档失败");
      return;
    }
    room_.ResetServerProperty(true);
    if (IRoomLink* link = room_.link()) {
      link->SendOutgoingCommands();
      // The level is sent on only when someone else is in the room. The others get the same bytes,
      // start tick and deep-load flag, and enter through OnRoomReplayData.
      if (link->InRoom() && link->PlayerIds().size() > 1 && sendRoomMessage) {
        auto message = std::make_shared<net::Room_ReplayData>();
        message->isDeepLoadRecord = sim::ReplayRecord::IsDeepLoadRecord;
        message->replayData = bytes;
        message->startTick = sim::ReplayRecord::DeepStateStartTick;
        sendRoomMessage(message);
      }
    }
    StartRecordReplay(bytes);
  };
  if (askInteger) {
    askInteger("从第几帧开始", start);
  } else {
    start({});
  }
}

void SceneChanges::OnRoomReplayData(const net::Room_ReplayData& data) {
  engine::Logger::Info("Room_ReplayData");
  // These statics are set first because the steps started below read them: IsDeepLoadRecord
  // decides whether the slow-playback question is asked.
  sim::ReplayRecord::replayMode = sim::ReplayMode::LOAD_REPLAY;
  sim::ReplayRecord::IsDeepLoadRecord = data.isDeepLoadRecord;
  sim::ReplayRecord::DeepStateStartTick = data.startTick;
  StartRecordReplay(data.replayData.value_or(std::vector<uint8_t>{}), true);
}

void SceneChanges::StartRecordReplay(std::span<const uint8_t> bytes, bool keepCopy) {
  try {
    // Has to come before the labels, which are built from the names and connection states the
    // snapshot puts into the room.
    recordSyncedDataList = SetRecordSyncedData(bytes, keepCopy);
    std::vector<std::string> labels;
    for (const auto& [id, name] : room_.playerNameDic) {
      auto c = room_.playerConnectionStateDic.find(id);
      if (c != room_.playerConnectionStateDic.end() && c->second == PlayerConnection::KickOut) continue;
      labels.push_back(name.value_or(""));
    }
    // With one label or none there is nothing to choose, and index 0 is taken without a popup.
    if (labels.size() <= 1) {
      OnSelectRecordPlayerIndexBtnClick(0);
      return;
    }
    if (stopLockstepClock) stopLockstepClock();
    if (stopReceiveMessage) stopReceiveMessage();
    // The index counts the labels offered, so players who were kicked out are not part of the
    // numbering.
    if (chooseButton) chooseButton("选择观看玩家", labels, [this](int k) { OnSelectRecordPlayerIndexBtnClick(k); });
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string(e.what()) + " 读档失败");
  }
}

void SceneChanges::OnSelectRecordPlayerIndexBtnClick(int index) {
  // Captures the index by value and is copied into the confirmation's callback, as the answer may
  // come after this function has returned. The selection is stored before the load is raised.
  auto go = [this, index] {
    room_.recordLocalPlayerSelect = index;
    if (room_.hooks.raiseLoadScene) room_.hooks.raiseLoadScene("LoadSceneAsync_Name_LoadInNuvon" + room_.curScene.value_or(""));
  };
  if (sim::ReplayRecord::IsDeepLoadRecord && confirm) {
    // Either answer starts the replay; it only decides whether playback is slow.
    confirm("提示", "是否采用慢速播放至调失帧", [go](bool slow) {
      sim::ReplayRecord::IsSlowSpeedToDeepLoadRecord = slow;
      go();
    });
    return;
  }
  go();
}

}  // namespace match
