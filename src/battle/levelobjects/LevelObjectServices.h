#pragma once
// What the level objects need of the subsystems that hold a character's cards, bottles and
// materials and play sounds, installed by the match with LevelObjectServices::Set. The defaults
// are the neutral answers, so a headless scene runs the objects with nothing installed; the
// seams a running match must fill (said so at each) report themselves unfilled, the others'
// defaults are the real behaviour or presentation only.
//
// Called from inside the simulation: implementations answer alike on every peer.

#include <functional>
#include <string>

#include "config/tables/SkillHolderConfig.h"
#include "config/tables/WeaponConfig.h"
#include "sim/math/TDVector2.h"

#include "config/tables/BottleConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/MaterialFallConfig.h"

namespace sim {
class FastPhysicsItem;
}

namespace engine {
class GameObject;
}

namespace battle {
class PropertyHolder;
}

namespace battle::level {

class LevelObjectServices {
public:
    virtual ~LevelObjectServices() = default;

    static LevelObjectServices& Get();
    // nullptr restores the defaults.
    static void Set(LevelObjectServices* services);

    // The holder takes the card into his hand; false when the hand is full.
    virtual bool PickUpCard(PropertyHolder& holder, const config::CardConfigRow& row) {
        (void)holder;
        (void)row;
        return true;
    }
    // The bottle's effect on the holder, once; the level flow's hook by default.
    virtual void UseBottleOnce(PropertyHolder& holder, const config::BottleConfigRow& row);
    // A material drop goes into the holder's run materials; the level flow's hook by default.
    virtual void HolderPickUpMaterialFall(PropertyHolder& holder, const config::MaterialFallConfigRow& row);
    // The shop's buy sound (presentation): the "ShopBuySoundEffect" setting's sound.
    virtual void PlayShopBuySound(PropertyHolder& holder);
    // The match log's count of a dropped chest: its colour and treasure type, and the player
    // it is for (-1: every player).
    virtual void LogTreasureDropped(int color, int treasureType, int viewer) {
        (void)color;
        (void)treasureType;
        (void)viewer;
    }

    // ---- what a character's hand reaches through ----
    // Whether the hand may still take a card (the hand is not full).
    virtual bool CanPickUpCard(PropertyHolder& holder) {
        (void)holder;
        return true;
    }
    // Equipment lying on the ground that the holder may see; row: its weapon row.
    virtual bool IsEquipment(PropertyHolder& holder, sim::FastPhysicsItem& item, config::WeaponConfig::RowPtr& row) {
        (void)holder;
        (void)item;
        (void)row;
        return false;
    }
    virtual void PickUpEquipment(PropertyHolder& holder, sim::FastPhysicsItem& item) {
        (void)holder;
        (void)item;
    }
    // A skill-holder item the holder may take; row: its row. Both are seams the match fills
    // (reported unfilled, once: the hand asks of every item it sees).
    virtual bool IsSkillHolder(PropertyHolder& holder, sim::FastPhysicsItem& item, config::SkillHolderConfig::RowPtr& row);
    virtual void PickUpSkillHolder(PropertyHolder& holder, sim::FastPhysicsItem& item);
    // An NPC the holder can talk to (asked of every item: no, quietly) and whether a talk runs
    // (none without a talk system); the talk's auto start and end are seams (reported unfilled).
    virtual bool IsTalk(PropertyHolder& holder, sim::FastPhysicsItem& item);
    virtual void AutoTalk(PropertyHolder& holder, sim::FastPhysicsItem& item);
    virtual void EndAutoTalk(PropertyHolder& holder);
    virtual bool IsInTalk(PropertyHolder& holder) {
        (void)holder;
        return false;
    }
    // The match process counts a player's rescue of a team-mate. Seam (reported unfilled).
    virtual void CountRescue(PropertyHolder& rescuer);
    // The flag that moves the go-home point: set by the wave clock while a wave runs.
    virtual bool IsShowGoHomeBtn();
    // Presentation of a star pick-up: the star effect following the picker on every peer
    // (outside the simulation; skipped when the pool refuses it), and the "PickUpStarSoundEffect"
    // setting's sound on the picker's peer.
    virtual void ShowPickUpStar(PropertyHolder& holder);
    static constexpr const char* kPickUpStarEffect = "Assets.Resources.Prefab.Battle.CommonEffect.PickUpEffect.PickUpStarEffect.prefab";
    // A star effect object outside the simulation, or null (the pool refused it; none without
    // the resource manager, see ResourceLevelObjectServices).
    virtual engine::GameObject* InstantiateStarEffect(const std::string& path) {
        (void)path;
        return nullptr;
    }
    // ---- set pieces ----
    // The battle scene's running index (talk ids), alike on every peer.
    virtual int NextIndex();
    // The holder index the party panel watches (0: none; then the local player is watched).
    virtual int WatchedHolderIndex() { return 0; }
    // Points the follow camera at an object with an orthographic size (presentation).
    virtual void SetCamrigFollow(engine::GameObject& target, float size) {
        (void)target;
        (void)size;
    }
    // Runs action after seconds of real time (local presentation only), on the scene's
    // real-time timers.
    virtual void AfterRealTime(float seconds, std::function<void()> action);
};

// The presentation hooks over the game resource manager: effects come from its pools.
class ResourceLevelObjectServices : public LevelObjectServices {
public:
    engine::GameObject* InstantiateStarEffect(const std::string& path) override;
};

}  // namespace battle::level
