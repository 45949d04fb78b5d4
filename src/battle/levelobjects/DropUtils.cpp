/*
 * Turns drop table rows into objects lying in the level. FallAction finds the holder who hurt last
 * and passes the row ids to the gold, treasure and direct paths, which roll a row once per viewer.
 * Coins are created at once around the start position. Chests and direct items are first rolled
 * into a list, then a spot job looks for places and its callback creates them, possibly after the
 * calling method has returned. Rolls and spot searches draw random numbers that all peers share,
 * so their order is part of the simulation and must not depend on anything local.
 */
#include "battle/levelobjects/DropUtils.h"

#include <memory>
#include <stdexcept>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/LevelManager.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/LevelServices.h"
#include "battle/levelobjects/LevelObjectServices.h"
#include "platform/engine/BlockPool.h"
#include "platform/engine/ScratchList.h"
#include "battle/level/SerializeData.h"
#include "battle/level/TriggerManager.h"
#include "battle/levelobjects/GoldItem.h"
#include "battle/levelobjects/ShoppingProtect.h"
#include "config/items/DropRules.h"
#include "config/tables/FallDirectlyConfig.h"
#include "config/tables/TreasureFallConfig.h"
#include "core/text/StringFormat.h"
#include "core/utils/UtilsMath.h"
#include "platform/log/Logger.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/AbstractLockstep.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TandemGetMaterialPositionFromPropertyHolderExecuteData.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/SaturatingInt.h"
#include "sim/math/TDRandom.h"
#include "sim/physics/Body.h"
#include "sim/physics/TDPhysics2D.h"

namespace battle::level {

using sim::FP;
using sim::RandomSeedType;
using sim::TandemManager;
using sim::TDRandom;
using sim::TDVector2;

namespace {

// The drops' common templates by name, made at start: a first drop of a kind makes no name.
const std::string kCardTemplate(DropUtils::kCardPrefab);
const std::string kSkillHolderTemplate(DropUtils::kSkillHolderPrefab);
const std::string kBottleTemplate(DropUtils::kBottlePrefab);
const std::string kMaterialTemplate(DropUtils::kMaterialPrefab);

// The viewers of one roll each: every player's trueIndex (in the players' order) with FallType
// 0, everyone (-1) with -1, else the protected holder. In a list kept from drop to drop.
struct Viewers {
    engine::ScratchList<int> viewers;
    Viewers(int fallType, int protectHolder) {
        std::vector<int>& out = viewers.list;
        switch (config::AudienceOf(fallType)) {
            case config::FallAudience::PerPlayer:
                // Without a player list no viewer is added, so the row is not rolled at all. With
                // three players it is rolled three times, and the results can differ.
                if (const auto* players = TandemManager::Players()) {
                    for (const auto& p : *players) {
                        if (p) out.push_back(p->TrueIndex());
                    }
                }
                return;
            case config::FallAudience::Everyone: out.push_back(-1); return;
            case config::FallAudience::Protected: break;
        }
        // The holder goes in as given, even when it is 0, the value that GuardThrown and FallGold
        // take as no protection.
        out.push_back(protectHolder);
    }
    auto begin() const { return viewers.list.begin(); }
    auto end() const { return viewers.list.end(); }
};

// Leaves the config row's id on the created object under the given key. A template that already
// carries the component keeps using it, so the object does not end up with two.
void Tag(engine::GameObject& obj, const char* key, const std::string& id) {
    auto* data = obj.GetComponent<BuilderCreateSerializeData>();
    if (!data) data = &obj.AddComponent<BuilderCreateSerializeData>();
    data->Set(key, id);
}

// A row's template, or the common one when it names none, by reference: a drop copies neither name.
const std::string& NamedOr(const std::string& named, const std::string& common) { return named.empty() ? common : named; }

// Sight and protection are separate: the viewer decides who can see the object, protectHolder who
// it is reserved for. A drop can be visible to everyone (-1) and still be protected.
void GuardThrown(engine::GameObject& obj, int viewer, int protectHolder) {
    ThrowForSinglePlayerUtils::SetCanSee(obj, viewer);
    if (protectHolder != 0) ShoppingProtectUtil::Protect(obj, protectHolder);
}

// A drop-spot job is kept once its spots are delivered and taken again by the next drop of its
// kind, its lists with their room: every field a drop sets is set anew by the taker.
constexpr std::size_t kMostKeptSpotJobs = 64;

template <class Job>
std::unique_ptr<Job> TakeSpotJob(const TDVector2& pos, int itemNum) {
    std::unique_ptr<Job> job;
    if (!engine::ThreadSpares<std::unique_ptr<Job>>::Take(job)) job = std::make_unique<Job>();
    job->treasurePos = pos;
    job->itemNum = itemNum;
    // A recycled job may still carry the area of an earlier drop. Only GetItemPositionFromTreasure
    // sets one, after this reset, so the other kinds start without an area.
    job->defaultArea = sim::TandemGetItemPositionFromTreasureExecuteData::NoArea;
    return job;
}

template <class Job>
void KeepSpotJob(std::unique_ptr<Job> job) {
    job->callBack = nullptr;  // lets go of what the drop's callback holds
    engine::ThreadSpares<std::unique_ptr<Job>>::Give(std::move(job), kMostKeptSpotJobs);
}

// Runs a drop-spot job: queued on the physics task while the lockstep and its physics run
// asynchronously (the spots then arrive inside the next tick), otherwise at once.
template <class Job>
void RunSpotJob(std::unique_ptr<Job> job, DropUtils::SpotsCallback callBack) {
    // The queue is used only if a lockstep and a physics instance exist and both report
    // asynchronous running. If one of the four conditions fails, the callback has already run when
    // this method returns, so callers must cope with both timings.
    sim::AbstractLockstep* lockstep = nullptr;
    if (TandemManager* m = TandemManager::Instance()) lockstep = m->Lockstep();
    sim::TDPhysics2D* physics = sim::TDPhysics2D::Instance();
    if (lockstep && physics && lockstep->IsAsyncUpdate() && sim::TDPhysics2D::IsTandemAsync.load()) {
        // From here no smart pointer owns the job; onDelivered takes ownership back. Both
        // callbacks have to be set before the job is queued, because the physics task may pick it
        // up at once.
        Job* raw = job.release();
        raw->callBack = std::move(callBack);
        // The job is its own main-thread result: it is kept again once it has been delivered.
        raw->onDelivered = [](sim::TandemGetItemPositionFromTreasureExecuteData& done) {
            // The lambda is made per Job type, so the cast restores the type that was released and
            // the job returns to the spares of its own kind.
            KeepSpotJob(std::unique_ptr<Job>(static_cast<Job*>(&done)));
        };
        physics->AddExecuteInThread(raw);
        return;
    }
    // Calculated either way: it draws from the match's random numbers.
    const auto& spots = job->Calculate(0);
    // The callback runs before the job is given back, so a drop started inside it takes another
    // job and cannot overwrite the spots being read.
    if (callBack) callBack(spots);
    KeepSpotJob(std::move(job));
}

}  // namespace

// A null list is skipped. The order gold, treasure, direct has to stay, since each path draws
// random numbers and a swap would change the results of the later ones. The holder may be null;
// the paths then roll without his bonuses.
void DropUtils::FallAction(const std::vector<std::string>* goldFall, const std::vector<std::string>* treasureFall,
                           const std::vector<std::string>* fallDirectly, const TDVector2& startPos, int lastHurtHolderIndex,
                           int protectHolder) {
    PropertyHolder* lastHurt = PropertyManager::Instance().GetHolder(lastHurtHolderIndex);
    if (goldFall) {
        for (const std::string& id : *goldFall) FallGoldAction(id, startPos, lastHurt, protectHolder);
    }
    if (treasureFall) {
        for (const std::string& id : *treasureFall) FallTreasureAction(id, startPos, lastHurt, protectHolder);
    }
    if (fallDirectly) {
        for (const std::string& id : *fallDirectly) FallDirectlyAction(id, startPos, lastHurt, protectHolder);
    }
}

void DropUtils::FallGoldAction(const std::string& goldFall, const TDVector2& startPos, PropertyHolder* lastHurtHolder,
                               int protectHolder) {
    const int extra = lastHurtHolder ? lastHurtHolder->addGoldFallProbability : 0;
    const auto& row = config::GoldFallConfig::Current().Get(goldFall);
    // The temporary Viewers lives until the loop ends, so its borrowed list stays valid while the
    // coins are made.
    for (const int viewer : Viewers(row->FallType, protectHolder)) FallGold(*row, startPos, extra, protectHolder, viewer);
}

void DropUtils::FallGold(const config::GoldFallConfigRow& row, const TDVector2& startPos, int addProbability,
                         int protectHolder, int canSeeHolder) {
    const auto scale = [](int n) { return LevelManager::Instance().CalculateFallGoldNum(n); };
    engine::ScratchList<config::DroppedItem> items;
    config::RollGoldDrop(row, addProbability, scale, items.list);
    for (const config::DroppedItem& item : items.list) {
        const auto& gold = config::GoldConfig::Current().Get(item.configId);
        for (int i = 0; i < item.count; ++i) {
            // Angle and distance are drawn before the coin is created, so a missing template does
            // not shift the random sequence for the coins after it. The target is the point at
            // that distance along x from the start, turned about the start by the angle.
            const FP angle(TDRandom::Range(0, 361, RandomSeedType::Normal));
            const FP distance = core::Utils::ToMilliFP(TDRandom::Range(0, 500, RandomSeedType::Normal));
            const TDVector2 target = TDVector2::RotateByPoint(startPos + TDVector2(distance, FP::Zero), startPos, angle);
            engine::GameObject* coin = CreateAt(gold->PrefabName, target);
            if (!coin) continue;
            // Coins do not go through GuardThrown: their own component keeps the viewer and gets
            // both ends of the flight. The object itself is created at the target straight away.
            if (auto* g = coin->GetComponent<GoldItem>()) {
                g->SetPosition(startPos, target);
                if (protectHolder != 0) ShoppingProtectUtil::Protect(*g, protectHolder);
                g->canSeePlayerIndex = canSeeHolder;
            }
        }
    }
}

void DropUtils::FallTreasureAction(const std::string& treasureFall, const TDVector2& startPos,
                                   PropertyHolder* lastHurtHolder, int protectHolder) {
    const int extra = lastHurtHolder ? lastHurtHolder->addTreasureFallProbability : 0;
    const auto& row = config::TreasureFallConfig::Current().Get(treasureFall);
    struct Chest {
        std::string id;
        int count;
        int viewer;
    };
    // Shared because the callback may run after this method has returned. For the same reason
    // startPos and protectHolder are captured by value.
    auto chests = std::make_shared<std::vector<Chest>>();
    int count = 0;
    for (const int viewer : Viewers(row->FallType, protectHolder)) {
        for (const config::DroppedItem& item : config::RollTreasureFall(*row, extra)) {
            chests->push_back({item.configId, item.count, viewer});
            // The sum saturates, so huge configured counts cannot wrap round to a negative number
            // of spots. Viewers who roll 2 and 1 chests ask for 3 spots in one job, which places
            // them together.
            count = sim::SatAdd(count, item.count);
        }
    }
    GetTreasurePositionFromPropertyHolder(startPos, count, [chests, startPos, protectHolder](Spots spots) {
        std::size_t k = 0;
        for (const Chest& c : *chests) {
            const auto& chest = config::TreasureConfig::Current().Get(c.id);
            // k runs on across all the chests. With counts 2 and 3 but only 4 spots, the first
            // entry takes spots 0 and 1, the second takes 2 and 3, and its last chest is not
            // created. A chest whose template is missing still uses up its spot.
            for (int n = 0; n < c.count && k < spots.size(); ++n) {
                engine::GameObject* obj = CreateTreasure(*chest, spots[k++]);
                if (!obj) continue;
                GuardThrown(*obj, c.viewer, protectHolder);
                TreasureFlyTo(*obj, startPos, FP::One);
                LevelObjectServices::Get().LogTreasureDropped(chest->Color, chest->TreasureType, c.viewer);
            }
        }
    });
}

void DropUtils::FallDirectlyAction(const std::string& fallDirectly, const TDVector2& startPos,
                                   PropertyHolder* lastHurtHolder, int protectHolder) {
    const auto& row = config::FallDirectlyConfig::Current().Get(fallDirectly);
    // Cuts at the first '$': "3$ab" gives type 3 and id "ab", and a later '$' stays in the id. The
    // part in front must start with a number, or std::stoi throws.
    const auto split = [](std::string_view key) {
        const std::size_t cut = key.find('$');
        return std::make_pair(std::stoi(std::string(key.substr(0, cut))), std::string(key.substr(cut + 1)));
    };
    config::DirectDropBonus bonus;
    // The lookups hold a bare holder pointer, which is fine for the rolls made below in this call.
    // The spot callback deliberately captures no holder, as it may run later.
    bonus.probability = [lastHurtHolder, split](std::string_view key) {
        const auto [type, id] = split(key);
        return PropertyHolder::GetFallDirectlyAddProbability(lastHurtHolder, type, id);
    };
    bonus.num = [lastHurtHolder, split](std::string_view key) {
        const auto [type, id] = split(key);
        return PropertyHolder::GetFallDirectlyAddNum(lastHurtHolder, type, id);
    };
    struct Item {
        int type;
        std::string id;
        int viewer;
    };
    auto items = std::make_shared<std::vector<Item>>();
    for (const int viewer : Viewers(row->FallType, protectHolder)) {
        // Without a holder the roll gets no bonus object at all, so the two lookups are never
        // called with null.
        for (const config::DroppedItem& d : config::RollDirectDrop(*row, lastHurtHolder ? &bonus : nullptr)) {
            // A count of 3 becomes three entries, so each piece gets a spot of its own and the
            // callback can pair items and spots by index.
            for (int n = 0; n < d.count; ++n) items->push_back({d.itemType, d.configId, viewer});
        }
    }
    GetMaterialPositionFromPropertyHolder(startPos, static_cast<int>(items->size()), [items, startPos, protectHolder](Spots spots) {
        // Bounded by both lists: with 5 items and 4 spots the fifth is not created. An item that
        // fails to be created leaves its spot empty, and the others keep theirs.
        for (std::size_t i = 0; i < spots.size() && i < items->size(); ++i) {
            const Item& it = (*items)[i];
            engine::GameObject* obj = ItemTypeCreate(it.type, it.id, spots[i]);
            if (!obj) continue;
            ItemFlyTo(*obj, startPos, FP::Half);
            GuardThrown(*obj, it.viewer, protectHolder);
        }
    });
}

// Picks the config table for the item type and passes the row to the matching callback, which runs
// before this method returns. The row is looked up even if the callback is empty; that case only
// logs an error, while a type outside 1 to 7 throws.
void DropUtils::ItemTypeAction(int itemType, const std::string& configId, const ItemTypeCallbacks& callbacks) {
    const auto run = [&](const auto& table, const auto& callback) {
        const auto& row = table.Get(configId);
        if (callback) {
            callback(*row);
        } else {
            engine::Logger::Error(core::Format(kNotBuilt, itemType, configId));
        }
    };
    switch (itemType) {
        case 1: run(config::WeaponConfig::Current(), callbacks.weapon); return;
        case 2: run(config::GoldConfig::Current(), callbacks.gold); return;
        case 3: run(config::CardConfig::Current(), callbacks.card); return;
        case 4: run(config::SkillHolderConfig::Current(), callbacks.skillHolder); return;
        case 5: run(config::BottleConfig::Current(), callbacks.bottle); return;
        case 6: run(config::MaterialFallConfig::Current(), callbacks.materialFall); return;
        case 7: {
            (void)config::CardConfig::Current().Get(configId);
            // Unlike the other types, a package may have no row here. A missing row and a missing
            // callback end in the same logged error.
            const auto row = config::NewCardPackageConfig::Current().TryGet(configId);
            if (row && callbacks.cardPackage) {
                callbacks.cardPackage(*row);
            } else {
                engine::Logger::Error(core::Format(kNotBuilt, itemType, configId));
            }
            return;
        }
        default: throw std::runtime_error(core::Format(kUnknownType, itemType, configId));
    }
}

void DropUtils::StockSpotJobs(std::size_t each) {
    // The null pointer arguments only tell the lambda which Job type to stock and are never
    // dereferenced. TakeSpotJob draws on these same spares, so drops made after stocking can do
    // without an allocation.
    const auto stock = [each]<class Job>(Job*) {
        engine::ThreadSpares<std::unique_ptr<Job>>::FillTo(each, [] { return std::make_unique<Job>(); });
    };
    stock(static_cast<sim::TandemGetItemPositionFromTreasureExecuteData*>(nullptr));
    stock(static_cast<sim::TandemGetTreasurePositionFromPropertyHolderExecuteData*>(nullptr));
    stock(static_cast<sim::TandemGetMaterialPositionFromPropertyHolderExecuteData*>(nullptr));
}

// Creates one object through ItemTypeAction. The callbacks capture locals by reference, which
// works because they are run before the call returns. No cardPackage callback is set, so type 7
// logs an error and yields null, as does a missing template.
engine::GameObject* DropUtils::ItemTypeCreate(int itemType, const std::string& configId, const TDVector2& pos) {
    engine::GameObject* created = nullptr;
    ItemTypeCallbacks make;
    // Weapons and gold get no id tag, unlike the kinds with a Create method of their own.
    make.weapon = [&](const config::WeaponConfigRow& row) { created = CreateAt(row.PrefabName, pos); };
    make.gold = [&](const config::GoldConfigRow& row) { created = CreateAt(row.PrefabName, pos); };
    make.card = [&](const config::CardConfigRow& row) { created = CreateCard(row, pos); };
    make.skillHolder = [&](const config::SkillHolderConfigRow& row) { created = CreateSkillHolderItem(row, pos); };
    make.bottle = [&](const config::BottleConfigRow& row) { created = CreateBottle(row, pos); };
    make.materialFall = [&](const config::MaterialFallConfigRow& row) { created = CreateMaterialFall(row, pos); };
    ItemTypeAction(itemType, configId, make);
    return created;
}

// The Create methods here all go through this one, so a missing template is logged in one place.
// They pass the null on, and callers have to check for it before using the object.
engine::GameObject* DropUtils::CreateAt(const std::string& name, const TDVector2& pos) {
    const engine::GameObject* original = LevelServices::Get().LoadTemplate(name);
    if (!original) {
        engine::Logger::Error(core::Format(kMissingTemplate, name));
        return nullptr;
    }
    return SyncedInstantiateAt(*original, pos);
}

engine::GameObject* DropUtils::CreateCard(const config::CardConfigRow& row, const TDVector2& pos) {
    engine::GameObject* obj = CreateAt(NamedOr(row.PrefabPath, kCardTemplate), pos);
    if (obj) Tag(*obj, "CardConfig", row.ID);
    return obj;
}

engine::GameObject* DropUtils::CreateSkillHolderItem(const config::SkillHolderConfigRow& row, const TDVector2& pos) {
    // This row is not asked for a template: skill holders share the common one and differ only in
    // the id they are tagged with.
    engine::GameObject* obj = CreateAt(kSkillHolderTemplate, pos);
    if (obj) Tag(*obj, "SkillHolder", row.Id);
    return obj;
}

engine::GameObject* DropUtils::CreateBottle(const config::BottleConfigRow& row, const TDVector2& pos) {
    engine::GameObject* obj = CreateAt(NamedOr(row.PrefabName, kBottleTemplate), pos);
    if (!obj) return nullptr;
    Tag(*obj, "BottleConfig", row.ID);
    // Called after tagging, so the hook already finds the id on the object. The last argument is
    // true when the row names no template and the common bottle was used.
    if (onBottleCreatedForView) onBottleCreatedForView(*obj, row, row.PrefabName.empty());
    return obj;
}

engine::GameObject* DropUtils::CreateMaterialFall(const config::MaterialFallConfigRow& row, const TDVector2& pos) {
    engine::GameObject* obj = CreateAt(NamedOr(row.PrefabPath, kMaterialTemplate), pos);
    if (obj) Tag(*obj, "ConfigKey", row.ID);
    return obj;
}

engine::GameObject* DropUtils::CreateTreasure(const config::TreasureConfigRow& row, const TDVector2& pos) {
    // There is no common chest to fall back on, so the row has to name its template.
    engine::GameObject* obj = CreateAt(row.PrefabName, pos);
    if (obj) Tag(*obj, "TreasureConfig", row.ID);
    return obj;
}

engine::GameObject* DropUtils::SyncedInstantiate(int type, const std::string& id, const TDVector2& pos, FP rotation) {
    // Only weapons, type 1, can be created this way; another type throws before a table is read.
    if (type != 1) throw std::runtime_error(core::Format(kUnknownInstantiateType, type));
    (void)rotation;  // every drop is created unrotated
    return CreateAt(config::WeaponConfig::Current().Get(id)->PrefabName, pos);
}

// The object already stands on its landing spot, so in the simulation a flight is just the time
// during which its bodies and fast physics items are off.
void DropUtils::ItemFlyTo(engine::GameObject& obj, const TDVector2& from, FP time) {
    (void)from;
    SetItemColliderAcitveTimer(obj, time);
}

void DropUtils::TreasureFlyTo(engine::GameObject& obj, const TDVector2& from, FP time) {
    (void)from;
    SetItemColliderAcitveTimer(obj, time);
}

namespace {
// What a drop's flight switched off, switched on again when it lands: the lists keep their room
// from one drop to the next, and the record itself is a recycled block.
struct FlightDisabledParts {
    // Held as references that are checked on landing, because the object may be destroyed during
    // its flight.
    std::vector<engine::Ref<sim::TDCollider2D>> colliders;
    std::vector<engine::Ref<sim::FastPhysicsItem>> items;
    FlightDisabledParts() {
        engine::BorrowRoom(colliders);
        engine::BorrowRoom(items);
    }
    // Runs when the last shared pointer to the record goes, normally when the timer drops its
    // callback, and hands the lists' room on to a later drop.
    ~FlightDisabledParts() {
        engine::ReturnRoom(items);
        engine::ReturnRoom(colliders);
    }
    FlightDisabledParts(const FlightDisabledParts&) = delete;
    FlightDisabledParts& operator=(const FlightDisabledParts&) = delete;
};
}  // namespace

void DropUtils::SetItemColliderAcitveTimer(engine::GameObject& obj, FP time) {
    // The record must outlive this call: the timer's callback shares it and keeps it until the
    // landing.
    auto parts = std::allocate_shared<FlightDisabledParts>(engine::pool::Allocator<FlightDisabledParts>{});
    {
        engine::ScratchList<sim::TDCollider2D*> found;
        obj.VisitHierarchy([&found](engine::GameObject& go) { go.AppendComponents(found.list); }, false);
        for (auto* c : found.list) {
            // A collider without a body yet is recorded all the same. If it has gained one by the
            // landing, that body is enabled then.
            if (sim::Body* b = c->BodyIfCreated()) b->SetEnabled(false);
            parts->colliders.emplace_back(*c);
        }
    }
    {
        engine::ScratchList<sim::FastPhysicsItem*> found;
        obj.VisitHierarchy([&found](engine::GameObject& go) { go.AppendComponents(found.list); }, false);
        for (auto* f : found.list) {
            f->SetIsDisable(true);
            parts->items.emplace_back(*f);
        }
    }
    // Uses the simulation timer, so that peers switch the parts on again at the same tick.
    // FallDirectlyAction passes a half and FallTreasureAction one, so chests stay off twice as
    // long.
    TandemManager::Timer()->SetTimer(
        [parts](int) {
            for (const auto& c : parts->colliders) {
                if (auto* col = c.Get()) {
                    if (sim::Body* b = col->BodyIfCreated()) b->SetEnabled(true);
                }
            }
            for (const auto& f : parts->items) {
                if (auto* item = f.Get()) item->SetIsDisable(false);
            }
        },
        time);
}

void DropUtils::GetItemPositionFromTreasure(const TDVector2& pos, int itemNum, SpotsCallback callBack, unsigned area) {
    auto job = TakeSpotJob<sim::TandemGetItemPositionFromTreasureExecuteData>(pos, itemNum);
    // Replaces the NoArea that TakeSpotJob has just set.
    job->defaultArea = area;
    RunSpotJob(std::move(job), std::move(callBack));
}

void DropUtils::GetTreasurePositionFromPropertyHolder(const TDVector2& pos, int itemNum, SpotsCallback callBack) {
    auto job = TakeSpotJob<sim::TandemGetTreasurePositionFromPropertyHolderExecuteData>(pos, itemNum);
    RunSpotJob(std::move(job), std::move(callBack));
}

void DropUtils::GetMaterialPositionFromPropertyHolder(const TDVector2& pos, int itemNum, SpotsCallback callBack) {
    auto job = TakeSpotJob<sim::TandemGetMaterialPositionFromPropertyHolderExecuteData>(pos, itemNum);
    // The level's used cells; without a trigger manager the drop keeps no record.
    TriggerManager* m = TriggerManager::Instance();
    // Set on each drop, null included, so that a recycled job cannot keep the list of an earlier
    // manager. The job gets a bare pointer into the manager, which therefore has to live until the
    // job has run.
    job->usedAABBList = m ? &m->usedDropCells : nullptr;
    RunSpotJob(std::move(job), std::move(callBack));
}

}  // namespace battle::level
