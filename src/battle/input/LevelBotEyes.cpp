/*
 * Turns the live level state into the BotSight a scripted player decides on, and passes it on
 * under a lock. LevelBotEyes::See fills a sight with SeeLevel, adds the path search's way to the
 * spot last given to AskWay, and stores the result; Look hands out a copy of it. A wanted way
 * therefore shows up only after a later See. SeeLevel lists things in an order the simulation
 * fixes, because the bot settles ties by the earlier entry.
 */
#include "battle/input/LevelBotEyes.h"

#include <optional>
#include <string>
#include <vector>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/SerializeData.h"
#include "battle/level/TriggerManager.h"
#include "battle/levelobjects/GoldItem.h"
#include "battle/levelobjects/PickUpController.h"
#include "battle/skills/BaseSkillController.h"
#include "battle/skills/SkillHolderItem.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/MaterialFallConfig.h"
#include "net/core/StreamBuffer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Roster.h"
#include "platform/engine/Scene.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/pathfinding/GridSearch.h"
#include "sim/pathfinding/JobPathFindManager.h"

namespace battle {

namespace {

using level::BaseTrigger;
using level::TriggerType;

// Items a hand takes with the pick-up button; everything else a trigger does is the level's.
bool IsPickUp(const BaseTrigger& trigger) {
    // The type alone is not enough: a trigger of these types that is not touchable at the moment
    // is left out of the sight. Coins are no triggers here and are gathered separately in
    // SeeLevel.
    switch (trigger.triggerType) {
        case TriggerType::Treasure:
        case TriggerType::Card:
        case TriggerType::Bottle:
        case TriggerType::MaterialFall: return trigger.IsTouchable();
        default: return false;
    }
}

// A bottle, or a bag that holds one, that gives its taker hit points.
bool IsHealPotion(BaseTrigger& trigger) {
    // A bottle names its BottleConfig row directly, while a bag goes by its ConfigKey to a
    // MaterialFallConfig row that may name one. A missing value or row at any step gives false, so
    // the item counts as an ordinary pick-up.
    level::BuilderCreateSerializeData* data = trigger.builderCreateSerializeData();
    if (!data) return false;
    std::optional<std::string> bottle;
    if (trigger.triggerType == TriggerType::Bottle) {
        bottle = data->FindValue("BottleConfig");
    } else if (trigger.triggerType == TriggerType::MaterialFall) {
        const auto key = data->FindValue("ConfigKey");
        const auto row = key ? config::MaterialFallConfig::Current().TryGet(*key) : nullptr;
        if (row && !row->BottleConfig.empty()) bottle = row->BottleConfig;
    }
    const auto row = bottle ? config::BottleConfig::Current().TryGet(*bottle) : nullptr;
    return row && row->ClassName == "AddBaseStateBottle";
}

}  // namespace

BotSight SeeLevel(int holderIndex) {
    BotSight sight;
    SeeLevel(holderIndex, sight);
    return sight;
}

void FindWay(const sim::TDVector2& from, const sim::TDVector2& to, std::vector<sim::TDVector2>& way) {
    // Cleared first, so an uninitialised search, an answer without points and a PathFindError all
    // leave an empty way, which the bot reads as no way.
    way.clear();
    if (!sim::JobPathFindManager::IsInitialized()) return;
    try {
        // A plain A-to-B search draws no random number; its answer comes before the call returns.
        sim::JobPathFindManager::StartPath(from, to, 1, true, [&way](std::optional<std::vector<sim::TDVector2>> points) {
            if (points) way = std::move(*points);
        });
    } catch (const sim::PathFindError&) {
        way.clear();
    }
}

engine::Scene* LockstepScene() {
    sim::TandemManager* manager = sim::TandemManager::Instance();
    return manager ? manager->GetGameObject().GetScene() : nullptr;
}

// Refills the sight in place, so a caller that reuses one keeps its vectors' capacity. The fields
// shown, talkers and talked are not touched here and stay as the caller had them. For a missing or
// dead holder it returns early with alive false, tick -1 and empty lists.
void SeeLevel(int holderIndex, BotSight& sight, bool withSpeedState) {
    sight.alive = true;
    sight.position = sim::TDVector2();
    sight.enemies.clear();
    sight.enemyHealth.clear();
    sight.pickUps.clear();
    sight.potions.clear();
    sight.skillHolders.clear();
    sight.skillHolder.clear();
    sight.health = 0;
    sight.maxHealth = 0;
    sight.warpGate.reset();
    sight.fallen.clear();
    sight.saving = false;
    sight.way.clear();
    sight.tick = -1;
    sight.step = sim::FP();
    sight.speedState.clear();
    PropertyHolder* self = PropertyManager::Instance().GetHolder(holderIndex);
    if (!self || self->isDead()) {
        sight.alive = false;
        return;
    }
    sight.position = self->pos();
    sight.tick = sim::TandemManager::Ticks();
    if (const auto* health = self->GetComponent<BaseHealth>()) {
        sight.health = health->curHP();
        sight.maxHealth = health->maxHP;
    }
    if (const auto* physics = self->GetComponent<BasePhysicsController>()) {
        // Speed times the tick's length: a speed of 5 with a delta of 0.02 would give 0.1 per
        // tick. Without a physics controller the step stays 0, and the bot claims no position.
        sight.step = physics->speed() * sim::TandemManager::DeltaTime();
        if (withSpeedState) {
            net::StreamBuffer state;
            physics->speedCalculater().SerializeForPrediction(state);
            sight.speedState = state.ToArray();
        }
    }
    for (const auto& [index, ref] : PropertyManager::Instance().propertyDic()) {
        PropertyHolder* h = ref.Get();
        if (h && !h->isPlayer() && !h->isDead() && !h->cannotSetAsTarget) {
            // Position and health are pushed together, since the bot pairs them by index. The
            // shield is added so that a hit it absorbs still counts as a change: 30 hit points
            // with 20 shield give 50. An enemy without a health component gets -1.
            sight.enemies.push_back(h->pos());
            const auto* health = h->GetComponent<BaseHealth>();
            sight.enemyHealth.push_back(health ? health->curHP() + health->curShield() : -1);
        }
        // A fallen team-mate lies where its marker is, until somebody revives it.
        if (h && h != self && h->isPlayer() && h->isDead() && h->deadLayerObj && h->layer == self->layer &&
            !level::BasePickUpController::IsBeingSaved(*h)) {
            sight.fallen.push_back(h->pos());
        }
    }
    if (const auto* hand = self->GetComponent<level::BasePickUpController>()) sight.saving = hand->isSaving();
    if (const auto* skills = self->GetComponent<skills::BaseSkillController>(); skills && skills->skillHolder && skills->skillHolder->row) {
        sight.skillHolder = skills->skillHolder->row->Id;
    }
    if (engine::Scene* scene = LockstepScene()) {
        // In the scene's walk order (the same on every peer), each root's triggers before its
        // gold, as one walk per root would find them; read from the live ones, not a walk.
        // Kept from tick to tick.
        static thread_local engine::SceneOrder order;
        static thread_local std::vector<BaseTrigger*> triggers;
        static thread_local std::vector<level::GoldItem*> gold;
        static thread_local std::vector<int> triggerRoots;
        static thread_local std::vector<int> goldRoots;
        // True only on a thread's first pass, as clear() keeps the capacity.
        if (gold.capacity() == 0) {
            // The coins of the first kills, before there are any.
            constexpr std::size_t kCoins = 256;
            gold.reserve(kCoins);
            goldRoots.reserve(kCoins);
        }
        triggers.clear();
        gold.clear();
        engine::Roster<BaseTrigger>::AppendAll(triggers);
        engine::Roster<level::GoldItem>::AppendAll(gold);
        // Sorts the triggers and fills triggerRoots alongside, so triggerRoots[t] is the root of
        // triggers[t]. The merge below needs both lists in ascending root order.
        order.Sort(*scene, triggers, triggerRoots);
        order.Sort(*scene, gold, goldRoots);
        std::size_t t = 0;
        std::size_t c = 0;
        while (t < triggers.size() || c < gold.size()) {
            // Takes the smaller of the two next roots, or the one from the list that still has
            // entries. With trigger roots 0, 2 and gold roots 0, 1 the order is trigger 0, coin 0,
            // coin 1, trigger 2. Each round consumes at least one entry, so the loop ends.
            const int root = c == gold.size() || (t < triggers.size() && triggerRoots[t] <= goldRoots[c]) ? triggerRoots[t] : goldRoots[c];
            for (; t < triggers.size() && triggerRoots[t] == root; ++t) {
                if (IsPickUp(*triggers[t])) (IsHealPotion(*triggers[t]) ? sight.potions : sight.pickUps).push_back(triggers[t]->Position());
            }
            for (; c < gold.size() && goldRoots[c] == root; ++c) {
                level::GoldItem* g = gold[c];
                auto* at = g->GetComponent<sim::TDTransform2D>();
                // A coin that already has a target holder is passed over.
                if (at && g->IsCollectable() && !g->targetHolder.Get()) sight.pickUps.push_back(at->position());
            }
        }
        // Skill holders lying about (one thrown down by a swap lies where it was taken up).
        static thread_local std::vector<skills::SkillHolderItem*> holders;
        static thread_local std::vector<int> holderRoots;
        holders.clear();
        engine::Roster<skills::SkillHolderItem>::AppendAll(holders);
        order.Sort(*scene, holders, holderRoots);
        for (skills::SkillHolderItem* item : holders) {
            auto* at = item->GetComponent<sim::TDTransform2D>();
            // The row is required because the sight identifies a holder by its row's Id.
            if (at && item->isInit && item->skillHolder && item->skillHolder->row && item->CanSee(holderIndex)) {
                sight.skillHolders.emplace_back(at->position(), item->skillHolder->row->Id);
            }
        }
    }
    if (level::TriggerManager* triggers = level::TriggerManager::Instance()) {
        if (engine::GameObject* gate = triggers->warpGate()) {
            auto* trigger = gate->GetComponent<BaseTrigger>();
            // A gate whose trigger is not enabled leaves warpGate empty, which tells the bot that
            // it is not open yet.
            if (trigger && trigger->IsTriggerEnabled()) sight.warpGate = trigger->Position();
        }
    }
}

void LevelBotEyes::See() {
    BotSight sight = SeeLevel(holderIndex_);
    std::optional<sim::TDVector2> to;
    {
        std::lock_guard lock(mutex_);
        to = wayTo_;
    }
    // The target was copied under the lock, but the search runs without it, so Look and AskWay
    // need not wait for a long search. Until the new sight is stored below, Look returns the
    // previous one whole.
    if (to && sight.alive) FindWay(sight.position, *to, sight.way);
    std::lock_guard lock(mutex_);
    sight_ = std::move(sight);
}

void LevelBotEyes::AskWay(const std::optional<sim::TDVector2>& to) {
    std::lock_guard lock(mutex_);
    wayTo_ = to;
}

BotSight LevelBotEyes::Look() {
    std::lock_guard lock(mutex_);
    return sight_;
}

}  // namespace battle
