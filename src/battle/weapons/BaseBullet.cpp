/*
 * Runs one bullet from a pooled prefab through its life: set-up, flight, hits, end and return.
 * Awake resolves the config row once and builds the move helper and skills; each spawn then takes
 * Init for shooter data and masks, and OnSyncedStart for timers and the first move. OnSyncedUpdate
 * moves the bullet and fires its repeating skills, while trigger contacts and wall hits arrive as
 * callbacks that may end it. Ending happens in two steps, so that hit and destroy skills can
 * outlive the visible bullet. ResetObj undoes the per-spawn state, and the spawn index tells a
 * late search answer from a current one.
 */
#include "battle/weapons/BaseBullet.h"

#include <algorithm>
#include <cmath>

#include "battle/characters/BaseHealth.h"
#include "battle/dressing/Variants.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/PropertyManager.h"
#include "battle/weapons/WeaponServices.h"
#include "config/items/RequiredList.h"
#include "core/text/StringFormat.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/ScratchList.h"
#include "platform/log/Logger.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::weapons {

using sim::FP;
using sim::TDVector2;

namespace {
// OnCreate puts the bullet's object on this layer.
constexpr int kBulletLayer = 9;

// Strips blanks at both ends and keeps inner ones; a string of blanks alone gives an empty string.
std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

template <class List>
bool Has(const List& list) {
    return list != nullptr;
}

// Hit records of destroyed bullets, emptied, kept per thread with their storage for the next
// bullets; an emptied record fills and iterates as a new one would.
using SpareHitRecords = engine::ThreadSpares<BaseBullet::HitRecord>;
// Passed as the limit for spare hit records and spare skill lists alike.
constexpr std::size_t kMostSpareHitRecords = 4096;
// The most entries a destroyed bullet's hit record held, on this thread.
thread_local std::size_t t_largestHitRecord = 0;

// The bullet as a skill's user, written over `u` (its name into the storage it has).
void FillBulletUser(const BaseBullet& bullet, skills::SkillUser& u) {
    u.kind = skills::SkillUserKind::Bullet;
    u.object = &bullet.GetGameObject();
    u.name.assign(bullet.GetGameObject().Name());
    // Cleared first because the record is reused: without a hit character, the index and alive
    // flag of an earlier use would remain.
    u.bulletHitHolderIndex = 0;
    u.bulletHitHolderAlive = false;
    if (const PropertyHolder* h = bullet.hitHolder.Get()) {
        u.bulletHitHolderIndex = h->index;
        u.bulletHitHolderAlive = !h->isDead();
    }
}

// The same for the lists of a destroyed bullet's skills (the skills themselves go with it).
using SkillList = std::vector<std::unique_ptr<skills::BaseSkill>>;
using SpareSkillLists = engine::ThreadSpares<SkillList>;
void GiveSkillList(SkillList& list) {
    // Clearing destroys the skills but keeps the vector's capacity, which is the part worth
    // handing on; a list that never allocated is dropped.
    list.clear();
    if (list.capacity() > 0) SpareSkillLists::Give(std::move(list), kMostSpareHitRecords);
}
}  // namespace

// Life of a bullet whose row has a LiveTime of 0.
const FP BaseBullet::BaseDestroyTime = FP(3);

BaseBullet::BaseBullet() = default;

// Hands the storage of the skill lists and of the hit record to later bullets on this thread. The
// three optional lists are looked into only when they exist.
BaseBullet::~BaseBullet() {
    GiveSkillList(skillArray);
    for (auto* list : {&onDestroySkillArray, &onHitStaticObjSkillArray, &onHitPropertySkillArray}) {
        if (*list) GiveSkillList(**list);
    }
    if (!hitPropertyHolderIndexDic) return;
    // The record's nodes go to the next bullets' records at once, not when this one is taken
    // again: each record kept its own and grew towards its own largest.
    t_largestHitRecord = std::max(t_largestHitRecord, hitPropertyHolderIndexDic->size());
    // Empties the record, so its size had to be taken just before. The isInit flag is cleared too,
    // because the record will serve another bullet.
    hitPropertyHolderIndexDic->ClearAndShareNodes();
    hitPropertyHolderIndexDic->isInit = false;
    SpareHitRecords::Give(std::move(*hitPropertyHolderIndexDic), kMostSpareHitRecords);
}

// Does nothing when a record exists: a pooled bullet keeps its record between spawns and ResetObj
// only empties it.
void BaseBullet::MakeHitRecord() {
    if (hitPropertyHolderIndexDic) return;
    hitPropertyHolderIndexDic.emplace();
    SpareHitRecords::Take(*hitPropertyHolderIndexDic);
    // Room for as many targets as any record on the thread has held, in one step rather than
    // by doubling as the bullet meets them.
    hitPropertyHolderIndexDic->reserve(t_largestHitRecord);
}

// OnCreate reads all five fields and caches what it derives from them, so they must be filled
// before Awake; changing them later does not alter the cached values.
void BaseBullet::DescribeFields(engine::FieldList<BaseBullet>& f) {
    f.Add("bulletConfig", &BaseBullet::bulletConfig)
        .Add("beginHitTimeMs", &BaseBullet::beginHitTimeMs)
        .Add("hitDeltaTimeMs", &BaseBullet::hitDeltaTimeMs)
        .Add("triggerWidth", &BaseBullet::triggerWidth)
        .Add("triggerHeight", &BaseBullet::triggerHeight);
}

// Hit delays, skill times and destroy times are all measured on the simulation's clock and not on
// a frame or wall clock.
FP BaseBullet::Now() const { return sim::TandemManager::Time(); }

// The view hook comes last so that it finds the config row, move helper and skills in place.
void BaseBullet::Awake() {
    sim::TandemBehaviour::Awake();
    OnCreate();
    if (onCreatedForView) onCreatedForView(*this);
}

void BaseBullet::OnCreate() {
    row = config::BulletConfig::Current().Get(Trimmed(bulletConfig));
    fastPhysicsTrigger = GetComponent<sim::FastPhysicsTrigger>();
    // Both sizes at zero keep the trigger's own size. One non-zero value replaces both sides, so
    // width 500 with height 0 gives a trigger of 0.5 by 0.
    if (fastPhysicsTrigger && (triggerWidth != 0 || triggerHeight != 0)) {
        fastPhysicsTrigger->size = TDVector2(core::Utils::ToMilliFP(triggerWidth), core::Utils::ToMilliFP(triggerHeight));
    }
    beginHitTime = core::Utils::ToMilliFP(beginHitTimeMs);
    hitDeltaTime = core::Utils::ToMilliFP(hitDeltaTimeMs);
    transform2D_ = GetComponent<sim::TDTransform2D>();
    configDestroyTime = row->LiveTime == 0 ? BaseDestroyTime : core::Utils::ToMilliFP(row->LiveTime);
    // The callbacks read the bullet's fields when they are called, not now: masks and the
    // provider's collider are set only in Init, and index changes with each spawn.
    moveHelper = std::make_unique<MoveHelper>(
        static_cast<IMoveBody&>(*this), LockstepMoveWorld(),
        [this](sim::Collider2D* c) {
            // Refuses the provider's own collider, so a bullet starting inside its shooter is not
            // stopped by it. Without such a collider nothing is refused.
            sim::TDCollider2D* own = attackMaskTDCol.Get();
            return own == nullptr || c != own->PhysicsIfMade();
        },
        [this](sim::Collider2D* c) {
            // Whatever the trigger damages is no wall for this bullet.
            auto* colOwner = c ? dynamic_cast<sim::TDCollider2D*>(c->Owner()) : nullptr;
            // Colliders without a simulated owner, or below without a physics item, cannot be
            // damaged through the trigger and so count as walls.
            if (colOwner == nullptr) return true;
            engine::GameObject& go = colOwner->GetGameObject();
            sim::FastPhysicsItem* item = go.GetComponent<sim::FastPhysicsItem>();
            if (item == nullptr) return true;
            PropertyHolder* h = sim::FastPhysicsItem::As<PropertyHolder>(item->customData);
            // An item tied to a character is judged by the layer of the character's object, which
            // may differ from the layer of the part carrying the collider.
            const engine::GameObject& judged = h ? h->GetGameObject() : go;
            const int mask = fastPhysicsTrigger ? fastPhysicsTrigger->layerMask : 0;
            // Example: a trigger mask with bit 8 set and an object on layer 8 give a non-zero
            // result, so it is no wall. With a mask of 0 everything is a wall.
            return (mask & (1 << judged.Layer())) == 0;
        },
        [this] { return isDestroy; }, [this] { return index; }, [this](bool liveTime) { Destroy(liveTime); });
    // Penetrating static objects switches the wall test off altogether; otherwise
    // canCollideStaticObj decides.
    moveHelper->isCollideStaticObj = row->IsPenetrateStaticObj ? false : canCollideStaticObj();
    moveHelper->onHitStaticObjAction.push_back([this](const sim::TDRaycastHitInfo2D& hit) { OnHitStaticObj(&hit); });
    GetGameObject().SetLayer(kBulletLayer);
    InitSkill();
}

// No list in the config gives nullopt, while a missing skill world gives an existing but empty
// list. The difference matters later: the hit and destroy code asks whether the list exists, not
// whether it has entries.
std::optional<std::vector<std::unique_ptr<skills::BaseSkill>>> BaseBullet::CreateSkillArray(
    const config::ConfigList<std::string>& list) {
    if (!list) return std::nullopt;
    std::vector<std::unique_ptr<skills::BaseSkill>> out;
    SpareSkillLists::Take(out);
    skills::SkillWorld* world = WeaponServices::Get().SkillWorld();
    if (world == nullptr) return out;
    // The skills copy the user: one record per thread, its name's storage kept, serves every
    // bullet's set-up (a set-up inside another gets its own).
    thread_local skills::SkillUser kept;
    thread_local bool keptInUse = false;
    skills::SkillUser own;
    skills::SkillUser& user = keptInUse ? own : kept;
    const bool usesKept = !keptInUse;
    // Set before any skill is initialised, since that may set up another bullet on this thread,
    // which must then use its own record.
    keptInUse = true;
    // Frees the kept record on every way out, exceptions included. A nested call has it off, so it
    // cannot free the record its caller is still using.
    struct Release {
        bool on;
        ~Release() {
            if (on) keptInUse = false;
        }
    } release{usesKept};
    FillBulletUser(*this, user);
    for (const std::string& id : *list) {
        auto skill = skills::BaseSkill::Create(*world, id, nullptr, this);
        skill->InitUserSkillObj(&user, nullptr);
        out.push_back(std::move(skill));
    }
    return out;
}

// Runs once per object, from OnCreate. The time, pause and count arrays are sized to the
// configured skills because OnSyncedUpdate reads them with the same position as skillArray.
void BaseBullet::InitSkill() {
    if (row->Skill) {
        if (auto skills = CreateSkillArray(row->Skill)) skillArray = std::move(*skills);
        const std::size_t n = row->Skill->size();
        nextUseSkillTimeArray.assign(n, FP::Zero);
        useSkillDeltaTime.assign(n, FP::Zero);
        // Without a pause per skill the skills repeat without one.
        if (const auto* pauses = config::ListEntries(row->UseSkillDeltaTime, config::BulletConfig::Name, row->BulletName,
                                                     "UseSkillDeltaTime", n)) {
            for (std::size_t i = 0; i < n; ++i) useSkillDeltaTime[i] = core::Utils::ToMilliFP((*pauses)[i]);
        }
        // Zero uses left means no skill can fire before InitSkillTime sets the real counts.
        skillUseTimeArray.assign(n, 0);
    }
    onDestroySkillArray = CreateSkillArray(row->OnDestroySkill);
    onHitStaticObjSkillArray = CreateSkillArray(row->OnHitStaticObjSkill);
    onHitPropertySkillArray = CreateSkillArray(row->OnHitPropertySkill);
}

// Called at each synced start, so a pooled bullet gets fresh times and counts. With a delay of
// 200, a pause of 500 and 3 uses, a skill falls due 0.2, 0.7 and 1.2 after the start.
void BaseBullet::InitSkillTime() {
    if (row->Skill) {
        const std::size_t n = row->Skill->size();
        // A missing delay is none; a missing (or short) use count leaves the uses unlimited.
        const auto* delays =
            config::ListEntries(row->UseSkillDelayTime, config::BulletConfig::Name, row->BulletName, "UseSkillDelayTime", n);
        const auto* times = row->UseSkillTime ? config::ListEntries(row->UseSkillTime, config::BulletConfig::Name,
                                                                    row->BulletName, "UseSkillTime", n)
                                              : nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            nextUseSkillTimeArray[i] = Now() + (delays ? core::Utils::ToMilliFP((*delays)[i]) : FP::Zero);
            skillUseTimeArray[i] = times ? (*times)[i] : 2147483647;
        }
    }
}

// Takes over the shooter's data for one spawn. It must run before OnSyncedStart, which relies on
// the speed bonus, holder index and spread set here.
void BaseBullet::Init(const BaseCloneData& baseCloneData) {
    // The cast is to a reference, so a record of another type throws std::bad_cast.
    const auto& record = dynamic_cast<const CreatePrefabCloneData&>(baseCloneData);
    // Its decoration variants come from the normal stream, so every peer shows the same ones.
    dressing::PickTandemVariants(GetGameObject());
    // A new number per spawn; type 3 move changes use it to drop answers meant for an earlier
    // spawn.
    index = WeaponServices::Get().GetIndex();
    damage = record.damage;
    targetHolderIndex = record.targetHolderIndex;
    holder1 = record.holder;
    if (PropertyHolder* h = record.holder.Get()) {
        holderIndex = h->index;
        addBulletSpeed = h->addBulletSpeed;
        // Trigger and transform are multiplied in place, so the flag makes ResetObj divide them
        // back. With a factor of 2 a trigger side of 0.5 becomes 1 and returns to 0.5; without
        // that step pooled bullets would keep growing.
        if (h->bulletScaleMul != FP(1)) {
            scaleMul = h->bulletScaleMul;
            scaleMulF = scaleMul.AsFloat();
            if (fastPhysicsTrigger) fastPhysicsTrigger->size = fastPhysicsTrigger->size * scaleMul;
            if (transform2D_) transform2D_->SetScale(transform2D_->scale() * scaleMul);
            isChangeTriggerSize = true;
        }
    } else {
        // The field still holds the last spawn's bonus, and MoveList chooses its speed list by it.
        addBulletSpeed = FP::Zero;
    }
    IAttackLayerMask* provider = record.attackLayerMask;
    if (provider == nullptr) throw std::logic_error("BaseBullet.Init: the clone record has no mask provider");
    attackMaskObj = engine::Ref<engine::GameObject>(provider->MaskObject());
    attackMaskTDCol = engine::Ref<sim::TDCollider2D>(provider->MaskCollider());
    // The masks are kept as plain numbers, so a later refresh of the provider does not reach a
    // bullet in flight.
    attackLayerMask = provider->GetAttackLayerMask();
    aimLayerMask = provider->GetAimLayerMask();
    friendAttackLayerMask = provider->GetFriendAttackLayerMask();
    friendFindLayerMask = provider->GetFriendFindLayerMask();
    spreadDegree = record.spreadDegree;
    isDetermineSpreadDegree = record.isDetermineSpreadDegree;
    skillRow = record.skillRow;
    if (transform2D_) transform2D_->isStatic = isStatic();
    if (fastPhysicsTrigger && damage) {
        // Needs the masks copied above. The trigger must see both damage and heal targets, hence
        // the union; target kind 4 gives -1, which sets every bit. CanBeDamage then sorts out each
        // contact.
        int mask = GetLayerMask(damage->damageParam.target);
        if (damage->addBloodParam) mask |= GetLayerMask(damage->addBloodParam->addBloodTarget);
        fastPhysicsTrigger->layerMask = mask;
    }
    for (const auto& f : onInit) f();
}

// With a speed bonus this returns the bullet's own list, which OnSyncedStart fills before it asks.
// The static empty list gives the returned reference something lasting to refer to.
const std::vector<int>& BaseBullet::MoveList() const {
    static const std::vector<int> none;
    if (addBulletSpeed != FP::Zero) return BulletMoveSpeedList;
    return row->MoveSpeed ? *row->MoveSpeed : none;
}

void BaseBullet::OnSyncedStart() {
    customExtrapolateType = 0;
    if (!row->BulletSound.empty()) soundIndex = WeaponServices::Get().PlayEffectSound(row->BulletSound, true);
    moveHelper->SetLiveTime(configDestroyTime);
    // PenetrateNum sets how the bullet meets targets: -1 turns the trigger off, 0 ends it at the
    // first accepted hit, and a positive number makes a hit record and allows that many hits
    // before the next one ends it.
    if (row->PenetrateNum == -1) {
        if (fastPhysicsTrigger) fastPhysicsTrigger->isDisable = true;
        if (transform2D_) transform2D_->forceUpdate = true;
    }
    // CanBeDamage ignores contacts before this moment.
    beginTime = Now() + beginHitTime;
    InitSkillTime();
    if (row->PenetrateNum > 0) MakeHitRecord();
    sim::SyncTimer* timer = sim::TandemManager::Timer();
    // Each move change reads its five parameters and its four speeds; a row short of them keeps
    // the first move.
    const std::size_t changes = row->MoveChangeDeltaTime ? row->MoveChangeDeltaTime->size() : 0;
    if (changes > 0 && IsSetMove() && timer != nullptr &&
        config::ListEntries(row->MoveParam, config::BulletConfig::Name, row->BulletName, "MoveParam", 5 * changes) &&
        config::ListEntries(row->MoveSpeedChange, config::BulletConfig::Name, row->BulletName, "MoveSpeedChange",
                            4 * changes)) {
        FP d = FP::Zero;
        for (std::size_t i = 0; i < row->MoveChangeDeltaTime->size(); ++i) {
            // Each delay counts from the previous change, so the sum is what the timer needs:
            // delays of 500 and 300 run the changes at 0.5 and 0.8.
            d += core::Utils::ToMilliFP((*row->MoveChangeDeltaTime)[i]);
            const int id = timer->SetTimer([this, i](int) { RunMoveChange(static_cast<int>(i)); }, d);
            // Kept so that BeginDestroy can remove the timers, whose callbacks hold a bare pointer
            // to this bullet.
            moveChangeTimerIndex.push_back(id);
        }
    }
    if (addBulletSpeed != FP::Zero && row->MoveSpeed) {
        // The row is shared by bullets of the same config, so the bonus goes into a copy.
        BulletMoveSpeedList = *row->MoveSpeed;
        // A bullet configured to start at rest stays at rest; the bonus does not set it moving.
        if (BulletMoveSpeedList[0] != 0) {
            // floor of the bonus in thousandths
            const FP bonus = addBulletSpeed * FP(1000);
            // A bonus of 1.5 adds 1500 to the first speed, so 8000 becomes 9500. The shift drops
            // the fraction downwards, also for negative bonuses: -0.0005 adds -1.
            BulletMoveSpeedList[0] += static_cast<int>(bonus.RawValue() >> 32);
        }
    }
    moveHelper->Set(MoveList(), 0, spreadDegree, true, isDetermineSpreadDegree);
    if (timer != nullptr) destroyTimerIndex = timer->SetTimer([this](int) { Destroy(true); }, configDestroyTime);
    for (const auto& f : onSyncedStart) f();
    sim::StateTracker::AddTracking(this);
}

// Change i owns parameters 5i to 5i+4 and speeds 4i to 4i+3; for i = 2 these are 10 to 14 and 8 to
// 11. Parameter 0 is the type, and the meaning of the others depends on it.
void BaseBullet::RunMoveChange(int i) {
    if (isDestroy) return;
    const auto& params = *row->MoveParam;
    const auto at = [&params, i](int k) { return params.at(static_cast<std::size_t>(5 * i + k)); };
    const int type = at(0);
    // No spread list means no spread; a list too short for this change throws from at().
    const int s = row->SpreadDegreeChange ? row->SpreadDegreeChange->at(static_cast<std::size_t>(i)) : 0;
    const FP turnAngleSpeed = FP(at(3)) * FP::EN1;
    const FP turnSpeed = core::Utils::ToMilliFP(at(4));
    const std::vector<int>& change = *row->MoveSpeedChange;
    const int start = 4 * i;
    const FP rot = Rotation();
    switch (type) {
        // Type 0 turns relative to the current rotation, type 1 takes the configured angle as it
        // is.
        case 0:
            moveHelper->Set(change, start, s, turnAngleSpeed, turnSpeed, rot + FP(at(1)) * FP::EN1, false);
            break;
        case 1:
            moveHelper->Set(change, start, s, turnAngleSpeed, turnSpeed, FP(at(1)) * FP::EN1, true);
            break;
        // Goes for the target given at spawn or found by an earlier type 3 change. If it is
        // missing or dead, the bullet keeps its heading and drops the spread.
        case 2: {
            PropertyHolder* target = PropertyManager::Instance().GetHolder(targetHolderIndex);
            if (target != nullptr && !target->isDead()) {
                moveHelper->Set(change, start, s, turnAngleSpeed, turnSpeed, target->pos());
            } else {
                moveHelper->Set(change, start, 0, turnAngleSpeed, turnSpeed, rot, true);
            }
            break;
        }
        // Searches a box around the bullet, sized by parameters 1 and 2. The new move is set only
        // when the answer comes, so the old one goes on until then.
        case 3: {
            const TDVector2 center = Position();
            const TDVector2 size(core::Utils::ToMilliFP(at(1)), core::Utils::ToMilliFP(at(2)));
            const int queryIndex = index;
            sim::FastPhysicsManager::BoxCastAllInThread(
                center, size,
                [this, queryIndex, i, center](sim::FastPhysicsItems items) { TypeThreeQueryAnswer(queryIndex, i, items, center); },
                aimLayerMask);
            break;
        }
        // Heads back to the shooter. Unlike type 2 there is no test for death: being found by the
        // manager is enough.
        case 4: {
            PropertyHolder* shooter = PropertyManager::Instance().GetHolder(holderIndex);
            if (shooter != nullptr) {
                moveHelper->Set(change, start, s, turnAngleSpeed, turnSpeed, shooter->pos());
            } else {
                moveHelper->Set(change, start, 0, turnAngleSpeed, turnSpeed, rot, true);
            }
            break;
        }
        // Passes the shooter's index in place of a position and reads parameters 3 and 4 in its
        // own way, the last as a flag that is on when 0; the turn values computed above are not
        // used.
        case 5:
            moveHelper->Set(change, start, holderIndex, TDVector2(core::Utils::ToMilliFP(at(1)), core::Utils::ToMilliFP(at(2))),
                            core::Utils::ToMilliFP(at(3)), at(4) == 0);
            break;
        // An unknown type is logged and the current move stays.
        default:
            engine::Logger::Error(std::string(kNoMoveType) + std::to_string(type));
            break;
    }
}

// Items without a character are accepted as they are; a character must be alive and allowed as a
// target. The caller handles a null result.
sim::FastPhysicsItem* BaseBullet::NearestSearchItem(sim::FastPhysicsItems items, const TDVector2& center) {
    return core::Utils::FindNearest(
        items, center,
        [](sim::FastPhysicsItem* item) {
            const PropertyHolder* h = sim::FastPhysicsItem::As<PropertyHolder>(item->customData);
            return h == nullptr || (!h->isDead() && !h->cannotSetAsTarget);
        },
        [](sim::FastPhysicsItem* item) { return item->pos(); });
}

void BaseBullet::TypeThreeQueryAnswer(int queryIndex, int i, sim::FastPhysicsItems items, const TDVector2& center) {
    // The bullet may have ended, or been reset and spawned again, since the search was asked for.
    if (queryIndex != index || isDestroy) return;
    const auto& params = *row->MoveParam;
    const int s = row->SpreadDegreeChange ? row->SpreadDegreeChange->at(static_cast<std::size_t>(i)) : 0;
    const FP turnAngleSpeed = FP(params.at(static_cast<std::size_t>(5 * i + 3))) * FP::EN1;
    const FP turnSpeed = core::Utils::ToMilliFP(params.at(static_cast<std::size_t>(5 * i + 4)));
    const std::vector<int>& change = *row->MoveSpeedChange;
    sim::FastPhysicsItem* nearest = BaseBullet::NearestSearchItem(items, center);
    if (nearest != nullptr) {
        const PropertyHolder* h = sim::FastPhysicsItem::As<PropertyHolder>(nearest->customData);
        // Remembered so that a later type 2 change follows the same character. An item without one
        // leaves the former target in place.
        if (h != nullptr && !h->isDead()) targetHolderIndex = h->index;
        moveHelper->Set(change, 4 * i, s, turnAngleSpeed, turnSpeed, nearest->pos());
    } else {
        moveHelper->Set(change, 4 * i, 0, turnAngleSpeed, turnSpeed, Rotation(), true);
    }
}

void BaseBullet::Move() {
    if (!isDestroy) moveHelper->Update();
}

// Moving comes first and may end the bullet on a wall, hence the second look at isDestroy before
// any skill fires.
void BaseBullet::OnSyncedUpdate() {
    Move();
    if (skillArray.empty() || isDestroy) return;
    for (std::size_t i = 0; i < skillArray.size(); ++i) {
        if (skillUseTimeArray[i] > 0 && Now() >= nextUseSkillTimeArray[i]) {
            // Advances from the planned time and not from now, so delays do not add up: a use due
            // at 1.0 but run at 1.03, with a pause of 0.5, is next due at 1.5. A skill that is
            // behind catches up by one use per update.
            nextUseSkillTimeArray[i] += useSkillDeltaTime[i];
            // Refreshed before each use because the hit character may have changed or died since
            // the last one.
            FillBulletUser(*this, skillArray[i]->user);
            skillArray[i]->UseSkillDirectly(holderIndex);
            skillUseTimeArray[i] -= 1;
        }
    }
}

// Judges by the masks copied in Init, so whatever takes this bullet as its provider sides with the
// original shooter.
bool BaseBullet::IsTarget(int target, const engine::GameObject& go, const PropertyHolder* holder) const {
    return IsTargetByMasks(target, attackLayerMask, friendFindLayerMask, attackMaskObj.Get(), holderIndex, go, holder);
}

int BaseBullet::GetLayerMask(int target) const {
    return LayerMaskByMasks(target, attackLayerMask, friendFindLayerMask, GetGameObject().Name());
}

sim::TDCollider2D* BaseBullet::MaskCollider() const { return GetComponent<sim::TDCollider2D>(); }

bool BaseBullet::OnStaticMask(const engine::GameObject& go) const { return (kStaticObjectMask & (1 << go.Layer())) != 0; }

// Limits how often one item can be hit and counts accepted hits. A first contact is entered as due
// now and passes; with a hit delay of 500 the same item is refused for the next 0.5. Without a
// record every contact passes uncounted.
ContactType BaseBullet::Gate(sim::FastPhysicsItem& item, ContactType result) {
    if (!hitPropertyHolderIndexDic) return result;
    auto& record = *hitPropertyHolderIndexDic;
    const int key = item.index;
    if (!record.ContainsKey(key)) record.Add(key, Now());
    // A reference into the record, so the new time below is stored in place.
    FP& next = record[key];
    if (next > Now()) return ContactType::None;
    next = Now() + hitDeltaTime;
    curHitTime += 1;
    return result;
}

// Sorts a contact by fixed precedence: damage, then heal, then blocked. An item matching both
// damage and heal targets is damaged, and if Gate refuses it, healing is not tried instead.
ContactType BaseBullet::CanBeDamage(sim::FastPhysicsItem& item) {
    if (isDestroy || Now() < beginTime) return ContactType::None;
    engine::GameObject& go = item.GetGameObject();
    // The provider's object is never hit, even when the target kind includes it.
    if (&go == attackMaskObj.Get()) return ContactType::None;
    PropertyHolder* character = sim::FastPhysicsItem::As<PropertyHolder>(item.customData);
    if (character != nullptr) {
        if (character->isDead()) return ContactType::None;
        if (BaseStateManager* states = character->stateManager(); states && !states->CanBeCollideByBullet()) {
            return ContactType::None;
        }
    }
    if (damage != nullptr && IsTarget(damage->damageParam.target, go, character)) return Gate(item, ContactType::Damage);
    if (damage != nullptr && damage->addBloodParam && IsTarget(damage->addBloodParam->addBloodTarget, go, character)) {
        return Gate(item, ContactType::Heal);
    }
    // An allied character can stop the bullet without being damaged or healed. This result
    // bypasses Gate, so it is neither delayed nor counted.
    if (character != nullptr && character->isBlockFriendBullet && IsTarget(2, go, character)) return ContactType::Blocked;
    return ContactType::None;
}

// Pushes along the flight, so a speed of (3, 4) gives (0.6, 0.8). A bullet at rest pushes the item
// away from its own centre.
TDVector2 BaseBullet::GetBeatBackDirection(sim::FastPhysicsItem& item) {
    const TDVector2 v = moveHelper->curSpeed();
    if (v.x != FP::Zero || v.y != FP::Zero) return TDVector2::Normalize(v);
    return TDVector2::Normalize(item.pos() - Position());
}

std::vector<TDVector2> BaseBullet::GetBeatBackDirectionArray(const std::vector<sim::FastPhysicsItem*>& items) {
    std::vector<TDVector2> out;
    out.reserve(items.size());
    for (sim::FastPhysicsItem* item : items) out.push_back(GetBeatBackDirection(*item));
    return out;
}

// Estimates the contact point from average sizes: a quarter of each width plus height is about a
// half-extent. Item 2 by 2 and trigger 1 by 1 give r = 1.5; with the bullet at (0, 0), d = (1, 0)
// and the item at (10, 0.4), q is (8.5, 0.4) and the result on the flight line is (8.5, 0).
TDVector2 BaseBullet::CalculateHitPoint(sim::FastPhysicsItem& hitItem, const TDVector2& d) {
    const TDVector2 itemSize = hitItem.Size();
    const TDVector2 triggerSize = fastPhysicsTrigger ? fastPhysicsTrigger->size : TDVector2();
    const FP r = (itemSize.x + itemSize.y) * FP::Quarter + (triggerSize.x + triggerSize.y) * FP::Quarter;
    const TDVector2 q = hitItem.pos() - d * r;
    return core::Utils::NearestPointOnLine(Position(), d, q);
}

void BaseBullet::OnFastPhysicsItemStay(sim::FastPhysicsItem& item) {
    const ContactType t = CanBeDamage(item);
    if (t == ContactType::None) return;
    const TDVector2 d = GetBeatBackDirection(item);
    engine::GameObject& go = item.GetGameObject();
    PropertyHolder* character = sim::FastPhysicsItem::As<PropertyHolder>(item.customData);
    if ((t == ContactType::Damage || t == ContactType::Heal) && damage != nullptr) {
        const HitTarget items[] = {HitTarget{go.GetComponent<BaseHealth>(), character, item.pos()}};
        if (t == ContactType::Damage) {
            damage->DamageImmediatelyWithoutHandleHolder(holderIndex, d, items);
        } else {
            damage->AddBloodImmediatelyWithoutHandleHolder(holderIndex, d, items);
        }
    }
    // A blocked contact comes here too, with false for a hit that did neither damage nor healing.
    if (damage != nullptr) damage->PlayHitSoundsAndShakeCamera(t == ContactType::Damage || t == ContactType::Heal, holderIndex);
    // Gate has already counted this hit, so PenetrateNum 2 lets hits 1 and 2 through and the third
    // ends the bullet. A blocking ally or static object ends it earlier unless the row penetrates
    // static objects.
    const bool passes = hitPropertyHolderIndexDic && curHitTime <= row->PenetrateNum &&
                        (row->IsPenetrateStaticObj || (t != ContactType::Blocked && !OnStaticMask(go)));
    if (passes) {
        // The hit point is worked out only if some hit skill could start there.
        if (onHitStaticObjSkillArray || onHitPropertySkillArray) OnHit(&go, CalculateHitPoint(item, d), t, character);
        return;
    }
    const TDVector2 p = CalculateHitPoint(item, d);
    // Listeners hear of the end before the hit skills run. The bullet is then placed at the hit
    // point ahead of Destroy, so its destroy skills start there.
    for (const auto& f : onDestroy) f(&go, p);
    OnHit(&go, p, t, character);
    SetPosition(p);
    Destroy(false);
}

// Returns the longest duration among the skills, or zero for an empty list; callers use it to keep
// the bullet's object long enough.
FP BaseBullet::UseSkills(std::vector<std::unique_ptr<skills::BaseSkill>>& skills) {
    FP m = FP::Zero;
    for (auto& skill : skills) {
        const FP l = skill->GetSkillLastTime();
        FillBulletUser(*this, skill->user);
        skill->UseSkillDirectly(holderIndex);
        m = std::max(m, l);
    }
    return m;
}

void BaseBullet::OnHit(engine::GameObject* hitObject, const TDVector2& hitPoint, ContactType type, PropertyHolder* character) {
    const bool isStaticHit = type == ContactType::Blocked || (hitObject != nullptr && OnStaticMask(*hitObject));
    auto& chosen = isStaticHit ? onHitStaticObjSkillArray : onHitPropertySkillArray;
    // A static or blocked hit leaves the last hit character in place; any other hit replaces it,
    // possibly with none.
    if (!isStaticHit) hitHolder = engine::Ref<PropertyHolder>(character);
    if (!chosen) return;
    const TDVector2 saved = Position();
    // The skills start from the bullet's position, so it is moved to the hit point for their sake
    // and put back afterwards, as a penetrating bullet flies on.
    SetPosition(hitPoint);
    const FP m = UseSkills(*chosen);
    // A point in time, not a duration, and it only grows: a skill of 2 used at 10 gives 12, and
    // one of 0.5 used at 11 leaves it at 12.
    atLeastDestroyTime = std::max(atLeastDestroyTime, Now() + m);
    SetPosition(saved);
}

// Called by the move helper for a wall. A hit without a simulated collider ends the bullet where
// it is, with no sound, listener or hit skill. PenetrateNum plays no part here.
void BaseBullet::OnHitStaticObj(const sim::TDRaycastHitInfo2D* info) {
    auto* colOwner = info && info->col ? dynamic_cast<sim::TDCollider2D*>(info->col->Owner()) : nullptr;
    if (colOwner == nullptr) {
        Destroy(true);
        return;
    }
    engine::GameObject* go = &colOwner->GetGameObject();
    if (damage != nullptr) damage->PlayHitSoundsAndShakeCamera(false, holderIndex);
    for (const auto& f : onDestroy) f(go, info->point);
    // With ContactType::None the object's layer alone decides between the static and the property
    // skills.
    OnHit(go, info->point, ContactType::None, nullptr);
    SetPosition(info->point);
    Destroy(false);
}

// The argument has no effect here; both ways of ending take the same steps.
void BaseBullet::Destroy(bool isBecauseOfLiveTime) {
    (void)isBecauseOfLiveTime;
    if (!BeginDestroy()) return;
    FinishDestroy();
}

// Stops everything that belongs to the flight, then starts the destroy skills. A second call logs
// an error and returns false, so these steps and the return to the pool happen once.
bool BaseBullet::BeginDestroy() {
    if (isDestroy) {
        engine::Logger::Error(core::Format(kAlreadyDestroyed, GetGameObject().Name()));
        return false;
    }
    WeaponServices::Get().PauseSound(soundIndex);
    // Set before any skill runs, so contacts, moves and search answers arriving meanwhile are
    // ignored.
    isDestroy = true;
    if (transform2D_) transform2D_->forceUpdate = false;
    customExtrapolateType = 1;
    moveHelper->Clean();
    if (fastPhysicsTrigger) fastPhysicsTrigger->Destroy();
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
        // Pending move changes and the life timer must not fire for a bullet that has ended early.
        for (const int id : moveChangeTimerIndex) timer->RemoveTimer(id);
        moveChangeTimerIndex.clear();
        if (destroyTimerIndex != -1) timer->RemoveTimer(destroyTimerIndex);
        destroyTimerIndex = -1;
    }
    // The repeating skills stop before the destroy skills begin.
    for (auto& skill : skillArray) skill->Stop(holderIndex);
    if (onDestroySkillArray) {
        const FP m = UseSkills(*onDestroySkillArray);
        atLeastDestroyTime = std::max(atLeastDestroyTime, Now() + m);
    }
    return true;
}

void BaseBullet::FinishDestroy() {
    // -1 is the value ResetObj leaves: no hit or destroy skill list was used, so nothing needs the
    // object any longer.
    if (atLeastDestroyTime == FP(-1)) {
        ReturnToPool();
        return;
    }
    // Skills may still be running from this object, so it stays, hidden and unable to hit, until
    // the latest of them is done.
    if (fastPhysicsTrigger) fastPhysicsTrigger->isDisable = true;
    isHidden = true;
    ReturnAfter(atLeastDestroyTime - Now());
}

void BaseBullet::ReturnAfter(FP delay) {
    sim::SyncTimer* timer = sim::TandemManager::Timer();
    if (timer == nullptr) return;
    // The callback holds a reference to the object instead of this bullet, so it does nothing if
    // the object is gone by then.
    engine::Ref<engine::GameObject> self(&GetGameObject());
    timer->SetTimer(
        [self](int) {
            if (engine::GameObject* go = self.Get()) WeaponServices::Get().SyncReturn(*go);
        },
        delay);
}

void BaseBullet::ReturnToPool() { WeaponServices::Get().SyncReturn(GetGameObject()); }

// The trigger is no pool object of its own: the bullet takes it out and brings it back.
void BaseBullet::PoolStart() {
    if (fastPhysicsTrigger) fastPhysicsTrigger->PoolStart();
}

// Brings a pooled bullet back to its state before Init. Config row, move helper, skills and the
// hit record's storage are kept for the next spawn.
void BaseBullet::ResetObj() {
    if (fastPhysicsTrigger) fastPhysicsTrigger->ResetObj();
    isHidden = false;
    destroyTimerIndex = -1;
    if (hitPropertyHolderIndexDic) hitPropertyHolderIndexDic->Clear();
    moveChangeTimerIndex.clear();
    curHitTime = 0;
    atLeastDestroyTime = FP(-1);
    holderIndex = 0;
    targetHolderIndex = 0;
    if (isChangeTriggerSize) {
        // Must come before scaleMul returns to 1, since it divides by the factor Init multiplied
        // with.
        if (fastPhysicsTrigger) fastPhysicsTrigger->size = fastPhysicsTrigger->size / scaleMul;
        if (transform2D_) transform2D_->SetScale(transform2D_->scale() / scaleMul);
        isChangeTriggerSize = false;
        scaleMulF = 1.0f;
        scaleMul = FP(1);
    }
    // Start listeners belong to a single spawn and would otherwise run again for the next one.
    onSyncedStart.clear();
    hitHolder = engine::Ref<PropertyHolder>();
    // Changing the index also makes an outstanding search answer fail its comparison.
    index = 0;
    soundIndex = -1;
    customExtrapolateType = 0;
}

// ---- IMoveBody -------------------------------------------------------------------------------

TDVector2 BaseBullet::Position() { return transform2D_ ? transform2D_->position() : TDVector2(); }
// Without a transform, positions and rotations read as zero and writes are dropped, so the move
// helper needs no checks of its own.
void BaseBullet::SetPosition(const TDVector2& p) {
    if (transform2D_) transform2D_->SetPosition(p);
}
FP BaseBullet::Rotation() { return transform2D_ ? transform2D_->rotation() : FP::Zero; }
void BaseBullet::SetRotation(FP degrees) {
    if (transform2D_) transform2D_->SetRotation(degrees);
}
void BaseBullet::ForceSetPosition() {
    if (transform2D_) transform2D_->ForceSetPosition();
}
// The width includes the shooter's bullet scale, as Init changes the trigger's size itself;
// without a trigger it is zero.
FP BaseBullet::TriggerSizeX() { return fastPhysicsTrigger ? fastPhysicsTrigger->size.x : FP::Zero; }
void BaseBullet::SetTriggerStatic(bool s) {
    if (fastPhysicsTrigger) fastPhysicsTrigger->isStatic = s;
}

}  // namespace battle::weapons
