#pragma once
// The match's answers to the characters: the current battle-scene manager's per-player rows and
// carried data, and the match process's game mode, scale caps and death accounting. Installed
// with battle::CharacterServices::Set when a match scene runs; every other question keeps the
// characters' neutral answer.

#include "battle/characters/CharacterServices.h"

namespace match {

class MatchCharacterServices : public battle::CharacterServices {
 public:
  [[nodiscard]] battle::PropertyRowPtr GetPlayerPropertyConfig(int playerId) override;
  [[nodiscard]] battle::PropertyRowPtr GetTalent(battle::PropertyRowPtr row, int playerId,
                                                 std::vector<battle::AdditionRowPtr>& additions) override;
  [[nodiscard]] battle::PropertyRowPtr GetPet(battle::PropertyRowPtr row, bool isPet, int ownerPlayerId,
                                              std::vector<battle::AdditionRowPtr>& additions) override;
  [[nodiscard]] battle::SkinRowPtr GetPlayerSkin(int playerId) override;
  [[nodiscard]] const battle::PlayerDataMap* GetPlayerDataDic(int playerId) override;
  [[nodiscard]] std::string GetPlayerOutEffect(int playerId) override;
  [[nodiscard]] bool IsPKMode() override;
  [[nodiscard]] sim::FP GetBulletScale(sim::FP scale) override;
  [[nodiscard]] sim::FP GetCharacterScale(sim::FP scale) override;
  void PlayerDead(battle::PropertyHolder& holder) override;
  void PlayerReborn(battle::PropertyHolder& holder) override;
  // The camp masks of the holder's layer, from the camp tables.
  [[nodiscard]] int GetAttackEnemyMask(const battle::PropertyHolder& holder) override;
  [[nodiscard]] int GetAimEnemyMask(const battle::PropertyHolder& holder) override;
  [[nodiscard]] int GetNormalFriendMask(const battle::PropertyHolder& holder) override;
};

}  // namespace match
