/*
 * Keeps the drawn side of a battle character in step with its simulated side: facing, position,
 * hit looks, lifts, follow effects and shape changes. Awake finds the render child, its sprites
 * and the animator, and InitAfterPropertyHolderStart later reads the holder's type and row and
 * decides whether the body follows the simulation by itself. Hits arrive through the health
 * component's onHurt list and merely set flags and end times; BaseUpdate reads those each frame,
 * moves the sprites and puts the normal look back when the time is up. Offsets are added to rest
 * positions saved once, so shaking and flying cannot drift. ResetObj clears the per-life state for
 * pooled objects, while the template look and the parts found by Awake stay.
 */
#include <algorithm>
#include <cmath>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/level/SerializeData.h"
#include "config/tables/PrefabInitConfig.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/render/SpriteMaterialRect.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "startup/resources/GameResourceManager.h"
#include "view/render/RenderControllers.h"
#include "view/render/ViewBus.h"
#include "view/skin/ViewAssets.h"

namespace view {
namespace {

engine::Vector3 Add(engine::Vector3 a, engine::Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// start - (end - start) * t * (t - 2), per component.
engine::Vector2 EaseOutQuad(engine::Vector2 start, engine::Vector2 end, float t) {
    // Fast at first and slowing towards the end. From 0 to 1, t = 0.5 gives 0 - 1 * 0.5 * (0.5 -
    // 2) = 0.75, and t = 1 gives exactly 1.
    return {start.x - (end.x - start.x) * t * (t - 2), start.y - (end.y - start.y) * t * (t - 2)};
}

}  // namespace

// ---- timers ----

void ViewTimer::Start(engine::Behaviour& owner, float seconds, std::function<void()> action) {
    // One ViewTimer holds at most one pending timer, so a new start replaces the old one.
    Cancel();
    engine::Ref<engine::Behaviour> self(&owner);
    // The callback writes through this pointer, so the ViewTimer has to live inside the owner it
    // is started with; the owner check below then covers both.
    int* slot = &index_;
    index_ = core::VessaTimerManager::Instance().SetTimer(
        [self, slot, action = std::move(action)] {
            // The owner (and so the slot) may be gone: then nothing runs.
            if (!self.Get()) return;
            *slot = -1;
            // The slot is already back to -1 here, so the action may call Start on this same
            // timer. Clearing it afterwards would wipe the new index and leave that timer
            // impossible to cancel.
            action();
        },
        seconds);
}

void ViewTimer::Cancel() {
    // -1 means nothing is pending, which makes a repeated Cancel harmless.
    if (index_ == -1) return;
    core::VessaTimerManager::Instance().RemoveTimer(index_);
    index_ = -1;
}

// ---- parts ----

battle::PropertyHolder* BaseCharacterRenderController::propertyHolder() const { return holder_.Get(); }

engine::Transform* BaseCharacterRenderController::renderTra() const { return renderTra_.Get(); }

float BaseCharacterRenderController::SceneTime() const { return GetWorld().TimeSinceLevelLoad(); }

float BaseCharacterRenderController::DeltaTime() const { return GetWorld().DeltaTime(); }

// The row in force wins, so a changed row shows at once. holderType_, stored by
// InitAfterPropertyHolderStart, answers when there is no holder or no row.
int BaseCharacterRenderController::HolderType() const {
    const battle::PropertyHolder* h = holder_.Get();
    return h && h->propertyConfigRow ? h->propertyConfigRow->HolderType : holderType_;
}

SpriteHeightSystem* BaseCharacterRenderController::heightSystem() const {
    return GetGameObject().GetComponent<SpriteHeightSystem>();
}

// Prefers the height system's list and falls back to the sprites found by Awake when there is no
// such system or its list is still empty. Lapsed references are dropped, so callers may use each
// pointer without a check.
std::vector<engine::SpriteRenderer*> BaseCharacterRenderController::characterAllRendererArray() const {
    std::vector<engine::SpriteRenderer*> out;
    SpriteHeightSystem* hs = heightSystem();
    const auto& list = hs && !hs->spriteRendererList.empty() ? hs->spriteRendererList : rendererArray_;
    for (const auto& r : list) {
        if (r) out.push_back(r.Get());
    }
    return out;
}

battle::level::SerializeData* BaseCharacterRenderController::data() const {
    return GetGameObject().GetComponent<battle::level::SerializeData>();
}

// Gives the first object stored under the key, or null when the data component, the key or its
// entries are absent.
engine::GameObject* BaseCharacterRenderController::DataObject(const char* key) const {
    battle::level::SerializeData* d = data();
    if (!d) return nullptr;
    const auto objs = d->FindObjs(key);
    return objs && !objs->empty() ? objs->front() : nullptr;
}

// Where the simulation has the character, flattened to z = 0. Without a simulated transform it
// returns the drawn position, so a follower then finds no distance to cover.
engine::Vector3 BaseCharacterRenderController::SimulatedPosition() const {
    battle::PropertyHolder* h = holder_.Get();
    sim::TDTransform2D* t = h ? h->tdTransform2D() : nullptr;
    if (!t) return GetTransform().Position();
    const sim::TDVector2 p = t->position();
    return {p.x.AsFloat(), p.y.AsFloat(), 0};
}

// Takes the sprite's position as its centre and goes down by half its drawn height. A 64 pixel
// high sprite at 32 pixels per unit and scale 1 has its foot 0.5 * 64 / 32 = 1 unit lower.
engine::Vector3 BaseCharacterRenderController::FootOfMainSprite() const {
    engine::SpriteRenderer* s = characterSpriteRenderer_.Get();
    if (!s || !s->sprite) return GetTransform().Position();
    const engine::Vector3 p = s->GetTransform().Position();
    const float h = s->GetTransform().LossyScale().y * 0.5f * static_cast<float>(s->sprite->Rect().height) /
                    s->sprite->PixelsPerUnit();
    return {p.x, p.y - h, p.z};
}

// ---- creation ----

void BaseCharacterRenderController::Awake() {
    // ApplyPrefabRow calls Awake directly, so it can run more than once on an object. The flag
    // keeps the renderer list from being filled twice and the rest position from being read again.
    if (awake_) return;
    awake_ = true;
    engine::GameObject& o = GetGameObject();
    holder_ = o.GetComponent<battle::PropertyHolder>();
    if (engine::GameObject* render = o.Find(RenderObjectName)) {
        renderTra_ = &render->GetTransform();
        // The rest position that shakes and lifts are added to and return to. It has to be read
        // before anything moves the render child.
        renderTraLocalPos_ = render->GetTransform().LocalPosition();
        for (engine::SpriteRenderer* r : render->GetComponentsInChildren<engine::SpriteRenderer>(false)) {
            rendererArray_.emplace_back(r);
            // The first renderer found becomes the main sprite, which shape changes, template rows
            // and the foot position work on.
            if (!characterSpriteRenderer_) characterSpriteRenderer_ = r;
        }
    }
    if (engine::GameObject* sprite = DataObject("SpriteRender")) animator_ = sprite->GetComponent<engine::Animator>();
    // Objects without a usable \"SpriteRender\" entry in their data are looked up by path instead.
    if (!animator_) {
        if (engine::GameObject* sprite = o.Find("Render/Sprite")) animator_ = sprite->GetComponent<engine::Animator>();
    }
    if (engine::GameObject* look = o.Find("Weapon_RotateByDirection1")) lookTra_ = &look->GetTransform();
    if (SpriteHeightSystem* hs = heightSystem()) {
        // The height system may outlive this controller or call back late, so the handler holds a
        // checked reference instead of a bare this.
        engine::Ref<BaseCharacterRenderController> self(this);
        hs->AddResetHandler(InstanceId(), [self] {
            if (auto* s = self.Get()) s->OnResetSpriteRenderer();
        });
    }
}

void BaseCharacterRenderController::Start() {
    battle::PropertyHolder* h = holder_.Get();
    if (engine::GameObject* weaponPos = GetGameObject().Find("WeaponPos")) {
        // The weapon's pivot is shifted along with the sprites. A parent that is the character's
        // own transform is left out, because shifting it would move the whole character.
        if (engine::Transform* parent = weaponPos->GetTransform().Parent(); parent && parent != &GetTransform()) {
            weaponRotateTra_ = parent;
            weaponRotateTraLocalPos_ = parent->LocalPosition();
        }
    }
    // The check on playerLightObj_ keeps a second Start from attaching another light.
    if (RenderHooks::createPlayerLight && !playerLightObj_) {
        Guarded("player light", [&] {
            if (engine::GameObject* light = RenderHooks::createPlayerLight()) {
                light->SetParent(&GetGameObject(), false);
                light->GetTransform().SetLocalPosition({0, 0, 0});
                playerLightObj_ = light;
                SetPlayerLight();
            }
        });
    }
    if (h) {
        if (auto* d = h->GetGameObject().GetComponent<battle::level::SerializeData>()) {
            const auto objs = d->FindObjs("Render_RotateByDirection1");
            if (objs && !objs->empty()) rotateByDirection1RenderTra_ = &objs->front()->GetTransform();
        }
    }
    // The character stays hidden until BaseUpdate sees that the holder's entrance has ended. A
    // holder that declines the effect is visible from the start.
    if (h && !h->GetDontShowShowOutEffect(true) && !isFinishShowOffEffect) SetIsDisableAllSpriteRenderer(true);
    SubscribeParts();
}

// Ties hits on the health component to OnHurt. The handler does nothing once this controller is
// gone, and the hit look runs guarded because it is called from the damage code.
void BaseCharacterRenderController::SubscribeParts() {
    if (auto* health = GetGameObject().GetComponent<battle::BaseHealth>()) {
        engine::Ref<BaseCharacterRenderController> self(this);
        health->onHurt.emplace_back([self](battle::DamageParam& p, int damage) {
            if (auto* s = self.Get()) Guarded("hit look", [&] { s->OnHurt(p, damage); });
        });
    }
}

void BaseCharacterRenderController::OnDestroy() {
    // The holder must let go of this object before the base class finishes destroying it.
    if (battle::PropertyHolder* h = holder_.Get()) h->RemoveProcess(*this);
    core::EventBehaviour::OnDestroy();
}

// ---- per frame ----

void BaseCharacterRenderController::Update() { BaseUpdate(); }

void BaseCharacterRenderController::BaseUpdate() {
    engine::Transform* render = renderTra_.Get();
    // With no render child the whole frame step is skipped, following and the end of hit looks
    // included.
    if (!render) return;
    // The hub's entrance has ended: a fresh character shows itself.
    if (!isFinishShowOffEffect && holder_ && holder_->isFinishShowOffEffect) {
        // Latched here so that the showing runs once per life; ResetObj opens the latch again.
        isFinishShowOffEffect = true;
        if (isDisableAllSpriteRenderer_) SetIsDisableAllSpriteRenderer(false);
    }
    // Facing.
    auto* physics = GetGameObject().GetComponent<battle::BasePhysicsController>();
    if (!isLock_ && isNeedRotate && (lookTra_ || physics)) {
        // Without an aim pivot the movement's facing angle turns the character.
        float a = lookTra_ ? lookTra_->EulerAngles().z : physics->direction1RotationZ.AsFloat();
        // Brings any angle into the range above -180 up to 180. For example 270 becomes -90, -270
        // becomes 90 and 200 becomes -160, so the comparison below needs just one interval.
        a = std::fmod(a, 360.0f);
        if (a < 0) a += 360.0f;
        if (a > 180.0f) a -= 360.0f;
        // Straight up and straight down both count as right, so the first two of those examples
        // face right and -160 faces left.
        const bool right = a >= -90.0f && a <= 90.0f;
        render->SetLocalScale(right ? rightScale : leftScale);
        if (engine::Transform* d = rotateByDirection1RenderTra_.Get(); d && d->GetGameObject().ActiveInHierarchy()) {
            d->SetPosition(GetTransform().Position());
            const engine::Vector3 e = GetTransform().EulerAngles();
            // Facing left, the angle is measured from the leftward direction: 170 turns the part
            // by -10 degrees, where facing right an angle of 10 turns it by 10.
            d->SetEulerAngles({e.x, e.y, e.z + (right ? a : a - 180.0f)});
        }
    }
    // Follow.
    if (isCharacterPrediction_ && !sim::TandemManager::IsSinglePlayerPause) {
        // While reconnecting the body jumps straight to the simulated place instead of walking
        // there at its own speed.
        if (sim::TandemManager::IsReconnecting()) {
            const engine::Vector3 p = SimulatedPosition();
            GetTransform().SetPosition({p.x, p.y, 0});
        } else {
            float speed = 0;
            if (physics) {
                // The larger of the last tick's real speed and the nominal speed scaled by the
                // replay rate, so the drawn body does not fall behind when either one rises.
                // Without a physics controller the speed stays 0 and the body waits where it is.
                speed = std::max(physics->lastTickSpeed.AsFloat(),
                                 physics->speed().AsFloat() * sim::TandemManager::LoadRecordReplaySpeed);
            }
            // The 0 asks PlayerMove to work out this frame's travel from the speed.
            PlayerMove(speed, 0);
        }
    }
    // Hit material.
    if (isInSpecialMaterialTime_ && SceneTime() >= specialMaterialEndTime_) {
        SetCharacterSpriteRendererNormal();
    } else if (isInSpecialMaterialTime_ && superArmorSpriteArray_ && !superArmorSpriteArray_->empty() && superArmorSpriteArray_->front()) {
        // The animation moved on: its new frame's rectangle keeps the super-armour material aligned.
        for (std::size_t i = 0; i < superArmorSpriteArray_->size() && i < rendererArray_.size(); ++i) {
            engine::SpriteRenderer* r = rendererArray_[i].Get();
            if (r && r->sprite && r->sprite != (*superArmorSpriteArray_)[i]) (*superArmorSpriteArray_)[i] = engine::PassSpriteRectToMaterial(*r);
        }
    }
    // Shake and fly.
    if (isShaking_ || isFlyYOffset_) {
        const float now = SceneTime();
        // Shake and lift are summed into one offset, so both can run at once without overwriting
        // each other.
        engine::Vector3 offset{};
        if (isShaking_) {
            if (shakeEndTime_ - now > 0) {
                // The phase runs on the time left. With amplitude 0.1, speed 60 and 0.05 seconds
                // left, the offset is 0.1 * cos(3), about -0.099; at the end it nears the full
                // amplitude and is then set back to rest.
                offset = {shakeAmplitude_ * std::cos((shakeEndTime_ - now) * shakeSpeed_), 0, 0};
            } else {
                isShaking_ = false;
                SetCharacterLocalPosNormal();
            }
        }
        if (isFlyYOffset_) {
            if (flyYDownTime_ - now > 0) {
                engine::Vector2 fly;
                if (flyYUpTime_ - now > 0) {
                    // In this branch the rise end is later than now, so the divisor cannot be
                    // zero. The same holds for the descent below, where now lies between the rise
                    // end and the landing.
                    fly = EaseOutQuad({0, 0}, flyYOffset_, (now - flyYStartTime_) / (flyYUpTime_ - flyYStartTime_));
                } else {
                    // The way down eases as well: it drops fastest right after the peak and slows
                    // as it nears the rest position.
                    fly = EaseOutQuad(flyYOffset_, {0, 0}, (now - flyYUpTime_) / (flyYDownTime_ - flyYUpTime_));
                }
                offset.x += fly.x;
                offset.y += fly.y;
            } else {
                isFlyYOffset_ = false;
                SetCharacterLocalPosNormal();
            }
        }
        // Written after both parts have had their say. If one of them has just ended and gone back
        // to rest, this puts the other's offset back on; if neither is left, the offset is zero.
        SetCharacterLocalPos(offset);
    }
}

void BaseCharacterRenderController::PlayerMove(float speed, float deltaTimeMove) {
    // Wall points stay queued until the rendered body reaches them, so that it never cuts a
    // corner the simulated body went round, however short a frame's travel.
    const bool wallPoint = followPosQueue_ && !followPosQueue_->empty();
    engine::Vector3 target = SimulatedPosition();
    if (wallPoint) target = {followPosQueue_->front().x, followPosQueue_->front().y, 0};
    const engine::Vector3 now = GetTransform().Position();
    const float dx = target.x - now.x, dy = target.y - now.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0) {
        if (wallPoint) {
            // Already standing on this point. A first call with 0 ends here and goes on next
            // frame; a call that still has distance left carries on at once.
            followPosQueue_->pop_front();
            if (deltaTimeMove > 0) PlayerMove(speed, deltaTimeMove);
        }
        return;
    }
    if (deltaTimeMove == 0) deltaTimeMove = DeltaTime() * speed;
    if (deltaTimeMove <= 0) return;
    if (deltaTimeMove >= length) {
        // Landing exactly on the target avoids overshooting and leaves a true zero length for the
        // next comparison.
        GetTransform().SetPosition({target.x, target.y, 0});
        if (wallPoint) {
            followPosQueue_->pop_front();
            // Strictly greater matters: a remainder of 0 would be read as a request for a fresh
            // frame's travel and the body would move twice. The recursion ends because each such
            // call follows the removal of a point, and the simulated position itself starts no
            // further call.
            if (deltaTimeMove > length) PlayerMove(speed, deltaTimeMove - length);
        }
        return;
    }
    // The direction divided by its length, times the distance, so diagonal travel is no faster.
    // The length is above zero here.
    GetTransform().SetPosition({now.x + dx / length * deltaTimeMove, now.y + dy / length * deltaTimeMove, now.z});
}

void BaseCharacterRenderController::AddFollowPoint(const sim::TDVector2& point) {
    // Points are dropped until StartFollow has created the queue, so callers need not know whether
    // this character follows.
    if (followPosQueue_) followPosQueue_->push_back({point.x.AsFloat(), point.y.AsFloat()});
}

// Hands the drawn position over from the simulated transform to PlayerMove, starting with an empty
// queue of wall points.
void BaseCharacterRenderController::StartFollow() {
    battle::PropertyHolder* h = holder_.Get();
    if (sim::TDTransform2D* t = h ? h->tdTransform2D() : nullptr) t->isStatic = true;  // draws nothing from now on
    isCharacterPrediction_ = true;
    followPosQueue_.emplace();
}

// Counts from the saved rest positions and not from the current ones, so repeated calls do not add
// up. The weapon pivot gets the same offset and stays in the character's hand.
void BaseCharacterRenderController::SetCharacterLocalPos(const engine::Vector3& offset) {
    if (engine::Transform* r = renderTra_.Get()) r->SetLocalPosition(Add(renderTraLocalPos_, offset));
    if (engine::Transform* w = weaponRotateTra_.Get()) w->SetLocalPosition(Add(weaponRotateTraLocalPos_, offset));
}

void BaseCharacterRenderController::SetCharacterLocalPosNormal() {
    if (engine::Transform* r = renderTra_.Get()) r->SetLocalPosition(renderTraLocalPos_);
    if (engine::Transform* w = weaponRotateTra_.Get()) w->SetLocalPosition(weaponRotateTraLocalPos_);
}

// ---- hits ----

void BaseCharacterRenderController::OnHurt(battle::DamageParam& damageParam, int truelyDamageNum) {
    (void)truelyDamageNum;
    battle::PropertyHolder* h = holder_.Get();
    // A holder of type 1 that carries talk data neither shakes nor changes material when hit, but
    // its hit sound and hit effect still come.
    const bool staticTalker = HolderType() == 1 && GetGameObject().GetComponent<battle::level::SerializeData>() &&
                              GetGameObject().GetComponent<battle::level::SerializeData>()->Find("NPCTalkConfig");
    const float now = SceneTime();
    if (!staticTalker) {
        float time = SuperArmorTimeWhenHit;
        battle::BaseStateManager* state = h ? h->stateManager() : nullptr;
        // A character in this state stands firm: it skips the shake and keeps the super-armour
        // time. All others, including those without a state manager, get the white look.
        if (!state || state->curOperationState() != config::OperationMoveState::SuperArmorCanMove) {
            // The three numbers are duration in seconds, amplitude and speed. An empty list simply
            // means no shake, while one or two numbers are reported.
            if (damageParam.spriteShake.size() >= 3) {
                isShaking_ = true;
                shakeEndTime_ = now + damageParam.spriteShake[0];
                shakeAmplitude_ = damageParam.spriteShake[1];
                shakeSpeed_ = damageParam.spriteShake[2];
            } else if (!damageParam.spriteShake.empty()) {
                engine::Logger::Error("view: a sprite shake needs three numbers, the hit has " +
                                      std::to_string(damageParam.spriteShake.size()));
            }
            time = WhiteTimeWhenHit;
        }
        // A hit during a running look does not switch the material, it just moves the end time
        // further down. A super-armour look therefore stays even if the next hit would have been
        // white.
        if (!isInSpecialMaterialTime_) {
            isInSpecialMaterialTime_ = true;
            // The duration doubles as the choice of look, so the two time constants have to differ
            // for the super-armour branch to be reached.
            if (time == WhiteTimeWhenHit) {
                for (const auto& r : setWhiteOnHitSpriteRendererList_) {
                    if (r) r->sharedMaterial = ViewMaterials::White();
                }
            } else {
                superArmorShown_ = true;
                if (!superArmorSpriteArray_) superArmorSpriteArray_.emplace(rendererArray_.size());
                for (std::size_t i = 0; i < rendererArray_.size(); ++i) {
                    engine::SpriteRenderer* r = rendererArray_[i].Get();
                    if (!r) continue;
                    r->sharedMaterial = ViewMaterials::NewSuperArmor();
                    // Remembers which sprite the rectangle was passed for, so BaseUpdate can tell
                    // when the animation has moved to another frame. The material must be assigned
                    // first.
                    if (r->sprite && i < superArmorSpriteArray_->size()) (*superArmorSpriteArray_)[i] = engine::PassSpriteRectToMaterial(*r);
                }
            }
        }
        specialMaterialEndTime_ = now + time;
    }
    const std::string sound = h && h->propertyConfigRow ? h->propertyConfigRow->BeHitSound : std::string();
    // Limits how often the sound plays. Hits inside the interval are silent and do not lengthen
    // it.
    if (!sound.empty() && now >= nextBeHitSoundTime_) {
        nextBeHitSoundTime_ = now + BeHitSoundDeltaTime;
        if (RenderHooks::playEffectSound) RenderHooks::playEffectSound(sound);
    }
    if (RenderHooks::showHitEffect) RenderHooks::showHitEffect(GetTransform().Position());
}

void BaseCharacterRenderController::OnCharacterDead() {
    // The effects are hidden and kept, not returned to the pool, so that OnCharacterReborn can
    // show them again.
    SetFollowEffectsActive(false);
    if (RenderHooks::showDeathEffect) RenderHooks::showDeathEffect(GetTransform().Position());
}

void BaseCharacterRenderController::SetCharacterSpriteRendererNormal() {
    isInSpecialMaterialTime_ = false;
    // superArmorShown_ tells which look was put on. White went to the list built from the height
    // system, so that wider set is restored; super armour went to rendererArray_ alone.
    if (!superArmorShown_) {
        for (engine::SpriteRenderer* r : characterAllRendererArray()) r->sharedMaterial = ViewMaterials::Default();
    } else {
        superArmorShown_ = false;
        // The recorded sprites are emptied but the array keeps its size, ready for the next
        // super-armour hit.
        if (superArmorSpriteArray_) std::fill(superArmorSpriteArray_->begin(), superArmorSpriteArray_->end(), nullptr);
        for (const auto& r : rendererArray_) {
            if (r) r->sharedMaterial = ViewMaterials::Default();
        }
    }
}

// Sets up a lift for BaseUpdate to play: a peak offset at right angles to the knock-back and the
// times of start, peak and landing. Holders of type 1 are never lifted.
void BaseCharacterRenderController::SetFlyYOffset(const battle::DamageParam& damageParam) {
    if (HolderType() == 1) return;
    battle::PropertyHolder* h = holder_.Get();
    const std::vector<int>* list = nullptr;
    // The kill list applies when the holder is dead and the hit has one; otherwise the ordinary
    // list is used, for a dead holder too.
    if (h && h->isDead() && damageParam.killSpriteYOffset) list = &*damageParam.killSpriteYOffset;
    else if (damageParam.spriteYOffset) list = &*damageParam.spriteYOffset;
    if (!list) return;
    if (list->size() < 3) {
        // Called from the damage step: the hit goes on, only the lift is lost.
        engine::Logger::Error("view: a fly list needs height, time and rise share, the hit has " +
                              std::to_string(list->size()) + " number(s)");
        return;
    }
    const std::vector<int>& l = *list;
    engine::Vector2 b{damageParam.beatBackSpeed.x.AsFloat(), damageParam.beatBackSpeed.y.AsFloat()};
    if (b.x != 0 || b.y != 0) {
        // The factor turns radians into degrees. A knock-back within 30 degrees of vertical, up or
        // down, gets no lift, since its perpendicular would push the sprite mostly sideways.
        const float angle = std::abs(std::atan2(b.y, b.x) * 57.29578f);
        if (angle > 60.0f && angle < 120.0f) {
            isFlyYOffset_ = false;
            return;
        }
        isFlyYOffset_ = true;
        // Turns the vector to the left so that its perpendicular points upwards. With knock-back
        // (3, 3) and a height of 500, b becomes (-3, -3), perp is (-3, 3), and the peak is about
        // (-0.354, 0.354), which is 0.5 long.
        if (b.x > 0 || (b.x == 0 && b.y < 0)) b = {-b.x, -b.y};
        const engine::Vector2 perp{b.y, -b.x};
        const float len = std::sqrt(perp.x * perp.x + perp.y * perp.y);
        const float height = static_cast<float>(l[0]) * 0.001f;
        flyYOffset_ = {perp.x / len * height, perp.y / len * height};
    } else {
        isFlyYOffset_ = true;
        // Without knock-back there is no direction to be perpendicular to, and dividing by its
        // length would fail, so the lift goes straight up.
        flyYOffset_ = {0, static_cast<float>(l[0]) * 0.001f};
    }
    const float now = SceneTime();
    // The second number is the whole time in milliseconds, the third the rising share in
    // thousandths. With 400 and 250 the peak comes after 0.4 * 0.25 = 0.1 seconds and the landing
    // after 0.4.
    flyYUpTime_ = now + static_cast<float>(l[1]) * 0.001f * static_cast<float>(l[2]) * 0.001f;
    flyYDownTime_ = now + static_cast<float>(l[1]) * 0.001f;
    flyYStartTime_ = now;
}

// ---- showing and hiding ----

void BaseCharacterRenderController::SetIsDisableAllSpriteRenderer(bool isDisable) {
    SpriteHeightSystem* hs = heightSystem();
    if (!hs) {
        isDisableAllSpriteRenderer_ = isDisable;
        // Without a height system just the main sprite is switched.
        if (auto* s = characterSpriteRenderer_.Get()) s->SetEnabled(!isDisable);
    } else if (isDisable) {
        isDisableAllSpriteRenderer_ = true;
        // Reads the flag set on the line above, so the order of the two matters.
        OnResetSpriteRenderer();
    } else {
        isDisableAllSpriteRenderer_ = false;
        for (const auto& r : hs->spriteRendererList) {
            if (r) r->SetEnabled(true);
        }
    }
    SetFollowEffectsActive(!isDisable);
}

// The height system calls this when its renderer list changes. Renderers that joined while the
// character is hidden must be switched off too, and the list for the white look is taken anew in
// either case.
void BaseCharacterRenderController::OnResetSpriteRenderer() {
    SpriteHeightSystem* hs = heightSystem();
    if (!hs) return;
    if (isDisableAllSpriteRenderer_) {
        for (const auto& r : hs->spriteRendererList) {
            if (r) r->SetEnabled(false);
        }
    }
    setWhiteOnHitSpriteRendererList_ = hs->spriteRendererList;
}

engine::Vector3 BaseCharacterRenderController::GetShowOutEffectPos() const {
    if (engine::GameObject* o = DataObject("ShadowOffset")) return o->GetTransform().Position();
    return FootOfMainSprite();
}

void BaseCharacterRenderController::SetShadowShowOrHide(bool isShow) {
    if (engine::GameObject* o = DataObject("ShadowOffset")) o->SetActive(isShow);
}

// ---- the hub's life ----

void BaseCharacterRenderController::SetPlayerLight() {
    engine::GameObject* light = playerLightObj_.Get();
    if (light == nullptr) return;
    const battle::PropertyHolder* h = holder_.Get();
    constexpr int kFirstCampLayer = 8;
    // Lit for any player holder, and for any object on this layer even without a holder.
    light->SetActive((h != nullptr && h->isPlayer()) || GetGameObject().Layer() == kFirstCampLayer);
}

void BaseCharacterRenderController::InitAfterPropertyHolderStart() {
    isSyncedStart_ = true;
    battle::PropertyHolder* h = holder_.Get();
    // Stored so that HolderType can still answer when the row is no longer there.
    holderType_ = HolderType();
    isNeedRotate = holderType_ != 1;
    SetPlayerLight();
    // Called by the hub's synced start: an effect that cannot be made stays out of the start.
    Guarded("follow effects", [&] { LoadFollowEffect(h ? h->propertyConfigRow.get() : nullptr); });
    // With a height system this list is filled by OnResetSpriteRenderer; without one, nothing else
    // would give the main sprite its white look.
    if (!heightSystem() && characterSpriteRenderer_) setWhiteOnHitSpriteRendererList_.push_back(characterSpriteRenderer_);
    if (!h) return;
    // Follow mode: another player's hero, or every hero while a replay plays back.
    const sim::TandemManager* manager = sim::TandemManager::Instance();
    const bool replay = manager && manager->Lockstep() && manager->Lockstep()->Mode() == sim::ReplayMode::LOAD_REPLAY;
    // The last condition keeps a second call from restarting the follow and emptying the queued
    // wall points.
    if (h->isPlayer() && (!h->isLocalPlayerHolder || replay) && !isCharacterPrediction_) StartFollow();
}

void BaseCharacterRenderController::OnCharacterReborn() { SetFollowEffectsActive(true); }

void BaseCharacterRenderController::OnCharacterDestroy() {
    // The effects go back to the pool first, so they do not stay tied to an object that is going
    // away.
    ReturnFollowEffects();
    battle::PropertyHolder* h = holder_.Get();
    if (h && !h->GetDontShowShowOutEffect(true)) {
        for (const auto& r : rendererArray_) {
            if (r) r->SetEnabled(false);
        }
    }
}

void BaseCharacterRenderController::PoolStartImmediately() { core::EventBehaviour::PoolStartImmediately(); }

// Awake does its search once per object and returns early afterwards, so a pooled character ties
// itself to the height system and the health component here.
void BaseCharacterRenderController::PoolStart() {
    core::EventBehaviour::PoolStart();
    if (SpriteHeightSystem* hs = heightSystem()) {
        engine::Ref<BaseCharacterRenderController> self(this);
        hs->AddResetHandler(InstanceId(), [self] {
            if (auto* s = self.Get()) s->OnResetSpriteRenderer();
        });
    }
    SubscribeParts();
}

void BaseCharacterRenderController::ResetObj() {
    core::EventBehaviour::ResetObj();
    isLock_ = false;
    isDisableAllSpriteRenderer_ = false;
    isFinishShowOffEffect = false;
    superArmorShown_ = false;
    superArmorSpriteArray_.reset();
    shakeEndTime_ = 0;
    // Must come before the two flags are cleared, because they tell whether the sprites are away
    // from their rest position.
    if (isShaking_ || isFlyYOffset_) SetCharacterLocalPosNormal();
    isShaking_ = false;
    isFlyYOffset_ = false;
    // Leaves follow mode, so the next InitAfterPropertyHolderStart decides afresh whether this
    // character follows.
    followPosQueue_.reset();
    isCharacterPrediction_ = false;
    setWhiteOnHitSpriteRendererList_.clear();
    isSyncedStart_ = false;
}

// ---- follow effects ----

void BaseCharacterRenderController::LoadFollowEffect(const config::PropertyConfig::Row* row) {
    // The old effects go back first, so a shape change replaces them instead of adding to them. A
    // null row or one without effects therefore just clears the character.
    ReturnFollowEffects();
    if (row == nullptr || !row->FollowEffect) return;
    engine::Transform* render = renderTra_.Get();
    SpriteRendererSortingLayer* reference =
        render != nullptr ? render->GetGameObject().GetComponentInChildren<SpriteRendererSortingLayer>(true) : nullptr;
    battle::PropertyHolderCloneData record;
    record.holder = holder_;
    const std::vector<std::string>& names = *row->FollowEffect;
    // One slot per name, filled by index, so a failed effect leaves a gap and does not shift the
    // others.
    followEffectArray_.emplace(names.size());
    resources::GameResourceManager& pool = resources::GameResourceManager::Instance();
    const engine::Vector3 scale = GetTransform().LocalScale();
    for (std::size_t i = 0; i < names.size(); ++i) {
        engine::GameObject* effect = nullptr;
        try {
            effect = pool.LoadSyncAndInstantiate(names[i], {0, 0}, 0.0f, resources::GameObjectType::Normal);
        } catch (const std::exception& e) {
            // The slot stays empty; the other effects still come.
            engine::Logger::Error(GetGameObject().Name() + ": follow effect " + names[i] + ": " + e.what());
        }
        if (effect == nullptr) continue;
        // Hands the holder to each part of the effect that accepts clone data, so it knows which
        // character it belongs to.
        for (battle::ICloneObj* c : effect->GetComponents<battle::ICloneObj>()) c->Init(record);
        if (reference != nullptr) {
            if (auto* sorter = effect->GetComponentInChildren<SpriteRendererSortingLayer>(true)) sorter->referenceTra = &reference->GetGameObject();
        }
        effect->GetTransform().SetLocalScale(scale);
        (*followEffectArray_)[i] = effect;
    }
}

void BaseCharacterRenderController::ReturnFollowEffects() {
    if (!followEffectArray_) return;
    // The list is detached before the pool is called. Anything that calls back into this
    // controller meanwhile finds no effects and cannot return one twice.
    std::vector<engine::Ref<engine::GameObject>> effects = std::move(*followEffectArray_);
    followEffectArray_.reset();
    resources::GameResourceManager& pool = resources::GameResourceManager::Instance();
    for (const auto& e : effects) {
        if (engine::GameObject* o = e.Get()) pool.ReturnGameObject(*o);
    }
}

void BaseCharacterRenderController::SetFollowEffectsActive(bool active) {
    if (!followEffectArray_) return;
    for (const auto& e : *followEffectArray_) {
        if (engine::GameObject* o = e.Get()) o->SetActive(active);
    }
}

// ---- shape changes ----------------------------------------------------------------------------

namespace {

// Matches the three entries of the savedLooks_ array and guards each index into it.
bool IsShapeSlotIndex(int type) { return type >= 0 && type < 3; }

}  // namespace

// Puts on the look of another shape, first storing the present one in the slot of that type if
// asked, so TransformReset with the same type can bring it back. Saving must come before the
// animator, sprite and scale are overwritten.
void BaseCharacterRenderController::Transform(const battle::TransformRowData& transformRowData, bool isShouldSave) {
    const int type = transformRowData.type;
    const config::PrefabInitConfigRow* p = transformRowData.prefabInitRow.get();
    if (!IsShapeSlotIndex(type) || p == nullptr) {
        engine::Logger::Error(GetGameObject().Name() + ": shape change " + std::to_string(type) +
                              (p == nullptr ? " carries no object template" : " names no slot") + "; the look stays");
        return;
    }
    battle::PropertyHolder* holder = propertyHolder();
    const float a = holder != nullptr ? holder->scaleMul.AsFloat() : 1.0f;
    engine::SpriteRenderer* main = characterSpriteRenderer_.Get();
    engine::Transform& root = GetGameObject().GetTransform();
    if (!savedLooks_) savedLooks_.emplace(std::array<SavedLook, 3>{});
    if (isShouldSave) {
        SavedLook& look = (*savedLooks_)[static_cast<std::size_t>(type)];
        look.animatorController = animator_ ? animator_->Controller() : nullptr;
        look.sprite = main != nullptr ? main->sprite : nullptr;
        if (main != nullptr) {
            const engine::Vector3 at = main->GetTransform().LocalPosition();
            look.spriteLocalPos = {at.x, at.y};
        }
        const engine::Vector3 scale = root.LocalScale();
        // Stored without the holder's multiplier, because TransformReset applies the one valid at
        // that time. A scale of 1.5 under multiplier 1.5 is kept as 1 and comes back as 2 if the
        // multiplier is 2 by then. A multiplier of 0 cannot be divided out, so the scale is kept
        // as it is.
        look.scale = a != 0.0f ? engine::Vector2{scale.x / a, scale.y / a} : engine::Vector2{scale.x, scale.y};
        look.saved = true;
    }
    try {
        // A controller that fails to load is logged and the rest of the shape is still applied.
        if (animator_ && animator_->Enabled()) animator_->SetController(ViewAssets::Get().LoadAnimatorController(p->Value4));
    } catch (const std::exception& e) {
        engine::Logger::Error(GetGameObject().Name() + ": shape animator " + p->Value4 + ": " + e.what());
    }
    if (main != nullptr) main->sprite = ViewAssets::Get().LoadSprite(p->Value3);
    const std::vector<int32_t> none;
    // A row without Value2 is read as an empty list and takes the same error path as one that is
    // too short.
    const std::vector<int32_t>& v = p->Value2 ? *p->Value2 : none;
    if (v.size() < 4) {
        engine::Logger::Error(GetGameObject().Name() + ": object template " + p->ID + " has " + std::to_string(v.size()) +
                              " scale and position values, needs 4 or 6");
        return;
    }
    if (main != nullptr) {
        if (v.size() > 5) main->GetTransform().SetLocalScale({a * static_cast<float>(v[4]) * 0.001f, a * static_cast<float>(v[5]) * 0.001f, 0});
        // Positions are in thousandths and are not multiplied by a: they are local to a chain
        // under the root, whose own scale already carries it.
        main->GetTransform().SetLocalPosition({static_cast<float>(v[2]) * 0.001f, static_cast<float>(v[3]) * 0.001f, 0});
    }
    // With multiplier 1.5 and a value of 1200 the root's scale becomes 1.5 * 1200 * 0.001 = 1.8.
    root.SetLocalScale({a * static_cast<float>(v[0]) * 0.001f, a * static_cast<float>(v[1]) * 0.001f, 0});
    // The shape's own effects; called from the shape change inside the tick.
    Guarded("follow effects", [&] { LoadFollowEffect(transformRowData.propertyRow.get()); });
}

void BaseCharacterRenderController::TransformReset(int type) {
    if (!IsShapeSlotIndex(type) || !savedLooks_) return;
    const SavedLook& look = (*savedLooks_)[static_cast<std::size_t>(type)];
    // A slot never saved holds no look: blanking the character with it would be worse.
    if (!look.saved) return;
    battle::PropertyHolder* holder = propertyHolder();
    const float a = holder != nullptr ? holder->scaleMul.AsFloat() : 1.0f;
    try {
        if (animator_ && animator_->Enabled()) animator_->SetController(look.animatorController);
    } catch (const std::exception& e) {
        engine::Logger::Error(GetGameObject().Name() + ": saved animator: " + e.what());
    }
    if (engine::SpriteRenderer* main = characterSpriteRenderer_.Get()) {
        main->sprite = look.sprite;
        main->GetTransform().SetLocalPosition({look.spriteLocalPos.x, look.spriteLocalPos.y, 0});
    }
    GetGameObject().GetTransform().SetLocalScale({look.scale.x * a, look.scale.y * a, 0});
    const config::PropertyConfig::Row* row = nullptr;
    // The property rows use the same slot numbers as the saved looks. With no cached row the call
    // below just returns the shape's effects.
    if (holder != nullptr && holder->propertyRowCacheArray) row = (*holder->propertyRowCacheArray)[static_cast<std::size_t>(type)].get();
    Guarded("follow effects", [&] { LoadFollowEffect(row); });
}

// Copies the whole saved look, its saved flag included. If the source slot was never saved, the
// target counts as unsaved too and TransformReset leaves the character alone.
void BaseCharacterRenderController::TransformData(int fromType, int toType) {
    if (!IsShapeSlotIndex(fromType) || !IsShapeSlotIndex(toType)) return;
    if (!savedLooks_) savedLooks_.emplace(std::array<SavedLook, 3>{});
    (*savedLooks_)[static_cast<std::size_t>(toType)] = (*savedLooks_)[static_cast<std::size_t>(fromType)];
}

// ---- the object-template row ----

void BaseCharacterRenderController::ApplyPrefabRow(const config::PrefabInitConfig::Row& row, resources::PrefabKind kind) {
    if (kind != resources::PrefabKind::Character && kind != resources::PrefabKind::NPCCharacter) return;
    // The row may arrive before the engine has woken this object, and the sprite and animator have
    // to be found before it can be applied.
    Awake();
    // Called from the simulation's initialisation: a faulty row stays in the view.
    Guarded("object template look", [&] { ApplyRowLook(row); });
}

void BaseCharacterRenderController::ApplyRowLook(const config::PrefabInitConfig::Row& row) {
    engine::SpriteRenderer* main = characterSpriteRenderer_.Get();
    // Taken once, before the first row changes anything. An object reused with another row then
    // falls back to the template's own controller and scale, not to those of the row before.
    if (!templateLook_) {
        TemplateLook look;
        if (animator_) look.animatorController = animator_->Controller();
        if (main != nullptr) look.spriteScale = main->GetTransform().LocalScale();
        templateLook_ = look;
    }
    if (engine::Animator* a = animator_.Get(); a != nullptr && a->Enabled()) {
        // Without a controller of its own the row keeps the template's.
        std::shared_ptr<const engine::AnimatorController> controller =
            row.Value4.empty() ? nullptr : ViewAssets::Get().LoadAnimatorController(row.Value4);
        if (!controller) controller = templateLook_->animatorController;
        if (controller != a->Controller()) a->SetController(controller);
    }
    if (main == nullptr) return;
    // An empty name blanks the sprite on purpose, while a sprite that comes back null leaves the
    // present one in place.
    if (row.Value3.empty()) {
        main->sprite = nullptr;
    } else if (auto sprite = ViewAssets::Get().LoadSprite(row.Value3)) {
        main->sprite = std::move(sprite);
    }
    const std::vector<int32_t> none;
    const std::vector<int32_t>& v = row.Value2 ? *row.Value2 : none;
    // Five values are refused because a sprite scale needs both its parts. A missing list counts
    // as zero values.
    if (v.size() < 4 || v.size() == 5) {
        engine::Logger::Error(GetGameObject().Name() + ": object template " + row.ID + " has " + std::to_string(v.size()) +
                              " scale and position values, needs 4 or 6; the sprite stays where it was");
        return;
    }
    main->GetTransform().SetLocalPosition({static_cast<float>(v[2]) * 0.001f, static_cast<float>(v[3]) * 0.001f, 0});
    // With four values the scale goes back to the template's, so one set by an earlier row does
    // not linger.
    main->GetTransform().SetLocalScale(v.size() >= 6 ? engine::Vector3{static_cast<float>(v[4]) * 0.001f, static_cast<float>(v[5]) * 0.001f, 1}
                                                     : templateLook_->spriteScale);
}

}  // namespace view
