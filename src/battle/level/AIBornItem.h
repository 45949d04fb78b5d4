#pragma once
// Spawners placed in a level: on simulation time they bring groups of characters from their
// AIBornConfig row, with the level manager's additions, an optional extra round after the last
// of their characters dies, a limit of characters alive at once and base cards.
//
// Steps run in OnSyncedUpdate, at most one per tick (late steps catch up one per tick); times
// are FP on the simulation clock, so every peer spawns the same characters on the same tick.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/characters/CheckNumLimitHelper.h"
#include "battle/level/AimToTarget.h"
#include "config/tables/AIBornConfig.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signal.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {
class PropertyHolder;
}

namespace battle::level {

class BuilderCreateSerializeData;

class BaseBornItem : public sim::TandemBehaviour {
public:
    // The fields set on a placed spawner of either kind.
    static void DescribeFields(engine::FieldList<BaseBornItem>& f);

    sim::FP delayActiveTime;
    sim::FP destroyTime = sim::FP(-1);
    sim::FP interval;
    sim::TDVector2 size;
    // When set, what the spawner creates faces by it (bornRotate, taken at the synced start).
    engine::Ref<AimToTarget> aimToTarget;
    sim::FP bornRotate;
    // The camp layer the last created object was moved into; -1 when it kept its own.
    int lastCampLayer = -1;
    sim::FP nextBornTime;
    bool isStopUpdate = false;
    int BigAiBornType = 0;

    engine::Signal<> onDestroy;
    engine::Signal<engine::GameObject&> addCheckDestroyObj;
    engine::Signal<engine::GameObject&> onCreateObj;
    bool isCalledOnCreateObj = false;

    // Preloads the templates the spawner's row names (InitObjectPool).
    void Start() override;
    void OnSyncedStart() override;
    void OnSyncedUpdate() override;
    virtual void Born() = 0;
    // The templates of an AIBornConfig row, or of a BigAIBornItemConfig entry, loaded now.
    static void InitObjectPool(const std::string& id, bool isBigAIBornItemConfig);
    virtual void Destroy();

protected:
    void OnCreate(engine::GameObject& obj);
    // A created object turned by aimToTarget, when set, and moved into the row's camp (not 0).
    void Dress(engine::GameObject& obj, int camp);
    sim::TDVector2 Position();
    bool destroyed_ = false;
};

class AIBornItem : public BaseBornItem {
public:
    static constexpr const char* kDefaultTree = "Assets.Resources.AITree.BaseAIBornTree.asset";
    static constexpr const char* kBadPosition = "在非法位置或在障碍物上";
    // The most characters of one group: all of them are made in one tick.
    static constexpr int kMaxGroupSize = 1000;

    static void DescribeFields(engine::FieldList<AIBornItem>& f);

    // Set on the placed spawner.
    int customIndex = 0;
    std::vector<int> cardPlayerNumList;
    std::vector<std::string> cardList;

    std::shared_ptr<const config::AIBornConfig::Row> row;
    std::string externalTreePath;
    bool useSpecialAITree = false;
    std::optional<std::vector<std::string>> addCardList;
    unsigned itemArea = 0;
    int moreRoundNum = 0;
    // Characters whose death may start the extra round, in creation order, with where each was
    // last seen (the extra round comes where the last one died).
    struct CreatedHolder {
        engine::Ref<PropertyHolder> holder;
        sim::TDVector2 lastPos;
    };
    std::vector<CreatedHolder> createHolderSet;
    int bornMoreRoundIndex = -1;
    std::unique_ptr<CheckNumLimitHelper> checkNumLimitHelper;
    // Characters created so far (for tests and the HUD).
    int createdCount = 0;

    void OnSyncedStart() override;
    void OnSyncedUpdate() override;
    void Born() override;
    void Destroy() override;
    // One of the extra round's characters is gone; lastPos is where it was last seen.
    void OnHolderDestroy(const sim::TDVector2& lastPos);

    // The row id after the scene's replacement.
    [[nodiscard]] std::string RowId();

private:
    void CreateGroup(int n, sim::TDVector2 base, bool withDeathCallback);
    sim::TDVector2 MovePos();
};

}  // namespace battle::level
