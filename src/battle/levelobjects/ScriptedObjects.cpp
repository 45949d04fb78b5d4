/*
 * Runs three level scripts from their synced start. The mover stays in the simulation and advances
 * its path on each synced update, while the delay trigger and the shop controller do their work
 * once and then remove themselves. Both of these wake other objects through SyncedActivate, and
 * the shop controller first writes the shop id and goods index into a stand's data.
 */
#include "battle/levelobjects/ScriptedObjects.h"

#include <memory>

#include "battle/level/BaseTrigger.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/LevelServices.h"
#include "battle/level/SerializeData.h"
#include "config/tables/ShopConfig.h"
#include "config/tables/ShopRandomConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsRandom.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;

namespace {

// Divides in fixed point, without passing through a float: 1500 ms gives 1.5.
FP SecondsFromMs(int ms) { return FP(ms) / FP(1000); }

// Overwrites an existing entry in place, so a key that the stand already carries is not added a
// second time.
void SetValue(SerializeData& data, const std::string& key, const std::string& value) {
    if (SerializeEntry* e = data.Find(key)) {
        e->value = value;
    } else {
        data.Set(key, value);
    }
}

// The stand's own data (not the editor's), made when it has none.
SerializeData& StandData(BaseTrigger& stand) {
    if (SerializeData* d = stand.serializeData()) return *d;
    return stand.GetGameObject().AddComponent<SerializeData>();
}

// The data is written before the stand is activated, so it is already there when the stand starts.
// The index is stored as text, 2 as "2".
void OpenStand(BaseTrigger& stand, const std::string& shopId, int index) {
    SerializeData& data = StandData(stand);
    SetValue(data, "ShopConfig", shopId);
    SetValue(data, "Index", std::to_string(index));
    SyncedActivate(stand.GetGameObject());
}

}  // namespace

void SyncedActivate(engine::GameObject& object) {
    TandemManager::AddDisactiveObject(object);
    object.SetActive(true);
    TandemManager::SyncedActiveObject(object, false);
}

// ---- SimpleMove --------------------------------------------------------------------------------

void SimpleMove::DescribeFields(engine::FieldList<SimpleMove>& f) {
    f.Add("isLoop", &SimpleMove::isLoop).Add("delayTime", &SimpleMove::delayTimeMs);
}

void SimpleMove::OnSyncedStart() {
    // Way points are read once, even if the synced start runs again; the loop flag and the delay
    // are applied on every start.
    if (!read_) {
        read_ = true;
        path.ReadWayPoints(GetGameObject());
    }
    path.isLoop = isLoop;
    path.delayTime = SecondsFromMs(delayTimeMs);
    if (auto* t = GetComponent<sim::TDTransform2D>()) path.Start(*t);
}

void SimpleMove::OnSyncedUpdate() {
    // Without a TDTransform2D the path is neither started nor updated, and the object stays where
    // it is.
    if (auto* t = GetComponent<sim::TDTransform2D>()) path.Update(*t);
}

// ---- DelayTrigger ------------------------------------------------------------------------------

void DelayTrigger::DescribeFields(engine::FieldList<DelayTrigger>& f) {
    f.Add("objectArray", &DelayTrigger::objectArray).Add("delayTime", &DelayTrigger::delayTimeMs);
}

void DelayTrigger::OnSyncedStart() {
    if (!objectArray.empty()) {
        const FP delay = SecondsFromMs(delayTimeMs);
        for (const auto& ref : objectArray) {
            engine::GameObject* o = ref.Get();
            auto* trigger = o ? o->GetComponent<BaseTrigger>() : nullptr;
            // Announced now, before the wait, with the full delay. The first exit found ends the
            // search, so several exits in the list still send one event.
            if (trigger && trigger->triggerType == TriggerType::ChangeScene) {
                core::EventDispatcher::Instance().Dispatcher(kFindWarpGateEvent, delay);
                break;
            }
        }
        // The list is copied: this object goes at once.
        auto list = std::make_shared<std::vector<engine::Ref<engine::GameObject>>>(objectArray);
        TandemManager::Timer()->SetTimer(
            [list](int) {
                // References are resolved when the timer fires, so objects destroyed during the
                // wait are skipped. The callback holds only the shared list, never this trigger.
                for (const auto& ref : *list) {
                    if (engine::GameObject* o = ref.Get()) SyncedActivate(*o);
                }
            },
            delay);
    }
    // Also reached with an empty list, where no timer was set.
    SyncedDestroyIfInTandem(GetGameObject());
}

// ---- ShopTriggerController ---------------------------------------------------------------------

void ShopTriggerController::DescribeFields(engine::FieldList<ShopTriggerController>& f) {
    f.Add("shopTriggerList", &ShopTriggerController::shopTriggerList)
        .Add("npcList", &ShopTriggerController::npcList)
        .Add("emptyActiveNPCList", &ShopTriggerController::emptyActiveNPCList)
        .Add("shopRandomConfig", &ShopTriggerController::shopRandomConfig);
}

void ShopTriggerController::OnSyncedStart() {
    if (shopTriggerList.empty() || shopRandomConfig.empty()) {
        engine::Logger::Error(GetGameObject().Name() + kNotConfigured);
        SyncedDestroyIfInTandem(GetGameObject());
        return;
    }
    // The configured id goes through the level services first, which can name another roll table
    // in its place.
    const auto& roll = config::ShopRandomConfig::Current().Get(LevelServices::Get().ReplaceShopRandom(shopRandomConfig));
    const std::vector<int> weights = roll->Probability ? std::vector<int>(roll->Probability->begin(), roll->Probability->end())
                                                       : std::vector<int>{};
    const int a = core::Utils::CalculateProbability(weights, 1000);
    // The drawn weight index selects the shop at the same position, so ShopConfig needs an entry
    // for every index the draw can return; at() throws otherwise. Without a ShopConfig column the
    // id is empty.
    const std::string shopId = roll->ShopConfig ? roll->ShopConfig->at(static_cast<std::size_t>(a)) : std::string();
    // An empty id is the outcome without a shop: only the objects of emptyActiveNPCList wake, and
    // the stands are left untouched.
    if (shopId.empty()) {
        for (const auto& ref : emptyActiveNPCList) {
            if (engine::GameObject* o = ref.Get()) SyncedActivate(*o);
        }
        SyncedDestroyIfInTandem(GetGameObject());
        return;
    }
    for (const auto& ref : npcList) {
        if (engine::GameObject* o = ref.Get()) SyncedActivate(*o);
    }
    const auto& shop = config::ShopConfig::Current().Get(shopId);
    const std::size_t items = shop->ItemId ? shop->ItemId->size() : 0;
    // Goods are drawn only when they outnumber the stands and have weights. With 3 stands and 5
    // goods, 3 indexes are drawn; with 5 stands and 5 goods the other branch deals them in order.
    if (shop->ItemProbability && !shop->ItemProbability->empty() && shopTriggerList.size() < items) {
        const std::vector<int> itemWeights(shop->ItemProbability->begin(), shop->ItemProbability->end());
        std::vector<int> picks;
        core::Utils::CalculateProbability(itemWeights, static_cast<int>(shopTriggerList.size()), picks, 1000);
        for (std::size_t i = 0; i < shopTriggerList.size() && i < picks.size(); ++i) {
            // Picks belong to list positions, so the pick of a stand that is gone goes unused.
            if (BaseTrigger* stand = shopTriggerList[i].Get()) OpenStand(*stand, shop->ID, picks[i]);
        }
    } else {
        const int types = shop->Type ? static_cast<int>(shop->Type->size()) : 0;
        int n = 0;
        for (const auto& ref : shopTriggerList) {
            // With 3 types and 5 stands, the first three live stands get 0, 1 and 2 and the others
            // are not opened.
            if (n >= types) break;
            BaseTrigger* stand = ref.Get();
            // A missing stand uses up no index here, so the goods move on to the next live one.
            if (!stand) continue;
            OpenStand(*stand, shop->ID, n);
            ++n;
        }
    }
    SyncedDestroyIfInTandem(GetGameObject());
}

}  // namespace battle::level
