/*
 * Places delayed ground attacks in two ways. GroundStabLauncher lays a row of bullets outward from
 * each child point, one timer per stab, and works out position and aim when the timer fires.
 * TargetGroundStabLauncher waits once, queries a square around the hook or holder, and then hits
 * the nearest targets, gives them buffs, or destroys items for gold. Timers and queries finish
 * after Fire has returned, so callbacks hold engine references to the launcher and look the holder
 * up again by index. They keep the damage as a plain pointer, so it must outlive them.
 */
#include "battle/weapons/GroundStabLauncher.h"

#include <algorithm>

#include "battle/characters/DamageParam.h"
#include "battle/weapons/BaseWeapon.h"
#include "battle/weapons/WeaponServices.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::weapons {

using sim::FP;
using sim::TDVector2;

// The distance a line fills when its row asks for no fixed number of stabs.
const FP GroundStabLauncher::MaxLength = FP(20);

void GroundStabLauncher::Init(const std::string& launcherId, FP attackInterval, CreatePrefabCloneData& record,
                              CheckNumLimitHelper* cap, const skills::LauncherOwner& owner) {
    BaseLauncher::Init(launcherId, attackInterval, record, cap, owner);
    deltaLength = core::Utils::ToMilliFP(row->DeltaLength);
    deltaTime = core::Utils::ToMilliFP(row->DeltaTime);
    // Emptied first so that a second Init does not list the points twice. Each child with a follow
    // transform becomes the origin of its own line.
    childFollowTraArray.clear();
    for (engine::GameObject* child : GetGameObject().Children()) {
        if (auto* f = child->GetComponent<sim::TDFollowTransform2D>()) childFollowTraArray.push_back(f);
    }
    // Keeps the stab rhythm in proportion to the attack interval. A deltaTime of 0.1 at interval
    // 0.5 gives ratio 0.2, so a later interval of 0.25 makes deltaTime 0.05. A zero interval is
    // skipped because it cannot be divided by.
    if (attackInterval != FP::Zero) deltaTimeAndAttackDeltaTimeRatio = deltaTime / attackInterval;
    // Reported once at setup; the limit itself is applied by StabCount on each use.
    if (AskedStabs() > kMaxStabs) {
        engine::Logger::Error("LauncherConfig " + row->ID + " CreateNum " + std::to_string(row->CreateNum) + ", DeltaLength " +
                              std::to_string(row->DeltaLength) + ": " + std::to_string(AskedStabs()) +
                              " stabs per line, laying " + std::to_string(kMaxStabs));
    }
}

// A CreateNum of -1 means as many stabs as fit into MaxLength. With deltaLength 3, 20 / 3 is 6.67,
// and the shift drops the 32 fraction bits to leave 6. A deltaLength of zero or less gives no
// stabs and avoids the division.
std::int64_t GroundStabLauncher::AskedStabs() const {
    if (row->CreateNum != -1) return row->CreateNum;
    if (deltaLength <= FP::Zero) return 0;
    return (MaxLength / deltaLength).RawValue() >> 32;
}

int GroundStabLauncher::StabCount() const {
    // The limit is applied in 64 bits, before narrowing, so a huge count from a tiny deltaLength
    // cannot wrap.
    return static_cast<int>(std::min<std::int64_t>(AskedStabs(), kMaxStabs));
}

void GroundStabLauncher::Fire(int holderIndex, BaseDamage& damage) {
    BaseLauncher::Fire(holderIndex, damage);
    // Moves the launcher to the hook before the child points are read, so the lines start from
    // there.
    if (hookData != nullptr && hookData->IsHookPos() && followTra) followTra->SetPosition(hookData->pos);
    const int n = StabCount();
    engine::Ref<GroundStabLauncher> self(this);
    BaseDamage* d = &damage;
    for (sim::TDFollowTransform2D* point : childFollowTraArray) {
        // The line's start and heading, taken now; a re-aim before a stab changes them for the rest.
        struct Line {
            TDVector2 start;
            FP angle;  // radians
            TDVector2 direction;
        };
        // Shared by all stabs of one point, so a re-aim at stab 3 also turns stab 4 and later
        // ones. Every point has its own line.
        auto line = std::make_shared<Line>();
        line->start = point->position() + positionOffset;
        line->angle = point->rotation() * FP::Deg2Rad;
        line->direction = TDVector2(FP::Cos(line->angle), FP::Sin(line->angle));
        engine::Ref<sim::TDFollowTransform2D> born(point);
        for (int j = 1; j <= n; ++j) {
            // Stab j waits j - 1 steps on top of the damage delay: three stabs at deltaTime 0.1
            // come 0, 0.1 and 0.2 after it. The delay is fixed here, so a later interval change
            // does not move stabs already scheduled.
            Timer().SetTimer(
                [self, born, line, j, holderIndex, d](int) {
                    GroundStabLauncher* l = self.Get();
                    sim::TDFollowTransform2D* p = born.Get();
                    // The launcher or the point may be gone by the time the timer fires; the stab
                    // is then dropped.
                    if (l == nullptr || p == nullptr) return;
                    PropertyHolder* holder = HolderOf(holderIndex);
                    const FP s = l->GetScale(holder);
                    // The clone record is shared by all stabs, so holder, damage and mask are
                    // written again before each bullet.
                    l->cloneData->holder = engine::Ref<PropertyHolder>(holder);
                    l->cloneData->damage = d;
                    l->cloneData->attackLayerMask = l->GetAttackLayerMask(holder);
                    if (l->row->AimFrequency == 1) {
                        // Aim has to come first, because the new heading is read from the point's
                        // rotation afterwards. The line's start is left as it was.
                        l->Aim(holder);
                        line->angle = p->rotation() * FP::Deg2Rad;
                        line->direction = TDVector2(FP::Cos(line->angle), FP::Sin(line->angle));
                    }
                    // PositionType 1 keeps the row where it began; otherwise each stab is measured
                    // from where the point is now, so the row moves with it.
                    const TDVector2 base = l->row->PositionType == 1 ? line->start : p->position() + l->positionOffset;
                    // The first stab already lies one step out. With direction (1, 0), deltaLength
                    // 2 and scale 1.5, stab 3 lands 9 units from the base.
                    const TDVector2 position = base + ((line->direction * FP(j)) * l->deltaLength) * s;
                    const FP rotation = l->row->IsRotate ? line->angle * FP::Rad2Deg : FP::Zero;
                    l->CreateBullet(*l->cloneData, position, rotation);
                },
                deltaTime * FP(j - 1) + DamageDelay(damage));
        }
    }
}

// Time from the first stab to the last: five stabs at 0.1 take 0.4. The lower bound of 0 keeps a
// launcher with no stabs from returning a negative time.
FP GroundStabLauncher::GetLastTime() const { return deltaTime * FP(std::max(StabCount() - 1, 0)); }

void GroundStabLauncher::ChangeAttackIntervalTime(FP interval) {
    BaseLauncher::ChangeAttackIntervalTime(interval);
    // A ratio of -1 stands for none, and deltaTime then stays as configured.
    if (deltaTimeAndAttackDeltaTimeRatio != FP(-1)) deltaTime = deltaTimeAndAttackDeltaTimeRatio * interval;
}

void GroundStabLauncher::SetWarningSprite(int holderIndex) {
    BaseLauncher::SetWarningSprite(holderIndex);
    if (!SkillHasLauncherWarnings()) return;
    // Same move as in Fire, so that the warning is aimed from the spot the stabs will start from.
    if (hookData != nullptr && hookData->IsHookPos() && followTra) followTra->SetPosition(hookData->pos);
    PropertyHolder* holder = HolderOf(holderIndex);
    Aim(holder);
    // The sprites are the view's; only the width they were laid out for is kept.
    warningSpriteScaleY = GetScale(holder) * bulletScaleY;
}

// ---- target stab ---------------------------------------------------------------------------------

void TargetGroundStabLauncher::Init(const std::string& launcherId, FP attackInterval, CreatePrefabCloneData& record,
                                    CheckNumLimitHelper* cap, const skills::LauncherOwner& owner) {
    BaseLauncher::Init(launcherId, attackInterval, record, cap, owner);
    // Radius is in thousandths and the box takes full sides: 1500 gives a 3 by 3 square.
    const FP side = FP(2) * FP(row->Radius) / FP(1000);
    size = TDVector2(side, side);
    attackNum = row->AttackNum;
}

void TargetGroundStabLauncher::Fire(int holderIndex, BaseDamage& damage) {
    engine::Ref<TargetGroundStabLauncher> self(this);
    BaseDamage* d = &damage;
    Timer().SetTimer(
        [self, holderIndex, d](int) {
            if (TargetGroundStabLauncher* l = self.Get()) l->Strike(holderIndex, *d);
        },
        DamageDelay(damage));
}

void TargetGroundStabLauncher::Strike(int holderIndex, BaseDamage& damage) {
    PropertyHolder* holder = HolderOf(holderIndex);
    // The holder may have disappeared during the damage delay; there is then nobody to strike for.
    if (holder == nullptr) return;
    const int target = damage.damageParam.target;
    // Later choices override earlier ones: the aim mask is the default, targets 2, 3 and 6 replace
    // it, and an item-destroying damage type replaces any of these.
    int mask = holder->GetAimLayerMask();
    if (target == 2 || target == 3) mask = holder->GetFriendFindLayerMask();
    if (target == 6) mask = holder->GetLayerMask(6);
    const auto& types = damage.damageParam.damageType;
    const bool itemDestroy = types && std::find(types->begin(), types->end(), kItemDestroyDamageType) != types->end();
    if (itemDestroy) mask = kItemDestroyMask;
    const TDVector2 center = hookData != nullptr && hookData->IsHookPos() ? hookData->pos : holder->pos();
    // Remembered now because the answer can arrive a step later; OnItems compares it to tell
    // whether this use is still the current one.
    const int useIndex = UseIndex();
    engine::Ref<TargetGroundStabLauncher> self(this);
    BaseDamage* d = &damage;
    sim::FastPhysicsManager::BoxCastAllInThread(
        center, size,
        [self, holderIndex, d, useIndex, itemDestroy, center](sim::FastPhysicsItems items) {
            if (TargetGroundStabLauncher* l = self.Get()) l->OnItems(holderIndex, *d, useIndex, itemDestroy, center, items);
        },
        mask);
}

// Rarity 3 gives the orange fall; 0 and any value not listed give the white one.
const char* TargetGroundStabLauncher::GoldFallOfRarity(int rarity) {
    switch (rarity) {
        case 1: return "GoldFall_TransBlue";
        case 2: return "GoldFall_TransPurple";
        case 3: return "GoldFall_TransOrange";
        case 4: return "GoldFall_TransRed";
        default: return "GoldFall_TransWhite";
    }
}

// Nearest first, with equal distances settled by holder index, so a tie does not depend on query
// order. Squared distances 4, 1, 4 for holders 7, 5, 2 sort to 5, 2, 7.
void TargetGroundStabLauncher::SortCandidates(std::vector<Data>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const Data& a, const Data& b) {
        if (a.distanceSqr != b.distanceSqr) return a.distanceSqr < b.distanceSqr;
        return a.holder->index < b.holder->index;
    });
}

void TargetGroundStabLauncher::OnItems(int holderIndex, BaseDamage& damage, int useIndex, bool itemDestroy,
                                       const TDVector2& center, sim::FastPhysicsItems items) {
    // An answer for a use that is over (stopped, used again, weapon put away) is dropped, in both
    // modes; so is an empty answer.
    if (items.empty() || useIndex != UseIndex()) return;
    // Item destruction needs neither the clone record nor a living target, so it branches off
    // before both.
    if (itemDestroy) {
        DestroyItems(holderIndex, useIndex, items);
        return;
    }
    PropertyHolder* holder = HolderOf(holderIndex);
    // Filled before any Hit, which creates its bullet from this record.
    cloneData->holder = engine::Ref<PropertyHolder>(holder);
    cloneData->damage = &damage;
    cloneData->attackLayerMask = GetAttackLayerMask(holder);
    const int target = damage.damageParam.target;
    const config::SkillConfigRow* skill = owner_.skillRow;
    // Buffs replace the bullet in two cases: target 2 or 3 with a non-empty buff list, or a skill
    // whose Id contains the given name. The second case does not prove that a list exists, so Hit
    // checks for it.
    const bool buffMode = skill != nullptr && ((skill->AddBuffSkillToHit && !skill->AddBuffSkillToHit->empty() &&
                                                (target == 2 || target == 3)) ||
                                               skill->Id.find("Combo_IceGodGrabPlayerSkill") != std::string::npos);
    const auto eligible = [](const PropertyHolder* h) { return h != nullptr && !h->isDead() && !h->cannotSetAsTarget; };
    // One wanted hit needs no list or sorting. The filter has already rejected items without a
    // holder, so the result can be dereferenced.
    if (attackNum == 1) {
        sim::FastPhysicsItem* nearest = core::Utils::FindNearest(
            items, center, [&](sim::FastPhysicsItem* i) { return eligible(sim::FastPhysicsItem::As<PropertyHolder>(i->customData)); },
            [](sim::FastPhysicsItem* i) { return i->pos(); });
        if (nearest != nullptr) Hit(*sim::FastPhysicsItem::As<PropertyHolder>(nearest->customData), holderIndex, buffMode);
        return;
    }
    dataList.clear();
    for (sim::FastPhysicsItem* item : items) {
        PropertyHolder* h = sim::FastPhysicsItem::As<PropertyHolder>(item->customData);
        if (h == nullptr) continue;
        if (target == 2 && h->followTargetIndex != 0) continue;
        if (target == 6 && h->isPlayer()) continue;
        // Measured to the holder's position, not the physics item's. Squared distances sort the
        // same way without a root.
        dataList.push_back({h, TDVector2::DistanceSquared(center, h->pos())});
    }
    SortCandidates(dataList);
    // An attackNum of 0 or less still allows one hit.
    const int wanted = std::max(attackNum, 1);
    int hits = 0;
    for (const Data& data : dataList) {
        if (hits >= wanted) break;
        // Tested right before the hit, not when the list was built, so a target that an earlier
        // hit in this loop has killed is passed over and does not use up a hit.
        if (!eligible(data.holder)) continue;
        Hit(*data.holder, holderIndex, buffMode);
        ++hits;
    }
    // The list holds plain holder pointers, so none are kept beyond this answer.
    dataList.clear();
}

void TargetGroundStabLauncher::Hit(PropertyHolder& target, int holderIndex, bool buffMode) {
    if (!buffMode) {
        CreateBullet(*cloneData, target.pos(), FP::Zero);
        return;
    }
    IHitBuffs* buffs = target.GetComponent<IHitBuffs>();
    // A target that cannot take buffs is left alone; no bullet is created in its place.
    if (buffs == nullptr || !owner_.skillRow->AddBuffSkillToHit) return;
    for (const std::string& name : *owner_.skillRow->AddBuffSkillToHit) buffs->AddBuffSkill(name, holderIndex, target.index);
}

void TargetGroundStabLauncher::DestroyItems(int holderIndex, int useIndex, sim::FastPhysicsItems items) {
    (void)useIndex;
    // Collected first: destroying an object while walking the answer would leave the rest
    // pointing at a destroyed item.
    std::vector<std::pair<engine::Ref<engine::GameObject>, std::pair<TDVector2, int>>> drops;
    for (sim::FastPhysicsItem* item : items) {
        if (item == nullptr) continue;
        engine::GameObject& go = item->GetGameObject();
        std::optional<int> rarity;
        // Searching only at position 0 makes this a prefix test: a name such as BaseCard_1 passes,
        // one with the word further in does not.
        if (go.Layer() == kTriggerLayer && go.Name().rfind("BaseCard", 0) == 0) {
            rarity = WeaponServices::Get().CardPickUpRarity(go);
        } else if (go.Layer() == kEquipmentLayer) {
            if (const auto* weapon = sim::FastPhysicsItem::As<BaseWeapon>(item->customData); weapon && weapon->weaponRow) {
                rarity = weapon->weaponRow->Rarity;
            }
        }
        // Without a rarity the object is neither a known card nor a weapon with a row, so it is
        // neither destroyed nor paid for.
        if (!rarity) continue;
        // Position and rarity are copied now, because the item can no longer be asked once its
        // object is destroyed.
        drops.push_back({engine::Ref<engine::GameObject>(&go), {item->pos(), *rarity}});
    }
    for (auto& [object, drop] : drops) {
        engine::GameObject* go = object.Get();
        // An earlier destroy in this loop may have taken this object along; it then drops no gold.
        if (go == nullptr) continue;
        if (sim::TandemManager* m = sim::TandemManager::Instance()) m->SyncedDestroy(*go);
        WeaponServices::Get().FallGold(GoldFallOfRarity(drop.second), drop.first, holderIndex);
    }
}

}  // namespace battle::weapons
