#pragma once
// Loot: the rolls of the drop tables when something is destroyed, the spots the items land on,
// and the creation of pick-ups by item type for chests, shops, rewards and the console.
//
// Simulation code: rolls draw from the named streams in a fixed order (gold chances on GoldFall
// and counts on GoldFallNum, chests on TreasureFall, direct drops on MaterialFall/MaterialNum,
// scatter and spot picks on Normal), spots come from the drop-spot jobs (on the physics task
// when the lockstep runs it asynchronously, delivered inside the next tick), and objects are
// created through the synced instantiation, so every peer makes the same objects on the same
// spots. The fly-out of the sprites is presentation; the time after which a thrown item can be
// taken is kept on the simulation timer.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "config/tables/BottleConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/GoldFallConfig.h"
#include "config/tables/MaterialFallConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/TreasureConfig.h"
#include "config/tables/WeaponConfig.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace engine {
class GameObject;
}

namespace battle {
class PropertyHolder;
}

namespace battle::level {

class DropUtils {
public:
    static constexpr const char* kCardPrefab = "Assets.Resources.Prefab.Battle.MapItem.ColliderObj.PickUpObj.BaseCard.prefab";
    static constexpr const char* kSkillHolderPrefab =
        "Assets.Resources.Prefab.Battle.MapItem.ColliderObj.PickUpObj.SkillHolderItem.prefab";
    static constexpr const char* kMaterialPrefab =
        "Assets.Resources.Prefab.Battle.MapItem.ColliderObj.Trigger.MaterialTrigger.prefab";
    static constexpr const char* kBottlePrefab = "Assets.Resources.Prefab.Battle.MapItem.ColliderObj.Trigger.CommonBottle.prefab";
    static constexpr const char* kNotBuilt = "type:{0} {1}暂无实现";
    static constexpr const char* kUnknownType = "没有此类型的type：{0} configId：{1}";
    static constexpr const char* kUnknownInstantiateType = "没有实现type {0}";
    static constexpr const char* kMissingTemplate = "{0} 找不到";

    using Spots = std::span<const sim::TDVector2>;
    using SpotsCallback = std::function<void(Spots)>;

    // The drop of a destroyed object: every gold-fall, then chest-fall, then direct-fall id, in
    // list order. Null lists drop nothing. protectHolder 0: nobody reserved.
    static void FallAction(const std::vector<std::string>* goldFall, const std::vector<std::string>* treasureFall,
                           const std::vector<std::string>* fallDirectly, const sim::TDVector2& startPos,
                           int lastHurtHolderIndex, int protectHolder);
    static void FallGoldAction(const std::string& goldFall, const sim::TDVector2& startPos, PropertyHolder* lastHurtHolder,
                               int protectHolder);
    // One roll of a gold row; the coins scatter up to 0.499 around startPos.
    static void FallGold(const config::GoldFallConfigRow& row, const sim::TDVector2& startPos, int addProbability,
                         int protectHolder, int canSeeHolder);
    static void FallTreasureAction(const std::string& treasureFall, const sim::TDVector2& startPos,
                                   PropertyHolder* lastHurtHolder, int protectHolder);
    static void FallDirectlyAction(const std::string& fallDirectly, const sim::TDVector2& startPos,
                                   PropertyHolder* lastHurtHolder, int protectHolder);

    // One callback per item type; a null one logs kNotBuilt instead.
    struct ItemTypeCallbacks {
        std::function<void(const config::WeaponConfigRow&)> weapon;
        std::function<void(const config::GoldConfigRow&)> gold;
        std::function<void(const config::CardConfigRow&)> card;
        std::function<void(const config::SkillHolderConfigRow&)> skillHolder;
        std::function<void(const config::BottleConfigRow&)> bottle;
        std::function<void(const config::MaterialFallConfigRow&)> materialFall;
        std::function<void(const config::NewCardPackageConfigRow&)> cardPackage;
    };
    // Looks the id up in the table of the type (a missing id throws as the table does) and hands
    // the row on. Another type throws kUnknownType.
    static void ItemTypeAction(int itemType, const std::string& configId, const ItemTypeCallbacks& callbacks);
    // The pick-up of the type at pos; null for a card package (not built) or a missing template.
    static engine::GameObject* ItemTypeCreate(int itemType, const std::string& configId, const sim::TDVector2& pos);
    // Readies `each` spot jobs of every kind on this thread (a level's loading: the first drops'
    // searches then take no job of their own).
    static void StockSpotJobs(std::size_t each);

    static engine::GameObject* CreateCard(const config::CardConfigRow& row, const sim::TDVector2& pos);
    static engine::GameObject* CreateSkillHolderItem(const config::SkillHolderConfigRow& row, const sim::TDVector2& pos);
    // From the row's PrefabName, or the common template when it is empty; on a peer that draws
    // its child "Sprite" then shows the row's picture and animation (onBottleCreatedForView).
    static engine::GameObject* CreateBottle(const config::BottleConfigRow& row, const sim::TDVector2& pos);
    // Presentation: called on a peer that draws with a bottle just made from its row, and whether
    // it is the common template. Optional: the bottle keeps its template's look without it (a
    // headless peer).
    static inline std::function<void(engine::GameObject&, const config::BottleConfigRow&, bool commonTemplate)> onBottleCreatedForView;
    static engine::GameObject* CreateMaterialFall(const config::MaterialFallConfigRow& row, const sim::TDVector2& pos);
    static engine::GameObject* CreateTreasure(const config::TreasureConfigRow& row, const sim::TDVector2& pos);
    // Type 1 (a weapon) only; another type throws kUnknownInstantiateType.
    static engine::GameObject* SyncedInstantiate(int type, const std::string& id, const sim::TDVector2& pos, sim::FP rotation);
    // A template instantiated in the simulation at pos, rotation 0; null (and an error logged)
    // when the template cannot be loaded.
    static engine::GameObject* CreateAt(const std::string& name, const sim::TDVector2& pos);

    // Thrown items cannot be taken while they fly: their colliders and broadphase items are off
    // for time of simulation time.
    static void ItemFlyTo(engine::GameObject& obj, const sim::TDVector2& from, sim::FP time);
    static void TreasureFlyTo(engine::GameObject& obj, const sim::TDVector2& from, sim::FP time);
    static void SetItemColliderAcitveTimer(engine::GameObject& obj, sim::FP time);

    // Spots for dropped items: around a chest (area: NoArea for any), for chests around a
    // character, and for direct drops (which keep away from the level's earlier drops).
    static void GetItemPositionFromTreasure(const sim::TDVector2& pos, int itemNum, SpotsCallback callBack, unsigned area);
    static void GetTreasurePositionFromPropertyHolder(const sim::TDVector2& pos, int itemNum, SpotsCallback callBack);
    static void GetMaterialPositionFromPropertyHolder(const sim::TDVector2& pos, int itemNum, SpotsCallback callBack);
};

}  // namespace battle::level
