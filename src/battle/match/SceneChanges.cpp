#include "battle/match/SceneChanges.h"

#include "net/core/Protocol16.h"
#include "platform/log/Logger.h"
#include "sim/replay/ReplayRecord.h"

namespace match {

using room::Hashtable;
using room::Value;

namespace {
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool Contains(std::string_view s, std::string_view p) { return s.find(p) != std::string_view::npos; }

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
  if (name.empty() || name == "." || Contains(name, "..")) return false;
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

std::optional<std::string> ReplayLevelPath(const std::string& folder, std::string_view roomName, std::string_view sceneName) {
  if (!IsSafePathName(roomName) || !IsSafePathName(sceneName)) {
    engine::Logger::Error("replay file name refused: room '" + std::string(roomName) + "', scene '" + std::string(sceneName) + "'");
    return std::nullopt;
  }
  return folder + "/RecordReplay/" + std::string(roomName) + "/" + std::string(sceneName) + ".data";
}

std::string SceneChanges::Seed() const { return std::to_string(room_.hooks.clockSeed ? room_.hooks.clockSeed() : 0); }

int SceneChanges::GameTypeOfScene(std::string_view scene) {
  if (Contains(scene, "ActivitySpecial")) return 6;
  if (Contains(scene, "DeepDark")) return 5;
  if (Contains(scene, "DreamDramaMap")) return 4;
  if (Contains(scene, "SkyBattleMap")) return 3;
  if (Contains(scene, "Tower")) return 1;
  return 0;
}

void SceneChanges::SetScene(const std::string& s, int towerPeriod, int darkPeriod) {
  if (!s.empty() && Contains(s, "DreamDramaMap")) {
    room_.SetEditorCustomSetting(EditorCustomSetting::NewCardPackge, {1});
    room_.SetPlayerNewCardPackage({});
  }
  if (sim::ReplayRecord::replayMode == sim::ReplayMode::LOAD_REPLAY) return;
  Hashtable t;
  const int own = room_.link() ? room_.link()->LocalPlayerId() : 0;
  if (auto it = room_.playerSelectLightFactorDic.find(own); it != room_.playerSelectLightFactorDic.end() && it->second &&
                                                            !it->second->empty()) {
    t.Set(std::string(keys::LightFactor), *it->second);
  }
  t.Set(std::string(keys::PassScene), int32_t{1});
  t.Set(std::string(keys::sceneName), s);
  t.Set(std::string(keys::SyncedDataSceneName), Seed());
  if (!StartsWith(s, "Room")) {
    t.Set(std::string(keys::GameType), int32_t{GameTypeOfScene(s)});
    t.Set(std::string(keys::Difficulty), int32_t{DifficultyOfScene(s)});
    SetSelectRandomCardPackage(t);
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

void SceneChanges::SetSelectRandomCardPackage(Hashtable& t) {
  auto setting = room_.editorCustomSettingDic.find(static_cast<int32_t>(EditorCustomSetting::NewCardPackge));
  const bool newMode = setting != room_.editorCustomSettingDic.end() && setting->second && !setting->second->empty() &&
                       (*setting->second)[0] == 1;
  const std::vector<int32_t> empty;
  if (newMode) {
    if (room_.level != 1) return;
    for (const auto& [id, role] : room_.playerRoleDataDic) {
      t.Set(PlayerKey(keys::SelectedCardPackageCard, id), empty);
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
    net::StreamBuffer s(*custom->second);
    const int32_t v = net::Protocol16::DeserializeInteger(s);
    if (!s.ReadPastEnd()) n = v;
  }
  for (const auto& [id, packages] : room_.playerTotalRandomCardPackageDic) {
    if (!packages || packages->empty()) {
      t.Set(PlayerKey(keys::SelectRandomCardPackage, id), empty);
      continue;
    }
    if (n >= static_cast<int>(packages->size())) {
      t.Set(PlayerKey(keys::SelectRandomCardPackage, id), *packages);
      continue;
    }
    std::vector<int32_t> pool = *packages;
    std::vector<int32_t> drawn;
    while (static_cast<int>(drawn.size()) < n && !pool.empty()) {
      int total = 0;
      for (int32_t p : pool) total += packageProbability ? packageProbability(p) : 1;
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

void SceneChanges::ChangeSceneInGame(const NextLevel& next) {
  Hashtable t;
  t.Set(std::string(keys::isSend), false);
  t.Set(std::string(keys::isReadyAll), int32_t{0});
  t.Set(std::string(keys::playTime), int32_t{-1});
  t.Set(std::string(keys::PassScene), static_cast<int32_t>(static_cast<uint32_t>(room_.passScene) + 1u));
  if (next.darkFactorMaterials) t.Set(std::string(keys::DarkFactor), *next.darkFactorMaterials);
  if (room_.bigMapPathIndex == -1) room_.AgainRandomFrist();
  for (const auto& p : next.players) {
    if (p.rewardCardIndex < 0) continue;
    std::vector<int32_t> cards;
    if (auto it = room_.playerSelectedCardPackageCardDic.find(p.playerId);
        it != room_.playerSelectedCardPackageCardDic.end() && it->second) {
      cards = *it->second;
    }
    cards.push_back(p.rewardCardIndex);
    t.Set(PlayerKey(keys::SelectedCardPackageCard, p.playerId), cards);
  }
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
  auto carry = [&] {
    for (const auto& p : next.players) t.Set(PlayerKey(keys::playerData, p.playerId), p.carriedData);
  };
  const std::string active = room_.hooks.activeSceneName ? room_.hooks.activeSceneName() : "";
  const std::string destination =
      room_.nextSceneForce && !room_.nextSceneForce->empty() ? *room_.nextSceneForce : next.scene;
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
      for (const auto& p : next.players) hp.insert(hp.end(), {p.hp, p.maxHp, p.maxShield});
      t.Set(std::string(keys::BigMapHpShield), hp);
    }
    t.Set(std::string(keys::level), static_cast<int32_t>(static_cast<uint32_t>(room_.level) + 1u));
    t.Set(std::string(keys::FinishSceneName), Plus<std::string>(room_.finishSceneName, active));
    t.Set(std::string(keys::randomSeed), randomSeed);
    t.Set(std::string(keys::NextSceneForce), Value());
    t.Set(std::string(keys::sceneName), destination);
  } else if (!next.adventureMapActive && room_.gameType != 3) {
    carry();
    t.Set(std::string(keys::level), static_cast<int32_t>(static_cast<uint32_t>(room_.level) + 1u));
    t.Set(std::string(keys::FinishSceneName), Plus<std::string>(room_.finishSceneName, active));
    t.Set(std::string(keys::randomSeed), randomSeed);
    t.Set(std::string(keys::NextSceneForce), Value());
    t.Set(std::string(keys::sceneName), destination);
  } else {
    if (Contains(destination, "SkyBattle") && room_.gameType == 3) {
      carry();
      t.Set(std::string(keys::CurSkyBattleScore), room_.curskyBattleScore);
      t.Set(std::string(keys::CurSkyBattleMobseNum), room_.curskyBattleMobseNum);
      t.Set(std::string(keys::CurSkyBattleEliteNum), room_.curskyBattleEliteNum);
      t.Set(std::string(keys::CurSkyBattleBoxIndex), room_.curskyBattleBoxIndex);
      t.Set(std::string(keys::FinishSceneName), Plus<std::string>(room_.finishSceneName, active));
      t.Set(std::string(keys::randomSeed), randomSeed);
    } else {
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
    t.Set(PlayerKey(keys::CustomSerialize, static_cast<int>(manager->GetCustomSerializeName())), manager->CustomSerialize());
  }
  t.Set(std::string(keys::SyncedDataSceneName), Seed());
  if (sim::ReplayRecord::replayMode != sim::ReplayMode::SINGLE_PLAYER && room_.link()) room_.link()->ClearRoomCache();
  room_.Write(t);
}

void SceneChanges::LeaveRoom() {
  if (clearLastJoinRoomName) clearLastJoinRoomName();
  if (leaveRoom) leaveRoom();
  const auto mode = sim::ReplayRecord::replayMode;
  if (mode == sim::ReplayMode::SINGLE_PLAYER || mode == sim::ReplayMode::LOAD_REPLAY) return;
  room_.ClearData();
  const std::string active = room_.hooks.activeSceneName ? room_.hooks.activeSceneName() : "";
  if (active != "Lobby" && active != "Main" && room_.hooks.raiseLoadScene) {
    room_.hooks.raiseLoadScene("LoadSceneAsync_Name_LoadInNuvon" + (homeScene ? homeScene() : std::string("Main")));
  }
}

void SceneChanges::SinglePlayerEndGame(const std::string& scene, bool throughRoom) {
  room_.ClearData();
  const std::string target = scene.empty() ? (homeScene ? homeScene() : std::string("Main")) : scene;
  if (room_.hooks.raiseLoadScene) {
    room_.hooks.raiseLoadScene(std::string("LoadSceneAsync_Name_") + (throughRoom ? "LoadInNuvon" : "") + target);
  }
}

void SceneChanges::SetSceneSingleRecord() {
  if (room_.hooks.raiseLoadScene) room_.hooks.raiseLoadScene("LoadSceneAsync_Name_" + room_.curScene.value_or(""));
}

std::vector<std::unique_ptr<sim::SyncedData>> SceneChanges::SetRecordSyncedData(std::span<const uint8_t> bytes) {
  size_t offset = room_.Deserialize(bytes);
  std::vector<std::unique_ptr<sim::SyncedData>> records;
  try {
    while (offset < bytes.size()) {
      auto record = sim::SyncedData::pool().GetNew();
      if (!record->Decode(bytes, offset)) {
        sim::SyncedData::pool().GiveBack(std::move(record));
        throw std::runtime_error("damaged frame record at byte " + std::to_string(offset));
      }
      records.push_back(std::move(record));
    }
  } catch (...) {
    for (auto& r : records) sim::SyncedData::pool().GiveBack(std::move(r));
    throw;
  }
  return records;
}

}  // namespace match
