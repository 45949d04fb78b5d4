#pragma once
// Launchers that place their bullets away from themselves.
//
// GroundStabLauncher lays lines: from every born point (each direct child) a row of stabs one
// after the other along the point's direction, deltaLength and deltaTime apart; the first stab
// stands one deltaLength in front of the point.
//
// TargetGroundStabLauncher strikes targets at the damage delay: it searches a square around the
// holder (or a hooked position) and puts a bullet under the nearest target, or under the
// attackNum nearest (ties by holder index), or gives them buffs in buff mode. With damage type
// 10000 it turns weapon and card pick-ups in the square into gold drops instead.

#include <cstdint>
#include <vector>

#include "battle/weapons/BaseLauncher.h"
#include "sim/broadphase/FastPhysicsManager.h"

namespace battle::weapons {

class GroundStabLauncher final : public BaseLauncher {
public:
    static const sim::FP MaxLength;  // 20 units, the line when CreateNum is -1
    // Each stab is a timer of its own: a row asking for more lays this many (logged at Init).
    static constexpr int kMaxStabs = 1000;

    void Init(const std::string& launcherId, sim::FP attackInterval, CreatePrefabCloneData& record,
              CheckNumLimitHelper* cap, const skills::LauncherOwner& owner) override;
    void Fire(int holderIndex, BaseDamage& damage) override;
    [[nodiscard]] sim::FP GetLastTime() const override;
    void ChangeAttackIntervalTime(sim::FP interval) override;
    void SetWarningSprite(int holderIndex) override;
    // Stabs per line, at most kMaxStabs.
    [[nodiscard]] int StabCount() const;
    // Stabs per line as the row asks for them.
    [[nodiscard]] std::int64_t AskedStabs() const;

    sim::FP deltaLength;
    sim::FP deltaTime;
    sim::FP deltaTimeAndAttackDeltaTimeRatio = sim::FP(-1);
    std::vector<sim::TDFollowTransform2D*> childFollowTraArray;
};

class TargetGroundStabLauncher final : public BaseLauncher {
public:
    static constexpr int kItemDestroyDamageType = 10000;
    static constexpr int kItemDestroyMask = 17825792;  // Equipment and Trigger
    static constexpr int kTriggerLayer = 24;
    static constexpr int kEquipmentLayer = 20;

    struct Data {
        PropertyHolder* holder = nullptr;
        sim::FP distanceSqr;
    };

    void Init(const std::string& launcherId, sim::FP attackInterval, CreatePrefabCloneData& record,
              CheckNumLimitHelper* cap, const skills::LauncherOwner& owner) override;
    void Fire(int holderIndex, BaseDamage& damage) override;
    [[nodiscard]] sim::FP GetLastTime() const override { return sim::FP::Zero; }
    // Candidates nearest first, ties by holder index.
    static void SortCandidates(std::vector<Data>& candidates);
    // The gold-fall row of a pick-up's rarity.
    [[nodiscard]] static const char* GoldFallOfRarity(int rarity);

    sim::TDVector2 size;
    int attackNum = 0;
    std::vector<Data> dataList;  // reused between strikes

private:
    void Strike(int holderIndex, BaseDamage& damage);
    void OnItems(int holderIndex, BaseDamage& damage, int useIndex, bool itemDestroy, const sim::TDVector2& center,
                 sim::FastPhysicsItems items);
    void DestroyItems(int holderIndex, int useIndex, sim::FastPhysicsItems items);
    void Hit(PropertyHolder& target, int holderIndex, bool buffMode);
    [[nodiscard]] int UseIndex() const { return owner_.skillUseIndex ? *owner_.skillUseIndex : 0; }
};

}  // namespace battle::weapons
