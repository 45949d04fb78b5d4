#pragma once
// Shots from fixed born points: one bullet, a fan, or several waves. Every direct child of the
// launcher object is a group and every child of a group a born point; wave k fires one bullet
// from every born point of group k mod (groups), startLength[k] in front of it.
//
// With launcher warnings, one spread is drawn per born point of the group laid out (on the
// Normal stream) and the bullets of the next wave take them unchanged; without warnings each
// bullet draws its own spread.

#include <optional>
#include <vector>

#include "battle/weapons/BaseLauncher.h"

namespace battle::weapons {

class NormalBulletLauncher final : public BaseLauncher {
public:
    void Init(const std::string& launcherId, sim::FP attackInterval, CreatePrefabCloneData& record,
              CheckNumLimitHelper* cap, const skills::LauncherOwner& owner) override;
    void Fire(int holderIndex, BaseDamage& damage) override;
    [[nodiscard]] sim::FP GetLastTime() const override;
    void ChangeAttackIntervalTime(sim::FP interval) override;
    void SetWarningSprite(int holderIndex) override;
    // Lays out group's warnings and has the view show their lines for shownFor seconds (until
    // the shot, when the stop or the next wave takes them down).
    void SetWarningSpriteSingle(int holderIndex, int group, sim::FP shownFor = sim::FP::Zero);
    void SetWarningSpriteDisactiveSingle(int group) { (void)group; }
    void SetWarningSpriteDisactive() override;

    std::vector<sim::FP> startLengthArray;
    std::optional<std::vector<sim::FP>> delayTimeArray;
    std::optional<std::vector<sim::FP>> delayTimeAndAttackDeltaTimeRatio;
    std::vector<std::vector<sim::TDFollowTransform2D*>> bornArray;
    std::optional<std::vector<int>> warningSpriteLength;
    std::vector<sim::FP> warningSpriteScaleYArray;

private:
    void Wave(int k, int holderIndex, BaseDamage& damage, std::optional<sim::TDVector2> fixedPosition);
    [[nodiscard]] bool HasWarnings() const { return warningSpriteLength.has_value(); }
};

}  // namespace battle::weapons
