#pragma once
// The trigger types of the level's objects: chests (Treasure), shop stands (Shop), pick-ups
// lying on the ground as triggers (Card, Bottle, MaterialFall) and the spike switch (Spike),
// installed in the trigger manager by RegisterLevelObjectTriggers for the life of a battle's hook
// scope, which also gives the level flow its drop hooks (the spots around a chest and the chest itself).
//
// Chest: opening schedules the drop after the row's DelayTime; the chosen entries are handed out
// on the spots found around the chest, entry k (from 0) after 0 ms for the first and then
// ((k - 1) % 2 + 1) * 200 ms, that is 0, 200, 400, 200, 400... counted from the arrival of the
// spots. A chest whose id equals its ResetTreasureID closes again after RestTreasureTime.
// Shop: a stand sells its goods to a holder with enough gold, counts its purchases down and
// re-rolls the goods of a random slot; sold out, it shows empty and switches off.
// Portal: moves a character (and the characters that follow him) to the other portal of its
// pair, and holds him there so that he is not sent straight back.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace battle {
class PropertyHolder;
}

namespace engine {
class HookScope;
}

namespace battle::level {

class BaseTrigger;
class TriggerManager;

// The goods a shop stand shows: item type, id, price, and the stand's slot in its ShopConfig row;
// also which of the four stand looks it wears, drawn when it starts so that every peer shows the same.
class BaseShopTriggerRenderController : public sim::TandemBehaviour {
public:
    static constexpr int kLookCount = 4;
    int curType = 0;
    std::string curItemConfig;
    int curPrice = 0;
    std::string shopRow;
    int index = 0;
    int randomIndex = 0;
    bool isEmpty = false;

    void SetItem(int type, const std::string& config, int price);
    void SetEmpty();
};

// A pair of linked portals and the characters that came through it and are not yet released;
// the three lists run in parallel (holder index, earliest release, the portal arrived at).
struct PortalTriggerData {
    std::vector<int> holdingHolderIndexList;
    std::vector<sim::FP> canCheckTimeList;
    std::vector<int> moveToTriggerList;
    std::array<engine::Ref<BaseTrigger>, 2> portalTriggerArray;
};

// Per-level state of the object triggers, kept beside the trigger manager.
class LevelObjectTriggerState final : public engine::Component {
public:
    static LevelObjectTriggerState& Of(TriggerManager& manager);
    // Purchases left per stand; -1: unlimited. Looked up only, never walked.
    std::map<const BaseTrigger*, int> shopTriggerBuyTime;
    // Both portals of a pair map to one record. Looked up only, never walked.
    std::map<const BaseTrigger*, std::shared_ptr<PortalTriggerData>> portalTriggerDataDic;
};

// On each portal: releases, every tick, the characters held by its pair that arrived here once
// their release time has passed and they are gone, dead or outside the portal's inner box.
class BasePortalTriggerRenderController : public sim::TandemBehaviour {
public:
    sim::TDVector2 innerSize{sim::FP::One, sim::FP::One};
    void OnSyncedUpdate() override;
};

void RegisterLevelObjectTriggers(engine::HookScope& scope);

// The effects, public for the tests and the subclasses of the trigger manager.
void TreasureTrigger(TriggerManager& manager, BaseTrigger& chest);
void ShopTrigger(TriggerManager& manager, BaseTrigger& stand, PropertyHolder& holder);
void CardTrigger(BaseTrigger& card, PropertyHolder& holder);
void BottleTrigger(BaseTrigger& bottle, PropertyHolder& holder);
void MaterialFallTrigger(BaseTrigger& material, PropertyHolder& holder);
void SpikeTrigger();
void PortalTrigger(TriggerManager& manager, BaseTrigger& portal, PropertyHolder& holder);

// The delay, in ms after the spots arrive, of the chest's k-th chosen entry (from 0).
int TreasureEntryDelayMs(int k);

// Readies `count` chest draws on this thread, their lists with room (a level's loading: the
// first chests opened then take no storage for their draws).
void StockChestDraws(std::size_t count);

}  // namespace battle::level
