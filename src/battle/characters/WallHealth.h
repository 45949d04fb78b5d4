#pragma once
// Health of destructible scene objects (crates, barriers, trap bodies), from their
// StaticSceneObjConfig row. A hit-count object (HurtType not 0) loses exactly one HP per accepted
// hit whatever the damage; a life time, when the row gives one, breaks the object by itself.
// Breaking waits DestroyLastTime before the loot, the effects and the removal, so that the
// break can be seen; the path grid under the object opens again at that moment.

#include <functional>
#include <string>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/BasePhysicsController.h"
#include "config/tables/StaticSceneObjConfig.h"

namespace battle {

// The broken-box look of a hit-count object, on the same object (presentation only).
class IBrokenBoxView {
public:
    virtual ~IBrokenBoxView() = default;
    virtual void SetSprite(int curHp, int maxHp) = 0;
};

class WallHealth : public BaseHealth {
public:
    // The object's level data names its row under this key.
    static constexpr const char* kRowKey = "StaticSceneObjConfig";

    config::StaticSceneObjConfig::RowPtr row;
    int hurtType = 0;
    IBrokenBoxView* boxRenderController = nullptr;
    int autoDestroyTimerIndex = -1;
    // Replaces the default removal (traps keep their object).
    std::function<void()> customDestroy;

    void OnSyncedStart() override;
    int DamageType(DamageParam& param) override;
    void OnHPZero(DamageParam& param) override;
    void Init(const BaseCloneData& cloneData) override;
    void ResetObj() override;
    virtual void AutoDestroy(int timerIndex);

    // Reads the row and takes its values; an unknown id throws the table's error.
    void InitRow(const std::string& rowStr);
    void SetProperty();

private:
    void FinishDestroy();
    int destroyTimerIndex_ = -1;
};

// Gives a static wall its rebound factor for colliding characters (a plain component).
class BaseWall : public engine::Behaviour, public IReboundWall {
public:
    sim::FP reboundParam;
    [[nodiscard]] sim::FP WallReboundParam() const override { return reboundParam; }

protected:
    void Awake() override;
};

}  // namespace battle
