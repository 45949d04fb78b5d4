/*
 * Joins the bomb's controller to its game object: settings are gathered from the object's
 * components, the controller is built from them, and the holder's life events are passed on to it.
 * The countdown needs both a started holder and a controller, and these may come in either order,
 * so both entry points lead to the same guarded start. When the controller leaps, a callback
 * writes the hit delay into the skills and tells the view the timings. A pool reset clears the
 * start flag, so the next life waits for its own holder start.
 */
#include "battle/aicharacters/FollowBombAI.h"

#include "battle/aicharacters/CharacterAiWorld.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/level/SerializeData.h"
#include "battle/skills/BaseSkillController.h"
#include "battle/skills/CreatePrefabSkill.h"
#include "battle/skills/HitSkill.h"
#include "battle/skills/SkillCastDamage.h"
#include "battle/skills/SkillContainer.h"
#include "battle/skills/SkillHolder.h"
#include "platform/engine/ComponentRegistry.h"
#include "sim/lockstep/SyncTimer.h"
#include "platform/engine/World.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::ai {

namespace {

// The hit lands when the bomb does: the first charged skill of the first container and each of
// its extra skills wait the leap and half the blast.
void SetHitDelay(engine::GameObject& o, sim::FP delay) {
    // Each missing link in the chain (controller, holder, container, skill) ends the work without
    // an error and leaves the delays as they were. The extra skills are reached through the first
    // hit skill, so when that one is of another type they are not changed either.
    const auto* skills = o.GetComponent<skills::BaseSkillController>();
    if (!skills || !skills->skillHolder || skills->skillHolder->skillContainerArray.empty()) return;
    auto* first = dynamic_cast<skills::SkillContainer*>(skills->skillHolder->skillContainerArray.front().get());
    if (!first || first->accumlateSkills.empty()) return;
    auto* hit = dynamic_cast<skills::HitSkill*>(first->accumlateSkills.front().get());
    if (!hit) return;
    if (skills::SkillCastDamage* cast = hit->castDamage()) cast->damageParam.damageDelayTime = delay;
    // A hit skill carries its damage in an optional cast part, a prefab-creating skill in its own
    // base damage, so each kind needs its own path. Extras of other types are passed over.
    for (const auto& extra : hit->extraSkillArray) {
        if (auto* extraHit = dynamic_cast<skills::HitSkill*>(extra.get())) {
            if (skills::SkillCastDamage* cast = extraHit->castDamage()) cast->damageParam.damageDelayTime = delay;
        } else if (auto* creates = dynamic_cast<skills::CreatePrefabSkill*>(extra.get())) {
            creates->baseDamage.damageParam.damageDelayTime = delay;
        }
    }
}

}  // namespace

void FollowBombAIBehaviour::Register() {
    auto& classes = engine::ComponentRegistry::Global();
    // The lookup lets this be called more than once without registering the name twice.
    if (!classes.Find(kClassName)) classes.Register<FollowBombAIBehaviour>(kClassName);
}

// A missing component leaves the defaults of Settings in place, whereas a SerializeData that lacks
// a key gives 0 for that key.
FollowBombAIController::Settings FollowBombAIBehaviour::ReadSettings() const {
    FollowBombAIController::Settings settings;
    const engine::GameObject& o = GetGameObject();
    if (const auto* data = o.GetComponent<level::SerializeData>()) {
        settings.moveSpeed = data->FindInt("MoveSpeed").value_or(0);
        settings.explodeTime = data->FindInt("ExplodeTime").value_or(0);
    }
    if (const auto* holder = o.GetComponent<PropertyHolder>(); holder && holder->propertyConfigRow) {
        settings.liveTime = holder->propertyConfigRow->LiveTime;
    }
    if (const auto* skills = o.GetComponent<skills::BaseSkillController>(); skills && skills->skillHolder &&
                                                                             !skills->skillHolder->skillContainerArray.empty()) {
        if (const auto* first = dynamic_cast<const skills::SkillContainer*>(skills->skillHolder->skillContainerArray.front().get());
            first && first->row) {
            settings.skillRowId = first->row->Id;
        }
    }
    return settings;
}

std::unique_ptr<BaseAIController> FollowBombAIBehaviour::MakeController(CharacterAiUnit& unit, Services& shared) {
    // The settings are read once, here. Later changes to the object's keys or rows do not reach
    // this controller.
    auto bomb = std::make_unique<FollowBombAIController>(unit, *shared.world, *shared.trees, *shared.context, *shared.manager,
                                                         ReadSettings());
    FollowBombAIController* raw = bomb.get();
    // The callback is stored in the bomb itself, so the raw pointer lives as long as the callback
    // does, and owning the bomb there would make a cycle. The behaviour is held by a Ref instead
    // and looked up at each call.
    engine::Ref<FollowBombAIBehaviour> self(this);
    raw->onLeap = [self, raw] {
        FollowBombAIBehaviour* s = self.Get();
        if (!s) return;
        // The skills get their delay before the view is told, and both use the same HitDelay.
        // Floats are made for the view alone; the simulation keeps the fixed-point value.
        SetHitDelay(s->GetGameObject(), raw->HitDelay());
        if (auto* view = s->GetGameObject().GetComponent<IFollowBombView>()) {
            view->OnBombLeap(raw->moveTime.AsFloat(), raw->explodeTime.AsFloat(), raw->HitDelay().AsFloat());
        }
    };
    return bomb;
}

// The holder's own end of life gives way to the bomb's: charge, leap, explode.
void FollowBombAIBehaviour::InitAfterPropertyHolderStart() {
    holderStarted_ = true;
    // An index of -1 means no timer is set. Were the holder's timer left running, it could destroy
    // the bomb in the middle of its charge or leap.
    if (auto* holder = GetGameObject().GetComponent<PropertyHolder>(); holder && holder->autoDestroyTimerIndex != -1) {
        if (sim::SyncTimer* timer = sim::TandemManager::Timer()) timer->RemoveTimer(holder->autoDestroyTimerIndex);
        holder->autoDestroyTimerIndex = -1;
    }
    StartLifetime();
}

void FollowBombAIBehaviour::OnControllerStarted() {
    // Covers a controller that comes up after the holder: the earlier holder start found no bomb
    // and did nothing but set the flag.
    if (holderStarted_) StartLifetime();
}

void FollowBombAIBehaviour::StartLifetime() {
    // A set skill timer means the countdown runs already, and beginToMove means the leap is under
    // way. In both cases a second start would set another timer over the first.
    if (FollowBombAIController* bomb = Bomb(); bomb && bomb->autoUseSkillTimerIndex == -1 && !bomb->beginToMove) {
        bomb->InitAfterPropertyHolderStart();
    }
}

void FollowBombAIBehaviour::ResetObj() {
    // Without this a reused object would start its countdown as soon as its controller starts,
    // before its new holder has.
    holderStarted_ = false;
    if (FollowBombAIController* bomb = Bomb()) bomb->ResetObj();
}

void FollowBombAIBehaviour::Update() {
    const FollowBombAIController* bomb = Bomb();
    if (!bomb || !bomb->beginToMove) return;
    if (auto* t = GetGameObject().GetComponent<sim::TDTransform2D>()) t->LerpPositionAndRotation(GetWorld().DeltaTime());
}

void FollowBombAIBehaviour::OnCharacterDead() {
    if (FollowBombAIController* bomb = Bomb()) bomb->OnCharacterDead();
}

}  // namespace battle::ai
