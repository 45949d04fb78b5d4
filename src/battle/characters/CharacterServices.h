#pragma once
// What the characters need of the subsystems above them (match manager, camps, property
// limits, skills, drops, effects, the match process). Those subsystems install one
// implementation with CharacterServices::Set when a match starts; the default answers are the
// neutral ones (no substitution, no camps, the default limits, skills lasting 0, no drops). The
// hooks a running match must answer (marked "Seam" or calling Unfilled) report themselves
// unfilled (engine::UnfilledHook) when they are asked with nothing installed; the others'
// defaults are the real behaviour of a scene without that part (no born points, no potions) or
// presentation only.
// Every call is made from the simulation, so an implementation must answer alike on every peer.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/CheapConfig.h"
#include "config/tables/PropertyAdditionConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/StaticSceneObjConfig.h"
#include "battle/characters/CloneData.h"
#include "platform/engine/GameObject.h"
#include "platform/log/UnfilledHook.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {

class PropertyHolder;
struct TransformRowData;

using PropertyRowPtr = std::shared_ptr<const config::PropertyConfig::Row>;
using AdditionRowPtr = std::shared_ptr<const config::PropertyAdditionConfig::Row>;
using CheapRowPtr = config::CheapConfig::RowPtr;

// The player data carried between levels: serialize key to text.
using PlayerDataMap = std::map<int, std::string>;

class ICheapReduceBuff {
public:
    virtual ~ICheapReduceBuff() = default;
    [[nodiscard]] virtual const std::vector<CheapRowPtr>& CheapRows() const = 0;
};

class CharacterServices {
public:
    virtual ~CharacterServices() = default;

    // The installed services, or the neutral defaults.
    static CharacterServices& Get();
    // nullptr restores the defaults. The caller keeps ownership.
    static void Set(CharacterServices* services);

    // ---- match manager ----
    // The scene's row substitution for a row id ("<id>Hook"); empty for none.
    [[nodiscard]] virtual std::string GetHookRowId(const std::string& rowId) { Unfilled("GetHookRowId"); (void)rowId; return {}; }
    [[nodiscard]] virtual PropertyRowPtr GetPlayerPropertyConfig(int playerId) { (void)playerId; return nullptr; }
    // The row with the player's talents applied; the applied rows are appended to additions.
    [[nodiscard]] virtual PropertyRowPtr GetTalent(PropertyRowPtr row, int playerId, std::vector<AdditionRowPtr>& additions) {
        (void)playerId; (void)additions; return row;
    }
    // The row with the pet rules of the owner's pet applied (the pet's side when isPet);
    // additions becomes the list of rows that came with them.
    [[nodiscard]] virtual PropertyRowPtr GetPet(PropertyRowPtr row, bool isPet, int ownerPlayerId,
                                                std::vector<AdditionRowPtr>& additions) {
        (void)isPet; (void)ownerPlayerId; additions.clear(); return row;
    }
    [[nodiscard]] virtual SkinRowPtr GetPlayerSkin(int playerId) { (void)playerId; return nullptr; }
    // The carried player data of a player, or null.
    [[nodiscard]] virtual const PlayerDataMap* GetPlayerDataDic(int playerId) { (void)playerId; return nullptr; }

    // ---- camps (layer masks) and property limits ----
    [[nodiscard]] virtual int GetAttackEnemyMask(const PropertyHolder& holder) { (void)holder; return 0; }
    [[nodiscard]] virtual int GetAimEnemyMask(const PropertyHolder& holder) { (void)holder; return 0; }
    [[nodiscard]] virtual int GetNormalFriendMask(const PropertyHolder& holder) { (void)holder; return 0; }
    // The camp's name ("Camp_1" the players, "Camp_2" the enemies); empty for none.
    [[nodiscard]] virtual std::string GetCampName(const PropertyHolder& holder) { Unfilled("GetCampName"); (void)holder; return {}; }
    [[nodiscard]] virtual sim::FP MoveSpeedLimit() { Unfilled("MoveSpeedLimit"); return sim::FP(20); }
    [[nodiscard]] virtual sim::FP MoveSpeedLimitMin() { Unfilled("MoveSpeedLimitMin"); return sim::FP(0); }
    [[nodiscard]] virtual bool IsPKMode() { return false; }
    // The game mode's scale rules for bullets and bodies.
    [[nodiscard]] virtual sim::FP GetBulletScale(sim::FP scale) { return scale; }
    [[nodiscard]] virtual sim::FP GetCharacterScale(sim::FP scale) { return scale; }
    // The active scene's name (the guide's card packages and shape rule, the dream-drama and
    // go-home scenes). Seam.
    [[nodiscard]] virtual std::string SceneName() { Unfilled("SceneName"); return {}; }

    // ---- skills, drops and the match process ----
    // Fires one skill once on the holder; its duration (0 when it has none).
    [[nodiscard]] virtual sim::FP UseSkillOnce(PropertyHolder& holder, const std::string& skillId, bool isDeadSkill) { Unfilled("UseSkillOnce");
        (void)holder; (void)skillId; (void)isDeadSkill; return sim::FP(0);
    }
    virtual void FallAction(PropertyHolder& holder, const config::PropertyConfig::Row& row, int lastAttackerIndex) { Unfilled("FallAction");
        (void)holder; (void)row; (void)lastAttackerIndex;
    }
    virtual void PlayerDead(PropertyHolder& holder) { (void)holder; }
    // The match's tallies of hits and kills, credited to the player a hit counts for.
    virtual void HurtEnemy(PropertyHolder& credited, int damage) { Unfilled("HurtEnemy"); (void)credited; (void)damage; }
    virtual void HurtBoss(PropertyHolder& credited, int damage) { Unfilled("HurtBoss"); (void)credited; (void)damage; }
    virtual void BeHurt(PropertyHolder& player, int damage) { Unfilled("BeHurt"); (void)player; (void)damage; }
    virtual void KillEnemy(PropertyHolder& killer) { Unfilled("KillEnemy"); (void)killer; }
    virtual void KillCaptainEnemy(PropertyHolder& killer) { Unfilled("KillCaptainEnemy"); (void)killer; }
    virtual void KillBoss(PropertyHolder& killer, PropertyHolder& boss) { Unfilled("KillBoss"); (void)killer; (void)boss; }
    // The level's scaling of a character's HP: whether it applies to the object, and the result.
    [[nodiscard]] virtual bool IsUseLevelManager(bool isDontUseLevelManager, const engine::GameObject& object) { Unfilled("IsUseLevelManager");
        (void)isDontUseLevelManager; (void)object; return false;
    }
    [[nodiscard]] virtual int CalculateBlood(int rowBlood) { Unfilled("CalculateBlood"); return rowBlood; }
    // A string of the object's level-editor data ("" when the object or the key has none). Seam.
    [[nodiscard]] virtual std::string GetObjectDataValue(const engine::GameObject& object, const std::string& key) {
        Unfilled("GetObjectDataValue"); (void)object; (void)key; return {};
    }
    // The loot of a broken destructible object, credited to its last attacker.
    virtual void WallFall(const config::StaticSceneObjConfig::Row& row, const sim::TDVector2& position, int lastHurtHolderIndex) { Unfilled("WallFall");
        (void)row; (void)position; (void)lastHurtHolderIndex;
    }
    virtual void PlayerReborn(PropertyHolder& holder) { (void)holder; }
    // A legal position near `around` for an object of the given size; false when none.
    virtual bool CalculateLegalPosition(const sim::TDVector2& around, const sim::TDVector2& size, sim::TDVector2& result) {
        (void)size; result = around; return true;
    }

    // The born point of the player in seat trueIndex (1-based); false when the scene has none.
    virtual bool GetPlayerBornPoint(int trueIndex, sim::TDVector2& position, sim::FP& rotation) {
        (void)trueIndex; (void)position; (void)rotation; return false;
    }
    // The local player at its start: the follow camera is pointed at it, framing the scene's
    // "OrthographicSize" (7.5 when the scene has none). Only a peer that draws has a camera.
    virtual void FollowLocalPlayer(PropertyHolder& holder) { (void)holder; }
    // PK mode: the player goes into its own camp ("Camp_" + index).
    virtual void SetSelfCamp(PropertyHolder& holder, const std::string& camp) { Unfilled("SetSelfCamp"); (void)holder; (void)camp; }
    // A simulated object made from a template path in sync (the dead-player marker), or null.
    virtual engine::GameObject* SyncInstantiate(const std::string& path, const sim::TDVector2& position) {
        (void)path; (void)position; return nullptr;
    }
    virtual void SyncReturn(engine::GameObject& object) { (void)object; }
    // Reads the carried text of a permanent shape change into data; false when it cannot. Seam
    // (the skills' library above fills it).
    virtual bool ParseTransformRow(const std::string& text, TransformRowData& data) {
        Unfilled("ParseTransformRow"); (void)text; (void)data; return false;
    }
    // The path-finding graph under a static holder's collider becomes walkable or not.
    virtual void UpdatePathFinderGraph(PropertyHolder& holder, bool walkable);
    // The account's potions of the lobby: the current ones (null outside a signed-in account)
    // and the owned ones.
    virtual std::vector<std::string>* CurPotionList() { return nullptr; }
    [[nodiscard]] virtual std::vector<std::string> PotionList() { return {}; }
    // The out-effect name a player wears ("0" for none).
    [[nodiscard]] virtual std::string GetPlayerOutEffect(int playerId) { (void)playerId; return "0"; }

protected:
    // A hook the match must fill was asked with nothing installed.
    static void Unfilled(std::string_view hook) {
        engine::UnfilledHook::Report(std::string("CharacterServices.").append(hook), "match::MatchCharacterServices");
    }

public:
    // ---- presentation (never feeds back into the simulation) ----
    // animatorPath: the animator of the effect's child "Sprite"; empty to keep the template's.
    virtual void PlayEffect(PropertyHolder& holder, const std::string& path, const std::string& animatorPath = {}) {
        (void)holder; (void)path; (void)animatorPath;
    }
    // Alpha of the sprites, the weapon and the shadow of a holder worn under an armour.
    virtual void SetArmourShown(PropertyHolder& holder, bool show) { (void)holder; (void)show; }
    virtual void PlaySound(PropertyHolder& holder, const std::string& sound) { (void)holder; (void)sound; }
    virtual void ShowSprites(PropertyHolder& holder, bool show) { (void)holder; (void)show; }
    // A hit effect (a local object placed from the hit record) and the hit sounds and shake.
    virtual void SpawnHitEffect(const std::string& name, const HitCloneData& cloneData) { (void)name; (void)cloneData; }
    // An effect object of a heal, at the origin; its clone-data receivers hear the healed holder.
    virtual void SpawnHealEffect(const std::string& name, const PropertyHolderCloneData& cloneData) { (void)name; (void)cloneData; }
    virtual void PlayEffectSound(const std::string& sound) { (void)sound; }
    // A local effect object from a template path at a rendered position.
    virtual void SpawnLocalEffect(const std::string& path, const sim::TDVector2& position) { (void)path; (void)position; }
    virtual void ShakeCamera(float duration, float range, float frequency) { (void)duration; (void)range; (void)frequency; }
    // A body contact of a holder; a player drawn from its predicted positions queues the point.
    virtual void OnBodyContact(PropertyHolder& holder, const sim::TDVector2& point) { (void)holder; (void)point; }
};

}  // namespace battle
