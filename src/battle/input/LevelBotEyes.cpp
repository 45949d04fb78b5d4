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

void SeeLevel(int holderIndex, BotSight& sight, bool withSpeedState) { (void)SeeLevel(holderIndex, sight, withSpeedState, nullptr); }

void WalkLevel(ISightWalker& walker) {
    sim::TandemManager* manager = sim::TandemManager::Instance();
    engine::Scene* scene = manager ? manager->GetGameObject().GetScene() : nullptr;
    if (!scene) return;
    for (std::size_t i = 0; i < scene->RootCount(); ++i) {
        scene->Root(i).VisitHierarchy([&](engine::GameObject& go) { walker.Visit(go); }, false);
    }
}

bool SeeLevel(int holderIndex, BotSight& sight, bool withSpeedState, ISightWalker* walker) {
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
        return false;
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
    sim::TandemManager* manager = sim::TandemManager::Instance();
    engine::Scene* scene = manager ? manager->GetGameObject().GetScene() : nullptr;
    if (scene) {
        // Roots and their children in scene order: the same order on every peer.
        // One walk per root collects both kinds; the root's triggers still come before its gold.
        // Kept from tick to tick (the walk does not come back here).
        static thread_local std::vector<BaseTrigger*> triggers;
        static thread_local std::vector<level::GoldItem*> gold;
        for (std::size_t i = 0; i < scene->RootCount(); ++i) {
            triggers.clear();
            gold.clear();
            scene->Root(i).VisitHierarchy(
                [&](engine::GameObject& go) {
                    go.AppendComponents(triggers);
                    go.AppendComponents(gold);
                    if (walker) walker->Visit(go);
                },
                false);
            for (BaseTrigger* t : triggers) {
                if (IsPickUp(*t)) sight.pickUps.push_back(t->Position());
            }
            for (level::GoldItem* g : gold) {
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
    return scene != nullptr;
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
