#include "battle/match/MatchCharacterServices.h"

#include "battle/ai/CampManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/ProcessManager.h"

namespace match {

battle::PropertyRowPtr MatchCharacterServices::GetPlayerPropertyConfig(int playerId) {
  auto* scene = CustomTandemManager::instance;
  return scene ? scene->GetPlayerProerptyConfig(playerId) : nullptr;
}

battle::PropertyRowPtr MatchCharacterServices::GetTalent(battle::PropertyRowPtr row, int playerId,
                                                         std::vector<battle::AdditionRowPtr>& additions) {
  auto* scene = CustomTandemManager::instance;
  if (!scene) return row;
  std::optional<std::vector<battle::AdditionRowPtr>> applied;
  battle::PropertyRowPtr result = scene->GetTalent(std::move(row), playerId, applied);
  if (applied) additions.insert(additions.end(), applied->begin(), applied->end());
  return result;
}

battle::PropertyRowPtr MatchCharacterServices::GetPet(battle::PropertyRowPtr row, bool isPet, int ownerPlayerId,
                                                      std::vector<battle::AdditionRowPtr>& additions) {
  auto* scene = CustomTandemManager::instance;
  if (!scene) {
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

std::string MatchCharacterServices::GetPlayerOutEffect(int playerId) {
  auto* scene = CustomTandemManager::instance;
  return scene ? scene->GetPlayerOutEffect(playerId) : std::string("0");
}

bool MatchCharacterServices::IsPKMode() {
  return ProcessManager::Instance && ProcessManager::Instance->curGameMode == GameMode::PKMode;
}

sim::FP MatchCharacterServices::GetBulletScale(sim::FP scale) {
  return ProcessManager::Instance ? ProcessManager::Instance->GetBulletScale(scale) : scale;
}

sim::FP MatchCharacterServices::GetCharacterScale(sim::FP scale) {
  return ProcessManager::Instance ? ProcessManager::Instance->GetCharacterScale(scale) : scale;
}

void MatchCharacterServices::PlayerDead(battle::PropertyHolder& holder) {
  (void)holder;
  if (ProcessManager::Instance) ProcessManager::Instance->PlayerDead();
}

void MatchCharacterServices::PlayerReborn(battle::PropertyHolder& holder) {
  (void)holder;
  if (ProcessManager::Instance) ProcessManager::Instance->PlayerReborn();
}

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

}  // namespace match
