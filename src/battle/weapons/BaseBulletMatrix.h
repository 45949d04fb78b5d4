#pragma once
// The area bullet: a circle on the ground that deals no contact damage and never stops at
// walls. While a character of one of the row's target kinds stands inside, the circle keeps that
// row's buff on it, and takes it off when the character leaves or the circle ends. The circle
// stays, moves along its path, or follows the shooter or the target; a follower whose target
// died may look for a new one.

#include <optional>

#include "battle/weapons/BaseBullet.h"
#include "sim/collections/TrackableList.h"

namespace battle::weapons {

// The buffs a circle keeps on a character, found on the character's object (its skill
// controller).
class IAreaBuffs {
public:
    virtual ~IAreaBuffs() = default;
    // The buff's index, -1 when refused.
    virtual int AddBuffSkill(const std::string& buffId, int addHolderIndex, int targetHolderIndex) = 0;
    virtual void DeleteBuffSkill(int index) = 0;
};

// The shooter's live-time bonus of a circle, by target kind (seconds), found on its object.
class IAreaLiveTimeBonus {
public:
    virtual ~IAreaLiveTimeBonus() = default;
    [[nodiscard]] virtual const std::vector<std::pair<int, sim::FP>>* AreaLiveTimeBonus() const = 0;
};

class BaseBulletMatrix final : public BaseBullet {
public:
    static constexpr const char* kAlreadyInside = "{0} 已经在{1}的{2}法阵中了";
    static void DescribeFields(engine::FieldList<BaseBulletMatrix>& f) { f.Inherit<BaseBullet>(); }

    [[nodiscard]] bool canCollideStaticObj() const override { return false; }
    void Init(const BaseCloneData& baseCloneData) override;
    void OnSyncedStart() override;
    [[nodiscard]] bool IsSetMove() override { return row->IsFollowPlayer == 0; }
    void Move() override;
    void OnFastPhysicsItemEnter(sim::FastPhysicsItem& item) override;
    void OnFastPhysicsItemExit(sim::FastPhysicsItem& item) override;
    void OnFastPhysicsItemStay(sim::FastPhysicsItem& item) override { (void)item; }
    void ResetObj() override;
    void OnSpeedChange();

    sim::FP findTargetDeltaTime;
    sim::TDVector2 findTargetSize;
    sim::TrackableDictionary<int, sim::TrackableList<int>> buffSkillIndexDic;
    sim::FP deltaTimeMoveSqr;
    sim::FP deltaTimeMove;
    sim::FP nextFindTargetTime;

private:
    void OnTargetSearch(int queryIndex, sim::FastPhysicsItems items, const sim::TDVector2& center);
};

}  // namespace battle::weapons
