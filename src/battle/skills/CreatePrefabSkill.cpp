/*
 * Spawns the row's prefabs when the skill is used, either through a launcher or by a delayed step
 * of its own. Init prepares the damage data, the live-object counter and the launcher;
 * InitUserSkillObj then counts the user's spawn points and decides whether warning lines exist.
 * UseSkill fires the launcher or sets a timer for SpawnStep, which chooses between those points
 * and free spots around the user. Both choices hand the shared cloneData to the spawn world, so
 * its mask, holder and spread must be set before a Spawn call.
 */
#include "battle/skills/CreatePrefabSkill.h"

#include <algorithm>

#include "core/text/StringFormat.h"
#include "platform/log/Logger.h"
#include "sim/math/TDRandom.h"

namespace battle::skills {

using sim::FP;
using sim::TDVector2;

void RegisterCreatePrefabSkill() { BaseSkill::Registry().Register<CreatePrefabSkill>(CreatePrefabSkill::kClassName); }

// The order matters: baseDamage is filled before cloneData takes its address, and the counter
// exists before the launcher receives its raw pointer. cloneData points back into this object, so
// the skill must stay at its address while cloneData is in use.
void CreatePrefabSkill::Init(SkillWorld& world, const std::string& name, ISkillContainerInfo* container,
                             const void* newParent, std::string newInParentValueName) {
    BaseSkill::Init(world, name, container, newParent, std::move(newInParentValueName));
    const config::SkillConfigRow& row = *skillRow;
    baseDamage = BaseDamage{};
    baseDamage.InitConfig(row);
    createTotalNum = 0;
    // PrefabNum {2, 1, 3} gives a total of 6; a row without the list leaves the total at 0, so
    // TemplateForIndex names nothing.
    if (row.PrefabNum) {
        for (const int n : *row.PrefabNum) createTotalNum += n;
    }
    cloneData.skillRow = config::SkillConfig::Current().Get(row.Id);
    cloneData.spreadDegree = row.SpreadDegree;
    cloneData.damage = &baseDamage;
    cloneData.skill = this;  // what its bullets' and effects' views read

    ISpawnWorld* spawns = SpawnWorld::Get();
    if (row.NumLimit != 0) {
        checkNumLimitHelper = std::make_unique<CheckNumLimitHelper>();
        checkNumLimitHelper->Init(row.NumLimit, this, "checkNumLimitHelper", spawns ? spawns->NextIndex() : 0);
    }
    if (!row.Launcher.empty() && spawns != nullptr) {
        launcher_ = spawns->CreateLauncher(row.Launcher);
        // The launcher starts with an interval of zero when there is no container or it reports no
        // attack time.
        FP interval = FP::Zero;
        if (container != nullptr) interval = container->AttackDeltaTime().value_or(FP::Zero);
        LauncherOwner owner;
        owner.timer = world.timer;
        owner.skillRow = skillRow;
        owner.warningTime = warningTime;
        // The address is passed, not the value, so the launcher can read the counter as it stands
        // after later uses.
        owner.skillUseIndex = &skillUseIndex;
        launcher_->Init(row.Launcher, interval, cloneData, checkNumLimitHelper.get(), owner);
    }
    // The first prefab's height is the base width of the warning lines; SetWarningSprite
    // multiplies it by the bullet scale.
    if (warningTime != FP::Zero && row.CreatePrefabName && !row.CreatePrefabName->empty() && row.WarningType != 1 &&
        row.WarningEffectType != 4 && spawns != nullptr) {
        bulletScaleY = spawns->TemplateTriggerHeight((*row.CreatePrefabName)[0]);
    }
}

void CreatePrefabSkill::InitUserSkillObj(const SkillUser* newUser, const SkillPosRotHookData* newHookData) {
    BaseSkill::InitUserSkillObj(newUser, newHookData);
    hasWarningLines = false;
    if (newUser == nullptr) {
        if (launcher_) launcher_->InitUserSkillObj(nullptr, newHookData);
        return;
    }
    ISpawnWorld* spawns = SpawnWorld::Get();
    spawnPointCount = spawns ? static_cast<int>(spawns->SpawnPoints(*newUser).size()) : 0;
    if (launcher_) {
        // A launcher handles its own warning, so lines are laid out here only without one. The
        // spread list is created before hasWarningLines can lead to LayOutWarningLines, which
        // dereferences it unchecked.
        launcher_->InitUserSkillObj(newUser, newHookData);
    } else if (warningTime != FP::Zero && skillRow->WarningType != 1 && skillRow->WarningEffectType != 4 &&
               spawnPointCount > 0 && skillRow->BornPosType != 2) {
        hasWarningLines = true;
        isWarningSpriteParentNull = false;
        if (!warningSpreadDegreeList) warningSpreadDegreeList.emplace();
        cloneData.isDetermineSpreadDegree = true;
    }
}

void CreatePrefabSkill::ChangeStateAttackObj(const void* newParent) {
    BaseSkill::ChangeStateAttackObj(newParent);
    if (checkNumLimitHelper) checkNumLimitHelper->ChangeStateAttackObj(this);
}

void CreatePrefabSkill::AddTracking() {
    sim::StateTracker::AddTracking(this);
    if (checkNumLimitHelper) checkNumLimitHelper->AddTracking();
}

// Walks a running sum of PrefabNum until it passes i. With names {A, B} and counts {2, 1}, indexes
// 0 and 1 give A, index 2 gives B and index 3 gives an empty string.
std::string CreatePrefabSkill::TemplateForIndex(int i) const {
    if (!skillRow->CreatePrefabName || !skillRow->PrefabNum || i >= createTotalNum) return {};
    int sum = 0;
    const auto& names = *skillRow->CreatePrefabName;
    const auto& nums = *skillRow->PrefabNum;
    for (std::size_t j = 0; j < nums.size() && j < names.size(); ++j) {
        sum += nums[j];
        if (i < sum) return names[j];
    }
    return {};
}

void CreatePrefabSkill::SetWarningSprite(int holderIndex) {
    BaseSkill::SetWarningSprite(holderIndex);
    if (skillRow->WarningEffectType == 4) return;
    if (launcher_) {
        launcher_->SetWarningSprite(holderIndex);
        return;
    }
    if (!hasWarningLines) return;
    ISpawnWorld* spawns = SpawnWorld::Get();
    FP width = warningSpriteSizeY;
    // A hooked position keeps the current width and sets the flag. The first call after the hook
    // ends clears the flag, again at the current width; calls after that compute the width from
    // the bullet scale.
    if (hookData != nullptr && hookData->IsHookPos()) {
        isWarningSpriteParentNull = true;
    } else if (isWarningSpriteParentNull) {
        isWarningSpriteParentNull = false;
    } else {
        const FP scale = spawns ? spawns->BulletScale(holderIndex, user) : FP(1);
        width = bulletScaleY * scale;
        // With an unchanged width and no spread, a new layout would yield the same zeros, so it is
        // skipped. A row with a spread goes on, because its lines need fresh random values.
        if (width == warningSpriteSizeY && skillRow->SpreadDegree == 0) return;
    }
    warningSpriteSizeY = width;
    LayOutWarningLines();
}

// One spread per line, in spawn-point order: the lines show them and the objects spawned at
// those points take them.
void CreatePrefabSkill::LayOutWarningLines() {
    // The list gets one entry per point that will receive an object: 4 points and a total of 3
    // give 3 entries. A zero SpreadDegree draws no random number, so the random sequence does not
    // advance.
    warningSpreadDegreeList->clear();
    const int count = std::min(spawnPointCount, createTotalNum);
    const int s = skillRow->SpreadDegree;
    for (int k = 0; k < count; ++k) {
        const int spread = s == 0 ? 0 : sim::TDRandom::Range(-s, s + 1, sim::RandomSeedType::Normal);
        warningSpreadDegreeList->push_back(spread);
    }
}

void CreatePrefabSkill::SetWarningSpriteDisactive(int holderIndex) {
    BaseSkill::SetWarningSpriteDisactive(holderIndex);
    if (launcher_) launcher_->SetWarningSpriteDisactive();
}

void CreatePrefabSkill::UseSkill(int holderIndex) {
    BaseSkill::UseSkill(holderIndex);
    sim::SyncTimer& timer = *world_->timer;
    // Timers set before EndRecord are noted in syncTimerIndex, which is how a pending spawn can be
    // cancelled later. A timer set outside this pair would not be noted there.
    timer.BeginRecord(syncTimerIndex);
    if (!launcher_) {
        timer.SetTimer([this, holderIndex](int) { SpawnStep(holderIndex); }, baseDamage.damageParam.damageDelayTime);
    } else {
        launcher_->Fire(holderIndex, baseDamage);
    }
    // Bullets and traps acting as users skip the attacker's side of the damage.
    if (user.kind != SkillUserKind::Bullet && user.kind != SkillUserKind::Trap) {
        if (ISpawnWorld* spawns = SpawnWorld::Get()) spawns->HandleAttackerSide(baseDamage, holderIndex);
    }
    timer.EndRecord();
}

// The launcher's own duration and an extra half second are added when there is one. With a delay
// of 0.3, a launcher time of 1.2 and a base time of 0.5 the result is 2.5; without the launcher it
// is 0.8.
FP CreatePrefabSkill::GetLastTime() const {
    const FP delay = baseDamage.damageParam.damageDelayTime;
    if (!launcher_) return delay + BaseSkill::GetLastTime();
    return delay + launcher_->GetLastTime() + BaseSkill::GetLastTime() + FP::Half;
}

// A zero ratio keeps the configured delay; a ratio of 0.25 with an interval of 2 sets it to 0.5.
// The launcher is told of the interval in either case.
void CreatePrefabSkill::RescaleDamageTimes(FP interval) {
    if (damageDelayTimeAndAttackDeltaTimeRatio != FP::Zero) {
        baseDamage.damageParam.damageDelayTime = damageDelayTimeAndAttackDeltaTimeRatio * interval;
    }
    if (launcher_) launcher_->ChangeAttackIntervalTime(interval);
}

void CreatePrefabSkill::Destroy() {
    BaseSkill::Destroy();
    hasWarningLines = false;
    // The launcher goes before the counter because it was given a raw pointer to it in Init.
    if (launcher_) {
        launcher_->Destroy();
        launcher_.reset();
    }
    checkNumLimitHelper.reset();
}

bool CreatePrefabSkill::HasDamageType1() const {
    const auto& types = baseDamage.damageParam.damageType;
    return types && std::find(types->begin(), types->end(), 1) != types->end();
}

// Outside a state-frame room every spawn is allowed. Inside one, a client that is not the master
// spawns only if the damage types contain 1.
bool CreatePrefabSkill::RoomAllows(ISpawnWorld& spawns) const {
    return !spawns.IsStateFrameRoom() || spawns.IsMasterClient() || HasDamageType1();
}

// Callers check RoomAllows first, so inside a state-frame room the registration below is reached
// on the master client alone.
void CreatePrefabSkill::AfterSpawn(ISpawnWorld& spawns, int holderIndex, engine::GameObject& spawned, int spawnIndex) {
    if (spawns.IsStateFrameRoom() && !HasDamageType1()) {
        spawns.RegisteredSummon(user, holderIndex, spawned, skillRow->Id, spawnIndex);
    }
}

void CreatePrefabSkill::SpawnStep(int holderIndex) {
    ISpawnWorld* spawns = SpawnWorld::Get();
    if (spawns == nullptr) return;
    engine::Ref<PropertyHolder> holder;
    // The mask and holder are looked up when the delay ends, not when the skill is used. A null
    // mask ends the step with nothing spawned.
    cloneData.attackLayerMask = spawns->AttackLayerMask(holderIndex, user, holder);
    cloneData.holder = holder;
    if (cloneData.attackLayerMask == nullptr) return;
    // BornPosType 2 forces the search around the user even if the user has spawn points.
    if (spawnPointCount > 0 && skillRow->BornPosType != 2) {
        SpawnAtPoints(holderIndex, *spawns);
    } else {
        SpawnAround(holderIndex, *spawns);
    }
}

void CreatePrefabSkill::SpawnAtPoints(int holderIndex, ISpawnWorld& spawns) {
    const std::vector<SpawnPoint> points = spawns.SpawnPoints(user);
    const FP delay = skillRow->WarningType == 1 ? warningTime : FP::Zero;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        const std::string name = TemplateForIndex(i);
        // An empty name means the counts are used up, so the loop ends; a room refusal or a failed
        // spawn only skips this point. With 5 points and a total of 3, the loop stops at i = 3.
        if (name.empty()) break;
        if (!RoomAllows(spawns)) continue;
        // The object takes the spread already drawn for the line at the same index, so it flies
        // where the warning showed.
        if (warningSpreadDegreeList && i < static_cast<int>(warningSpreadDegreeList->size())) {
            cloneData.spreadDegree = (*warningSpreadDegreeList)[static_cast<std::size_t>(i)];
        }
        engine::GameObject* spawned =
            spawns.Spawn(name, points[static_cast<std::size_t>(i)].position, points[static_cast<std::size_t>(i)].rotation,
                         delay, checkNumLimitHelper.get(), cloneData);
        if (spawned == nullptr) continue;
        if (skillRow->WarningType == 1) spawns.ShowCircleWarning(points[static_cast<std::size_t>(i)].position, spawned, warningTime);
        AfterSpawn(spawns, holderIndex, *spawned, i);
    }
}

void CreatePrefabSkill::SpawnAround(int holderIndex, ISpawnWorld& spawns) {
    if (!skillRow->CreatePrefabName || skillRow->CreatePrefabName->empty()) return;
    // The use number is copied so that the callback can compare it with the current one when the
    // spots arrive.
    const int use = skillUseIndex;
    // The search is given the first prefab's name for the whole group, even if the row lists
    // several.
    const bool asked = spawns.FindSpawnSpots(
        holderIndex, user, hookData, (*skillRow->CreatePrefabName)[0], createTotalNum,
        [this, holderIndex, use](const std::vector<TDVector2>& spots) {
            // A stopped or newer use leaves the answer of an older one unread.
            if (use != skillUseIndex) return;
            SpawnAtSpots(holderIndex, spots);
        });
    if (!asked) {
        engine::Logger::Error(core::Format(kNoSpawnAround, user.name));
    }
}

void CreatePrefabSkill::SpawnAtSpots(int holderIndex, const std::vector<TDVector2>& spots) {
    ISpawnWorld* spawns = SpawnWorld::Get();
    if (spawns == nullptr || !skillRow->CreatePrefabName || !skillRow->PrefabNum) return;
    const auto& names = *skillRow->CreatePrefabName;
    const auto& nums = *skillRow->PrefabNum;
    std::size_t cursor = 0;
    int spawnIndex = 0;
    for (std::size_t j = 0; j < names.size() && j < nums.size(); ++j) {
        for (int n = 0; n < nums[j]; ++n, ++spawnIndex) {
            // Running out of spots ends the whole spawn, including the prefabs still to come in
            // later groups.
            if (cursor >= spots.size()) return;
            // A refused object uses up its spawnIndex but not the spot, so indexes still follow
            // the row's order.
            if (!RoomAllows(*spawns)) continue;
            const bool delayed = skillRow->WarningType == 1;
            engine::GameObject* spawned = spawns->Spawn(names[j], spots[cursor], FP::Zero,
                                                        delayed ? warningTime : FP::Zero, checkNumLimitHelper.get(), cloneData);
            // A delayed spawn moves to the next spot whatever the result. An immediate one that
            // fails leaves the spot to the next object: if object 0 fails at spot 0, object 1
            // tries spot 0.
            if (delayed) {
                if (spawned != nullptr) spawns->ShowCircleWarning(spots[cursor], spawned, warningTime);
                ++cursor;
            } else if (spawned != nullptr) {
                ++cursor;
            }
            if (spawned != nullptr) AfterSpawn(*spawns, holderIndex, *spawned, spawnIndex);
        }
    }
}

}  // namespace battle::skills
