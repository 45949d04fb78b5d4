/*
 * Fires waves of bullets from the launcher's born points and lays out the ground warnings that go
 * with them. Init reads the points and expands the configured lengths and delays, so it must run
 * before the other methods. Fire does not create bullets itself: it sets one timer per start
 * length, and each timer runs a Wave that places the bullets of one group. The warning layout and
 * the waves share the list of drawn spreads, so the layout has to be done before the wave that
 * reads it.
 */
#include "battle/weapons/NormalBulletLauncher.h"

#include <stdexcept>

#include "battle/skills/SkillServices.h"
#include "platform/engine/GameObject.h"
#include "sim/math/TDRandom.h"
#include "sim/math/SaturatingInt.h"

namespace battle::weapons {

using sim::FP;
using sim::TDVector2;

namespace {
TDVector2 Dir(FP r) { return TDVector2(FP::Cos(r * FP::Deg2Rad), FP::Sin(r * FP::Deg2Rad)); }
}  // namespace

void NormalBulletLauncher::Init(const std::string& launcherId, FP attackInterval, CreatePrefabCloneData& record,
                                CheckNumLimitHelper* cap, const skills::LauncherOwner& owner) {
    BaseLauncher::Init(launcherId, attackInterval, record, cap, owner);
    bornArray.clear();
    for (engine::GameObject* group : GetGameObject().Children()) {
        std::vector<sim::TDFollowTransform2D*> points;
        for (engine::GameObject* point : group->Children()) {
            // Children without a follow transform are skipped, but their group is still added,
            // even when empty, so group numbers match the order of the children.
            if (auto* f = point->GetComponent<sim::TDFollowTransform2D>()) points.push_back(f);
        }
        bornArray.push_back(std::move(points));
    }
    startLengthArray = Expand(row->ArrayType, row->StartLength, false);
    delayTimeArray.reset();
    delayTimeAndAttackDeltaTimeRatio.reset();
    if (row->DelayTime) {
        delayTimeArray = Expand(row->ArrayType, row->DelayTime, false);
        // A zero interval gives no ratios, and ChangeAttackIntervalTime then leaves the delays as
        // they are.
        if (attackInterval != FP::Zero) {
            delayTimeAndAttackDeltaTimeRatio.emplace();
            for (const FP d : *delayTimeArray) delayTimeAndAttackDeltaTimeRatio->push_back(d / attackInterval);
        }
    }
    warningSpriteLength.reset();
    warningSpriteScaleYArray.clear();
    if (SkillHasLauncherWarnings()) {
        warningSpriteLength.emplace();
        for (const auto& g : bornArray) {
            warningSpriteLength->push_back(static_cast<int>(g.size()));
            // MaxValue stands for no width yet, so the first comparison in SetWarningSpriteSingle
            // lays the group out.
            warningSpriteScaleYArray.push_back(FP::MaxValue);
        }
        // The list exists only when there is a spread; its presence is what makes Wave hand drawn
        // spreads to the bullets.
        if (row->SpreadDegree != 0) warningSpreadDegreeList.emplace();
        record.isDetermineSpreadDegree = true;
    }
}

void NormalBulletLauncher::SetWarningSprite(int holderIndex) {
    BaseLauncher::SetWarningSprite(holderIndex);
    if (!HasWarnings()) return;
    if (hookData != nullptr && hookData->IsHookPos() && followTra) followTra->SetPosition(hookData->pos);
    SetWarningSpriteSingle(holderIndex, 0, owner_.warningTime);
}

void NormalBulletLauncher::SetWarningSpriteDisactive() {
    if (skills::SkillWorld::viewHideGroundWarning) skills::SkillWorld::viewHideGroundWarning(this);
}

void NormalBulletLauncher::SetWarningSpriteSingle(int holderIndex, int group, FP shownFor) {
    PropertyHolder* holder = HolderOf(holderIndex);
    // Aiming comes before the early return, so a launcher without warnings is turned as well.
    Aim(holder);
    if (!HasWarnings() || group >= static_cast<int>(bornArray.size())) return;
    const FP w = GetScale(holder) * bulletScaleY;
    const auto g = static_cast<std::size_t>(group);
    bool layOut = false;
    if (w != warningSpriteScaleYArray[g]) {
        warningSpriteScaleYArray[g] = w;
        layOut = true;
    }
    const int s = row->SpreadDegree;
    if (s != 0) {
        warningSpreadDegreeList->clear();
        layOut = true;
    }
    // The sprites themselves are the view's; the spreads are drawn here, one per born point.
    if (layOut) {
        for (std::size_t j = 0; j < bornArray[g].size(); ++j) {
            if (s != 0) warningSpreadDegreeList->push_back(sim::TDRandom::Range(sim::SatSub(0, s), sim::InclusiveUpper(s), sim::RandomSeedType::Normal));
        }
    }
    // The spreads are drawn before this return. They come from the simulation's random stream, so
    // the number of draws must not depend on whether a view is attached.
    if (!skills::SkillWorld::viewGroundWarning) return;
    // Each line is 30 long and the bullet's width, from its start length in front of the born
    // point along the point's direction; the drawn spread does not turn it.
    static const FP kLength = FP(30);
    const FP start = g < startLengthArray.size() ? startLengthArray[g] : FP::Zero;
    for (sim::TDFollowTransform2D* point : bornArray[g]) {
        const TDVector2 origin = point->position() + positionOffset;
        const FP angle = point->rotation();
        // The centre is half a line plus the start length ahead, turned about the origin: a start
        // length of 2 puts it 17 away.
        const TDVector2 centre = TDVector2::RotateByPoint(origin + TDVector2(kLength / FP(2) + start, FP::Zero), origin, angle);
        skills::SkillWorld::viewGroundWarning(this, owner_.skillRow->WarningEffectType, centre, TDVector2(kLength, w), angle, shownFor);
    }
}

void NormalBulletLauncher::Fire(int holderIndex, BaseDamage& damage) {
    BaseLauncher::Fire(holderIndex, damage);
    if (hookData != nullptr && hookData->IsHookPos() && followTra) followTra->SetPosition(hookData->pos);
    // Wave takes its number modulo the group count, so an empty list must be stopped here.
    if (bornArray.empty()) throw std::logic_error("NormalBulletLauncher " + row->ID + " has no born-point group");
    const int n = static_cast<int>(startLengthArray.size());
    FP t = DamageDelay(damage);
    engine::Ref<NormalBulletLauncher> self(this);
    BaseDamage* d = &damage;
    for (int k = 0; k < n; ++k) {
        // The delays are gaps between waves and add up: 0.2 and 0.3 put three waves at 0, 0.2 and
        // 0.5 after the damage delay. Fewer entries than waves minus one make at throw.
        if (k >= 1 && delayTimeArray) t += delayTimeArray->at(static_cast<std::size_t>(k - 1));
        std::optional<TDVector2> fixed;
        // Position type 1 takes the launcher's place at the moment of firing; otherwise each wave
        // reads its born points when it runs.
        if (row->PositionType == 1) fixed = (followTra ? followTra->position() : TDVector2()) + positionOffset;
        Timer().SetTimer(
            [self, k, holderIndex, d, fixed](int) {
                if (NormalBulletLauncher* l = self.Get()) l->Wave(k, holderIndex, *d, fixed);
            },
            t);
    }
}

void NormalBulletLauncher::Wave(int k, int holderIndex, BaseDamage& damage, std::optional<TDVector2> fixed) {
    PropertyHolder* holder = HolderOf(holderIndex);
    const FP s = GetScale(holder);
    // The clone data is reused by all waves, so the holder, damage and mask are set anew each
    // time.
    cloneData->holder = engine::Ref<PropertyHolder>(holder);
    cloneData->damage = &damage;
    cloneData->attackLayerMask = GetAttackLayerMask(holder);
    if (row->AimFrequency == 1) Aim(holder);
    // Groups are taken in turn: with two groups, wave 3 uses group 1.
    const std::size_t g = static_cast<std::size_t>(k) % bornArray.size();
    for (std::size_t j = 0; j < bornArray[g].size(); ++j) {
        sim::TDFollowTransform2D* point = bornArray[g][j];
        const FP r = point->rotation();
        const TDVector2 base = fixed ? *fixed : point->position() + positionOffset;
        const TDVector2 position = base + (Dir(r) * startLengthArray[static_cast<std::size_t>(k)]) * s;
        if (fixed) fixed = position;
        // Spread j belongs to born point j, so the list must have been filled for at least as many
        // points.
        if (warningSpreadDegreeList) cloneData->spreadDegree = warningSpreadDegreeList->at(j);
        CreateBullet(*cloneData, position, r);
    }
    if (HasWarnings()) SetWarningSpriteDisactive();
    if (HasWarnings() && k + 1 < static_cast<int>(startLengthArray.size())) {
        // Entry k is the same gap that Fire put between this wave and the next.
        const FP untilNext = delayTimeArray ? delayTimeArray->at(static_cast<std::size_t>(k)) : FP::Zero;
        SetWarningSpriteSingle(holderIndex, static_cast<int>(g), untilNext);
    }
}

// The time from the first wave to the last, without the damage delay: 0.2 and 0.3 give 0.5.
FP NormalBulletLauncher::GetLastTime() const {
    FP sum = FP::Zero;
    if (delayTimeArray) {
        for (const FP d : *delayTimeArray) sum += d;
    }
    return sum;
}

// Scales from the ratios kept by Init, so repeated changes do not build up rounding. A delay of
// 0.5 at interval 2 has ratio 0.25 and becomes 1 at interval 4. Waves already scheduled keep their
// times.
void NormalBulletLauncher::ChangeAttackIntervalTime(FP interval) {
    BaseLauncher::ChangeAttackIntervalTime(interval);
    if (!delayTimeAndAttackDeltaTimeRatio || !delayTimeArray) return;
    for (std::size_t i = 0; i < delayTimeArray->size(); ++i) {
        (*delayTimeArray)[i] = (*delayTimeAndAttackDeltaTimeRatio)[i] * interval;
    }
}

}  // namespace battle::weapons
