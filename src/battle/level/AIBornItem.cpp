/*
 * Runs level spawners on the simulation clock. Start preloads templates, the synced start reads
 * the row and fixes the times, and each synced update may call Born, which sizes a group for
 * CreateGroup to build. AIBornItem also tracks characters whose deaths can start one extra round.
 * While that round is still possible, Destroy only stops further births, and the round's timer
 * ends the spawner afterwards.
 */
#include "battle/level/AIBornItem.h"

#include "battle/ai/CampManager.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/level/LevelServices.h"
#include "battle/level/LevelManager.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/SerializeData.h"
#include "config/items/WeightedPick.h"
#include "config/level/SpawnTables.h"
#include "config/tables/BigAIBornConfig.h"
#include "config/tables/BigAIBornItemConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/Logger.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/SaturatingInt.h"
#include "sim/math/TDRandom.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;
using sim::TDVector2;

// ---- BaseBornItem -----------------------------------------------------------------------------

TDVector2 BaseBornItem::Position() {
    if (sim::TDTransform2D* t = tdTransform2D()) return t->position();
    return {};
}

void BaseBornItem::DescribeFields(engine::FieldList<BaseBornItem>& f) {
    f.Add("size", &BaseBornItem::size).Add("aimToTarget", &BaseBornItem::aimToTarget);
}

// A BigAIBornConfig value takes precedence: once it is present, AIBornConfig is not looked at,
// even if the big row is missing. Ids pass through the scene's replacement first, so the templates
// loaded are those of the row that will really be used.
void BaseBornItem::Start() {
    const auto* data = GetComponent<BuilderCreateSerializeData>();
    if (!data) return;
    LevelServices& services = LevelServices::Get();
    // A missing row is reported by the synced start, which cannot run without it.
    if (const auto big = data->FindValue("BigAIBornConfig")) {
        const auto row = config::BigAIBornConfig::Current().TryGet(services.ReplaceBigAIBorn(*big));
        if (!row || !row->BigAIBornItemConfig) return;
        for (const std::string& id : *row->BigAIBornItemConfig) InitObjectPool(id, true);
        return;
    }
    if (const auto id = data->FindValue("AIBornConfig")) InitObjectPool(services.ReplaceAIBorn(*id), false);
}

void BaseBornItem::InitObjectPool(const std::string& id, bool isBigAIBornItemConfig) {
    LevelServices& services = LevelServices::Get();
    if (isBigAIBornItemConfig) {
        const auto row = config::BigAIBornItemConfig::Current().TryGet(id);
        if (!row || !row->PrefabName) return;
        for (const std::string& name : *row->PrefabName) {
            if (!name.empty()) services.PreloadTemplate(name);
        }
        return;
    }
    const auto row = config::AIBornConfig::Current().TryGet(id);
    if (!row) return;
    for (const std::string& name : config::AIBornPreloadTemplates(*row)) services.PreloadTemplate(name);
}

// The facing is taken once; a target that moves later does not change it.
void BaseBornItem::OnSyncedStart() {
    if (AimToTarget* aim = aimToTarget.Get()) bornRotate = aim->GetRotate(Position());
}

// Camp 0 keeps the object's own layer, as does a lookup that yields -1. lastCampLayer is rewritten
// for each object, so it describes only the latest one.
void BaseBornItem::Dress(engine::GameObject& obj, int camp) {
    if (aimToTarget.Get()) AimToTarget::SetRotate(obj, bornRotate);
    lastCampLayer = camp != 0 ? ai::CampManager::GetLayerByPrefabInitValue14(camp, CharacterServices::Get().IsPKMode()) : -1;
    if (lastCampLayer != -1) SetSelfCamp(obj, lastCampLayer);
}

void BaseBornItem::OnSyncedUpdate() {
    if (isStopUpdate || destroyed_) return;
    if (nextBornTime <= TandemManager::Time()) {
        // Advances from the planned time, not from now, so late ticks do not shift the schedule:
        // with an interval of 5, a birth due at 10 but run at 10.02 sets the next to 15. It moves
        // before Born, so code called from there sees the new time.
        nextBornTime += interval;
        Born();
    }
    // Runs after the birth, so a group due on the expiry tick is still made. The flags are tested
    // again because Born can reach listeners that stop or destroy the spawner. A destroyTime of -1
    // means no expiry.
    if (!destroyed_ && !isStopUpdate && destroyTime != FP(-1) && destroyTime <= TandemManager::Time() && BigAiBornType != 2) {
        Destroy();
    }
}

void BaseBornItem::OnCreate(engine::GameObject& obj) {
    if (isCalledOnCreateObj) return;
    // Set before the signal, so a listener that causes another creation does not trigger it again.
    // Only the spawner's first object is announced here.
    isCalledOnCreateObj = true;
    onCreateObj.Emit(obj);
}

void BaseBornItem::Destroy() {
    if (destroyed_) return;
    // Set first, so a listener of onDestroy that calls Destroy again returns at once.
    destroyed_ = true;
    onDestroy.Emit();
    SyncedDestroyIfInTandem(GetGameObject());
}

// ---- AIBornItem -------------------------------------------------------------------------------

void AIBornItem::DescribeFields(engine::FieldList<AIBornItem>& f) {
    f.Inherit<BaseBornItem>()
        .Add("customIndex", &AIBornItem::customIndex)
        .Add("cardPlayerNumList", &AIBornItem::cardPlayerNumList)
        .Add("cardList", &AIBornItem::cardList);
}

std::string AIBornItem::RowId() {
    const auto* data = GetComponent<BuilderCreateSerializeData>();
    const auto id = data ? data->FindValue("AIBornConfig") : std::nullopt;
    return LevelServices::Get().ReplaceAIBorn(id.value_or(""));
}

TDVector2 AIBornItem::MovePos() {
    engine::GameObject& self = GetGameObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        engine::GameObject& child = self.Child(i);
        if (child.Name() == "MovePos") {
            if (auto* t = child.GetComponent<sim::TDTransform2D>()) return t->position();
        }
    }
    return Position();
}

void AIBornItem::OnSyncedStart() {
    BaseBornItem::OnSyncedStart();
    LevelServices& services = LevelServices::Get();
    row = config::AIBornConfig::Current().Get(RowId());
    interval = core::Utils::ToMilliFP(row->Interval);
    externalTreePath = kDefaultTree;
    if (!row->SpecialBehaviourTree.empty()) {
        externalTreePath = row->SpecialBehaviourTree;
        useSpecialAITree = true;
    }
    // The area is taken at the move position, not at the spawner. CreateGroup compares its
    // positions with this value; an area of 0 is logged but does not stop the start.
    itemArea = services.PathArea(MovePos());
    if (itemArea == 0) engine::Logger::Error(GetGameObject().Name() + kBadPosition);
    delayActiveTime = core::Utils::ToMilliFP(row->DelayActiveTime);
    nextBornTime = TandemManager::Time() + delayActiveTime;
    // Lifetime counts from the synced start, so the activation delay uses up part of it.
    destroyTime = row->LifeTime == -1 ? FP(-1) : TandemManager::Time() + core::Utils::ToMilliFP(row->LifeTime);
    if (row->NumLimit != 0) {
        checkNumLimitHelper = std::make_unique<CheckNumLimitHelper>();
        checkNumLimitHelper->Init(row->NumLimit, nullptr, "checkNumLimitHelper", 0);
    }
    moreRoundNum = row->IsUseLevelManagerAIBornItemBornMore ? LevelManager::Instance().CalculateAIBornNextRoundNum() : 0;
    const int players = TandemManager::Players() ? static_cast<int>(TandemManager::Players()->size()) : 1;
    if (!cardList.empty()) {
        std::vector<std::string> cards = cardList;
        if (!cardPlayerNumList.empty()) {
            // Entry players - 1 gives the number of cards, and larger parties use the last entry.
            // With {2, 3, 5}, two players keep the first 3 cards and six players keep 5. The count
            // is then limited to between 0 and the cards available.
            const int n = cardPlayerNumList[static_cast<std::size_t>(std::min<int>(players, static_cast<int>(cardPlayerNumList.size())) - 1)];
            cards.resize(std::min(cards.size(), static_cast<std::size_t>(std::max(0, n))));
        }
        addCardList = std::move(cards);
    } else if (row->AddCard) {
        addCardList = config::AIBornAddCards(*row, players);
    }
}

// Adds the level's and the players' extras to a group of one: 1 + 2 + 3 makes 6. The additions
// saturate because a sum wrapped to a negative number would slip past the cap and create nobody.
void AIBornItem::Born() {
    int n = 1;
    if (row->IsUseLevelManagerAIBornItemAddNum) n = sim::SatAdd(n, LevelManager::Instance().CalculateAIBornAddNum());
    const int players = TandemManager::Players() ? static_cast<int>(TandemManager::Players()->size()) : 1;
    n = sim::SatAdd(n, config::AIBornPlayerAddNum(*row, players));
    // Every character of a group is made in this tick.
    if (n > kMaxGroupSize) {
        engine::Logger::Error("AIBornConfig " + row->ID + ": " + std::to_string(n) + " characters in one group, making " +
                              std::to_string(kMaxGroupSize));
        n = kMaxGroupSize;
    }
    CreateGroup(n, Position(), true);
}

// Builds both regular groups and the extra round; withDeathCallback is true only for regular ones.
// A base outside the spawner's area falls back to the spawner's position. Regular characters are
// sent to the move position, while the extra round's target is its own base.
void AIBornItem::CreateGroup(int n, TDVector2 base, bool withDeathCallback) {
    LevelServices& services = LevelServices::Get();
    TandemManager* tandem = TandemManager::Instance();
    if (!tandem) return;
    if (services.PathArea(base) != itemArea) base = Position();
    const TDVector2 target = withDeathCallback ? MovePos() : base;
    for (int i = 0; i < n; ++i) {
        if (!row->AIPrefabName || !row->Probability) continue;
        const auto& names = *row->AIPrefabName;
        const auto& weights = *row->Probability;
        // Drawn before the limit and template checks, so a character skipped by those still
        // consumes a number. Moving the draw would change the results of later draws from the same
        // stream.
        const int draw = sim::TDRandom::Range(0, 100, sim::RandomSeedType::Normal);
        const std::size_t pick = config::WalkWeights(weights, draw).value_or(0);
        if (pick >= names.size() || names[pick].empty()) continue;
        TDVector2 at = base;
        // The first character stands on the base, the next eight use offsets 0 to 7, and later
        // ones share the base again. With base (10, 5), size (2, 3) and multiplier (1, -1) the
        // place is (12, 2); it is used only if it lies in the same area.
        if (i >= 1 && i <= 8) {
            const TDVector2& m = AddNumPosOffsetMul(static_cast<std::size_t>(i - 1));
            const TDVector2 p(base.x + size.x * m.x, base.y + size.y * m.y);
            if (services.PathArea(p) == itemArea) at = p;
        }
        if (checkNumLimitHelper && !checkNumLimitHelper->CanInstantiate()) continue;
        const engine::GameObject* tmpl = services.LoadTemplate(names[pick]);
        if (!tmpl) {
            engine::Logger::Error(names[pick] + " 找不到");
            continue;
        }
        engine::GameObject* obj = SyncedInstantiateNamed(*tmpl, names[pick], at);
        if (!obj) continue;
        // Counted only after a successful creation, so a missing template takes no place in the
        // limit.
        if (checkNumLimitHelper) checkNumLimitHelper->AddLimitNum();
        ++createdCount;
        Dress(*obj, row->Camp);
        PropertyHolder* holder = obj->GetComponent<PropertyHolder>();
        if (holder && i == 0 && customIndex != 0) holder->customIndex = customIndex;
        if (holder && addCardList) services.SetSpawnBaseCards(*holder, *addCardList);
        if (target != base || useSpecialAITree) services.SetSpawnTree(*obj, externalTreePath, target);
        addCheckDestroyObj.Emit(*obj);
        // Extra-round characters are not tracked. moreRoundNum is still positive while they are
        // created, so withDeathCallback is what keeps them out.
        if (holder && moreRoundNum > 0 && withDeathCallback && bornMoreRoundIndex == -1) {
            createHolderSet.push_back({engine::Ref<PropertyHolder>(holder), at});
        }
        OnCreate(*obj);
    }
}

// A holder has one destroy callback, and others own it; the spawner looks at its characters
// once per tick instead, in creation order, the same on every peer.
void AIBornItem::OnSyncedUpdate() {
    // A spawner whose start failed (its row is missing) has nothing to run.
    if (!row) return;
    // Runs before the base update and even when isStopUpdate is set, because a stopped spawner
    // still waits for these deaths. The position is stored while the character lives, since it
    // cannot be read from a holder that is gone. After an erase the index stays put, as the next
    // entry has moved into it.
    for (std::size_t i = 0; i < createHolderSet.size();) {
        PropertyHolder* h = createHolderSet[i].holder.Get();
        if (h && !h->isDestroied) {
            createHolderSet[i].lastPos = h->pos();
            ++i;
            continue;
        }
        const TDVector2 last = createHolderSet[i].lastPos;
        createHolderSet.erase(createHolderSet.begin() + static_cast<std::ptrdiff_t>(i));
        OnHolderDestroy(last);
    }
    BaseBornItem::OnSyncedUpdate();
}

// Schedules the extra round when the last tracked character is gone. bornMoreRoundIndex is not
// reset here or when the timer fires, so there is one such round at most. The callback holds a Ref
// and checks it, because the spawner may be gone by then.
void AIBornItem::OnHolderDestroy(const TDVector2& lastPos) {
    if (bornMoreRoundIndex != -1 || !createHolderSet.empty()) return;
    engine::Ref<AIBornItem> self(this);
    bornMoreRoundIndex = TandemManager::Timer()->SetTimer(
        [self, lastPos](int) {
            AIBornItem* s = self.Get();
            if (!s) return;
            s->CreateGroup(s->moreRoundNum, lastPos, false);
            // Cleared only after the group is made, so a Destroy arriving earlier keeps waiting.
            // If one did arrive, the spawner ends here.
            s->moreRoundNum = 0;
            if (s->isStopUpdate) s->BaseBornItem::Destroy();
        },
        FP(1));
}

// Ends at once when no extra round is owed. Otherwise births stop, while OnSyncedUpdate keeps
// watching the tracked characters until the round has come.
void AIBornItem::Destroy() {
    if (moreRoundNum < 1) {
        checkNumLimitHelper.reset();
        BaseBornItem::Destroy();
        return;
    }
    // Waiting for the extra round only makes sense while one of its characters can still start
    // it; with none alive and none scheduled the spawner would never end.
    if (createHolderSet.empty() && bornMoreRoundIndex == -1) {
        engine::Logger::Error(GetGameObject().Name() + ": extra round without living characters, ending the spawner");
        moreRoundNum = 0;
        checkNumLimitHelper.reset();
        BaseBornItem::Destroy();
        return;
    }
    isStopUpdate = true;
}

}  // namespace battle::level
