/*
 * Draws a weapon by turning its render child to the aim and moving the sprite below it through
 * timed kicks, line frames or animator clips. The base controller binds to its weapon once: the
 * weapon's own calls arrive through Link, and skill events arrive through bus listeners opened in
 * OnSyncedStart. RefreshAnimation fits the timings to the attack interval, and the fire and charge
 * handlers then start, hold or release a kick. LateUpdate samples that kick, sets the pose and
 * ends with the kind's FrameStep. The running kick is a plain pointer to a sequence the controller
 * owns, so a sequence must not be rebuilt or refitted while it plays.
 */
#include "view/objects/WeaponRenderControllers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "battle/characters/PropertyHolder.h"
#include "battle/skills/BaseSkill.h"
#include "battle/skills/SkillContainer.h"
#include "battle/weapons/BaseWeapon.h"
#include "config/tables/SkillConfig.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "view/render/RenderControllers.h"
#include "view/render/ViewBus.h"
#include "view/skin/ViewAssets.h"

namespace view {

// ---- kicks --------------------------------------------------------------------------------

KickSequence::KickSequence(std::vector<KickStep> steps) : steps_(std::move(steps)) {
    // durations_ starts as a copy of the authored times and is what playback reads; steps_ keeps
    // the authored values, so a later fit can start from them again.
    for (const KickStep& s : steps_) durations_.push_back(s.duration);
}

float KickSequence::Total() const {
    float t = 0;
    for (float d : durations_) t += d;
    return t;
}

void KickSequence::FitTo(float seconds) {
    seconds = std::max(seconds, kMinFittedTime);
    float authored = 0;
    for (const KickStep& s : steps_) authored += s.duration;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        // When all authored times are 0 there is no ratio to keep, so the time is split evenly;
        // this also avoids a division by zero.
        durations_[i] = authored > 0 ? steps_[i].duration * seconds / authored : seconds / static_cast<float>(steps_.size());
    }
}

// A step's move and turn are the pose reached at its end, not an amount added to the last one. The
// walk takes whole steps off t and blends within the step that remains. With steps of 0.1 (x -1)
// and 0.2 (x 0), t = 0.2 leaves 0.1 in the second step, k = 0.5 and x = -0.5. Past the end the
// last pose is returned, and reverse mirrors both move and turn.
std::pair<engine::Vector2, float> KickSequence::Sample(float t, bool reverse) const {
    engine::Vector2 from{};
    float fromTurn = 0;
    const float sign = reverse ? -1.0f : 1.0f;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const engine::Vector2 to{steps_[i].move.x * sign, steps_[i].move.y * sign};
        const float toTurn = steps_[i].turn * sign;
        if (t < durations_[i]) {
            const float k = durations_[i] > 0 ? std::clamp(t / durations_[i], 0.0f, 1.0f) : 1.0f;
            return {{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k}, fromTurn + (toTurn - fromTurn) * k};
        }
        t -= durations_[i];
        from = to;
        fromTurn = toTurn;
    }
    return {from, fromTurn};
}

// The time left for a kick once the damage delay and a 0.02 s margin are taken from the interval;
// a shorter preferred time wins, and 0 means no preference. Interval 0.5 and lead 0.1 leave 0.38:
// a preference of 0.3 gives 0.3, while 0 or 0.6 gives 0.38. The floor keeps very fast attacks from
// reaching zero or negative times.
float FittedAttackTime(float attackInterval, float leadTime, float preferredTime) {
    const float a = attackInterval - 0.02f - leadTime;
    const float t = preferredTime != 0 && preferredTime < a ? preferredTime : a;
    return std::max(t, KickSequence::kMinFittedTime);
}

// Picks the unflipped pose for aims from -90 to 90 degrees, both ends included, and the flipped
// one beyond.
WeaponPose PoseForAim(float a, bool isOnlyTwoSide) {
    using C = BaseWeaponRenderController;
    WeaponPose p;
    if (a >= -90.0f && a <= 90.0f) {
        p.scale = C::BaseScale;
        p.rotation = C::BaseRotation;
        // Takes the aim back out of the local angle so that a two-sided weapon stays level: at aim
        // 30 the local z is 30 less than the base.
        if (isOnlyTwoSide) p.rotation.z = C::BaseRotation.z - a;
    } else {
        p.scale = C::RightSideScale;
        p.rotation = a > 0 ? C::RightSideUpRotation : C::RightSideDownRotation;
        // The same on the flipped side, measured from 180: aim 150 adds 30, and aim -170 adds 350,
        // which is the same angle as -10.
        if (isOnlyTwoSide) p.rotation.z = p.rotation.z - (a - 180.0f);
    }
    return p;
}

// ---- base -----------------------------------------------------------------------------------

namespace {

// The first damaging object-creating skill's damage delay, seconds (0 without one).
float DamageLeadTime(const battle::skills::SkillContainer* c) {
    if (c == nullptr) return 0;
    for (const auto& s : c->skills) {
        const config::SkillConfigRow* row = s ? s->skillRow : nullptr;
        // Empty slots and skills without a prefab name or damage entry are passed over, so a later
        // skill in the list can still supply the delay.
        if (row == nullptr || !row->CreatePrefabName || row->CreatePrefabName->empty() || !row->Damage || row->Damage->empty()) continue;
        // The first damage entry is scaled from milliseconds, so 150 gives 0.15.
        return static_cast<float>((*row->Damage)[0]) * 0.001f;
    }
    return 0;
}

}  // namespace

engine::Transform* BaseWeaponRenderController::renderTra() const { return renderTra_.Get(); }
engine::Transform* BaseWeaponRenderController::kickTra() const { return kickTra_.Get(); }

// Link is what the weapon holds as its view; it forwards the weapon's calls to the controller c_,
// with these going through Guarded.
void BaseWeaponRenderController::Link::PickUp() { Guarded("weapon view", [this] { c_.PickUp(); }); }
void BaseWeaponRenderController::Link::Throw() { Guarded("weapon view", [this] { c_.Throw(); }); }
void BaseWeaponRenderController::Link::Show() { Guarded("weapon view", [this] { c_.Show(); }); }
void BaseWeaponRenderController::Link::Stop() { Guarded("weapon view", [this] { c_.Stop(); }); }
void BaseWeaponRenderController::Link::RefreshAnimation() { Guarded("weapon view", [this] { c_.RefreshAnimation(); }); }
void BaseWeaponRenderController::Link::RevertWeaponSortingLayer() { Guarded("weapon view", [this] { c_.RevertWeaponSortingLayer(); }); }
engine::Component* BaseWeaponRenderController::Link::GetWeaponSpriteSortingLayer() { return c_.GetWeaponSpriteSortingLayer(); }

// Saves the layer's settings the first time somebody asks for it, before the caller can change
// them. Later calls must not save again, or they could record the borrowed settings as the
// original ones.
SpriteRendererSortingLayer* BaseWeaponRenderController::GetWeaponSpriteSortingLayer() {
    SpriteRendererSortingLayer* layer = weaponSpriteSortingLayer_.Get();
    if (layer && !saveData_) {
        saveData_.emplace();
        saveData_->Save(*layer);
    }
    return layer;
}

// Undoes a borrowing: back under the parent noted at binding, with the local position and rotation
// noted there, then the saved layer settings. Does nothing if the layer was never handed out, and
// may be called repeatedly because the saved data is kept.
void BaseWeaponRenderController::RevertWeaponSortingLayer() {
    SpriteRendererSortingLayer* layer = weaponSpriteSortingLayer_.Get();
    if (!saveData_ || !layer) return;
    engine::Transform& t = layer->GetTransform();
    t.SetParent(weaponSpriteSortingLayerParentTra_.Get(), false);
    // Written after SetParent, since both values are relative to the original parent.
    t.SetLocalPosition(weaponSpriteLocalPos_);
    t.SetLocalRotation(weaponSpriteLocalRot_);
    saveData_->SetLayer(*layer);
}
void BaseWeaponRenderController::Link::OnCharacterDestroy() { Guarded("weapon view", [this] { c_.OnCharacterDestroy(); }); }

// Ties the view to its weapon and finds the child transforms by name. Only "Render" is required;
// the other children are optional, and code that uses them tests for them first.
void BaseWeaponRenderController::AwakeAfterBaseWeapon(battle::weapons::BaseWeapon& weapon) {
    weapon_ = &weapon;
    weapon.view = &link_;
    engine::Ref<BaseWeaponRenderController> self(this);
    // The weapon keeps this callback, so it holds a Ref and not a bare pointer: if the view is
    // gone by then, the call does nothing.
    weapon.onSyncedStart.push_back([self] {
        if (auto* s = self.Get()) Guarded("weapon view start", [s] { s->OnSyncedStart(); });
    });
    engine::Transform& root = GetGameObject().GetTransform();
    renderTra_ = root.Find("Render");
    if (!renderTra_) throw std::invalid_argument("weapon view " + GetGameObject().Name() + ": no \"Render\" child");
    renderTra2_ = root.Find("Render2");
    kickTra_ = renderTra_->Find("Sprite");
    if (SpriteRendererSortingLayer* layer = GetGameObject().GetComponentInChildren<SpriteRendererSortingLayer>()) {
        weaponSpriteSortingLayer_ = layer;
        // The rest pose has to be read here, before anyone can move the layer to another parent;
        // RevertWeaponSortingLayer puts it back.
        weaponSpriteLocalPos_ = layer->GetTransform().LocalPosition();
        weaponSpriteLocalRot_ = layer->GetTransform().LocalRotation();
        weaponSpriteSortingLayerParentTra_ = layer->GetTransform().Parent();
    }
    if (engine::Transform* knife = root.Find("Render/Knife")) {
        knifeRenderTra_ = knife;
        // The authored angle is kept before it is zeroed, because PickUp restores it when the
        // weapon is taken in hand.
        spriteTraLocalEuler_ = knife->LocalEulerAngles();
        knife->SetLocalEulerAngles({0, 0, 0});  // a new weapon starts lying
    }
    if (engine::Transform* dead = root.Find("Dead")) {
        deadRender_ = &dead->GetGameObject();
        dead->GetGameObject().SetActive(false);
    }
    // Must come before RefreshAnimation: a kind finds its own parts here, such as the animator
    // whose clip speeds the refresh sets.
    InitComponent();
    Guarded("weapon view", [this] { RefreshAnimation(); });
}

// Kinds that override this call it first and then add their own listeners. The final CheckState
// covers a holder who is already dead when the weapon starts.
void BaseWeaponRenderController::OnSyncedStart() {
    engine::Ref<BaseWeaponRenderController> self(this);
    ListenContainer(battle::skills::SkillContainer::kStopAccumlateEvent, 0, std::function<void()>([self] {
                        if (auto* s = self.Get()) s->Stop();
                    }));
    CheckState();
}

// Null when there is no weapon or skill holder, when the index is out of range, or when the entry
// is not a SkillContainer. Callers have to test the result, as a weapon may have no second skill.
battle::skills::SkillContainer* BaseWeaponRenderController::Container(int i) const {
    battle::weapons::BaseWeapon* w = weapon_.Get();
    if (w == nullptr || !w->skillHolder || i < 0 || static_cast<std::size_t>(i) >= w->skillHolder->skillContainerArray.size()) return nullptr;
    return dynamic_cast<battle::skills::SkillContainer*>(w->skillHolder->skillContainerArray[static_cast<std::size_t>(i)].get());
}

void BaseWeaponRenderController::ListenContainer(const char* prefix, int i, std::function<void(bool, int)> handler) {
    battle::skills::SkillContainer* c = Container(i);
    if (c == nullptr || c->row == nullptr) return;
    // The event name joins the prefix, the object's name and the skill row's id, and has to equal
    // the name the sender builds. It is stored with the handle because RemoveListener needs the
    // same text, even if the object is renamed later.
    const std::string name = prefix + GetGameObject().Name() + c->row->Id;
    viewListeners_.emplace_back(name, ViewBus().AddListener(name, [h = std::move(handler)](const core::EventArgs& args) {
        // Events raised while a reconnecting peer catches up start no animation; they belong to
        // moments that have already passed.
        if (sim::TandemManager::IsReconnecting()) return;
        // The event must carry a bool and then an int; any_cast throws std::bad_any_cast for other
        // types, so an int sent as a long would not be accepted.
        h(std::any_cast<bool>(args[0]), std::any_cast<int>(args[1]));
    }));
}

void BaseWeaponRenderController::ListenContainer(const char* prefix, int i, std::function<void()> handler) {
    battle::skills::SkillContainer* c = Container(i);
    if (c == nullptr || c->row == nullptr) return;
    const std::string name = prefix + GetGameObject().Name() + c->row->Id;
    viewListeners_.emplace_back(name, ViewBus().AddListener(name, [h = std::move(handler)](const core::EventArgs&) {
        if (sim::TandemManager::IsReconnecting()) return;
        h();
    }));
}

// Clearing the list after removal lets this run twice without removing a handle a second time.
void BaseWeaponRenderController::StopListening() {
    for (const auto& [name, handle] : viewListeners_) ViewBus().RemoveListener(name, handle);
    viewListeners_.clear();
}

void BaseWeaponRenderController::OnDestroy() {
    StopListening();
    // The weapon's pointer is cleared only while it still points at this view's link; a view bound
    // later has replaced it and must stay.
    if (auto* w = weapon_.Get(); w && w->view == &link_) w->view = nullptr;
    core::EventBehaviour::OnDestroy();
}

// The aim in degrees, taken from the weapon's follow transform; 0, which gives the unflipped pose,
// when either is missing.
float BaseWeaponRenderController::Aim() const {
    battle::weapons::BaseWeapon* w = weapon_.Get();
    return w && w->tdFollowTra ? w->tdFollowTra->rotation().AsFloat() : 0.0f;
}

float BaseWeaponRenderController::LevelTime() const { return GetWorld().TimeSinceLevelLoad(); }

void BaseWeaponRenderController::PickUp() {
    if (knifeRenderTra_) knifeRenderTra_->SetLocalEulerAngles(spriteTraLocalEuler_);
}

void BaseWeaponRenderController::Throw() {
    if (knifeRenderTra_) knifeRenderTra_->SetLocalEulerAngles({0, 0, 0});
}

void BaseWeaponRenderController::ForceSetKnifeRenderTra(bool isPickUp) {
    if (isPickUp) PickUp();
    else Throw();
}

void BaseWeaponRenderController::Show() {
    if (renderTra_) renderTra_->GetGameObject().SetActive(true);
}

void BaseWeaponRenderController::Hide() {
    if (renderTra_) renderTra_->GetGameObject().SetActive(false);
}

// Freezes the drawn angle at the aim of this moment, once for each facing, and LateUpdate picks
// one by the side now aimed at. At aim 150 the two angles are 150 and -30; the second is half a
// turn less because the flipped pose already faces the other way. A two-sided weapon first snaps
// to 0 or 180.
void BaseWeaponRenderController::LockRotate(bool isLock) {
    isLockRotate_ = isLock;
    if (!isLock) return;
    float a = Aim();
    if (isOnlyTwoSide) a = a >= -90.0f && a <= 90.0f ? 0.0f : 180.0f;
    recordLockRoatationLeft_ = {0, 0, a};
    recordLockRoatationRight_ = {0, 0, a - 180.0f};
}

void BaseWeaponRenderController::OnCharacterDestroy() {
    if (deadRender_) deadRender_->SetActive(false);
}

// Swaps between the normal and the dead picture, and acts only when the holder's state changes, so
// it can be called every frame. A weapon without a holder counts as alive.
void BaseWeaponRenderController::CheckState() {
    battle::weapons::BaseWeapon* w = weapon_.Get();
    const bool target = w && w->holder ? w->holder->isDead() : false;
    if (target == isDeadRender_) return;
    isDeadRender_ = target;
    if (renderTra_) renderTra_->GetGameObject().SetActive(!target);
    if (!deadRender_) return;
    deadRender_->SetActive(target);
    if (target) {
        engine::Transform& dead = deadRender_->GetTransform();
        // The dead picture lies level in the world whatever the aim was, but takes the normal
        // picture's scale so that it keeps the side it faced.
        dead.SetRotation(engine::Quaternion::Identity());
        if (renderTra_) dead.SetLocalScale(renderTra_->LocalScale());
    }
}

// Looks up a tilt from a packed number, move octant times 1000 plus aim octant. 4006 is row 4,
// column 6, which holds {0, 60} and gives the angles (0, 0, 60).
engine::Vector3 BaseWeaponRenderController::GetRotation(int num, float rotation) {
    struct Cell {
        float x, z;
    };
    // Rows: move octant; columns: aim octant.
    static const Cell kTable[8][8] = {
        {{0, 0}, {180, 30}, {0, 45}, {180, 45}, {0, -30}, {180, 45}, {0, 45}, {0, 0}},
        {{0, 45}, {180, 0}, {180, 45}, {180, 45}, {0, 0}, {180, 45}, {0, 60}, {0, 0}},
        {{180, 0}, {180, 30}, {180, 0}, {180, 0}, {180, 45}, {180, 45}, {0, 60}, {0, 45}},
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {{0, 45}, {180, 30}, {0, 45}, {180, 45}, {180, 0}, {180, 45}, {0, 60}, {0, 0}},
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {180, 0}, {180, 0}, {0, 60}, {0, 0}},
        {{0, 0}, {180, 30}, {0, 45}, {0, 0}, {180, 0}, {180, 45}, {0, 45}, {0, 45}},
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    };
    const int m = num / 1000, a = num % 1000;
    // Anything outside the 8 by 8 table gives no tilt; an angle of exactly 360, for example, would
    // make octant 8.
    if (num < 0 || m > 7 || a > 7) return {0, 0, 0};
    // Two diagonal cells have a different tilt at the exact angle. The float comparison is exact,
    // so 45.0 gives -60 here, while 46 is still octant 1 and uses the table.
    if (num == 1001 && rotation == 45.0f) return {0, 0, -60};
    if (num == 2002 && rotation == 90.0f) return {0, 0, -30};
    const Cell c = kTable[m][a];
    return {c.x, 0, c.z};
}

// The order within a frame matters: a strike that is due starts first, so the kick sampled just
// below is already the new one; then come the pose and last the kind's own step.
void BaseWeaponRenderController::LateUpdate() {
    battle::weapons::BaseWeapon* w = weapon_.Get();
    if (!w || !renderTra_) return;
    if (afterWindUp_ && LevelTime() >= afterWindUpAt_) {
        // The callback is moved out and the member cleared before the call, because the strike
        // starts a kick, which resets afterWindUp_ and would otherwise destroy the function while
        // it runs.
        const std::function<void()> strike = std::move(afterWindUp_);
        afterWindUp_ = nullptr;
        strike();
    }
    if (kick_ && kickTra_) {
        float t = LevelTime() - kickStart_ - kick_->delayTime;
        // A held kick stops its clock at the hold point. As long as later steps have time left,
        // this stays below the total and the kick waits for a release or a stop.
        if (kickHoldAt_ >= 0 && t > kickHoldAt_) t = kickHoldAt_;
        if (t >= kick_->Total()) {
            StopKick();
        } else {
            // During the start delay t is negative; clamping it to 0 keeps the sprite at its rest
            // pose until the kick begins.
            const auto [move, turn] = kick_->Sample(std::max(t, 0.0f), kickReverse_);
            kickTra_->SetLocalPosition({move.x, move.y, 0});
            kickTra_->SetLocalEulerAngles({0, 0, turn});
        }
    }
    // A weapon on the ground takes the base pose. Its FrameStep still runs, so timers that were
    // started earlier can finish.
    if (!w->holder) {
        renderTra_->SetLocalScale(BaseScale);
        renderTra_->SetLocalEulerAngles(BaseRotation);
        FrameStep();
        return;
    }
    CheckState();
    // While the holder is dead neither the pose nor FrameStep runs; the kick above still does.
    if (isDeadRender_) return;
    const WeaponPose pose = PoseForAim(Aim(), isOnlyTwoSide);
    if (isLockRotate_) {
        // The locked angles are aims in world space, so they are set as world angles; the other
        // branches set local ones.
        renderTra_->SetEulerAngles(pose.scale.x > 0 ? recordLockRoatationLeft_ : recordLockRoatationRight_);
        renderTra_->SetLocalScale(pose.scale);
    } else if (renderTra2_) {
        engine::Transform* parent = GetGameObject().GetTransform().Parent();
        engine::Transform* grand = parent ? parent->Parent() : nullptr;
        engine::Transform* great = grand ? grand->Parent() : nullptr;
        engine::Transform* byMove = great ? great->Find(kRotateByMoveDirection) : nullptr;
        // The tilt needs the aim from the grandparent and the move direction from a child of the
        // great-grandparent. If either is missing, for example under a different parent, the last
        // tilt stays.
        if (grand && byMove) {
            const float z1 = grand->LocalEulerAngles().z, z2 = byMove->LocalEulerAngles().z;
            // Packs the two octants for GetRotation: move angle 90 and aim angle 45 give 2 and 1,
            // so 2001, which reads {180, 30}.
            const engine::Vector3 p = GetRotation(static_cast<int>(z2 / 45.0f) * 1000 + static_cast<int>(z1 / 45.0f), z1);
            renderTra2_->SetLocalPosition({0, 0, 0});
            renderTra2_->SetLocalEulerAngles(p);
            renderTra_->SetLocalEulerAngles(p);
        }
    } else {
        renderTra_->SetLocalEulerAngles(pose.rotation);
        renderTra_->SetLocalScale(pose.scale);
    }
    FrameStep();
}

// Starts a kick from its beginning and drops a strike still waiting. Only a pointer is stored, so
// the sequence must outlive the kick. With holdAfter = 2 the clock stops at the end of the second
// step; a negative value means no hold.
void BaseWeaponRenderController::PlayKick(const KickSequence& seq, bool reverse, int holdAfter) {
    if (seq.size() == 0) return;
    afterWindUp_ = nullptr;
    kick_ = &seq;
    kickReverse_ = reverse;
    kickStart_ = LevelTime();
    kickHoldAt_ = -1;
    if (holdAfter >= 0) {
        kickHoldAt_ = 0;
        for (std::size_t i = 0; i < seq.size() && static_cast<int>(i) < holdAfter; ++i) kickHoldAt_ += seq.Duration(i);
    }
}

// Continues from the end of a hold: the start is set back so that the clock already stands at the
// beginning of step `from`. With steps of 0.1 and 0.9 and from = 2, the start lies 1.0 s back,
// plus the delay. The sequence may differ from the one held, but the pose jumps unless both have
// the same step before `from`.
void BaseWeaponRenderController::ReleaseKick(const KickSequence& seq, std::size_t from) {
    if (seq.size() == 0) return;
    float at = 0;
    for (std::size_t i = 0; i < seq.size() && i < from; ++i) at += seq.Duration(i);
    afterWindUp_ = nullptr;
    kick_ = &seq;
    kickReverse_ = false;
    kickHoldAt_ = -1;
    kickStart_ = LevelTime() - seq.delayTime - at;
}

// Runs the strike now, or at the end of the first step if a held kick is still winding up. With a
// wind-up of 0.2 s and a release after 0.05 s, the strike waits the other 0.15 s. Only one strike
// can wait, and PlayKick, ReleaseKick and StopKick drop it.
void BaseWeaponRenderController::AfterWindUp(std::function<void()> strike) {
    if (kick_ && kickHoldAt_ >= 0) {
        const float windUpEnd = kickStart_ + kick_->delayTime + kick_->Duration(0);
        if (LevelTime() < windUpEnd) {
            afterWindUp_ = std::move(strike);
            afterWindUpAt_ = windUpEnd;
            return;
        }
    }
    strike();
}

// Also puts the sprite back at rest, since a kick cut off halfway would leave it displaced.
void BaseWeaponRenderController::StopKick() {
    afterWindUp_ = nullptr;
    kick_ = nullptr;
    kickHoldAt_ = -1;
    if (kickTra_) {
        kickTra_->SetLocalPosition({0, 0, 0});
        kickTra_->SetLocalRotation(engine::Quaternion::Identity());
    }
}

// ---- guns -----------------------------------------------------------------------------------

void PistolWeaponRenderController::OnSyncedStart() {
    BaseWeaponRenderController::OnSyncedStart();
    engine::Ref<PistolWeaponRenderController> self(this);
    ListenContainer(battle::skills::SkillContainer::kUseEvent, 0, std::function<void(bool, int)>([self](bool, int) {
                        if (auto* s = self.Get()) s->OnFire();
                    }));
    // Comes before the clip's handlers are wrapped, because it throws on a reload view with too
    // few steps, and OnReload relies on the animator and times it stores.
    SetUpReload();
    battle::skills::SkillContainer* c = Container(0);
    battle::skills::BulletNumSkillCondition* clip = c ? c->bulletNumSkillCondition : nullptr;
    if (!reloadGlideSequence || !clip) return;
    // The clip's own handlers run first and always; the view's only on a peer that draws.
    auto reload = clip->onReload;
    // The earlier handler is captured and called first, so wrapping adds the view's part without
    // replacing what the clip already does.
    clip->onReload = [reload, self, clip] {
        if (reload) reload();
        if (auto* s = self.Get(); s && !sim::TandemManager::IsReconnecting()) {
            Guarded("pistol reload", [s, clip] { s->OnReload(clip->reloadTime.AsFloat()); });
        }
    };
    auto stop = clip->onStopReload;
    clip->onStopReload = [stop, self] {
        if (stop) stop();
        // Unlike the start of a reload, the stop is not held back while reconnecting, so a reload
        // view opened earlier is still closed.
        if (auto* s = self.Get()) Guarded("pistol reload", [s] { s->OnStopReload(); });
    };
}

void PistolWeaponRenderController::SetUpReload() {
    if (!reloadGlideSequence || !reloadObj) return;
    if (reloadGlideSequence->size() < 4) throw std::invalid_argument("a pistol's reload view has at least four steps");
    reloadAnimator_ = reloadObj->GetComponent<engine::Animator>();
    reloadObj->SetActive(false);
    // e23_ is the turn that steps 2 and 3 give together. The view is set to minus this angle when
    // step 1 ends, so that those two steps bring it back to 0.
    e23_ = reloadGlideSequence->Step(1).turn + reloadGlideSequence->Step(2).turn;
    reloadGlideTime2_ = 0;
    // Sums every step but the first; FrameStep counts this back from the end of the reload to find
    // when step 2 starts.
    for (std::size_t i = 1; i < reloadGlideSequence->size(); ++i) reloadGlideTime2_ += reloadGlideSequence->Duration(i);
}

bool PistolWeaponRenderController::isReloadShown() const { return reloadObj && reloadObj->ActiveSelf(); }

int PistolWeaponRenderController::reloadParam() const { return param_; }

void PistolWeaponRenderController::SetReloadParam(int v) {
    param_ = v;
    if (engine::Animator* a = reloadAnimator_.Get()) a->SetInteger("param", v);
}

// Swaps the gun's sprite for the reload object and chooses one of two clocks: the tweens on level
// time, or a plain timer on unscaled time while the animator plays. Each path sets the other's
// start to -1, so only one is active.
void PistolWeaponRenderController::OnReload(float reloadTime) {
    if (!reloadGlideSequence || !reloadObj) return;
    reloadObj->SetActive(true);
    if (engine::Transform* k = kickTra()) k->GetGameObject().SetActive(false);
    if (ReloadUsesTweens(reloadTime)) {
        reloadStart_ = LevelTime();
        reloadLength_ = reloadTime;
        reloadEventsDone_ = 0;
        timerAt_ = -1;
    } else {
        SetReloadParam(1);
        timerAt_ = GetGameObject().GetWorld().UnscaledTime() + reloadTime;
        reloadStart_ = -1;
    }
}

void PistolWeaponRenderController::EndReloadView() {
    if (reloadObj) reloadObj->SetActive(false);
    if (engine::Transform* k = kickTra()) k->GetGameObject().SetActive(true);
}

// Ends a reload at any point: the animator parameter, the view's angle and the clip's position all
// go back to rest, and all three clocks are turned off so that FrameStep does nothing more.
void PistolWeaponRenderController::OnStopReload() {
    if (!reloadGlideSequence || !reloadObj) return;
    SetReloadParam(0);
    reloadObj->GetTransform().SetLocalEulerAngles({0, 0, 0});
    if (engine::Transform* c = clipInsertTra.Get()) c->SetLocalPosition({0, 0, 0});
    EndReloadView();
    timerAt_ = -1;
    reloadStart_ = -1;
    upStart_ = -1;
}

// The tween path: step 1 from the start; steps 2 and 3 one after the other so that the last step
// ends with the reload; the view ends with step 3.
void PistolWeaponRenderController::FrameStep() {
    if (timerAt_ >= 0 && GetGameObject().GetWorld().UnscaledTime() >= timerAt_) {
        timerAt_ = -1;
        SetReloadParam(0);
        EndReloadView();
    }
    if (reloadStart_ < 0 || !reloadGlideSequence || !reloadObj) return;
    const KickSequence& seq = *reloadGlideSequence;
    const float t = LevelTime() - reloadStart_;
    const float d1 = seq.Duration(0), d2 = seq.Duration(1), d3 = seq.Duration(2);
    // A reload of 2.0 with steps of 0.2, 0.3, 0.3 and 0.4 has 1.0 s after step 1, so step 2 starts
    // at 1.0 and step 3 ends at 1.6. Between 0.2 and 1.0 the view waits.
    const float start2 = reloadLength_ - reloadGlideTime2_;
    const float end3 = start2 + d2 + d3;
    engine::Transform& view = reloadObj->GetTransform();
    if (reloadEventsDone_ < 1 && t >= d1) {
        reloadEventsDone_ = 1;
        view.SetLocalEulerAngles({view.LocalEulerAngles().x, view.LocalEulerAngles().y, -e23_});
        SetReloadParam(1);
    }
    // The second test keeps the order in a short reload, where start2 can fall before the end of
    // step 1 or even below 0.
    if (reloadEventsDone_ < 2 && t >= start2 && t >= d1) {
        reloadEventsDone_ = 2;
        if (engine::Transform* c = clipInsertTra.Get()) {
            const engine::Vector3 p = c->LocalPosition();
            c->SetLocalPosition({p.x, kClipInsertY, p.z});
        }
        upStart_ = LevelTime();
        SetReloadParam(0);
    }
    if (reloadEventsDone_ < 1) {
        // A first step of zero length never gets here, since its end event has fired above, so the
        // division has a nonzero d1.
        view.SetLocalEulerAngles({0, 0, seq.Step(0).turn * std::min(t / d1, 1.0f)});
    } else if (reloadEventsDone_ == 2) {
        // steps 2 and 3 turn back by their angles, to rest at the end of step 3
        const float k2 = std::clamp((t - start2) / d2, 0.0f, 1.0f);
        const float k3 = std::clamp((t - start2 - d2) / d3, 0.0f, 1.0f);
        // With turns of 10 and 20 the angle runs from -30 to -20 during step 2 and to 0 during
        // step 3.
        view.SetLocalEulerAngles({0, 0, -e23_ + seq.Step(1).turn * k2 + seq.Step(2).turn * k3});
        if (engine::Transform* c = clipInsertTra.Get(); c && upStart_ >= 0 && reloadUpGlideSequence.size() > 0) {
            const float u = LevelTime() - upStart_;
            if (u < reloadUpGlideSequence.Total()) {
                const auto [move, turn] = reloadUpGlideSequence.Sample(u, false);
                c->SetLocalPosition({move.x, kClipInsertY + move.y, 0});
            }
        }
    }
    if (t >= end3) {
        reloadStart_ = -1;
        upStart_ = -1;
        EndReloadView();
    }
}

void PistolWeaponRenderController::RefreshAnimation() {
    battle::weapons::BaseWeapon* w = weapon_.Get();
    if (!w) return;
    Fit(w->attackInterval().AsFloat(), DamageLeadTime(Container(0)));
}

void PistolWeaponRenderController::Fit(float attackInterval, float leadTime) {
    normalGlideSequence.FitTo(FittedAttackTime(attackInterval, leadTime, skillAnimatorTime));
    // The lead is spent as the kick's start delay, so the kick begins when the damage does, and
    // both together stay within the interval.
    normalGlideSequence.delayTime = leadTime;
    // The step times have just changed under a kick that may be playing, so it is stopped and not
    // left to jump.
    StopKick();
}

void PistolWeaponRenderController::Stop() { StopKick(); }

void PistolWeaponRenderController::OnFire() { PlayKick(normalGlideSequence); }

// Turns delays counted from the start of the burst into the time each kick lasts. Delays of 50,
// 150 and 250 ms give 0.05, 0.1 and 0.1 s. Equal or falling delays would give 0 or less and are
// raised to the minimum.
std::vector<float> RifleWeaponRenderController::BurstKickTimes(const std::vector<int>& delaysMs) {
    std::vector<float> times;
    for (std::size_t i = 0; i < delaysMs.size(); ++i) {
        float d = static_cast<float>(delaysMs[i]) / 1000.0f;
        if (i > 0) d -= static_cast<float>(delaysMs[i - 1]) / 1000.0f;
        times.push_back(std::max(d, KickSequence::kMinFittedTime));
    }
    return times;
}

void RifleWeaponRenderController::OnSyncedStart() {
    BaseWeaponRenderController::OnSyncedStart();
    engine::Ref<RifleWeaponRenderController> self(this);
    ListenContainer(battle::skills::SkillContainer::kUseEvent, 0, std::function<void(bool, int)>([self](bool, int) {
                        if (auto* s = self.Get()) s->OnFire();
                    }));
}

void RifleWeaponRenderController::RefreshAnimation() {
    battle::weapons::BaseWeapon* w = weapon_.Get();
    battle::skills::SkillContainer* c = Container(0);
    if (!w || !c) return;
    // A rifle that only fires charged has an empty normal list, so its first charged skill decides
    // whether there is a burst.
    const auto& list = !c->skills.empty() ? c->skills : c->accumlateSkills;
    const config::SkillConfigRow* row = list.empty() || !list.front() ? nullptr : list.front()->skillRow;
    if (row && row->ExtraSkill && !row->ExtraSkill->empty() && row->ExtraSkillDelayTime) {
        if (burst_) return;  // built once: later buffs keep the burst's timing
        if (specialGlideSequence.size() < 2) throw std::invalid_argument("rifle view: the burst needs a kick and a return");
        std::vector<KickStep> steps;
        const std::vector<float> times = BurstKickTimes(*row->ExtraSkillDelayTime);
        KickStep kick = specialGlideSequence.Step(0);
        const float perKickTurn = kick.turn;
        for (std::size_t i = 0; i < times.size(); ++i) {
            kick.duration = times[i];
            // Turns are poses and not increments, so the kicks climb by multiples: 10 per kick
            // gives 10, 20, 30.
            kick.turn = perKickTurn * static_cast<float>(i + 1);
            steps.push_back(kick);
        }
        KickStep back = specialGlideSequence.Step(1);
        back.turn = 0;  // turns back by all the kicks at once
        steps.push_back(back);
        burst_.emplace(std::move(steps));
        return;
    }
    normalGlideSequence.FitTo(FittedAttackTime(w->attackInterval().AsFloat(), 0, skillAnimatorTime));
    StopKick();
}

// A built burst takes the place of the normal kick for good, since nothing here clears it.
void RifleWeaponRenderController::OnFire() { PlayKick(burst_ ? *burst_ : normalGlideSequence); }

void ShotgunWeaponRenderController::OnSyncedStart() {
    BaseWeaponRenderController::OnSyncedStart();
    engine::Ref<ShotgunWeaponRenderController> self(this);
    ListenContainer(battle::skills::SkillContainer::kUseEvent, 0, std::function<void(bool, int)>([self](bool, int) {
                        if (auto* s = self.Get()) s->OnFire();
                    }));
}

void ShotgunWeaponRenderController::RefreshAnimation() {
    battle::weapons::BaseWeapon* w = weapon_.Get();
    if (!w) return;
    Fit(w->attackInterval().AsFloat(), DamageLeadTime(Container(0)));
}

void ShotgunWeaponRenderController::Fit(float attackInterval, float lead) {
    if (rotationSequence.size() < 3 || moveSequence.size() < 2) throw std::invalid_argument("shotgun view: too few steps");
    rotationSequence.FitTo(FittedAttackTime(attackInterval, lead, skillAnimatorTime));
    rotationSequence.delayTime = lead;
    const float d2 = rotationSequence.Duration(2);
    moveSequence.SetDuration(0, 0.3f * d2);
    moveSequence.SetDuration(1, 0.2f * d2);
    moveSequence.delayTime = lead + rotationSequence.Duration(0) + rotationSequence.Duration(1);
    Stop();
}

// Clears the pending slide too; otherwise FrameStep would still start it after the weapon has
// stopped.
void ShotgunWeaponRenderController::Stop() {
    movePending_ = false;
    StopKick();
}

void ShotgunWeaponRenderController::OnFire() {
    PlayKick(rotationSequence);
    movePending_ = true;
    // The turn and the slide use the same kick slot, so the slide cannot start with the shot; its
    // time is noted here and FrameStep checks it.
    moveAt_ = LevelTime() + moveSequence.delayTime;
}

void ShotgunWeaponRenderController::FrameStep() {
    // The pump's slide follows the turn: it replaces the kick on the sprite when it begins.
    if (!movePending_ || LevelTime() < moveAt_) return;
    movePending_ = false;
    const float delay = moveSequence.delayTime;
    moveSequence.delayTime = 0;
    PlayKick(moveSequence);
    moveSequence.delayTime = delay;
}

// ---- sword ----------------------------------------------------------------------------------

void BaseWeaponRenderController::ListenChargeAndUse(std::function<void()> onStartAccumlate,
                                                    std::function<void(bool, int)> onFire) {
    battle::skills::SkillContainer* c = Container(0);
    // The start-of-charge event is only listened for when the skill has a charge time. This is
    // read once, when the weapon starts.
    if (c && c->accumlateTime != sim::FP(0)) {
        ListenContainer(battle::skills::SkillContainer::kStartAccumlateEvent, 0, std::move(onStartAccumlate));
    }
    ListenContainer(battle::skills::SkillContainer::kUseEvent, 0, std::move(onFire));
}

// A result of 0 means that the weapon does not charge, which is how the Fit methods read it.
float BaseWeaponRenderController::ChargeTime() const {
    const battle::skills::SkillContainer* c = Container(0);
    return c ? c->accumlateTime.AsFloat() : 0.0f;
}

// A charge sequence is a swing with a hold put in as step 1: swing steps 0, 1, 2 give their times
// to charge steps 0, 2, 3. The hold fills the rest of the charge, so a charge of 1.0 with a
// wind-up of 0.1 holds for 0.9. The charge must have at least two steps.
void FitChargeToSwing(const KickSequence& swing, KickSequence& charge, float accumlateTime) {
    for (std::size_t i = 0; i < swing.size(); ++i) {
        const std::size_t k = i == 0 ? 0 : i + 1;
        if (k < charge.size()) charge.SetDuration(k, swing.Duration(i));
    }
    charge.SetDuration(1, std::max(accumlateTime - charge.Duration(0), KickSequence::kMinFittedTime));
}

void KnifeRenderController::OnSyncedStart() {
    BaseWeaponRenderController::OnSyncedStart();
    ListenChargeAndUse(*this);
}

void KnifeRenderController::RefreshAnimation() {
    battle::weapons::BaseWeapon* w = weapon_.Get();
    battle::skills::SkillContainer* c = Container(0);
    if (!w) return;
    const float t = FittedAttackTime(w->attackInterval().AsFloat(), 0, skillAnimatorTime);
    normalGlideSequence.FitTo(t);
    isCanAccumlate_ = c && c->accumlateTime != sim::FP(0);
    if (isCanAccumlate_ && accumlateGlideSequence.size() >= 4) {
        FitChargeToSwing(normalGlideSequence, accumlateGlideSequence, c->accumlateTime.AsFloat());
    }
    // The time between swings, with the margin that FittedAttackTime took off added back;
    // NextSwingIsReverse uses it to tell a chained swing from a new one.
    fireDeltaTime_ = t + 0.02f;
    StopKick();
}

void KnifeRenderController::Stop() { StopKick(); }

void KnifeRenderController::OnStartAccumlate() { PlayKick(accumlateGlideSequence, false, 2); }  // wind-up, hold

// Decides whether this swing plays mirrored. It changes the stored state, so it must be called
// once per swing.
bool KnifeRenderController::NextSwingIsReverse(float now) {
    battle::skills::SkillContainer* c = Container(0);
    if (c && !c->nextSkillValidTimes.empty()) {
        // A weapon with chained skills follows the simulation: an odd index, or a chain that has
        // run out of time, swings forward; an even index still in time swings back.
        const bool forward = c->nextSkillIndex % 2 != 0 || now > c->nextSkillTime.AsFloat();
        return !forward;
    }
    bool reverse = false;
    // Without a chain the view alternates by itself: quick swings go forward, back, forward, and
    // one made after the window has passed starts forward again.
    if (now > nextFiringTime_ || isUp_) {
        isUp_ = false;
    } else {
        reverse = true;
        isUp_ = true;
    }
    // One tick is added to the window so that an attack repeated at full speed still counts as
    // chained when it falls on the next tick.
    nextFiringTime_ = now + fireDeltaTime_ + sim::TandemManager::DeltaTime().AsFloat();
    return reverse;
}

void KnifeRenderController::OnFire(bool, int) {
    if (isCanAccumlate_) {
        engine::Ref<KnifeRenderController> self(this);
        AfterWindUp([self] {
            if (auto* s = self.Get()) s->ReleaseKick(s->accumlateGlideSequence, 2);  // strike, return
        });
        return;
    }
    // Simulation time is passed and not level time, because the chain's end it is compared with is
    // kept on the simulation's clock.
    PlayKick(normalGlideSequence, NextSwingIsReverse(sim::TandemManager::Time().AsFloat()));
}

// ---- axe ------------------------------------------------------------------------------------

namespace {

// Step i of `seq` with the time the fit gave it.
KickStep Timed(const KickSequence& seq, std::size_t i) {
    KickStep k = seq.Step(i);
    // A sequence built from steps takes its times from them, so the fitted time has to be written
    // into the copy or the authored one would come back.
    k.duration = seq.Duration(i);
    return k;
}

}  // namespace

void AxeWeaponRenderController::OnSyncedStart() {
    BaseWeaponRenderController::OnSyncedStart();
    ListenChargeAndUse(*this);
}

void AxeWeaponRenderController::RefreshAnimation() {
    if (battle::weapons::BaseWeapon* w = weapon_.Get()) Fit(w->attackInterval().AsFloat(), ChargeTime());
}

void AxeWeaponRenderController::Fit(float attackInterval, float accumlateTime) {
    StopKick();  // the kick may be one of the endings rebuilt below
    const float t = FittedAttackTime(attackInterval, 0, skillAnimatorTime);
    normalGlideSequence.FitTo(t);
    // A charge time of 0 means a plain axe: only the normal swing is fitted, and the charge steps
    // are neither needed nor checked.
    isCanAccumlate_ = accumlateTime != 0;
    if (!isCanAccumlate_) return;
    KickSequence& swing = normalGlideSequence;
    KickSequence& charge = accumlateGlideSequence;
    if (swing.size() < 3 || charge.size() < 5) throw std::invalid_argument("axe view: a charging axe needs 3 swing and 5 charge steps");
    charge.SetDuration(0, swing.Duration(0));
    charge.SetDuration(1, std::max(accumlateTime - charge.Duration(0), KickSequence::kMinFittedTime));
    // The spin takes all of the swing but its wind-up, while steps 3 and 4 take the swing's own
    // strike and return. A swing of 0.1, 0.15 and 0.25 gives a spin of 0.4, a strike of 0.15 and a
    // return of 0.25.
    charge.SetDuration(2, std::max(t - swing.Duration(0), KickSequence::kMinFittedTime));
    charge.SetDuration(3, swing.Duration(1));
    charge.SetDuration(4, swing.Duration(2));
    baseAnimation1RotationZ_ = swing.Step(1).turn;
    KickStep spin = Timed(charge, 2);
    spin.turn = -360.0f;  // a full turn back, from wherever the hold left it
    // spin_ and strike_ begin with the same two steps, so OnStartAccumlate can hold in strike_ and
    // OnFire can release into either without a jump.
    spin_ = KickSequence({Timed(charge, 0), Timed(charge, 1), spin});
    KickStep hit = Timed(charge, 3);
    hit.turn = baseAnimation1RotationZ_;
    strike_ = KickSequence({Timed(charge, 0), Timed(charge, 1), hit, Timed(charge, 4)});
}

void AxeWeaponRenderController::Stop() { StopKick(); }

// Both endings share the wind-up and the hold.
void AxeWeaponRenderController::OnStartAccumlate() { PlayKick(strike_, false, 2); }

void AxeWeaponRenderController::OnFire(bool isAccumlate, int) {
    if (!isCanAccumlate_) {
        PlayKick(normalGlideSequence);
        return;
    }
    engine::Ref<AxeWeaponRenderController> self(this);
    AfterWindUp([self, isAccumlate] {
        // Step 2 is the first after the hold: the full spin when the event's flag is set,
        // otherwise the strike and its return.
        if (auto* s = self.Get()) s->ReleaseKick(isAccumlate ? s->spin_ : s->strike_, 2);
    });
}

// ---- hammer and spear -------------------------------------------------------------------------

void HammerWeaponRenderController::OnSyncedStart() {
    BaseWeaponRenderController::OnSyncedStart();
    ListenChargeAndUse(*this);
}

void HammerWeaponRenderController::RefreshAnimation() {
    battle::weapons::BaseWeapon* w = weapon_.Get();
    if (!w) return;
    Fit(w->attackInterval().AsFloat(), ChargeTime());
    // Tells the holder's arms that the timings have changed; it comes after Fit so that a listener
    // reading HandTimings gets the new ones.
    if (w->holder) RaiseForHolder(onWeaponAnimationInit());
}

void HammerWeaponRenderController::Fit(float attackInterval, float accumlateTime) {
    StopKick();
    // An arm event still due was timed with the old durations, so it is dropped with the kick.
    usePending_ = false;
    normalGlideSequence.FitTo(FittedAttackTime(attackInterval, 0, skillAnimatorTime));
    isCanAccumlate_ = accumlateTime != 0;
    if (!isCanAccumlate_) return;
    if (accumlateGlideSequence.size() < 4) throw std::invalid_argument("hammer view: a charging hammer needs 4 charge steps");
    FitChargeToSwing(normalGlideSequence, accumlateGlideSequence, accumlateTime);
}

void HammerWeaponRenderController::Stop() {
    StopKick();
    usePending_ = false;
    RaiseForHolder(onWeaponStop());
}

void HammerWeaponRenderController::OnStartAccumlate() {
    PlayKick(accumlateGlideSequence, false, 2);  // wind-up, hold
    RaiseForHolder(onWeaponStartAccumlateEventName());
}

// Alternates between two punches if a second sequence exists: odd counts play the second, even
// counts the normal one.
const KickSequence& HammerWeaponRenderController::NextPunch() {
    if (normalGlideSequence2.size() == 0) return normalGlideSequence;
    fistindex_ += 1;
    const KickSequence& punch = fistindex_ % 2 != 0 ? normalGlideSequence2 : normalGlideSequence;
    // Returns to 0 before the int can overflow. The limit is even, as 0 is, so the next count is 1
    // and the alternation is not broken.
    if (fistindex_ >= 2147483646) fistindex_ = 0;
    return punch;
}

void HammerWeaponRenderController::OnFire(bool, int) {
    // A new punch cancels the arm event of the last one if that has not been sent yet.
    usePending_ = false;
    if (isCanAccumlate_) {
        engine::Ref<HammerWeaponRenderController> self(this);
        AfterWindUp([self] {
            if (auto* s = self.Get()) s->PlayTween2();
        });
        return;
    }
    const KickSequence& punch = NextPunch();
    PlayKick(punch);
    // The first punch lands at the end of its first step: the arms follow it then.
    if (&punch == &normalGlideSequence && punch.size() >= 2) {
        usePending_ = true;
        // The moment the first step ends, on level time; FrameStep sends the event in the first
        // frame at or after it.
        useAt_ = LevelTime() + punch.delayTime + punch.Duration(0);
    }
}

void HammerWeaponRenderController::PlayTween2() {
    // A charged hit tells the arms at once, because the wind-up is already over when the strike is
    // released.
    RaiseForHolder(onUseWeaponEventName());
    ReleaseKick(accumlateGlideSequence, 2);  // strike, return
}

void HammerWeaponRenderController::FrameStep() {
    if (!usePending_ || LevelTime() < useAt_) return;
    usePending_ = false;
    RaiseForHolder(onUseWeaponEventName());
}

void HammerWeaponRenderController::RaiseForHolder(const std::string& name) {
    battle::weapons::BaseWeapon* w = weapon_.Get();
    if (!w || !w->holder) return;  // another holder's index would move that character's arms
    // The holder's index is added to the event name, so only that character's arms hear it: index
    // 2 adds "2".
    core::EventDispatcher::Instance().Dispatcher(name + std::to_string(w->holder->index));
}

// Hands out copies of the fitted times, so the result is a snapshot and has to be fetched again
// after another refresh.
std::optional<HammerHandTimings> HammerWeaponRenderController::HandTimings() const {
    HammerHandTimings times;
    for (std::size_t i = 0; i < normalGlideSequence.size(); ++i) times.swing.push_back(normalGlideSequence.Duration(i));
    for (std::size_t i = 0; i < accumlateGlideSequence.size(); ++i) times.charge.push_back(accumlateGlideSequence.Duration(i));
    times.isCanAccumlate = isCanAccumlate_;
    return times;
}

// Releases the strike as the hammer does, but sends no event to the holder's arms.
void SpearRenderController::PlayTween2() { ReleaseKick(accumlateGlideSequence, 2); }

// ---- bow ------------------------------------------------------------------------------------

int BowWeaponRenderController::CalculateProgess(float elapsed, float total, int count) {
    if (count <= 0) return 0;
    if (total <= 0) return count - 1;
    const int frame = static_cast<int>(std::floor(elapsed / (total / static_cast<float>(count))));
    return std::clamp(frame, 0, count - 1);
}

void BowWeaponRenderController::OnSyncedStart() {
    BaseWeaponRenderController::OnSyncedStart();
    engine::Ref<BowWeaponRenderController> self(this);
    ListenContainer(battle::skills::SkillContainer::kUseEvent, 0, std::function<void(bool, int)>([self](bool a, int i) {
                        if (auto* s = self.Get()) s->OnFire(a, i);
                    }));
}

void BowWeaponRenderController::RefreshAnimation() { waitTime_ = DamageLeadTime(Container(0)); }

// A time of 0 is already past, so the next FrameStep goes back to the charge or rest picture
// without waiting for the shot's delay.
void BowWeaponRenderController::Stop() { nextNormalTime_ = 0; }

// Flips the arrow's y scale when it points left, so that it is not drawn upside down. World angles
// run from 0 to 360, so 200 is first read as -160, which lies outside -90 to 90 and is flipped.
engine::Vector3 BowWeaponRenderController::ArrowScale(float worldZ, const engine::Vector3& baseScale) {
    const float a = worldZ > 180.0f ? worldZ - 360.0f : worldZ;
    if (a >= -90.0f && a <= 90.0f) return baseScale;
    return {baseScale.x, -baseScale.y, baseScale.z};
}

void BowWeaponRenderController::InitComponent() {
    arrowTra_ = kickTra_ ? kickTra_->Find("Arrow") : nullptr;
    // Read once, before ShowFrame writes a flipped scale; computing from the current scale would
    // flip it back every other frame.
    if (arrowTra_ && isNeedRotateArrow) baseArrowLocalScale_ = arrowTra_->LocalScale();
}

// Frame -1 is the rest state: no arrow and the rest sprite. Other frames must be below the number
// of line frames whenever there are any; the callers ensure this by clamping or checking the size.
void BowWeaponRenderController::ShowFrame(int frame) {
    shownFrame_ = frame;
    if (engine::Transform* arrow = arrowTra_.Get()) {
        arrow->GetGameObject().SetActive(frame >= 0);
        // With fewer positions than frames the arrow keeps its last place in the frames beyond the
        // list.
        if (frame >= 0 && static_cast<std::size_t>(frame) < arrowPositions.size()) {
            arrow->SetLocalPosition(arrowPositions[static_cast<std::size_t>(frame)]);
        }
        if (frame >= 0 && isNeedRotateArrow) arrow->SetLocalScale(ArrowScale(arrow->EulerAngles().z, baseArrowLocalScale_));
    }
    auto* r = kickTra_ ? kickTra_->GetGameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!r) return;
    const std::string& name = frame < 0 || lineFrames.empty() ? restSprite : lineFrames[static_cast<std::size_t>(frame)];
    if (!name.empty()) r->sprite = ViewAssets::Get().LoadSprite(name);
}

void BowWeaponRenderController::FrameStep() {
    // After a shot the picture is left alone until the damage delay is over, so the string does
    // not snap back before the arrow leaves.
    if (LevelTime() < nextNormalTime_) return;
    battle::weapons::BaseWeapon* w = weapon_.Get();
    battle::skills::SkillContainer* c = Container(0);
    if (!w || !w->holder || !c || !c->isAccumlating() || lineFrames.empty()) {
        ShowFrame(-1);
        return;
    }
    // The charge began at a simulation time, so its age is measured on that clock and not on level
    // time.
    const float elapsed = sim::TandemManager::Time().AsFloat() - c->accumalteBeginTime.AsFloat();
    ShowFrame(CalculateProgess(elapsed, c->accumlateTime.AsFloat(), static_cast<int>(lineFrames.size())));
}

void BowWeaponRenderController::OnFire(bool isAccumlate, int) {
    nextNormalTime_ = LevelTime() + waitTime_;
    if (isAccumlate) return;
    // An uncharged shot has no charge frames to show, so the second frame stands for the drawn bow
    // during the delay; after a charged one the last frame reached stays.
    if (lineFrames.size() > 1) ShowFrame(1);
}

// ---- animator kind and flamethrower ---------------------------------------------------------

namespace {

// The length of the first clip of that name in the animator's controller; 0 when none.
float ClipLength(const engine::Animator& a, const char* clip) {
    const engine::AnimatorController* ctrl = a.Controller().get();
    if (ctrl == nullptr) return 0.0f;
    for (const auto& layer : ctrl->layers) {
        for (const auto& st : layer.states) {
            if (st.clip && st.clip->name == clip) return st.clip->length;
        }
    }
    return 0.0f;
}

}  // namespace

engine::Animator* AnimatorWeaponRenderController::animator() const { return animator_.Get(); }

void AnimatorWeaponRenderController::InitComponent() {
    if (kickTra_) animator_ = kickTra_->GetGameObject().GetComponent<engine::Animator>();
    if (engine::GameObject* ready = accumlateReadyObj.Get()) ready->SetActive(false);
}

void AnimatorWeaponRenderController::OnSyncedStart() {
    BaseWeaponRenderController::OnSyncedStart();
    engine::Ref<AnimatorWeaponRenderController> self(this);
    // Both charge times were set by RefreshAnimation during binding, which runs before this; a
    // refresh that sets one later does not add the missing listener.
    if (attackAccumlateTime_ != 0) {
        ListenContainer(battle::skills::SkillContainer::kStartAccumlateEvent, 0, std::function<void()>([self] {
                            if (auto* s = self.Get()) s->OnStartAccumlate();
                        }));
    }
    ListenContainer(battle::skills::SkillContainer::kUseEvent, 0, std::function<void(bool, int)>([self](bool, int) {
                        if (auto* s = self.Get()) s->OnFire();
                    }));
    if (!Container(1)) return;
    ListenContainer(battle::skills::SkillContainer::kUseEvent, 1, std::function<void(bool, int)>([self](bool, int) {
                        if (auto* s = self.Get()) s->OnFireSkill();
                    }));
    if (skillAccumlateTime_ != 0) {
        ListenContainer(battle::skills::SkillContainer::kStartAccumlateEvent, 1, std::function<void()>([self] {
                            if (auto* s = self.Get()) s->OnStartAccumlateSkill();
                        }));
    }
}

void AnimatorWeaponRenderController::RefreshAnimation() {
    battle::weapons::BaseWeapon* w = weapon_.Get();
    engine::Animator* a = animator_.Get();
    if (!w || !a) return;
    const float t = FittedAttackTime(w->attackInterval().AsFloat(), 0, skillAnimatorTime);
    SetAnimatorClipPlayTime(*a, "NormalAttack", "NormalAttackSpeed", t);
    battle::skills::SkillContainer* c = Container(0);
    attackAccumlateTime_ = c ? c->accumlateTime.AsFloat() : 0.0f;
    if (attackAccumlateTime_ != 0) {
        const float s = a->GetFloat(engine::Animator::StringToHash("NormalAttackSpeed"));
        // The hold clip fills what the two side clips leave of the charge, never 0 or less.
        const float hold = attackAccumlateTime_ - s * ClipLength(*a, "AccumlateAttack1") - s * ClipLength(*a, "AccumlateAttack3");
        SetAnimatorClipPlayTime(*a, "AccumlateAttack2", "AccumlateAttack2Speed", std::max(hold, KickSequence::kMinFittedTime));
    }
    battle::skills::SkillContainer* c1 = Container(1);
    // Cleared before the early return, so a weapon that has no second skill is not left with an
    // old charge time.
    skillAccumlateTime_ = 0;
    if (!c1) return;
    // Without an interval condition this is 0, and the minimum applied below becomes the clip's
    // time.
    const float b = c1->attackIntervalSkillCondition ? c1->attackIntervalSkillCondition->attackDeltaTimeF() - 0.02f : 0.0f;
    const float t2 = skillAnimatorTime2 != 0 && skillAnimatorTime2 < b ? skillAnimatorTime2 : b;
    // Kept above 0 as the attack's fit is: a speed is the clip's length over this time.
    SetAnimatorClipPlayTime(*a, "NormalSkill", "NormalSkillSpeed", std::max(t2, KickSequence::kMinFittedTime));
    skillAccumlateTime_ = c1->accumlateTime.AsFloat();
    if (skillAccumlateTime_ != 0) {
        const float s2 = a->GetFloat(engine::Animator::StringToHash("NormalSkillSpeed"));
        const float hold = skillAccumlateTime_ - s2 * ClipLength(*a, "AccumlateSkill1") - s2 * ClipLength(*a, "AccumlateSkill3");
        SetAnimatorClipPlayTime(*a, "AccumlateSkill2", "AccumlateSkill2Speed", std::max(hold, KickSequence::kMinFittedTime));
    }
}

void AnimatorWeaponRenderController::Stop() {
    if (engine::Animator* a = animator_.Get()) a->SetTrigger("Stop");
    CloseAccumlateReadyObj();
}

void AnimatorWeaponRenderController::OnStartAccumlate() {
    if (engine::Animator* a = animator_.Get()) a->SetTrigger("AccumlateStart");
    OpenAccumlateReadyObj(attackAccumlateTime_);
}

void AnimatorWeaponRenderController::OnFire() {
    // An attack that charges was already started by "AccumlateStart", so firing ends that chain;
    // one without a charge plays its clip directly.
    if (engine::Animator* a = animator_.Get()) a->SetTrigger(attackAccumlateTime_ == 0 ? "NormalAttack" : "AccumlateEnd");
    if (attackAccumlateTime_ != 0) CloseAccumlateReadyObj();
}

void AnimatorWeaponRenderController::OnFireSkill() {
    if (engine::Animator* a = animator_.Get()) a->SetTrigger(skillAccumlateTime_ == 0 ? "NormalSkill" : "AccumlateSkillEnd");
    if (skillAccumlateTime_ != 0) CloseAccumlateReadyObj();
}

void AnimatorWeaponRenderController::OnStartAccumlateSkill() {
    if (engine::Animator* a = animator_.Get()) a->SetTrigger("AccumlateSkillStart");
    OpenAccumlateReadyObj(skillAccumlateTime_);
}

// Setting readyAt_ to -1 also cancels an object that is waiting to appear, so a charge let go
// early never shows it.
void AnimatorWeaponRenderController::CloseAccumlateReadyObj() {
    engine::GameObject* ready = accumlateReadyObj.Get();
    if (!ready) return;
    readyAt_ = -1;
    ready->SetActive(false);
}

// Hides what an earlier charge left and sets the time at which the ready object appears, after the
// full charge; FrameStep shows it then.
void AnimatorWeaponRenderController::OpenAccumlateReadyObj(float waitTime) {
    if (!accumlateReadyObj) return;
    CloseAccumlateReadyObj();
    readyAt_ = GetWorld().UnscaledTime() + waitTime;
}

void AnimatorWeaponRenderController::FrameStep() {
    if (readyAt_ < 0 || GetWorld().UnscaledTime() < readyAt_) return;
    // Reset before showing, so the object is switched on once and a later close is not undone in
    // the next frame.
    readyAt_ = -1;
    if (engine::GameObject* ready = accumlateReadyObj.Get()) ready->SetActive(true);
}

void FlamethrowerWeaponRenderController::FrameStep() {
    auto* w = dynamic_cast<battle::weapons::FlamethrowerWeapon*>(weapon_.Get());
    engine::Transform* flame = renderTra_ ? renderTra_->Find("Flame") : nullptr;
    // The flame follows the simulation's firing flag every frame, so it needs no start or stop
    // event; a weapon of another type or a render without "Flame" is left as it is.
    if (w && flame) flame->GetGameObject().SetActive(w->isFiring);
}

}  // namespace view
