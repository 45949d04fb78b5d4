#pragma once
// The match's input services: the equipment's buttons (the base), the skill buttons pressing the character's skill controller, the weapon count a reward choice
// is checked against, the reward choices sent to the level's trigger manager, the arbitration player a kick-out must come from, each player's start
// state and takeover tree from the room, and the dialogue choices routed to the players' talk
// controllers (talk registers them with `talk`).

#include <functional>
#include <string>

#include "battle/equipment/EquipmentInputServices.h"
#include "battle/talk/HolderTalk.h"

namespace match {

class RoomCustomDataManager;

// The revives a run still allows a player in this level: the room's price row (its game type,
// the long map's by difficulty) less the player's revives of earlier levels; none while the
// match offers no revive.
[[nodiscard]] int RevivesAllowedInLevel(bool matchOffersRevive, const RoomCustomDataManager& room, int playerId);

class MatchInputServices : public battle::equipment::EquipmentInputServices {
 public:
  void SkillAccumulate(battle::PropertyHolder& holder, int slot, bool start) override;
  // The current weapon and the extra ones of the character's equipment.
  [[nodiscard]] int WeaponSlotCount(battle::PropertyHolder& holder) override;
  [[nodiscard]] int SmallestActivePlayerId() override;
  [[nodiscard]] battle::PlayerConnection InitialConnection(int ownerId) override;
  [[nodiscard]] std::string PlayerAITree(int ownerId) override;
  void SetTalkSelect(battle::PropertyHolder& holder, int value) override;
  void SetTalkOtherMessage(battle::PropertyHolder& holder, const std::string& data) override;
  // A reward popup's choice goes to the level's trigger manager (nothing without one).
  void PlayerSetRewardIndex(battle::PropertyHolder& holder, int cardIndex, int weaponIndex, int skillHolderIndex) override;
  void DreamPlayerSetRewardIndex(battle::PropertyHolder& holder, int cardIndex, int weaponIndex, int skillHolderIndex) override;
  void RemoveHolderIndex(battle::PropertyHolder& holder) override;
  // A card activated from the player's in-run deck goes to the level's trigger manager, which checks it.
  void PlayerEquipmentManagerCardPackage(battle::PropertyHolder& holder, const std::string& id) override;
  // Only the local player's own revive reaches the buyer's hook (the revive panel's report).
  void SendRevive(battle::PropertyHolder& holder) override;
  // From the room and the match process (RevivesAllowedInLevel above).
  [[nodiscard]] int RevivesAllowedInLevel(int ownerId) override;

  static inline std::function<void()> onLocalPlayerRevive;

  battle::talk::TalkInputRouter talk;
};

}  // namespace match
