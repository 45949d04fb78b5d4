#pragma once
// The hands of characters that are not players, and the two coins that pay something else.
//
// A boss or an NPC companion may set off the triggers that fire when a character stands inside
// them: every 0.1 s of simulation time its hand looks in the reach box and fires each such
// trigger whose box overlaps its own. The soul coin pays card-package energy and the star coin
// stars instead of gold; the rest of their life is the coin's.

#include "battle/characters/CharacterParts.h"
#include "battle/levelobjects/GoldItem.h"
#include "platform/engine/Fields.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"

namespace battle::level {

// Shared by the boss and the NPC hands: fires the auto triggers the character stands in.
class AutoTriggerPickUpController : public sim::TandemBehaviour, public IPropertyHolderProcess {
public:
    bool isPickUpTrigger = false;  // set on the template; off, the character sets off nothing
    sim::FP nextPickUpTime;

    void OnSyncedUpdate() override;
    void InitAfterPropertyHolderStart() override;
    void InitAfterPropertyHolderStartNextFrame() override {}
    void OnCharacterDead() override {}
    void OnCharacterReborn() override {}
    void OnCharacterDestroy() override {}
    void OverlapCircleCallBack(std::span<sim::FastPhysicsItem* const> items);

protected:
    // The layers the search looks at; 0 switches it off.
    [[nodiscard]] virtual int SearchLayerMask() const = 0;
};

// On a boss: searches on the boss's pick-up layers.
class BossPickUpController final : public AutoTriggerPickUpController {
public:
    static void DescribeFields(engine::FieldList<BossPickUpController>& f);

protected:
    [[nodiscard]] int SearchLayerMask() const override;
};

// On an NPC: searches the trigger layer alone, and only when the template asks for it.
class NpcPickUpController final : public AutoTriggerPickUpController {
public:
    static void DescribeFields(engine::FieldList<NpcPickUpController>& f);
    int pickUpLayer = 0;
    void InitAfterPropertyHolderStart() override;

protected:
    [[nodiscard]] int SearchLayerMask() const override { return pickUpLayer; }
};

class SoulItem final : public GoldItem {
public:
    static constexpr const char* kEnergyChangeEvent = "GameEventOnCardPackageEnergyChange";
    static constexpr float MinScale = 0.5F;
    static void DescribeFields(engine::FieldList<SoulItem>& f) { f.Inherit<GoldItem>(); }
    // The sprite's scale during the flight (presentation).
    float spriteScale = 1.0F;

    void HolderPickUp(const config::GoldConfigRow& row, PropertyHolder& holder) override;
    // The flight's progress from 0 to 1.
    void Change(float percent) { spriteScale = 1.0F - MinScale * percent; }
    void ResetObj() { spriteScale = 1.0F; }
};

class StarItem final : public GoldItem {
public:
    static constexpr const char* kPickUpStarEvent = "GameEventOnPickUpStar";  // + holder index
    static void DescribeFields(engine::FieldList<StarItem>& f) { f.Inherit<GoldItem>(); }
    void HolderPickUp(const config::GoldConfigRow& row, PropertyHolder& holder) override;
};

}  // namespace battle::level
