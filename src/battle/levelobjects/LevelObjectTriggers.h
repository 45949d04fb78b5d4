#pragma once
// The trigger types of the level's objects: chests (Treasure), shop stands (Shop), pick-ups
// lying on the ground as triggers (Card, Bottle, MaterialFall) and the spike switch (Spike),
// installed in the trigger manager by RegisterLevelObjectTriggers (once, at start-up).
//
// Chest: opening schedules the drop after the row's DelayTime; the chosen entries are handed out
// on the spots found around the chest, entry k (from 0) after 0 ms for the first and then
// ((k - 1) % 2 + 1) * 200 ms, that is 0, 200, 400, 200, 400... counted from the arrival of the
// spots. A chest whose id equals its ResetTreasureID closes again after RestTreasureTime.
// Shop: a stand sells its goods to a holder with enough gold, counts its purchases down and
// re-rolls the goods of a random slot; sold out, it shows empty and switches off.

#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace battle {
class PropertyHolder;
}

namespace battle::level {

class BaseTrigger;
class TriggerManager;

// The goods a shop stand shows: item type, id, price, and the stand's slot in its ShopConfig row.
class BaseShopTriggerRenderController : public sim::TandemBehaviour {
public:
    int curType = 0;
    std::string curItemConfig;
    int curPrice = 0;
    std::string shopRow;
    int index = 0;
    bool isEmpty = false;

    void SetItem(int type, const std::string& config, int price);
    void SetEmpty();
};

// Per-level state of the object triggers, kept beside the trigger manager.
class LevelObjectTriggerState final : public engine::Component {
public:
    static LevelObjectTriggerState& Of(TriggerManager& manager);
    // Purchases left per stand; -1: unlimited. Looked up only, never walked.
    std::map<const BaseTrigger*, int> shopTriggerBuyTime;
};

void RegisterLevelObjectTriggers();

// The effects, public for the tests and the subclasses of the trigger manager.
void TreasureTrigger(BaseTrigger& chest);
void ShopTrigger(TriggerManager& manager, BaseTrigger& stand, PropertyHolder& holder);
void CardTrigger(BaseTrigger& card, PropertyHolder& holder);
void BottleTrigger(BaseTrigger& bottle, PropertyHolder& holder);
void MaterialFallTrigger(BaseTrigger& material, PropertyHolder& holder);
void SpikeTrigger();

// The delay, in ms after the spots arrive, of the chest's k-th chosen entry (from 0).
int TreasureEntryDelayMs(int k);

}  // namespace battle::level
