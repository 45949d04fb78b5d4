#pragma once
// Two bullets that change a little of the base. An arrow that hits something stays where it hit
// for hitDestroyTime before it goes back to the pool. The ice field of a boss attack stands
// where it was spawned, hits what is inside it at most once per hitDeltaTime per target, never
// ends on contact, and stops hitting destroyTime before its life is over.

#include "battle/weapons/BaseBullet.h"

namespace battle::weapons {

class ArrowBullet final : public BaseBullet {
public:
    static const sim::FP hitDestroyTime;  // 2 s
    void Destroy(bool isBecauseOfLiveTime) override;
    static void DescribeFields(engine::FieldList<ArrowBullet>& f) { f.Inherit<BaseBullet>(); }
};

class SamaelIceAttBullet final : public BaseBullet {
public:
    int destroyTimeMs = 0;  // template setting: the last part of the life in which it no longer hits
    sim::FP destroyTime;
    sim::FP endDontHitTime;

    [[nodiscard]] bool isStatic() const override { return true; }
    void OnSyncedStart() override;
    void Move() override {}
    void OnFastPhysicsItemEnter(sim::FastPhysicsItem& item) override { (void)item; }
    void OnFastPhysicsItemStay(sim::FastPhysicsItem& item) override;
    [[nodiscard]] ContactType CanBeDamage(sim::FastPhysicsItem& item) override;
    static void DescribeFields(engine::FieldList<SamaelIceAttBullet>& f) {
        f.Inherit<BaseBullet>().Add("destroyTimeMs", &SamaelIceAttBullet::destroyTimeMs);
    }
};

}  // namespace battle::weapons
