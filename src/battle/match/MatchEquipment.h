#pragma once
// The match's answers to the equipment and to the level objects' hand, installed by the client
// with battle::equipment::EquipmentServices::Set and battle::level::LevelObjectServices::Set
// (both keep the objects owned by the caller):
//
// - MatchEquipmentServices: a thrown card becomes a card pick-up (item type 3) on one of its drop
//   spots, flying out from the thrower for half a second, and the match's card dictionary
//   (ProcessManager::triggerObjCardDic) keeps the card itself for the pick-up; a hand that takes
//   that pick-up takes the same card back. The per-player data of the equipment (worn
//   achievement, factor cards, weapon and potion settings, the new card package) comes from the
//   scene's manager, and the pet's level-start share is the pet's skill used once.
// - MatchLevelObjectServices: the level objects reach the equipment manager of the character
//   that acts (taking a card, the card capacity, equipment lying in reach).
//
// Everything is asked from inside the simulation and answers alike on every peer.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/equipment/EquipmentServices.h"
#include "battle/levelobjects/LevelObjectServices.h"
#include "battle/skills/SkillHolderItem.h"

namespace match {

class TriggerObjCardDic;

class MatchEquipmentServices : public battle::equipment::EquipmentServices {
 public:
  // ---- dropped cards ----
  std::unique_ptr<battle::equipment::BaseCard> TakeTriggerCard(battle::PropertyHolder& holder) override;
  void RequestDropSpots(const sim::TDVector2& position, int count,
                        std::function<void(std::vector<sim::TDVector2>)> answer) override;
  void DropCard(battle::PropertyHolder& holder, std::unique_ptr<battle::equipment::BaseCard> card, const sim::TDVector2& at,
                const sim::TDVector2& from) override;
  // The dictionary of the running match process; none outside a match.
  [[nodiscard]] virtual TriggerObjCardDic* CardDic();

  // ---- the match ----
  [[nodiscard]] int GameType() override;
  [[nodiscard]] std::string GetPlayerWearAchievement(int playerId) override;
  [[nodiscard]] std::vector<std::string> GetPlayerFactorCardList(int playerId) override;
  [[nodiscard]] std::vector<std::string> GetEnemyFactorCardList() override;
  [[nodiscard]] std::vector<std::string> GetEnemyStaticFactorCardList() override;
  [[nodiscard]] std::string GetPlayerWeapon(int playerId) override;
  [[nodiscard]] std::string GetPlayerForginBottle(int playerId) override;
  // The owner's pet, when it has one, uses its PetConfig skill once on the holder.
  void ApplyPet(battle::PropertyHolder& holder) override;
  // The match process's scene data holds the key.
  [[nodiscard]] bool SceneHasData(const std::string& key) override;
  [[nodiscard]] std::optional<std::vector<int>> LocalNewCardPackage() override;
  // The local character received an activated card: the activation panels lower their count
  // (set by the UI; a view hook, never part of the tick's outcome).
  void CloseCardActivationView(battle::PropertyHolder& holder) override;
  static inline std::function<void(battle::PropertyHolder&)> onCardActivated;
  // The local player's equip sound, stopped when the next one starts.
  int PlayEffectSound(const std::string& sound) override;
  void PauseSound(int index) override;
};

// A skill holder lying on the ground, as the drops make it ("...PickUpObj.SkillHolderItem.prefab"):
// the holder it carries is named in the builder data the drop tagged it with ("SkillHolder"),
// read as it starts, unless the template already names one.
class GroundSkillHolderItem final : public battle::skills::SkillHolderItem {
 public:
  void OnSyncedStart() override;
};

class MatchLevelObjectServices : public battle::level::LevelObjectServices {
 public:
  // The card read from the trigger goes to the holder's equipment; false when the hand is full
  // (or the holder has no equipment), and then nothing stays read.
  bool PickUpCard(battle::PropertyHolder& holder, const config::CardConfigRow& row) override;
  bool CanPickUpCard(battle::PropertyHolder& holder) override;
  bool IsEquipment(battle::PropertyHolder& holder, sim::FastPhysicsItem& item, config::WeaponConfig::RowPtr& row) override;
  void PickUpEquipment(battle::PropertyHolder& holder, sim::FastPhysicsItem& item) override;
  // A built skill-holder item the holder sees and has not just taken this tick (the skill
  // controller's rule); the row is the table's entry of the holder it carries. The pick-up goes
  // to the holder's skill controller.
  bool IsSkillHolder(battle::PropertyHolder& holder, sim::FastPhysicsItem& item,
                     config::SkillHolderConfig::RowPtr& row) override;
  void PickUpSkillHolder(battle::PropertyHolder& holder, sim::FastPhysicsItem& item) override;
  // Talk: the holder's talk controller (MatchTalk.h) and the NPC talker of the item; no
  // controller or no talker is no talk.
  bool IsTalk(battle::PropertyHolder& holder, sim::FastPhysicsItem& item) override;
  void AutoTalk(battle::PropertyHolder& holder, sim::FastPhysicsItem& item) override;
  void EndAutoTalk(battle::PropertyHolder& holder) override;
  bool IsInTalk(battle::PropertyHolder& holder) override;
};

}  // namespace match
