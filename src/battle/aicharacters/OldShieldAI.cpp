/*
 * Keeps a summoned shield at a fixed offset from its summoner, turned with the summoner's facing
 * on every simulated update. The resting offset, rotation and sprite pose are recorded once;
 * binding to a summoner then scales the offset and attaches the view. The holder's start sets the
 * lifetime timer and shows the sprite, which is hidden until then. The shield ends when that timer
 * fires or when the summoner is dead, gone or has disappeared.
 */
#include "battle/aicharacters/OldShieldAI.h"

#include "battle/ai/SpecialAIControllers.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/SerializeData.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "view/sorting/SpriteSorting.h"

namespace battle::ai {

using sim::FP;
using sim::TDVector2;

void OldShieldAIBehaviour::Register() {
    auto& classes = engine::ComponentRegistry::Global();
    if (!classes.Find(kClassName)) classes.Register<OldShieldAIBehaviour>(kClassName);
}

void OldShieldAIBehaviour::Awake() {
    // Init calls this directly, so it can run more than once. The flag keeps a later run from
    // hiding the sprite again and from recording a pose the sprite has taken since as its base
    // pose.
    if (awake_) return;
    awake_ = true;
    engine::GameObject& o = GetGameObject();
    if (auto* sorting = o.GetComponentInChildren<view::SpriteRendererSortingLayer>(true)) {
        sortingLayer = sorting;
        spriteObj = &sorting->GetGameObject();
        const engine::Transform& t = sorting->GetGameObject().GetTransform();
        baseSpriteLocalPos = t.LocalPosition();
        baseSpriteLocalRotationZ = t.LocalEulerAngles().z;
        sorting->GetGameObject().SetActive(false);
        sorting->SetIsStatic(false);
    }
    if (const auto* data = o.GetComponent<level::SerializeData>()) {
        // Offsets are stored as whole thousandths, so an OffsetX of 500 becomes 0.5, while
        // BaseRotation is taken as it is. Missing keys count as 0.
        baseOffset = TDVector2(core::Utils::ToMilliFP(data->FindInt("OffsetX").value_or(0)),
                               core::Utils::ToMilliFP(data->FindInt("OffsetY").value_or(0)));
        baseRotation = FP(data->FindInt("BaseRotation").value_or(0));
    }
    rotation = baseRotation;
}

void OldShieldAIBehaviour::Init(const BaseCloneData& cloneData) {
    const auto* data = dynamic_cast<const PropertyHolderCloneData*>(&cloneData);
    PropertyHolder* summoner = data ? data->holder.Get() : nullptr;
    // Clone data of another kind, or one whose holder is gone, leaves the shield unbound; with no
    // summoner set, the next synced update destroys it.
    if (!summoner) return;
    // The base offset must have been read before it is scaled below, even if the engine has not
    // yet woken this component.
    Awake();
    engine::GameObject& o = GetGameObject();
    level::SetSelfCamp(o, summoner->GetGameObject().Layer());
    belongHolder = summoner;
    // The unscaled base is kept apart, so a second Init does not multiply the scale in twice. With
    // a base of 0.5 and a scaleMul of 2 the offset is 1, both times.
    offset = baseOffset * summoner->scaleMul;
    if (auto* sorting = sortingLayer.Get()) sorting->referenceTra = &summoner->GetGameObject();
    sim::TDTransform2D* own = o.GetComponent<sim::TDTransform2D>();
    sim::TDTransform2D* at = summoner->tdTransform2D();
    if (own && at) own->SetPosition(at->position() + offset);
    // Attached last, so the view finds the owner, offset and position already set.
    if (view) view->Attach(*this, *summoner);
}

void OldShieldAIBehaviour::InitAfterPropertyHolderStart() {
    auto* holder = GetGameObject().GetComponent<PropertyHolder>();
    sim::SyncTimer* timer = sim::TandemManager::Timer();
    if (holder && timer) {
        // Any timer set earlier is replaced, so that just one can end this shield. A LiveTime of
        // 3000 with an addLiveTime of 1 gives 4; without a row only addLiveTime counts.
        if (holder->autoDestroyTimerIndex != -1) timer->RemoveTimer(holder->autoDestroyTimerIndex);
        holder->autoDestroyTimerIndex = -1;
        const int liveTime = holder->propertyConfigRow ? holder->propertyConfigRow->LiveTime : 0;
        engine::Ref<PropertyHolder> self(holder);
        holder->autoDestroyTimerIndex = timer->SetTimer(
            [self](int) {
                if (PropertyHolder* h = self.Get()) {
                    // The timer has fired, so its index is cleared before the destruction, which
                    // then finds no timer noted on the holder.
                    h->autoDestroyTimerIndex = -1;
                    h->DestroyPropertyImmediately(false, true);
                }
            },
            core::Utils::ToMilliFP(liveTime) + holder->addLiveTime);
    }
    if (engine::GameObject* sprite = spriteObj.Get()) sprite->SetActive(true);
}

void OldShieldAIBehaviour::OnSyncedUpdate() {
    auto* holder = GetGameObject().GetComponent<PropertyHolder>();
    if (!holder || holder->isDead()) return;
    PropertyHolder* summoned = belongHolder.Get();
    if (!summoned || summoned->isDead() || summoned->isDisappear) {
        holder->DestroyProperty(true, true);
        return;
    }
    const auto* physics = summoned->GetGameObject().GetComponent<BasePhysicsController>();
    const FP tilt = OldShieldAIController::Tilt(physics ? physics->direction1RotationZ : FP::Zero);
    sim::TDTransform2D* at = summoned->tdTransform2D();
    if (sim::TDTransform2D* own = holder->tdTransform2D(); own && at) {
        // The offset is turned about the origin before the summoner's position is added. With no
        // tilt, an offset of (1, 0) and a summoner at (5, 5) put the shield at (6, 5).
        own->SetPosition(at->position() + TDVector2::RotateByPoint(offset, TDVector2::zero, tilt));
    }
    // Worked out from the base each time, not added to the last value, so the tilt cannot build
    // up.
    rotation = baseRotation + tilt;
}

void OldShieldAIBehaviour::OnCharacterDead() {
    if (engine::GameObject* sprite = spriteObj.Get()) {
        // The sprite may hang under the view's object by now, so it comes back to the shield
        // before it is hidden and the view is told.
        sprite->SetParent(&GetGameObject(), false);
        sprite->SetActive(false);
    }
    if (view) view->Detach(*this);
}

}  // namespace battle::ai
