/*
 * Connects player input to the running match. Skill presses and weapon counts are answered from
 * the holder's own components, connection state and takeover tree from the scene manager, and
 * revives from the room's data together with the process manager. Reward and card choices are
 * passed on to the level's trigger manager under the holder's index, and talk choices go through
 * the router by that same index. Where a component or manager is missing, commands are dropped and
 * queries return a fixed default.
 */
#include "battle/match/MatchInputServices.h"

#include <algorithm>

#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/level/TriggerManager.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/level/CountRewards.h"
#include "battle/skills/BaseSkillController.h"
#include "sim/lockstep/TandemManager.h"

namespace match {

void MatchInputServices::SkillAccumulate(battle::PropertyHolder& holder, int slot, bool start) {
  auto* skills = holder.GetComponent<battle::skills::BaseSkillController>();
  if (!skills) return;
  if (start) {
    skills->StartSkillAccumlate(slot);
  } else {
    skills->EndSkillAccumlate(slot);
  }
}

int MatchInputServices::WeaponSlotCount(battle::PropertyHolder& holder) {
  // The main slot, then each extra slot up to the holder's limit: a choice may name a free slot
  // (the reward's weapon is appended there), and every choice names one, whatever it rewards.
  const auto* equipment = holder.GetComponent<battle::equipment::EquipmentManager>();
  // Without equipment the main slot still counts, so the result is never below 1.
  if (!equipment) return 1;
  const int extra = equipment->extraWeaponList ? static_cast<int>(equipment->extraWeaponList->size()) : 0;
  // The larger of the limit and the actual list wins, so weapons held beyond the limit keep a
  // valid slot. With a limit of 2 and one extra weapon the result is 3; with a limit of 2 and
  // three extras it is 4. The 0 guards against a negative limit.
  return 1 + std::max({0, equipment->extraWeaponMaxNum, extra});
}

void MatchInputServices::SendRevive(battle::PropertyHolder& holder) {
  if (holder.isLocalPlayerHolder && onLocalPlayerRevive) onLocalPlayerRevive();
}

// The length of the row's Diamond list is the number of revives allowed. With three entries and
// one revive used, two remain; with five used, the result is clamped to 0. A missing row or list
// allows none, and a player absent from the dictionary has used none.
int RevivesAllowedInLevel(bool matchOffersRevive, const RoomCustomDataManager& room, int playerId) {
  if (!matchOffersRevive) return 0;
  const auto row = config::ReviveConfig::Current().TryGet(config::ReviveConfigKey(room.gameType, room.difficulty));
  if (!row || !row->Diamond) return 0;
  const auto earlier = room.playerReviveTimeDic.find(playerId);
  const int used = earlier == room.playerReviveTimeDic.end() ? 0 : earlier->second;
  return std::max(0, static_cast<int>(row->Diamond->size()) - std::max(0, used));
}

int MatchInputServices::RevivesAllowedInLevel(int ownerId) {
  const ProcessManager* process = ProcessManager::Instance;
  // The match:: qualifier is needed: inside the class the bare name finds this one-argument member
  // and hides the free function. Without a process the match counts as offering no revive.
  return match::RevivesAllowedInLevel(process && process->IsDelayGameOverTime(), RoomCustomDataManager::Instance(), ownerId);
}

int MatchInputServices::SmallestActivePlayerId() { return sim::TandemManager::smallestAndActiveId; }

battle::PlayerConnection MatchInputServices::InitialConnection(int ownerId) {
  CustomTandemManager* scene = CustomTandemManager::instance;
  if (!scene) return battle::PlayerConnection::Normal;
  // The value is cast directly with no mapping, so the scene manager and PlayerConnection must
  // number the states alike.
  return static_cast<battle::PlayerConnection>(scene->GetPlayerConnection(ownerId));
}

std::string MatchInputServices::PlayerAITree(int ownerId) {
  CustomTandemManager* scene = CustomTandemManager::instance;
  // Without a battle-scene manager (the waiting room) the room names no tree: the offline one.
  return scene ? scene->GetPlayerAIBehaviour(ownerId) : std::string("OfflinePlayerAITree");
}

void MatchInputServices::SetTalkSelect(battle::PropertyHolder& holder, int value) {
  (void)talk.SetTalkSelect(holder.index, value);
}

void MatchInputServices::SetTalkOtherMessage(battle::PropertyHolder& holder, const std::string& data) {
  (void)talk.SetOtherMessage(holder.index, data);
}

void MatchInputServices::PlayerSetRewardIndex(battle::PropertyHolder& holder, int cardIndex, int weaponIndex,
                                              int skillHolderIndex) {
  if (auto* triggers = battle::level::TriggerManager::Instance()) {
    // The player is identified by holder index here, not by owner id. The last argument is true
    // for this call and false for the dream variant below, so the two are not interchangeable.
    triggers->PlayerSetRewardIndex(holder.index, cardIndex, weaponIndex, skillHolderIndex, true);
  }
}

void MatchInputServices::DreamPlayerSetRewardIndex(battle::PropertyHolder& holder, int cardIndex, int weaponIndex,
                                                   int skillHolderIndex) {
  if (auto* triggers = battle::level::TriggerManager::Instance()) {
    triggers->DreamPlayerSetRewardIndex(holder.index, cardIndex, weaponIndex, skillHolderIndex, false);
  }
}

void MatchInputServices::PlayerEquipmentManagerCardPackage(battle::PropertyHolder& holder, const std::string& id) {
  if (auto* triggers = battle::level::TriggerManager::Instance()) triggers->PlayerEquipmentManagerCardPackage(holder.index, id);
}

void MatchInputServices::RemoveHolderIndex(battle::PropertyHolder& holder) {
  if (auto* triggers = battle::level::TriggerManager::Instance()) triggers->RemoveHolderIndex(holder.index);
}

}  // namespace match
