/*
 * Places, orients and animates the visual effects of running, freezing, attacking and being hit.
 * Awake caches child parts, and Init then reads a clone-data record to attach the effect to a
 * character or to shape it from a skill, so Awake has to come first. The smoke, frozen and melee
 * hit effects go on working each frame; the others are finished after Init. The smoke and frozen
 * effects also register with objects they do not own, and their ResetObj undoes that before the
 * next Init. References to characters and sprites are looked up again at each use, because their
 * targets can disappear while an effect lives.
 */
#include "view/effects/AttackEffects.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/characters/BaseDamage.h"
#include "battle/characters/BaseHealth.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/skills/HitSkill.h"
#include "battle/skills/SkillContainer.h"
#include "battle/level/SerializeData.h"
#include "core/audio/AudioClipManager.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/ui/TweenAnimation.h"
#include "startup/resources/GameResourceManager.h"
#include "view/render/RenderControllers.h"
#include "view/sorting/SpriteSorting.h"

namespace view {
namespace {

// LateUpdate plays the run sound only when this is 0, so a scene silences it with another number.
// A missing value and missing scene data both leave the sound on.
int ScenePlayerRunAudio() {
    try {
        const auto value = battle::level::SceneSerializeData::Instance().FindValue("PlayerRunAudio");
        return value ? std::stoi(*value) : 0;
    } catch (const std::runtime_error&) {
        return 0;  // a scene without scene data
    }
}

// Prefers the transform that the character is drawn with, so that the effect moves with the drawn
// body, and falls back to the holder's own transform.
engine::Transform* RenderRootOf(battle::PropertyHolder& holder) {
    if (auto* rc = holder.GetComponent<BaseCharacterRenderController>(); rc && rc->renderTra()) return rc->renderTra();
    return &holder.GetTransform();
}

}  // namespace

void RunSmokeEffect::DescribeFields(engine::FieldList<RunSmokeEffect>& f) { f.Add("soundStr", &RunSmokeEffect::soundStr); }

void RunSmokeEffect::Awake() {
    if (engine::Transform* sprite = GetTransform().Find("Sprite")) {
        cloneSpriteSr_ = sprite->GetComponent<engine::SpriteRenderer>();
        cloneSpriteSortingLayer_ = sprite->GetComponent<SpriteRendererSortingLayer>();
    }
    // The template itself is never drawn; it only supplies the position, layer and order for its
    // copies.
    if (engine::SpriteRenderer* sr = cloneSpriteSr_.Get()) sr->visible = false;
    isPlayer_ = ScenePlayerRunAudio();
}

void RunSmokeEffect::Init(const battle::BaseCloneData& cloneData) {
    // A reference cast: a record of another type throws std::bad_cast here instead of giving an
    // effect without a holder.
    const auto& record = dynamic_cast<const battle::PropertyHolderCloneData&>(cloneData);
    battle::PropertyHolder* holder = record.holder.Get();
    propertyHolder_ = engine::Ref<battle::PropertyHolder>(holder);
    if (!holder) return;
    GetTransform().SetParent(RenderRootOf(*holder), true);
    // Has to follow SetParent, since zero is now measured from the new parent and puts the effect
    // on the character.
    GetTransform().SetLocalPosition({0, 0, 0});
    // The hidden template is registered so that its height is kept up with the character's;
    // ResetObj removes the same sprite again.
    if (auto* heights = holder->GetComponent<SpriteHeightSystem>(); heights && cloneSpriteSr_) {
        heights->AddSpriteRenderer({cloneSpriteSr_.Get()});
    }
}

void RunSmokeEffect::LateUpdate() {
    const float now = GetWorld().TimeSinceLevelLoad();
    battle::PropertyHolder* holder = propertyHolder_.Get();
    const bool reconnecting = resources::GameResourceManager::isReconnecting && resources::GameResourceManager::isReconnecting();
    // isMove_ was read at the end of the previous LateUpdate, so the first puff comes one frame
    // after the movement is seen. During a reconnect no puff starts, but old ones still end below.
    if (!reconnecting && isMove_ && now >= nextShowRunSmokeTime_) {
        if (holder && holder->isLocalPlayerHolder && isPlayer_ == 0 && !soundStr.empty()) {
            core::AudioClipManager::PlayEffectSound(soundStr);
        }
        nextShowRunSmokeTime_ = now + ShowRumSmokeDeltaTime;
        ShowPuff(now);
    }
    // Puffs are appended with rising end times, so the front one always ends first. A puff lives
    // exactly as long as the gap between puffs: during a steady run a second copy is made while
    // the first is still listed, then the first is retired, and from there on the two take turns.
    if (!usingSpriteList_.empty() && now >= usingSpriteList_.front().endTime) {
        Retire(usingSpriteList_.front());
        usingSpriteList_.pop_front();
    }
    const auto* physics = holder ? dynamic_cast<const battle::BasePhysicsController*>(holder->physicsController()) : nullptr;
    // Without a holder or a matching physics controller this is false, and no further puffs
    // appear.
    isMove_ = physics && physics->isMove();
}

void RunSmokeEffect::ShowPuff(float now) {
    engine::SpriteRenderer* templ = cloneSpriteSr_.Get();
    if (!templ) return;
    engine::SpriteRenderer* puff = nullptr;
    // A pooled sprite may have been destroyed in the meantime; its reference then yields null and
    // the entry is dropped.
    while (!puff && !unusedSpriteList_.empty()) {
        puff = unusedSpriteList_.back().Get();
        unusedSpriteList_.pop_back();
    }
    if (!puff) {
        engine::GameObject& copy = GetWorld().Instantiate(templ->GetGameObject());
        // The copy keeps the order it is given, not one from its own position.
        if (auto* sorting = copy.GetComponent<SpriteRendererSortingLayer>()) sorting->SetEnabled(false);
        puff = copy.GetComponent<engine::SpriteRenderer>();
    }
    puff->GetTransform().SetPosition(templ->GetTransform().Position());
    // Needed for both sources: a copy of the hidden template starts hidden, and a pooled puff was
    // hidden by Retire.
    puff->visible = true;
    puff->SetSortingLayerId(templ->SortingLayerId());
    // The template's order is refreshed before it is copied on the next line; the other way round
    // the puff would get the order of an earlier position.
    if (SpriteRendererSortingLayer* sorting = cloneSpriteSortingLayer_.Get()) sorting->SetSortingOrder();
    puff->sortingOrder = templ->sortingOrder;
    Data data;
    if (!dataPool_.empty()) {
        data = dataPool_.back();
        dataPool_.pop_back();
    }
    data.sr = engine::Ref<engine::SpriteRenderer>(puff);
    data.endTime = now + ShowRumSmokeDeltaTime;
    usingSpriteList_.push_back(data);
}

// Does not take the entry out of usingSpriteList_; the caller must do so, or the same sprite would
// be both in use and free. A destroyed sprite is not pooled, but its record still is.
void RunSmokeEffect::Retire(Data& data) {
    if (engine::SpriteRenderer* sr = data.sr.Get()) {
        sr->visible = false;
        unusedSpriteList_.push_back(data.sr);
    }
    data.sr = engine::Ref<engine::SpriteRenderer>();
    dataPool_.push_back(data);
}

void RunSmokeEffect::ResetObj() {
    for (Data& data : usingSpriteList_) Retire(data);
    usingSpriteList_.clear();
    // Runs before propertyHolder_ is cleared below, since the holder is the only way to its height
    // system.
    if (battle::PropertyHolder* holder = propertyHolder_.Get()) {
        if (auto* heights = holder->GetComponent<SpriteHeightSystem>(); heights && cloneSpriteSr_) {
            heights->RemoveSpriteRenderer({cloneSpriteSr_.Get()});
        }
    }
    GetTransform().SetParent(nullptr, true);
    propertyHolder_ = engine::Ref<battle::PropertyHolder>();
    // Keeps a reused effect from puffing on its new holder before that one has been seen moving.
    isMove_ = false;
}

void RunSmokeEffect::OnDestroy() {
    // The copies are objects of their own, so both the shown and the pooled ones have to be
    // destroyed here.
    for (const Data& data : usingSpriteList_) {
        if (engine::SpriteRenderer* sr = data.sr.Get()) GetWorld().Destroy(sr->GetGameObject());
    }
    for (const auto& ref : unusedSpriteList_) {
        if (engine::SpriteRenderer* sr = ref.Get()) GetWorld().Destroy(sr->GetGameObject());
    }
    usingSpriteList_.clear();
    unusedSpriteList_.clear();
}

std::vector<engine::SpriteRenderer*> RunSmokeEffect::ShownPuffs() const {
    std::vector<engine::SpriteRenderer*> out;
    for (const Data& data : usingSpriteList_) {
        if (engine::SpriteRenderer* sr = data.sr.Get(); sr && sr->visible) out.push_back(sr);
    }
    return out;
}

void FrozenEffect::Awake() {
    engine::Transform* sprite = GetTransform().Find("Sprite");
    // Without a "Sprite" child all three references stay empty, and the later steps that need them
    // are skipped.
    if (!sprite) return;
    animatorTra_ = engine::Ref<engine::Transform>(sprite);
    animator_ = engine::Ref<engine::Animator>(sprite->GetComponent<engine::Animator>());
    shake_ = engine::Ref<engine::TweenAnimation>(sprite->GetComponent<engine::TweenAnimation>());
}

// buffSkill_ is a raw pointer that can outlive its buff. It may be followed later only through
// this method, which gives null once the buff's token has expired.
battle::buffs::BaseBuffSkill* FrozenEffect::Buff() const { return buffAlive_.expired() ? nullptr : buffSkill_; }

void FrozenEffect::Init(const battle::BaseCloneData& cloneData) {
    const auto& record = dynamic_cast<const battle::buffs::BuffCloneData&>(cloneData);
    battle::PropertyHolder* holder = record.holder.Get();
    holder_ = engine::Ref<battle::PropertyHolder>(holder);
    if (holder) {
        GetTransform().SetParent(&holder->GetTransform(), true);
        GetTransform().SetLocalPosition({0, 0, 0});
    }
    // Must come before buffSkill_ changes: the stored token belongs to the former buff and can be
    // removed only there.
    StopListening();
    buffSkill_ = record.buff;
    buffAlive_ = buffSkill_ ? buffSkill_->AliveToken() : std::weak_ptr<bool>();
    // A buff without an end (a negative duration) breaks only by death or when it is removed.
    if (buffSkill_ && buffSkill_->duration >= sim::FP::Zero) {
        // The break starts ahead of the buff's end. If BreakBeforeEnd were 0.5, a buff of 3 would
        // wait 2.5, and one of 0.2 would wait 0 and not a negative time.
        const float wait = std::max(0.0f, buffSkill_->duration.AsFloat() - BreakBeforeEnd);
        playAnimationTimer_.Start(*this, wait, [this] {
            isFrozenAnimatorFollow_ = false;
            PlayBrokenAnimation();
        });
    }
    // The effect hangs under the holder, but the ice is taken out of that hierarchy. From here on
    // it moves only through FollowHolder, and ResetObj has to hide it separately.
    if (engine::Transform* ice = animatorTra_.Get()) ice->SetParent(nullptr, true);
    if (battle::buffs::BaseBuffSkill* buff = Buff()) {
        // The callback holds a reference and not a bare this, so a death reported after the effect
        // is gone does nothing.
        engine::Ref<FrozenEffect> self(this);
        deadToken_ = buff->AddCharacterDeadView([self] {
            if (FrozenEffect* e = self.Get()) e->OnCharacterDead();
        });
    }
    if (engine::TweenAnimation* shake = shake_.Get()) {
        engine::Ref<FrozenEffect> self(this);
        // One tween for every shake: rewound each time, so it must outlive its completion.
        shake->CreateTween().SetAutoKill(false).OnUpdate([self] {
            FrozenEffect* e = self.Get();
            battle::PropertyHolder* h = e ? e->holder_.Get() : nullptr;
            engine::Transform* ice = e ? e->animatorTra_.Get() : nullptr;
            if (!h || !ice) return;
            // The tween turns the ice, and the drawn character copies that rotation, so both shake
            // together.
            if (auto* rc = h->GetComponent<BaseCharacterRenderController>(); rc && rc->renderTra()) {
                rc->renderTra()->SetLocalRotation(ice->LocalRotation());
            }
        });
    }
    if (holder) {
        if (auto* rc = holder->GetComponent<AnimatorCharacterRenderController>()) rc->Frozen();
    }
    isFrozenAnimatorFollow_ = true;
    FollowHolder();
}

void FrozenEffect::FollowHolder() {
    battle::PropertyHolder* h = holder_.Get();
    engine::Transform* ice = animatorTra_.Get();
    if (!h || !ice) return;
    const sim::TDVector2 at = h->pos();
    // Takes the position from the simulation, converted from fixed point, and keeps the ice's own
    // z, which the simulation does not have.
    ice->SetPosition({at.x.AsFloat(), at.y.AsFloat(), ice->Position().z});
}

void FrozenEffect::Update() {
    const float now = GetWorld().TimeSinceLevelLoad();
    // Shakes repeat every ShakeInterval until the ice breaks. The tween is kept after it
    // completes, so it has to be rewound before it can play again.
    if (!isPlayed_ && now >= nextPlayTime_) {
        if (engine::TweenAnimation* shake = shake_.Get(); shake && shake->tween) {
            shake->tween->Rewind();
            shake->tween->Play();
        }
        nextPlayTime_ = now + ShakeInterval;
    }
    if (isFrozenAnimatorFollow_) FollowHolder();
}

void FrozenEffect::PlayBrokenAnimation() {
    // Set first: it ends the shakes in Update and makes a later death report return at once, so
    // the ice breaks only once per use.
    isPlayed_ = true;
    if (battle::PropertyHolder* h = holder_.Get()) {
        if (auto* rc = h->GetComponent<AnimatorCharacterRenderController>()) rc->Unfrozen();
    }
    if (engine::TweenAnimation* shake = shake_.Get(); shake && shake->tween) shake->tween->Kill(true);
    if (engine::Animator* animator = animator_.Get()) animator->SetTrigger("broken");
    // The ice stays active for HideAfterBreak so that the "broken" animation can be seen, and
    // PoolStart switches it on again for the next use.
    animatorObjSetDisactiveTimer_.Start(*this, HideAfterBreak, [this] {
        if (engine::Transform* ice = animatorTra_.Get()) ice->GetGameObject().SetActive(false);
    });
}

void FrozenEffect::OnCharacterDead() {
    // The timer may already have broken the ice. If death comes first, the timer is cancelled
    // instead, so the two paths never both play the break.
    if (isPlayed_) return;
    playAnimationTimer_.Cancel();
    // The ice breaks where the character died and no longer follows it.
    isFrozenAnimatorFollow_ = false;
    PlayBrokenAnimation();
}

void FrozenEffect::PoolStart() {
    if (engine::Transform* ice = animatorTra_.Get()) ice->GetGameObject().SetActive(true);
}

// Can be called repeatedly: Init, ResetObj and OnDestroy all do. The token is cleared even when
// the buff is already gone, and 0 means that nothing is registered.
void FrozenEffect::StopListening() {
    if (battle::buffs::BaseBuffSkill* buff = Buff(); buff && deadToken_ != 0) buff->RemoveCharacterDeadView(deadToken_);
    deadToken_ = 0;
}

void FrozenEffect::ResetObj() {
    // Also needed here, because the effect can be reset before the ice has broken, and the
    // character would otherwise stay frozen.
    if (battle::PropertyHolder* h = holder_.Get()) {
        if (auto* rc = h->GetComponent<AnimatorCharacterRenderController>()) rc->Unfrozen();
    }
    StopListening();
    if (engine::TweenAnimation* shake = shake_.Get(); shake && shake->tween) shake->tween->Kill(false);
    GetTransform().SetParent(nullptr, true);
    isPlayed_ = false;
    isFrozenAnimatorFollow_ = false;
    // A timer left running would break or hide the ice during the effect's next use.
    playAnimationTimer_.Cancel();
    animatorObjSetDisactiveTimer_.Cancel();
    if (engine::Transform* ice = animatorTra_.Get()) ice->GetGameObject().SetActive(false);
}

void FrozenEffect::OnDestroy() {
    StopListening();
    if (engine::TweenAnimation* shake = shake_.Get(); shake && shake->tween) shake->tween->Kill(false);
}

// Unit vectors in steps of 45 degrees, counterclockwise from +x. The diagonals use the square root
// of one half so that they also have length 1, which puts each child at the same distance.
const engine::Vector2 MonsterSnowAttEffect::directionArray[8] = {
    {1, 0}, {0.70710677f, 0.70710677f}, {0, 1}, {-0.70710677f, 0.70710677f},
    {-1, 0}, {-0.70710677f, -0.70710677f}, {0, -1}, {0.70710677f, -0.70710677f},
};

void MonsterSnowAttEffect::Init(const battle::BaseCloneData& cloneData) {
    const auto* record = dynamic_cast<const battle::SkillCloneData*>(&cloneData);
    const auto* hit = record ? dynamic_cast<const battle::skills::HitSkill*>(record->skill) : nullptr;
    // Another kind of record or skill is accepted, and the children then stay as they are.
    if (!hit) return;
    const float r = hit->radius.AsFloat();
    // Children beyond the eighth have no direction and are not moved; with fewer, only the first
    // directions are used. For a radius of 2, child 1 goes to about (1.41, 1.41).
    const std::size_t n = std::min<std::size_t>(8, GetTransform().ChildCount());
    for (std::size_t i = 0; i < n; ++i) {
        const engine::Vector2 d = directionArray[i];
        GetTransform().Child(i).SetLocalPosition({d.x * r, d.y * r, 0});
    }
}

void SwordAttEffect::Awake() {
    if (GetTransform().ChildCount() > 0) renderTra_ = engine::Ref<engine::Transform>(&GetTransform().Child(0));
}

void SwordAttEffect::Init(const battle::BaseCloneData& cloneData) {
    const auto& record = dynamic_cast<const battle::SkillCloneData&>(cloneData);
    engine::Transform* child = renderTra_.Get();
    std::vector<engine::Transform*> array;
    if (child) array.push_back(child);
    core::Utils::SetTransformRotationZAndAutoSetChildMirrorRotation(GetTransform().EulerAngles().z, GetTransform(), &array);
    const auto* hit = dynamic_cast<const battle::skills::HitSkill*>(record.skill);
    if (!child || !hit || !knifeIsUp) return;
    // An empty answer means that the skill has no up or down stroke to show, and the scale is left
    // alone.
    if (const std::optional<bool> up = knifeIsUp(*hit)) {
        engine::Vector3 s = child->LocalScale();
        // The sign is put on the absolute value, so the result does not depend on an earlier use:
        // a y of -1 becomes 1 for a down stroke and stays -1 for an up stroke.
        s.y = *up ? -std::abs(s.y) : std::abs(s.y);
        child->SetLocalScale(s);
    }
}

void AccumlateEffect::Awake() {
    animator_ = engine::Ref<engine::Animator>(GetGameObject().GetComponentInChildren<engine::Animator>(true));
}

void AccumlateEffect::Init(const battle::BaseCloneData& cloneData) {
    const auto& record = dynamic_cast<const battle::SkillContainerCloneData&>(cloneData);
    // Records with another effectType, or without a container, leave the animator's speed
    // untouched.
    if (record.effectType != 1 || !record.skillContainer) return;
    if (engine::Animator* animator = animator_.Get()) {
        SetAnimatorClipPlayTime(*animator, "Accumlate", "accumlateSpeed", record.skillContainer->accumlateTime.AsFloat());
    }
}

void WolfAttEffect::Awake() { spriteTra_ = engine::Ref<engine::Transform>(GetTransform().Find("Sprite")); }

void WolfAttEffect::Init(const battle::BaseCloneData& cloneData) {
    (void)cloneData;
    engine::Transform* sprite = spriteTra_.Get();
    if (!sprite) return;
    engine::Vector3 s = sprite->LocalScale();
    // Only an angle of exactly 0 keeps the sprite upright; at 180, for example, y turns negative.
    // Using the absolute value keeps repeated calls from flipping it back and forth.
    s.y = GetTransform().EulerAngles().z == 0.0f ? std::abs(s.y) : -std::abs(s.y);
    sprite->SetLocalScale(s);
}

void MirrorRotateAttEffect::Awake() {
    if (GetTransform().ChildCount() > 0) child_ = engine::Ref<engine::Transform>(&GetTransform().Child(0));
}

void MirrorRotateAttEffect::Init(const battle::BaseCloneData& cloneData) {
    (void)cloneData;
    std::vector<engine::Transform*> array;
    if (engine::Transform* c = child_.Get()) array.push_back(c);
    core::Utils::SetTransformRotationZAndAutoSetChildMirrorRotation(GetTransform().EulerAngles().z, GetTransform(), &array);
}

void HammerEffect::Init(const battle::BaseCloneData& cloneData) {
    // The base turns the whole effect first; the reset below must come after it to cancel that
    // turn for the inner part.
    MirrorRotateAttEffect::Init(cloneData);
    engine::Transform* t = &GetTransform();
    // Walks down first children to the third level, whose rotation is then cleared whatever its
    // parents have. A shallower hierarchy is left as the base made it.
    for (int depth = 0; depth < 3; ++depth) {
        if (t->ChildCount() == 0) return;
        t = &t->Child(0);
    }
    t->SetRotation(engine::Quaternion::Identity());
}

void BaseMeleeHitEffect::Awake() {
    if (GetTransform().ChildCount() == 0) return;
    spriteTra_ = engine::Ref<engine::Transform>(&GetTransform().Child(0));
    // The scale before any mirroring. Init always starts from it, so a reused effect is not
    // mirrored twice.
    localScale_ = spriteTra_->LocalScale();
}

void BaseMeleeHitEffect::Init(const battle::BaseCloneData& cloneData) {
    const auto& record = dynamic_cast<const battle::HitCloneData&>(cloneData);
    // Drops the target of an earlier use, so a record without damage leaves the effect standing
    // still.
    followTra_ = engine::Ref<engine::Transform>();
    if (!record.damage) return;
    const battle::DamageParam& param = record.damage->damageParam;
    const battle::HitTarget& struck = param.beHurtCol;
    // The struck collider's object carries its health; a struck character without one is its holder.
    if (struck.health) {
        followTra_ = engine::Ref<engine::Transform>(&struck.health->GetTransform());
    } else if (struck.holder) {
        followTra_ = engine::Ref<engine::Transform>(&struck.holder->GetTransform());
    }
    if (engine::Transform* sprite = spriteTra_.Get()) {
        sim::TDTransform2D* attacker = param.attackTransform2D.Get();
        // Compared in the simulation's own numbers. A target at x 3 struck from x 5 is mirrored;
        // an equal x or a missing attacker keeps the normal scale.
        const bool leftOfAttacker = attacker && struck.pos.x < attacker->position().x;
        sprite->SetLocalScale(leftOfAttacker ? engine::Vector3{-localScale_.x, localScale_.y, localScale_.z} : localScale_);
    }
    if (const engine::Transform* follow = followTra_.Get()) {
        GetTransform().SetPosition(follow->Position());
    } else {
        // With nothing to follow, the effect stays at the recorded point of the hit and keeps its
        // own z.
        const engine::Vector3 at = GetTransform().Position();
        GetTransform().SetPosition({struck.pos.x.AsFloat(), struck.pos.y.AsFloat(), at.z});
    }
}

void BaseMeleeHitEffect::Update() {
    // When the struck object is gone, the reference gives null and the effect remains at its last
    // position.
    if (const engine::Transform* follow = followTra_.Get()) GetTransform().SetPosition(follow->Position());
}

void RegisterAttackEffectClasses() {
    // Covers all nine effect classes implemented above; a further one needs its own line to be
    // known to the registry.
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<RunSmokeEffect>();
    registry.Register<WolfAttEffect>();
    registry.Register<MirrorRotateAttEffect>();
    registry.Register<HammerEffect>();
    registry.Register<BaseMeleeHitEffect>();
    registry.Register<FrozenEffect>();
    registry.Register<MonsterSnowAttEffect>();
    registry.Register<SwordAttEffect>();
    registry.Register<AccumlateEffect>();
}

}  // namespace view
