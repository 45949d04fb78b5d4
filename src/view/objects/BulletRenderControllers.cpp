/*
 * Gives simulated bullets their visible side: muzzle flash, impact, trail, stuck arrows and timed
 * animations. Attach ties a controller to its bullet and pushes callbacks into the bullet's lists,
 * PoolStart begins a life, and ResetObj undoes part of what a life changed. Callbacks hold an
 * engine::Ref to their controller and check it, so one that outlives the controller does nothing.
 * Controllers derived from BaseBulletRenderController react to onDestroy, and arrows also to
 * onInit. The ground stab and the ice field start their clocks from onSyncedStart and have to
 * subscribe again for each life.
 */
#include "view/objects/BulletRenderControllers.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "battle/weapons/ArrowBullet.h"
#include "battle/weapons/BaseBullet.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "view/render/ViewBus.h"
#include "view/skin/BaseSkinController.h"
#include "view/sorting/SpriteSorting.h"

namespace view {
namespace {

engine::GameObject* MakeEffect(const std::string& path, const engine::Vector2& at) {
    // An unset hook counts like an empty path: the bullet simply goes without the effect, and
    // callers treat null as normal.
    if (path.empty() || !BulletViewHooks::createEffect) return nullptr;
    return BulletViewHooks::createEffect(path, at);
}

}  // namespace

void BaseBulletRenderController::Attach(battle::weapons::BaseBullet& bullet) {
    bullet_ = &bullet;
    engine::Ref<BaseBulletRenderController> self(this);
    // Pushed in Attach and not renewed in PoolStart, unlike the onSyncedStart callbacks further
    // down. OnHit is virtual, so a derived controller's version runs through this same callback.
    bullet.onDestroy.push_back([self](engine::GameObject* hit, const sim::TDVector2& p) {
        if (auto* s = self.Get()) {
            const engine::Vector2 at{p.x.AsFloat(), p.y.AsFloat()};
            Guarded("bullet impact", [s, hit, at] { s->OnHit(hit, at); });
        }
    });
}

// An empty result means no skin, or a skin without a path of its own; callers then fall back to
// the template's path.
std::string BaseBulletRenderController::SkinPath(bool muzzle) const {
    const auto* skin = GetGameObject().GetComponent<BaseSkinController>();
    if (!skin) return {};
    const std::optional<std::string> path = muzzle ? skin->BulletMuzzleFlashObjPath() : skin->BulletHitObjPath();
    return path ? *path : std::string();
}

// Runs PoolStart for the object's first life. The call is virtual, so the derived additions run as
// well.
void BaseBulletRenderController::Start() { Guarded("bullet muzzle flash", [this] { PoolStart(); }); }

void BaseBulletRenderController::PoolStart() {
    // During a reconnect neither flash nor trail is made. Only this base part is skipped: an
    // override that calls it still goes on to set its facing.
    if (sim::TandemManager::IsReconnecting()) return;
    const battle::weapons::BaseBullet* b = bullet_.Get();
    const float scale = b ? b->scaleMulF : 1.0f;
    engine::Transform& tra = GetGameObject().GetTransform();
    engine::Transform* origin = tra.Find("MuzzleFlashEffectPosTra");
    // Without a muzzle child the bullet's own origin serves as the muzzle.
    if (!origin) origin = &tra;
    std::string path = SkinPath(true);
    if (path.empty()) path = muzzleFlashEffectStr;
    const engine::Vector3 o = origin->Position();
    if (engine::GameObject* flash = MakeEffect(path, {o.x, o.y})) {
        flash->GetTransform().SetLocalScale({scale, scale, scale});
        for (auto* sorter : flash->GetComponentsInChildren<SpriteRendererSortingLayer>(true)) {
            sorter->referenceTra = &GetGameObject();
            sorter->referenceOffset = 2;
        }
        // Only the turn in the plane is copied from the bullet.
        flash->GetTransform().SetEulerAngles({0, 0, tra.EulerAngles().z});
    }
    if (TrailEffectStr.empty()) return;
    // A trail from an earlier life is switched on again instead of a second one being made. OnHit
    // switched it off, and the lookup works only while kTrailPath is "Sprite/" followed by
    // kTrailName.
    if (engine::Transform* trail = tra.Find(kTrailPath)) {
        trail->GetGameObject().SetActive(true);
        return;
    }
    engine::Transform* sprite = tra.Find("Sprite");
    if (!sprite) return;
    const engine::Vector3 p = tra.Position();
    if (engine::GameObject* trail = MakeEffect(TrailEffectStr, {p.x, p.y})) {
        // Named so that the next life of this pooled bullet finds it again.
        trail->SetName(kTrailName);
        trail->GetTransform().SetParent(sprite, false);
        // The effect was made at a world point, so its local placement is cleared once it hangs
        // under the sprite.
        trail->GetTransform().SetLocalPosition({0, 0, 0});
        trail->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
    }
}

void BaseBulletRenderController::OnHit(engine::GameObject*, const engine::Vector2& hitPoint) {
    battle::weapons::BaseBullet* b = bullet_.Get();
    std::string path = SkinPath(false);
    if (path.empty()) path = impactEffectStr;
    if (engine::GameObject* impact = MakeEffect(path, hitPoint)) {
        const float s = b ? b->scaleMulF : 1.0f;
        impact->GetTransform().SetLocalScale({s, s, s});
    }
    if (TrailEffectStr.empty()) return;
    // The trail is hidden and not destroyed, which is what lets PoolStart find it in the next
    // life.
    if (engine::Transform* trail = GetGameObject().GetTransform().Find(kTrailPath)) trail->GetGameObject().SetActive(false);
}

// ---- arrow ------------------------------------------------------------------------------------

engine::Transform* ArrowBulletRenderController::renderTra() const { return renderTra_.Get(); }

void ArrowBulletRenderController::Attach(battle::weapons::BaseBullet& bullet) {
    BaseBulletRenderController::Attach(bullet);
    BindParts();
    // The flag is read only here, so it must be set before Attach; changing it later neither adds
    // nor removes the callback.
    if (isNeedRotateArrow) {
        engine::Ref<ArrowBulletRenderController> self(this);
        bullet.onInit.push_back([self] {
            if (auto* s = self.Get()) Guarded("arrow facing", [s] { s->OnInit(); });
        });
    }
}

void ArrowBulletRenderController::BindParts() {
    renderTra_ = GetGameObject().GetTransform().Find("Sprite");
    // Attach is not wrapped in Guarded here, so a template without this child fails at creation,
    // in the caller's hands.
    if (!renderTra_) throw std::invalid_argument("arrow view " + GetGameObject().Name() + ": no \"Sprite\" child");
    // The authored position is what ResetObj restores, and the authored scale is what OnInit
    // flips. Both must be read before the arrow has been moved or flipped, or the changed pose
    // would become the new base.
    renderTraLocalPos_ = renderTra_->LocalPosition();
    renderSpriteRendererArray_.clear();
    for (auto* r : renderTra_->GetGameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) renderSpriteRendererArray_.emplace_back(r);
    renderTraLocalScale_ = renderTra_->LocalScale();
}

void ArrowBulletRenderController::OnInit() {
    battle::weapons::BaseBullet* b = bullet_.Get();
    auto* td = b ? b->GetComponent<sim::TDTransform2D>() : nullptr;
    if (!td || !renderTra_) return;
    const float r = td->rotation().AsFloat();
    engine::Vector3 s = renderTraLocalScale_;
    // Starts from the authored scale, so repeated inits do not add up. At 120 degrees a y scale of
    // 1 becomes -1; at 45 it stays 1.
    if (r < -90.0f || r > 90.0f) s.y = -s.y;
    renderTra_->SetLocalScale(s);
}

void ArrowBulletRenderController::OnHit(engine::GameObject* hitObject, const engine::Vector2& hitPoint) {
    BaseBulletRenderController::OnHit(hitObject, hitPoint);
    for (auto& r : renderSpriteRendererArray_) {
        // Done before the null check below, so an arrow that stops without hitting an object also
        // drops to the stuck order.
        if (auto* sr = r.Get()) sr->sortingOrder = kStuckOrder;
    }
    if (!hitObject) return;
    hitTra_ = &hitObject->GetTransform();
    const engine::Vector3 at = hitTra_->Position();
    // Kept as object minus hit point. An object at {10, 4} hit at {9.5, 5} gives {0.5, -1}; once
    // it has moved to {12, 4}, LateUpdate aims for {11.5, 5}, the same spot on it.
    offset_ = {at.x - hitPoint.x, at.y - hitPoint.y, at.z};
    lerpTime_ = GetWorld().TimeSinceLevelLoad() + kCatchUpTime;
}

void ArrowBulletRenderController::LateUpdate() {
    engine::Transform* hit = hitTra_.Get();
    if (!hit || !renderTra_) return;
    const engine::Vector3 h = hit->Position();
    // The arrow keeps its own z and follows the target only in x and y.
    const engine::Vector3 target{h.x - offset_.x, h.y - offset_.y, renderTra_->Position().z};
    // Once the catch-up time is over the arrow is placed exactly on its target each frame, so it
    // no longer trails behind a moving one.
    if (GetWorld().TimeSinceLevelLoad() >= lerpTime_) {
        renderTra_->SetPosition(target);
        return;
    }
    const engine::Vector3 p = renderTra_->Position();
    // A frame of 0.02 s gives 0.5, half of the remaining gap. From 0.04 s on the factor is held at
    // 1, so a slow frame lands on the target and does not overshoot it.
    const float k = std::min(GetWorld().DeltaTime() * kCatchUpRate, 1.0f);
    renderTra_->SetPosition({p.x + (target.x - p.x) * k, p.y + (target.y - p.y) * k, target.z});
}

void ArrowBulletRenderController::ResetObj() {
    BaseBulletRenderController::ResetObj();
    // Letting go of the target stops LateUpdate from moving the sprite and makes isStuck false;
    // otherwise the reused arrow would be pulled back to its old target.
    hitTra_ = nullptr;
    if (renderTra_) renderTra_->SetLocalPosition(renderTraLocalPos_);
    for (auto& r : renderSpriteRendererArray_) {
        if (auto* sr = r.Get()) sr->sortingOrder = kFlyingOrder;
    }
}

// ---- facing ---------------------------------------------------------------------------------

float NormalDegree(float degrees) {
    // std::fmod keeps the sign of its first argument, hence the correction below. 270 gives 450,
    // then 90, then -90; -200 gives -20, which is lifted to 340 and ends as 160. 180 itself
    // becomes -180.
    float d = std::fmod(degrees + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

engine::Vector3 ScaleReverseBulletRenderController::FacingScale(float degrees, const engine::Vector3& authored) {
    const float d = NormalDegree(degrees);
    // Straight up and straight down both count as the right half. A z of 270 folds to -90 and
    // keeps the authored scale, while 135 turns {1, 1, 1} into {-1, 1, 1}.
    if (d >= -90.0f && d <= 90.0f) return authored;
    return {-authored.x, authored.y, authored.z};
}

void ScaleReverseBulletRenderController::Attach(battle::weapons::BaseBullet& bullet) {
    BaseBulletRenderController::Attach(bullet);
    const auto sprites = GetGameObject().GetComponentsInChildren<engine::SpriteRenderer>(true);
    if (!sprites.empty()) {
        // Only the first sprite found is mirrored. With none, sr_ stays unset and PoolStart leaves
        // the scale alone.
        sr_ = sprites.front();
        srLocalScale_ = sprites.front()->GetTransform().LocalScale();
    }
}

void ScaleReverseBulletRenderController::PoolStart() {
    BaseBulletRenderController::PoolStart();
    // Worked out from the authored scale for each life, so a mirroring from the previous flight
    // does not carry over.
    if (auto* r = sr_.Get()) r->GetTransform().SetLocalScale(FacingScale(GetGameObject().GetTransform().EulerAngles().z, srLocalScale_));
}

bool SwordInHandBulletRenderController::PointsRight(float degrees) {
    const float z = NormalDegree(degrees);
    // The same half-plane test as FacingScale, with both vertical directions counted as right.
    return z >= -90.0f && z <= 90.0f;
}

void SwordInHandBulletRenderController::PoolStart() {
    BaseBulletRenderController::PoolStart();
    engine::Transform* sprite = GetGameObject().GetTransform().Find("Sprite");
    auto* a = sprite ? sprite->GetGameObject().GetComponent<engine::Animator>() : nullptr;
    if (a && PointsRight(GetGameObject().GetTransform().EulerAngles().z)) a->SetBool("isNormal2", true);
}

// ---- ground stab and ice field --------------------------------------------------------------

void GroundStabBulletRenderController::Attach(battle::weapons::BaseBullet& bullet) {
    bullet_ = &bullet;
    const auto animators = GetGameObject().GetComponentsInChildren<engine::Animator>(true);
    if (!animators.empty()) animator_ = animators.front();
    const auto* ice = dynamic_cast<const battle::weapons::SamaelIceAttBullet*>(&bullet);
    // Only a SamaelIceAttBullet brings an end time; for other bullets it is 0 and the withdrawal
    // falls at the end of the life. With a LiveTime of 3000 ms and a destroyTime of 0.5 s,
    // withdrawDelay is 2.5 s. Without a row the life counts as 0.
    Configure(bullet.beginHitTime.AsFloat(), ice ? ice->destroyTime.AsFloat() : 0.0f, bullet.row ? bullet.row->LiveTime : 0);
    Subscribe();
}

void GroundStabBulletRenderController::Configure(float beginHitTime, float destroyTime, int liveTimeMs) {
    startTime_ = beginHitTime;
    endTime_ = destroyTime;
    liveTimeMs_ = liveTimeMs;
}

void GroundStabBulletRenderController::Subscribe() {
    // The bullet empties its start list when it goes back to the pool.
    battle::weapons::BaseBullet* b = bullet_.Get();
    if (!b) return;
    engine::Ref<GroundStabBulletRenderController> self(this);
    b->onSyncedStart.push_back([self] {
        if (auto* s = self.Get()) Guarded("ground stab", [s] { s->SetAnimator(); });
    });
}

void GroundStabBulletRenderController::SetAnimator() {
    if (engine::Animator* a = animator_.Get()) {
        // Both clips are fitted anew at each synced start, from the times Configure stored; a
        // later Configure therefore shows from the next start on.
        SetAnimatorClipPlayTime(*a, "0", "0Speed", startTime_);
        SetAnimatorClipPlayTime(*a, "2", "2Speed", endTime_);
    }
    engine::Ref<GroundStabBulletRenderController> self(this);
    setLayerTimer_.Start(*this, layerDelay(), [self] {
        auto* s = self.Get();
        // isAlwaysLowerLayer is read when the timer fires, so a change made after the start still
        // counts.
        if (!s || !s->animator_ || s->isAlwaysLowerLayer) return;
        for (auto* r : s->GetGameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) {
            SpriteSortingLayerUtil::SetSpriteSortingLayer(*r, SpriteSortingLayer::Effect);
        }
    });
    // Clearing "autoTrue" begins the withdrawal; ResetObj sets it again, so that a reused stab
    // does not start out withdrawing.
    setAnimatorTimer_.Start(*this, withdrawDelay(), [self] {
        if (auto* s = self.Get(); s && s->animator_) s->animator_->SetBool("autoTrue", false);
    });
}

// Only renews the subscription. The clocks start when the bullet calls its onSyncedStart list, not
// when the object leaves the pool.
void GroundStabBulletRenderController::PoolStart() { Subscribe(); }

void GroundStabBulletRenderController::ResetObj() {
    if (engine::Animator* a = animator_.Get()) a->SetBool("autoTrue", true);
    // A timer left from a life that ended early would otherwise raise or withdraw the stab in the
    // middle of its next life.
    setLayerTimer_.Cancel();
    setAnimatorTimer_.Cancel();
}

void SamaelIceAttBulletRenderController::Attach(battle::weapons::BaseBullet& bullet) {
    bullet_ = &bullet;
    // Takes the animator of the "Sprite" child alone, where the ground stab takes the first one
    // anywhere below it. Without one the field still runs its timer, but no parameter is set.
    if (engine::Transform* sprite = GetGameObject().GetTransform().Find("Sprite")) animator_ = sprite->GetGameObject().GetComponent<engine::Animator>();
    Configure(bullet.row ? bullet.row->LiveTime : 0);
    Subscribe();
}

void SamaelIceAttBulletRenderController::Configure(int liveTimeMs) {
    liveTimeMs_ = liveTimeMs;
    // A visual choice of this peer only: never from the simulation's streams.
    static std::mt19937 local{std::random_device{}()};
    // std::uniform_int_distribution needs its lower bound first, so the two settings may come in
    // either order; both ends are included, and 1 and 3 can give 1, 2 or 3. The choice is made
    // here and not in PoolStart, so a pooled field keeps its variant from life to life.
    randomParam_ = std::uniform_int_distribution<int>(std::min(randomMin, randomMax), std::max(randomMin, randomMax))(local);
}

void SamaelIceAttBulletRenderController::Subscribe() {
    battle::weapons::BaseBullet* b = bullet_.Get();
    if (!b) return;
    engine::Ref<SamaelIceAttBulletRenderController> self(this);
    b->onSyncedStart.push_back([self] {
        if (auto* s = self.Get()) Guarded("ice field", [s] { s->SetAnimator(); });
    });
}

void SamaelIceAttBulletRenderController::SetAnimator() {
    if (engine::Animator* a = animator_.Get()) a->SetInteger("param", randomParam_);
    engine::Ref<SamaelIceAttBulletRenderController> self(this);
    // With a LiveTime of 4000 ms and an animationTime of 0.8 s this fires 3.2 s after the synced
    // start.
    timer_.Start(*this, endDelay(), [self] {
        // The end animation of a variant sits 10 above it: variant 2 ends with 12. The random
        // range must span fewer than ten steps, or one variant's end value would equal another
        // variant's own value, as with 0 and 10.
        if (auto* s = self.Get(); s && s->animator_) s->animator_->SetInteger("param", s->randomParam_ + 10);
    });
}

// As with the ground stab, a new life only subscribes again; SetAnimator runs once the bullet
// reports its synced start.
void SamaelIceAttBulletRenderController::PoolStart() { Subscribe(); }

}  // namespace view
