/*
 * Answers the characters' questions by passing them to the match's managers. Per-player rows come
 * from the current CustomTandemManager; game mode, scales, deaths and tallies go to
 * ProcessManager; camps, level data, drops and placement go to their own helpers. The two managers
 * are looked up afresh on each call, and while one is absent the method returns a neutral value or
 * does nothing. The results of the match therefore live in those managers and not in this class.
 */
#include "battle/match/MatchCharacterServices.h"

#include <algorithm>

#include "battle/ai/CampManager.h"
#include "battle/characters/BattleUtils.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentServices.h"
#include "battle/level/LevelManager.h"
#include "core/audio/AudioClipManager.h"
#include "platform/log/Logger.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/SerializeData.h"
#include "battle/level/TriggerManager.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/match/PropertyLimitManager.h"
#include "config/tables/PropertyConfig.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/ProcessManager.h"
#include "sim/lockstep/LegalPosition.h"

namespace match {

// Null when no scene manager exists, so a caller has to test the row before reading it.
battle::PropertyRowPtr MatchCharacterServices::GetPlayerPropertyConfig(int playerId) {
  auto* scene = CustomTandemManager::instance;
  return scene ? scene->GetPlayerProerptyConfig(playerId) : nullptr;
}

// Without a scene manager the row comes back as given and the additions stay untouched.
battle::PropertyRowPtr MatchCharacterServices::GetTalent(battle::PropertyRowPtr row, int playerId,
                                                         std::vector<battle::AdditionRowPtr>& additions) {
  auto* scene = CustomTandemManager::instance;
  if (!scene) return row;
  std::optional<std::vector<battle::AdditionRowPtr>> applied;
  battle::PropertyRowPtr result = scene->GetTalent(std::move(row), playerId, applied);
  // The scene's additions are appended after those the caller already holds. When the scene leaves
  // the optional unset, the list does not change.
  if (applied) additions.insert(additions.end(), applied->begin(), applied->end());
  return result;
}

battle::PropertyRowPtr MatchCharacterServices::GetPet(battle::PropertyRowPtr row, bool isPet, int ownerPlayerId,
                                                      std::vector<battle::AdditionRowPtr>& additions) {
  auto* scene = CustomTandemManager::instance;
  if (!scene) {
    // Unlike GetTalent, this empties the caller's list when there is no scene manager, so
    // additions gathered earlier do not survive the call.
    additions.clear();
    return row;
  }
  return scene->GetPet(std::move(row), isPet, ownerPlayerId, additions);
}

battle::SkinRowPtr MatchCharacterServices::GetPlayerSkin(int playerId) {
  auto* scene = CustomTandemManager::instance;
  return scene ? scene->GetPlayerSkin(playerId) : nullptr;
}

const battle::PlayerDataMap* MatchCharacterServices::GetPlayerDataDic(int playerId) {
  auto* scene = CustomTandemManager::instance;
  return scene ? scene->GetPlayerDataDic(playerId) : nullptr;
}

// The fallback is the text "0" and not an empty string, so a caller's test for empty does not
// catch a missing scene manager.
std::string MatchCharacterServices::GetPlayerOutEffect(int playerId) {
  auto* scene = CustomTandemManager::instance;
  return scene ? scene->GetPlayerOutEffect(playerId) : std::string("0");
}

// The scene manager's services are asked first and the match process second, so a name is
// available while either one exists. With neither, the name is empty.
std::string MatchCharacterServices::SceneName() {
  if (CustomTandemManager::services) return CustomTandemManager::services->ActiveSceneName();
  if (ProcessManager::Instance) return ProcessManager::Instance->GetServices().ActiveSceneName();
  return {};
}

// False while no match process exists, the same answer as for another game mode.
bool MatchCharacterServices::IsPKMode() {
  return ProcessManager::Instance && ProcessManager::Instance->curGameMode == GameMode::PKMode;
}

// Without a match process the scale is returned unchanged.
sim::FP MatchCharacterServices::GetBulletScale(sim::FP scale) {
  return ProcessManager::Instance ? ProcessManager::Instance->GetBulletScale(scale) : scale;
}

sim::FP MatchCharacterServices::GetCharacterScale(sim::FP scale) {
  return ProcessManager::Instance ? ProcessManager::Instance->GetCharacterScale(scale) : scale;
}

void MatchCharacterServices::PlayerDead(battle::PropertyHolder& holder) {
  (void)holder;
  // The process is told that a player died but not which one; the holder is not passed on.
  if (ProcessManager::Instance) ProcessManager::Instance->PlayerDead();
}

void MatchCharacterServices::PlayerReborn(battle::PropertyHolder& holder) {
  (void)holder;
  if (ProcessManager::Instance) ProcessManager::Instance->PlayerReborn();
}

// Goes from layer to mask in two steps: the holder's layer gives the camps it may attack, and
// those camps give the layer mask. The aim and friend masks below differ in the first step alone.
// The layer is read on each call, so a holder moved by SetSelfCamp gets its masks from the new
// layer.
int MatchCharacterServices::GetAttackEnemyMask(const battle::PropertyHolder& holder) {
  using battle::ai::CampManager;
  return CampManager::GetCampLayerMask(CampManager::GetAttackEnemy(holder.GetGameObject().Layer()));
}

int MatchCharacterServices::GetAimEnemyMask(const battle::PropertyHolder& holder) {
  using battle::ai::CampManager;
  return CampManager::GetCampLayerMask(CampManager::GetAimEnemy(holder.GetGameObject().Layer()));
}

int MatchCharacterServices::GetNormalFriendMask(const battle::PropertyHolder& holder) {
  using battle::ai::CampManager;
  return CampManager::GetCampLayerMask(CampManager::GetNormalFriend(holder.GetGameObject().Layer()));
}

// For row "12" the key is "12Hook". A missing trigger manager, a missing scene data component and
// a missing key all give the same empty string, so the caller cannot tell them apart.
std::string MatchCharacterServices::GetHookRowId(const std::string& rowId) {
  battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance();
  const auto* scene = triggers ? triggers->GetComponent<battle::level::SceneSerializeData>() : nullptr;
  if (!scene) return {};
  return scene->FindValue(rowId + "Hook").value_or(std::string());
}

void MatchCharacterServices::FollowLocalPlayer(battle::PropertyHolder& holder) {
  // The size is read from the scene data at each call, and not at all on a peer that has installed
  // no camera hook.
  if (followCamera) followCamera(holder, SceneOrthographicSize());
}

float MatchCharacterServices::SceneOrthographicSize() {
  constexpr float kDefaultSize = 7.5f;
  battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance();
  const auto* scene = triggers ? triggers->GetComponent<battle::level::SceneSerializeData>() : nullptr;
  const std::string value = scene ? scene->FindValue("OrthographicSize").value_or(std::string()) : std::string();
  float size = kDefaultSize;
  if (!value.empty()) {
    try {
      // stof throws both for text that does not start with a number and for a value outside
      // float's range; either way the default stands.
      size = std::stof(value);
    } catch (const std::exception&) {
      size = kDefaultSize;
    }
  }
  return size;
}

void MatchCharacterServices::SetSelfCamp(battle::PropertyHolder& holder, const std::string& camp) {
  using battle::ai::CampName;
  // The order matters: entry i must be the camp named "Camp_" followed by i + 1. A new camp needs
  // an entry here and a case in GetCampName, which does the reverse mapping.
  static constexpr CampName kCamps[] = {CampName::Camp_1, CampName::Camp_2, CampName::Camp_3, CampName::Camp_4,
                                        CampName::Camp_5, CampName::Camp_6, CampName::Camp_7, CampName::Camp_8};
  for (std::size_t i = 0; i < std::size(kCamps); ++i) {
    // The match is exact: "Camp_3" is found at i = 2, while "camp_3" or "Camp_03" reaches the
    // error below and the holder keeps its layer.
    if (camp == "Camp_" + std::to_string(i + 1)) {
      battle::level::SetSelfCamp(holder.GetGameObject(), static_cast<int>(kCamps[i]));
      return;
    }
  }
  engine::Logger::Error("SetSelfCamp: no camp '" + camp + "'");
}

std::string MatchCharacterServices::GetObjectDataValue(const engine::GameObject& object, const std::string& key) {
  if (const auto* builder = object.GetComponent<battle::level::BuilderCreateSerializeData>()) {
    // Tests whether the key is present, not whether its text is filled. An empty string in the
    // builder data therefore still wins over the object's own value, and the own data is consulted
    // when the builder lacks the key.
    if (auto value = builder->FindValue(key)) return *value;
  }
  if (const auto* own = object.GetComponent<battle::level::SerializeData>()) {
    if (auto value = own->FindValue(key)) return *value;
  }
  return {};
}

std::string MatchCharacterServices::GetCampName(const battle::PropertyHolder& holder) {
  using battle::ai::CampName;
  // The switch has no default, which lets compilers that check enum coverage warn when a camp is
  // added without a name here.
  switch (battle::ai::CampManager::GetCampName(holder.GetGameObject().Layer())) {
    case CampName::Camp_1: return "Camp_1";
    case CampName::Camp_2: return "Camp_2";
    case CampName::Camp_3: return "Camp_3";
    case CampName::Camp_4: return "Camp_4";
    case CampName::Camp_5: return "Camp_5";
    case CampName::Camp_6: return "Camp_6";
    case CampName::Camp_7: return "Camp_7";
    case CampName::Camp_8: return "Camp_8";
    case CampName::None: break;
  }
  return {};
}

sim::FP MatchCharacterServices::MoveSpeedLimit() { return PropertyLimitManager::MoveSpeedLimit; }
sim::FP MatchCharacterServices::MoveSpeedLimitMin() { return PropertyLimitManager::MoveSpeedLimitMin; }

// The skill is started by this call; the time is read from it straight afterwards. A null skill is
// answered with 0, which a caller cannot tell from a skill that reports a lasting time of 0.
sim::FP MatchCharacterServices::UseSkillOnce(battle::PropertyHolder& holder, const std::string& skillId, bool isDeadSkill) {
  battle::IOneShotSkill* skill = battle::BattleUtils::HolderUseSkillOnce(holder, skillId, isDeadSkill);
  return skill ? skill->GetSkillLastTime() : sim::FP(0);
}

// This and the tallies below hand over the holder's index and not the holder itself, so the index
// must still be the player's own when the hit is credited. Without a match process the credit is
// dropped.
void MatchCharacterServices::HurtEnemy(battle::PropertyHolder& credited, int damage) {
  if (ProcessManager::Instance) ProcessManager::Instance->HurtEnemy(credited.index, damage);
}

void MatchCharacterServices::HurtBoss(battle::PropertyHolder& credited, int damage) {
  if (ProcessManager::Instance) ProcessManager::Instance->HurtBoss(credited.index, damage);
}

void MatchCharacterServices::BeHurt(battle::PropertyHolder& player, int damage) {
  if (ProcessManager::Instance) ProcessManager::Instance->BeHurt(player.index, damage);
}

void MatchCharacterServices::KillEnemy(battle::PropertyHolder& killer) {
  if (ProcessManager::Instance) ProcessManager::Instance->KillEnemy(killer.index);
}

void MatchCharacterServices::KillCaptainEnemy(battle::PropertyHolder& killer) {
  if (ProcessManager::Instance) ProcessManager::Instance->KillCaptainEnemy(killer.index);
}

void MatchCharacterServices::KillBoss(battle::PropertyHolder& killer, battle::PropertyHolder& boss) {
  if (!ProcessManager::Instance) return;
  const battle::PropertyRowPtr& row = boss.propertyConfigRow;
  bool longMapBoss = false;
  // Stays -1 when the boss has no config row. The kill is still reported then, with longMapBoss
  // false.
  int bossRow = -1;
  if (row) {
    // The buff type list is optional in a row, so it is tested before it is read; a row without
    // one counts as not a long map boss.
    if (row->CharacterBuffType) {
      const auto& types = *row->CharacterBuffType;
      longMapBoss = std::find(types.begin(), types.end(), 1005) != types.end();
    }
    // This is the row's place in the property table's list, not its ID.
    bossRow = config::PropertyConfig::Current().TryGetListIndex(row->ID);
  }
  ProcessManager::Instance->KillBoss(killer.index, longMapBoss, bossRow);
}

bool MatchCharacterServices::IsUseLevelManager(bool isDontUseLevelManager, const engine::GameObject& object) {
  return battle::level::LevelManager::IsUseLevelManager(isDontUseLevelManager, object);
}

int MatchCharacterServices::CalculateBlood(int rowBlood) {
  return battle::level::LevelManager::Instance().CalculateBlood(rowBlood);
}

void MatchCharacterServices::FallAction(battle::PropertyHolder& holder, const config::PropertyConfig::Row& row,
                                        int lastAttackerIndex) {
  // The drop lists are passed as raw pointers, so the row keeps ownership and has to outlive the
  // call. The drop happens at the holder's position at this moment, so it must be called before a
  // dead holder is moved.
  battle::level::DropUtils::FallAction(row.GoldFall.get(), row.TreasureFall.get(), row.FallDirectly.get(), holder.pos(),
                                       lastAttackerIndex, 0);
}

// Same drop path as FallAction, but the position comes from the caller because there is no holder
// to ask.
void MatchCharacterServices::WallFall(const config::StaticSceneObjConfig::Row& row, const sim::TDVector2& position,
                                      int lastHurtHolderIndex) {
  battle::level::DropUtils::FallAction(row.GoldFall.get(), row.TreasureFall.get(), row.FallDirectly.get(), position,
                                       lastHurtHolderIndex, 0);
}

// Returns true and fills result when a spot is found; otherwise result keeps whatever the caller
// put in it, so the return value must be checked first.
bool MatchCharacterServices::CalculateLegalPosition(const sim::TDVector2& around, const sim::TDVector2& size,
                                                    sim::TDVector2& result) {
  bool found = false;
  sim::LegalPosition::CalculateLegalPosition(
      around, size, sim::FP::Zero, size, 1,
      [&](std::span<const sim::TDVector2> spots) {
        if (spots.empty()) return;
        // The request is for one spot; should the list hold more, the first is taken.
        result = spots.front();
        found = true;
      },
      battle::ai::CampManager::ColliderMask, true, true, sim::LegalPositionRequest::LookUpArea, 0);
  return found;
}

// Pairs with SyncReturn: an object made here goes back through the same equipment services. The
// result is a pointer, so test it before use.
engine::GameObject* MatchCharacterServices::SyncInstantiate(const std::string& path, const sim::TDVector2& position) {
  return battle::equipment::EquipmentServices::Get().SyncInstantiate(path, position);
}

void MatchCharacterServices::SyncReturn(engine::GameObject& object) {
  battle::equipment::EquipmentServices::Get().SyncDestroy(object);
}

void MatchCharacterServices::PlaySound(battle::PropertyHolder& holder, const std::string& sound) {
  (void)holder;
  // The holder has no influence: the sound is played exactly as PlayEffectSound below would play
  // it, with no position taken from the character.
  core::AudioClipManager::PlayEffectSound(sound);
}

void MatchCharacterServices::PlayEffectSound(const std::string& sound) { core::AudioClipManager::PlayEffectSound(sound); }

}  // namespace match
