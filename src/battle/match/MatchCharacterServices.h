#pragma once
// The match's answers to the characters: the current battle-scene manager's per-player rows and
// carried data, and the match process's game mode, scale caps and death accounting. Installed
// with battle::CharacterServices::Set when a match scene runs. The scene's row substitutions, the
// camps' names, one-shot skills, the hit and kill credits, the level's health scaling and the
// property limits read from the settings, the legal-position search and the synced objects of
// a template path are answered here too; every other question keeps the
// characters' neutral answer.

#include <functional>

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
  // The battle scene's name, as its scene manager knows it.
  [[nodiscard]] std::string SceneName() override;
  [[nodiscard]] sim::FP GetBulletScale(sim::FP scale) override;
  [[nodiscard]] sim::FP GetCharacterScale(sim::FP scale) override;
  void PlayerDead(battle::PropertyHolder& holder) override;
  void PlayerReborn(battle::PropertyHolder& holder) override;
  // The camp masks of the holder's layer, from the camp tables.
  [[nodiscard]] int GetAttackEnemyMask(const battle::PropertyHolder& holder) override;
  [[nodiscard]] int GetAimEnemyMask(const battle::PropertyHolder& holder) override;
  [[nodiscard]] int GetNormalFriendMask(const battle::PropertyHolder& holder) override;

  // The scene data's value under "<rowId>Hook"; empty without one.
  [[nodiscard]] std::string GetHookRowId(const std::string& rowId) override;
  // "Camp_1".."Camp_8" by the holder's layer; empty on a layer of no camp.
  [[nodiscard]] std::string GetCampName(const battle::PropertyHolder& holder) override;
  // PK mode: the player moves to the layer of its own camp ("Camp_1".."Camp_8"); another name
  // is logged and changes nothing.
  void SetSelfCamp(battle::PropertyHolder& holder, const std::string& camp) override;
  // The string of a key in the object's level-editor data (its builder data, else its own).
  [[nodiscard]] std::string GetObjectDataValue(const engine::GameObject& object, const std::string& key) override;
  [[nodiscard]] sim::FP MoveSpeedLimit() override;
  [[nodiscard]] sim::FP MoveSpeedLimitMin() override;
  // Through the one-shot skill maker; the skill's lasting time, 0 when none was made.
  [[nodiscard]] sim::FP UseSkillOnce(battle::PropertyHolder& holder, const std::string& skillId, bool isDeadSkill) override;
  // The match process's tallies, by the credited player's holder index.
  void HurtEnemy(battle::PropertyHolder& credited, int damage) override;
  void HurtBoss(battle::PropertyHolder& credited, int damage) override;
  void BeHurt(battle::PropertyHolder& player, int damage) override;
  void KillEnemy(battle::PropertyHolder& killer) override;
  void KillCaptainEnemy(battle::PropertyHolder& killer) override;
  void KillBoss(battle::PropertyHolder& killer, battle::PropertyHolder& boss) override;
  // The level manager's monster health scaling.
  [[nodiscard]] bool IsUseLevelManager(bool isDontUseLevelManager, const engine::GameObject& object) override;
  [[nodiscard]] int CalculateBlood(int rowBlood) override;
  // The drop lists of a dead character's row and of a broken scene object, credited to the
  // last attacker.
  void FallAction(battle::PropertyHolder& holder, const config::PropertyConfig::Row& row, int lastAttackerIndex) override;
  void WallFall(const config::StaticSceneObjConfig::Row& row, const sim::TDVector2& position, int lastHurtHolderIndex) override;
  // One free spot near `around` for an object of `size`, searched at once against the camps'
  // colliders (the centre allowed), so every peer places alike inside the tick.
  bool CalculateLegalPosition(const sim::TDVector2& around, const sim::TDVector2& size, sim::TDVector2& result) override;
  // Simulated objects of a template path (the dead player's marker) through the match's
  // equipment services, so they come from and go back to the battle's templates and lockstep.
  engine::GameObject* SyncInstantiate(const std::string& path, const sim::TDVector2& position) override;
  void SyncReturn(engine::GameObject& object) override;

  // A death's, a hit's and a broken object's sounds, played on every peer (one without a window
  // records them); nothing comes back into the tick.
  void PlaySound(battle::PropertyHolder& holder, const std::string& sound) override;
  void PlayEffectSound(const std::string& sound) override;
  // The presentation hooks below are installed by the client's battle view; nothing they do
  // reaches the simulation. Optional: a peer without a view (headless) draws none of it.
  // The drawing peer's follow camera: the target and the orthographic size to frame.
  static inline std::function<void(battle::PropertyHolder& holder, float orthographicSize)> followCamera;
  void FollowLocalPlayer(battle::PropertyHolder& holder) override;
  // The level scene's "OrthographicSize", 7.5 when it is empty or not a number.
  static float SceneOrthographicSize();
  // The camera shake of a hit.
  static inline std::function<void(float duration, float range, float frequency)> shakeCamera;
  void ShakeCamera(float duration, float range, float frequency) override {
    if (shakeCamera) shakeCamera(duration, range, frequency);
  }
  // The same for the hit effects of a damage row (the spark on a struck character).
  static inline std::function<void(const std::string& name, const battle::HitCloneData& cloneData)> spawnHitEffect;
  void SpawnHitEffect(const std::string& name, const battle::HitCloneData& cloneData) override {
    if (spawnHitEffect) spawnHitEffect(name, cloneData);
  }
  // A character's own effects (its appearance, its death's splash), a heal's effect and a broken
  // object's, drawn where they happen; an appearance's or revival's animator path is the wearer's
  // out effect, played on the effect's "Sprite".
  static inline std::function<void(battle::PropertyHolder& holder, const std::string& path, const std::string& animatorPath)> playEffect;
  void PlayEffect(battle::PropertyHolder& holder, const std::string& path, const std::string& animatorPath) override {
    if (playEffect) playEffect(holder, path, animatorPath);
  }
  static inline std::function<void(const std::string& name, const battle::PropertyHolderCloneData& cloneData)> spawnHealEffect;
  void SpawnHealEffect(const std::string& name, const battle::PropertyHolderCloneData& cloneData) override {
    if (spawnHealEffect) spawnHealEffect(name, cloneData);
  }
  static inline std::function<void(const std::string& path, const sim::TDVector2& position)> spawnLocalEffect;
  void SpawnLocalEffect(const std::string& path, const sim::TDVector2& position) override {
    if (spawnLocalEffect) spawnLocalEffect(path, position);
  }
};

}  // namespace match
