#include "battle/input/LevelBotEyes.h"

#include <vector>

#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/TriggerManager.h"
#include "battle/levelobjects/GoldItem.h"
#include "battle/levelobjects/PickUpController.h"
#include "net/core/StreamBuffer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Roster.h"
#include "platform/engine/Scene.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle {

namespace {

using level::BaseTrigger;
using level::TriggerType;

// Items a hand takes with the pick-up button; everything else a trigger does is the level's.
bool IsPickUp(const BaseTrigger& trigger) {
    switch (trigger.triggerType) {
        case TriggerType::Treasure:
        case TriggerType::Card:
        case TriggerType::Bottle:
        case TriggerType::MaterialFall: return trigger.IsTouchable();
        default: return false;
    }
}

}  // namespace

BotSight SeeLevel(int holderIndex) {
    BotSight sight;
    SeeLevel(holderIndex, sight);
    return sight;
}

engine::Scene* LockstepScene() {
    sim::TandemManager* manager = sim::TandemManager::Instance();
    return manager ? manager->GetGameObject().GetScene() : nullptr;
}

void SeeLevel(int holderIndex, BotSight& sight, bool withSpeedState) {
    sight.alive = true;
    sight.position = sim::TDVector2();
    sight.enemies.clear();
    sight.pickUps.clear();
    sight.warpGate.reset();
    sight.fallen.clear();
    sight.saving = false;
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
    if (const auto* physics = self->GetComponent<BasePhysicsController>()) {
        sight.step = physics->speed() * sim::TandemManager::DeltaTime();
        if (withSpeedState) {
            net::StreamBuffer state;
            physics->speedCalculater().SerializeForPrediction(state);
            sight.speedState = state.ToArray();
        }
    }
    for (const auto& [index, ref] : PropertyManager::Instance().propertyDic()) {
        PropertyHolder* h = ref.Get();
        if (h && !h->isPlayer() && !h->isDead() && !h->cannotSetAsTarget) sight.enemies.push_back(h->pos());
        // A fallen team-mate lies where its marker is, until somebody revives it.
        if (h && h != self && h->isPlayer() && h->isDead() && h->deadLayerObj && h->layer == self->layer &&
            !level::BasePickUpController::IsBeingSaved(*h)) {
            sight.fallen.push_back(h->pos());
        }
    }
    if (const auto* hand = self->GetComponent<level::BasePickUpController>()) sight.saving = hand->isSaving();
    if (engine::Scene* scene = LockstepScene()) {
        // In the scene's walk order (the same on every peer), each root's triggers before its
        // gold, as one walk per root would find them; read from the live ones, not a walk.
        // Kept from tick to tick.
        static thread_local engine::SceneOrder order;
        static thread_local std::vector<BaseTrigger*> triggers;
        static thread_local std::vector<level::GoldItem*> gold;
        static thread_local std::vector<int> triggerRoots;
        static thread_local std::vector<int> goldRoots;
        triggers.clear();
        gold.clear();
        engine::Roster<BaseTrigger>::AppendAll(triggers);
        engine::Roster<level::GoldItem>::AppendAll(gold);
        order.Sort(*scene, triggers, triggerRoots);
        order.Sort(*scene, gold, goldRoots);
        std::size_t t = 0;
        std::size_t c = 0;
        while (t < triggers.size() || c < gold.size()) {
            const int root = c == gold.size() || (t < triggers.size() && triggerRoots[t] <= goldRoots[c]) ? triggerRoots[t] : goldRoots[c];
            for (; t < triggers.size() && triggerRoots[t] == root; ++t) {
                if (IsPickUp(*triggers[t])) sight.pickUps.push_back(triggers[t]->Position());
            }
            for (; c < gold.size() && goldRoots[c] == root; ++c) {
                level::GoldItem* g = gold[c];
                auto* at = g->GetComponent<sim::TDTransform2D>();
                if (at && g->IsCollectable() && !g->targetHolder.Get()) sight.pickUps.push_back(at->position());
            }
        }
    }
    if (level::TriggerManager* triggers = level::TriggerManager::Instance()) {
        if (engine::GameObject* gate = triggers->warpGate()) {
            auto* trigger = gate->GetComponent<BaseTrigger>();
            if (trigger && trigger->IsTriggerEnabled()) sight.warpGate = trigger->Position();
        }
    }
}

void LevelBotEyes::See() {
    BotSight sight = SeeLevel(holderIndex_);
    std::lock_guard lock(mutex_);
    sight_ = std::move(sight);
}

BotSight LevelBotEyes::Look() {
    std::lock_guard lock(mutex_);
    return sight_;
}

}  // namespace battle
