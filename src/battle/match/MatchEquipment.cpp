/*
 * Answers what the equipment and the level objects ask of the running match, mostly by forwarding
 * to whichever object holds the data. Per-player values come from the scene manager, dropped cards
 * and scene data from the process manager; where either does not exist, the answer is empty, null
 * or false. A thrown card is parked in the card dictionary under the pick-up object made for it,
 * and comes back out when a holder reading that object takes it. Pick-up, skill holder and talk
 * requests instead go through the acting holder's own components, and a holder without the needed
 * component is answered with false or nothing.
 */
#include "battle/match/MatchEquipment.h"

#include "battle/match/MatchTalk.h"

#include "battle/characters/BattleUtils.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/BaseCard.h"
#include "core/audio/AudioClipManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/skills/BaseSkillController.h"
#include "battle/level/SerializeData.h"
#include "battle/skills/SkillHolderItem.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/PetConfig.h"
#include "platform/engine/Logger.h"

#include <exception>
#include <string>

namespace match {

using battle::PropertyHolder;
using battle::equipment::BaseCard;
using battle::equipment::EquipmentManager;

namespace {

constexpr int kCardItemType = 3;
// Drop spots of thrown cards may lie in any path area.
constexpr unsigned kEveryArea = ~0U;

// Null rows are skipped, so the result can be shorter than the input and a position in it need not
// match the row's position: {A, null, B} gives two ids.
std::vector<std::string> Ids(const std::vector<CardRowPtr>& rows) {
  std::vector<std::string> ids;
  for (const CardRowPtr& row : rows) {
    if (row) ids.push_back(row->ID);
  }
  return ids;
}

}  // namespace

// ---- dropped cards ----

TriggerObjCardDic* MatchEquipmentServices::CardDic() {
  return ProcessManager::Instance ? &ProcessManager::Instance->triggerObjCardDic : nullptr;
}

// The key is the object the holder is reading as its trigger, the same kind of object DropCard
// files the card under. Ownership passes to the caller; the result is null without a dictionary.
std::unique_ptr<BaseCard> MatchEquipmentServices::TakeTriggerCard(PropertyHolder& holder) {
  TriggerObjCardDic* dic = CardDic();
  return dic ? dic->Take(holder.curReadingTrigger.Get()) : nullptr;
}

void MatchEquipmentServices::RequestDropSpots(const sim::TDVector2& position, int count,
                                              std::function<void(std::vector<sim::TDVector2>)> answer) {
  // The callback owns the moved answer, so it can run after this call has returned. It copies the
  // spots because the drop utilities hand them over in a container type of their own.
  battle::level::DropUtils::GetItemPositionFromTreasure(
      position, count,
      [answer = std::move(answer)](battle::level::DropUtils::Spots spots) {
        answer(std::vector<sim::TDVector2>(spots.begin(), spots.end()));
      },
      kEveryArea);
}

void MatchEquipmentServices::DropCard(PropertyHolder& holder, std::unique_ptr<BaseCard> card, const sim::TDVector2& at,
                                      const sim::TDVector2& from) {
  (void)holder;
  TriggerObjCardDic* dic = CardDic();
  // The short-circuit covers both a null card and a card without a row, since the pick-up is built
  // from the row's ID. The object is created at the landing spot; the flight below only brings it
  // there from the thrower.
  engine::GameObject* object =
      card && card->row ? battle::level::DropUtils::ItemTypeCreate(kCardItemType, card->row->ID, at) : nullptr;
  if (!object || !dic) {
    // Nothing lies on the ground to keep it.
    if (card) BaseCard::Return(std::move(card));
    return;
  }
  battle::level::DropUtils::ItemFlyTo(*object, from, sim::FP::Half);
  // From here the dictionary owns the card. On the early exit above a non-null card goes to
  // BaseCard::Return instead, so the caller never gets it back.
  dic->Add(*object, std::move(card));
}

// ---- the match ----

int MatchEquipmentServices::GameType() { return RoomCustomDataManager::Instance().gameType; }

// An empty string stands for both no scene manager and no achievement worn; callers cannot tell
// the two apart.
std::string MatchEquipmentServices::GetPlayerWearAchievement(int playerId) {
  auto* scene = CustomTandemManager::instance;
  const CardRowPtr row = scene ? scene->GetPlayerWearAchievement(playerId) : nullptr;
  return row ? row->ID : std::string();
}

std::vector<std::string> MatchEquipmentServices::GetPlayerFactorCardList(int playerId) {
  (void)playerId;  // the light factors are the room's, alike for every player
  auto* scene = CustomTandemManager::instance;
  return scene ? Ids(scene->GetPlayerFactorCardList()) : std::vector<std::string>{};
}

std::vector<std::string> MatchEquipmentServices::GetEnemyFactorCardList() {
  auto* scene = CustomTandemManager::instance;
  return scene ? Ids(scene->GetEnemyFactorCardList()) : std::vector<std::string>{};
}

std::vector<std::string> MatchEquipmentServices::GetEnemyStaticFactorCardList() {
  auto* scene = CustomTandemManager::instance;
  return scene ? Ids(scene->GetEnemyStaticFactorCardList()) : std::vector<std::string>{};
}

std::string MatchEquipmentServices::GetPlayerWeapon(int playerId) {
  auto* scene = CustomTandemManager::instance;
  return scene ? scene->GetPlayerWeapon(playerId) : std::string();
}

std::string MatchEquipmentServices::GetPlayerForginBottle(int playerId) {
  auto* scene = CustomTandemManager::instance;
  return scene ? scene->GetPlayerForginBottle(playerId) : std::string();
}

// Applies the pet in a fixed order: find whose pet data counts, look up the pet's row, use its
// skill, then add the stats. The character and its pet both come through here, but the skill is
// for the character alone and the gem stats for the pet alone.
void MatchEquipmentServices::ApplyPet(PropertyHolder& holder) {
  auto* scene = CustomTandemManager::instance;
  if (!scene) return;
  // A pet reads its master's pet data.
  const PropertyHolder* master = holder.isPet() ? holder.targetHolder.Get() : nullptr;
  // A pet with a master uses the master's player id: if the master belongs to player 2, player 2's
  // pet data is read. Every other holder, including a pet whose master is gone, uses its own.
  const int ownerId = master ? master->OwnerPlayerId() : holder.OwnerPlayerId();
  const std::shared_ptr<player::MyPetData> pet = scene->GetMyPet(ownerId);
  // An unset id and an empty one both mean that no pet is equipped, and both must be ruled out
  // before the id is used as a table key.
  if (!pet || !pet->petid || pet->petid->empty()) return;
  const auto row = config::PetConfig::Current().Get(*pet->petid);
  // The pet skill brings the pet into play: a pet using it would bring in a pet of its own, and
  // that one another, on and on.
  if (!row->SkillConfig.empty() && !holder.isPet()) (void)battle::BattleUtils::HolderUseSkillOnce(holder, row->SkillConfig, false);
  holder.GetPetAddStats();
  if (holder.isPet()) {
    const net::IntArray* gems = pet->GetPetGemArray(*pet->petid);
    // Both the pointer and the array behind it can be null; either way the pet simply gets no gem
    // stats.
    if (gems && *gems) holder.GetPetSigiAddStats(std::vector<int>((*gems)->begin(), (*gems)->end()));
  }
}

bool MatchEquipmentServices::SceneHasData(const std::string& key) {
  return ProcessManager::Instance && ProcessManager::Instance->GetServices().HasSceneData(key);
}

std::optional<std::vector<int>> MatchEquipmentServices::LocalNewCardPackage() {
  auto* scene = CustomTandemManager::instance;
  const IRoomLink* link = RoomCustomDataManager::Instance().link();
  // The link supplies the local player's id, so without it there is nobody to ask the scene
  // manager about. An empty optional means the question could not be put at all.
  if (!scene || !link) return std::nullopt;
  return scene->GetNewCardPackage(link->LocalPlayerId());
}

void MatchEquipmentServices::CloseCardActivationView(PropertyHolder& holder) {
  if (!onCardActivated) return;
  // The hook is view code called from inside the simulation, so a std::exception it throws is
  // logged here rather than unwinding into the tick.
  try {
    onCardActivated(holder);
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("card activation view: ") + e.what());
  }
}

int MatchEquipmentServices::PlayEffectSound(const std::string& sound) { return core::AudioClipManager::PlayEffectSound(sound); }

void MatchEquipmentServices::PauseSound(int index) {
  // An index of -1 counts as no sound, so a caller may pass it without checking first.
  if (index != -1) core::AudioClipManager::PauseSound(index);
}

// ---- the level objects' hand ----

bool MatchLevelObjectServices::PickUpCard(PropertyHolder& holder, const config::CardConfigRow& row) {
  auto* equipment = holder.GetComponent<EquipmentManager>();
  if (!equipment) return false;
  // PickUpCard() takes no argument: the card is handed over through curReadingCard, which must be
  // set before the call. The row is looked up again by ID so that the field gets the table's own
  // entry instead of the caller's reference.
  equipment->curReadingCard = config::CardConfig::Current().Get(row.ID);
  const bool taken = equipment->PickUpCard();
  // Cleared whether or not the card was taken, so that a refused card does not stay behind as the
  // one being read.
  equipment->curReadingCard = nullptr;
  return taken;
}

bool MatchLevelObjectServices::CanPickUpCard(PropertyHolder& holder) {
  const auto* equipment = holder.GetComponent<EquipmentManager>();
  return equipment && equipment->CanPickUpCard();
}

bool MatchLevelObjectServices::IsEquipment(PropertyHolder& holder, sim::FastPhysicsItem& item,
                                           config::WeaponConfig::RowPtr& row) {
  const auto* equipment = holder.GetComponent<EquipmentManager>();
  // On false the caller's row is left untouched, so it must not be read then.
  if (!equipment || !equipment->IsEquipment(item)) return false;
  // The weapon's own row is read-only: the hand gets the table's entry of the same key.
  const auto own = EquipmentManager::GetConfigRow(item);
  // The row can be null although the method returns true: the item is equipment, but it has no row
  // or its WeaponName is not in the table.
  row = own ? config::WeaponConfig::Current().TryGet(own->WeaponName) : nullptr;
  return true;
}

void MatchLevelObjectServices::PickUpEquipment(PropertyHolder& holder, sim::FastPhysicsItem& item) {
  if (auto* equipment = holder.GetComponent<EquipmentManager>()) equipment->PickUpEquipment(&item);
}

// ---- skill holders on the ground ----

void GroundSkillHolderItem::OnSyncedStart() {
  // The id has to be settled before the base class starts, which is why the base call comes last.
  // Missing builder data and a missing key both leave it empty.
  if (skillHolderId.empty()) {
    const auto* data = GetGameObject().GetComponent<battle::level::BuilderCreateSerializeData>();
    skillHolderId = data ? data->FindValue("SkillHolder").value_or("") : std::string();
  }
  SkillHolderItem::OnSyncedStart();
}

bool MatchLevelObjectServices::IsSkillHolder(PropertyHolder& holder, sim::FastPhysicsItem& item,
                                             config::SkillHolderConfig::RowPtr& row) {
  const auto* ground = item.GetComponent<battle::skills::SkillHolderItem>();
  // The holder must have a skill controller of its own even though the check itself is static,
  // because PickUpSkillHolder will need that controller.
  if (!holder.GetComponent<battle::skills::BaseSkillController>() ||
      !battle::skills::BaseSkillController::IsSkillHolder(ground, holder)) {
    return false;
  }
  const config::SkillHolderConfigRow* own = battle::skills::BaseSkillController::GetConfigRow(ground);
  // As in IsEquipment, the row may be null while the answer is true, and it is untouched when the
  // answer is false.
  row = own ? config::SkillHolderConfig::Current().TryGet(own->Id) : nullptr;
  return true;
}

void MatchLevelObjectServices::PickUpSkillHolder(PropertyHolder& holder, sim::FastPhysicsItem& item) {
  auto* skills = holder.GetComponent<battle::skills::BaseSkillController>();
  auto* ground = item.GetComponent<battle::skills::SkillHolderItem>();
  if (skills && ground) skills->PickUpSkillHolder(*ground);
}

// ---- talk ----

bool MatchLevelObjectServices::IsTalk(PropertyHolder& holder, sim::FastPhysicsItem& item) {
  const battle::talk::BaseTalkController* controller = TalkControllerBehaviour::Of(holder);
  return controller && controller->IsTalk(NpcTalkerBehaviour::Of(item));
}

void MatchLevelObjectServices::AutoTalk(PropertyHolder& holder, sim::FastPhysicsItem& item) {
  battle::talk::NPCTalker* talker = NpcTalkerBehaviour::Of(item);
  // Both sides are required before a talk starts, whereas IsTalk leaves the judgement of the
  // talker it found to the controller.
  if (battle::talk::BaseTalkController* controller = TalkControllerBehaviour::Of(holder); controller && talker) {
    controller->AutoTalk(talker);
  }
}

void MatchLevelObjectServices::EndAutoTalk(PropertyHolder& holder) {
  if (battle::talk::BaseTalkController* controller = TalkControllerBehaviour::Of(holder)) controller->EndAutoTalk();
}

bool MatchLevelObjectServices::IsInTalk(PropertyHolder& holder) {
  const battle::talk::BaseTalkController* controller = TalkControllerBehaviour::Of(holder);
  return controller && controller->isEnterTalk;
}

}  // namespace match
