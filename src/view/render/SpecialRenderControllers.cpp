/*
 * These controllers adapt the common animator controller to characters with a look of their own:
 * hammer heroes, puppets, the room's factor figure and the follow bomb. The hammer hands are
 * driven by events named after the holder's index: timings are copied from the weapon into the
 * hands' tweens first, and the charge, strike and stop handlers then play or kill those tweens.
 * The factor figure polls the room data and redraws its digits when the total changes. The bomb
 * runs on two timers, one ending its intro and one removing its shadow, and both must be cancelled
 * before the object is reused.
 */
#include <cmath>
#include <set>

#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/weapons/BaseWeapon.h"
#include "battle/level/SerializeData.h"
#include "config/tables/FactorConfig.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/log/Logger.h"
#include "platform/ui/TweenAnimation.h"
#include "view/render/RenderControllers.h"
#include "view/render/ViewBus.h"
#include "view/skin/ViewAssets.h"

namespace view {

// ---- hammer hands ----

void WeaponCharacterRenderController::InitAfterPropertyHolderStart() {
    AnimatorCharacterRenderController::InitAfterPropertyHolderStart();
    // Both sequences are made anew at each initialisation. A hand that is not found, or a missing
    // maker, leaves its sequence null, and the handlers below skip it.
    left_.reset();
    right_.reset();
    if (engine::GameObject* l = DataObject("LeftHammerRender")) {
        leftHand_ = &l->GetTransform();
        // This is the place OnHammerWeaponStop puts the hand back to, so it has to be read while
        // the hand is at rest.
        leftHammerLocalPos_ = l->GetTransform().LocalPosition();
        if (handTweens) left_ = handTweens(*l);
    }
    if (engine::GameObject* r = DataObject("RightHammerRender")) {
        rightHand_ = &r->GetTransform();
        rightHammerLocalPos_ = r->GetTransform().LocalPosition();
        if (handTweens) right_ = handTweens(*r);
    }
    Listen("GameEventOnHammerWeaponAnimationInit", &WeaponCharacterRenderController::OnHammerWeaponAnimationInit);
    Listen("GameEventOnHammerWeaponUse", &WeaponCharacterRenderController::OnHammerUse);
    Listen("GameEventOnHammerWeaponStartAccumlate", &WeaponCharacterRenderController::OnHammerStartAccumlate);
    Listen("GameEventOnHammerWeaponStop", &WeaponCharacterRenderController::OnHammerWeaponStop);
}

void WeaponCharacterRenderController::Listen(const char* event, void (WeaponCharacterRenderController::*handler)()) {
    battle::PropertyHolder* h = holder_.Get();
    if (!h) return;
    // The index makes the event private to one character: with index 3 the strike is heard as
    // "GameEventOnHammerWeaponUse3".
    const std::string name = event + std::to_string(h->index);
    // Initialisation can come round again with the same index; a name already registered is kept
    // rather than added twice.
    if (Registrations().count(name)) return;
    // The listener holds the controller weakly, so an event that arrives after its destruction
    // does nothing.
    engine::Ref<WeaponCharacterRenderController> self(this);
    AddListener<>(name, [self, handler, name] {
        if (auto* s = self.Get()) Guarded(name.c_str(), [s, handler] { (s->*handler)(); });
    });
}

void WeaponCharacterRenderController::OnPickUpWeapon() {
    AnimatorCharacterRenderController::OnPickUpWeapon();
    // Another weapon brings other step times, so the hands take them over at every pick-up.
    OnHammerWeaponAnimationInit();
}

void WeaponCharacterRenderController::OnHammerWeaponAnimationInit() {
    auto* equipment = GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
    battle::weapons::BaseWeapon* weapon = equipment ? equipment->weapon.Get() : nullptr;
    const auto* source = weapon ? weapon->GetGameObject().GetComponent<IHammerHandsSource>() : nullptr;
    const std::optional<HammerHandTimings> timings = source ? source->HandTimings() : std::nullopt;
    // A weapon that offers no hammer timings leaves the durations and isCanAccumlate_ as they
    // were.
    if (!timings) return;
    if (timings->swing.size() < 3) {
        engine::Logger::Error(GetGameObject().Name() + ": the hammer's swing has " + std::to_string(timings->swing.size()) +
                              " steps, the hands need 3; they keep their own timings");
        return;
    }
    // The striking hand waits one third of the second step and moves for the other two. With a
    // swing of {0.2, 0.3, 0.4}, d is 0.1: the delay is 0.1 s, the first tween lasts 0.2 s and the
    // second 0.4 s. The first step time is not used.
    const float d = timings->swing[1] / 3.0f;
    if (left_) {
        const std::vector<engine::TweenAnimation*> l = left_->Animations();
        if (l.size() >= 2) {
            l[0]->duration = 2.0f * d;
            l[1]->duration = timings->swing[2];
        }
        left_->SetDelayTime(d);
    }
    isCanAccumlate_ = timings->isCanAccumlate;
    // The other hand moves only with a hammer that charges, so the remaining timings matter only
    // then.
    if (!isCanAccumlate_ || !right_) return;
    const std::vector<engine::TweenAnimation*> r = right_->Animations();
    if (r.size() >= 2 && timings->charge.size() >= 2) {
        // The raise waits for the first charge step and lasts for the second; the way back down
        // takes d, the same time the striking hand waits.
        r[0]->duration = timings->charge[1];
        r[0]->delay = timings->charge[0];
        r[1]->duration = d;
    }
}

void WeaponCharacterRenderController::OnHammerUse() {
    // A strike that arrives while the last one still plays is dropped, not queued.
    if (!left_ || left_->IsPlaying()) return;
    if (isCanAccumlate_ && right_ && rightHand_) {
        const std::vector<engine::TweenAnimation*> r = right_->Animations();
        if (r.size() >= 2) {
            // The raise stops where it is and the hand swings back down from there.
            if (r[0]->tween) r[0]->tween->Kill(false);
            // The angle is read after the raise has stopped, so it is the one the hand has really
            // reached: at 60 degrees the end value is -60. It is set before the tween is created.
            r[1]->endValueV3 = {0, 0, -rightHand_->LocalEulerAngles().z};
            engine::Tween& down = r[1]->CreateTween();
            down.Play();
            // The striking hand starts when the other is down. This replaces the delay set with
            // the timings.
            left_->SetDelayTime(down.FullDuration());
        }
    }
    left_->Play();
}

void WeaponCharacterRenderController::OnHammerStartAccumlate() {
    if (!right_) return;
    const std::vector<engine::TweenAnimation*> r = right_->Animations();
    // Only the first tween, the raise, starts here; the second waits for the strike.
    if (!r.empty()) r[0]->CreateTween().Play();
}

void WeaponCharacterRenderController::OnHammerWeaponStop() {
    // Tweens are killed before the hands are put back, since one still running would move them off
    // their rest place again.
    if (left_) left_->Kill();
    if (isCanAccumlate_) {
        if (right_) {
            // The sequence's own Kill is not used for this hand because its tweens are created and
            // played one by one.
            for (engine::TweenAnimation* a : right_->Animations()) {
                if (a->tween && a->tween->IsPlaying()) a->tween->Kill(false);
            }
        }
        if (engine::Transform* r = rightHand_.Get()) {
            r->SetLocalPosition(rightHammerLocalPos_);
            r->SetLocalEulerAngles({0, 0, 0});
        }
    }
    if (engine::Transform* l = leftHand_.Get()) {
        l->SetLocalPosition(leftHammerLocalPos_);
        l->SetLocalEulerAngles({0, 0, 0});
    }
}

// ---- puppet ----

void PuppetCharacterRenderController::OnHurt(battle::DamageParam&, int) {
    // The base reaction is not called, so a hit does no more than fire this trigger, and an
    // animator without the parameter shows nothing.
    if (engine::Animator* a = animator_.Get(); a && a->HasParameter(engine::Animator::StringToHash("BeHit"))) a->SetTrigger("BeHit");
}

// ---- room factor figure ----

void FactorForRoomAnimatorCharacterRenderController::Awake() {
    AnimatorCharacterRenderController::Awake();
    if (engine::GameObject* num = GetGameObject().Find("Render/Sprite/Num")) {
        // Digits are collected as Num1, Num2 and so on up to the first gap, so a digit numbered
        // after a gap is not used. Num1 shows the ones.
        for (int i = 1;; ++i) {
            engine::GameObject* digit = num->Find("Num" + std::to_string(i));
            auto* r = digit ? digit->GetComponent<engine::SpriteRenderer>() : nullptr;
            if (!r) break;
            numSpriteArray_.emplace_back(r);
        }
    }
    if (!numSpriteArray_.empty()) {
        engine::SpriteRenderer& first = *numSpriteArray_.front();
        const engine::Vector3 p = first.GetTransform().LocalPosition();
        baseNumPos_ = {p.x, p.y};
        if (first.sprite) {
            // Pixels divided by pixels per unit give the width in units: a sprite 32 pixels wide
            // at 100 per unit and scale 1 gives a half width of 0.16. The first digit's width
            // stands for all of them when they are laid out.
            halfNumWidth_ = static_cast<float>(first.sprite->Rect().width) / first.sprite->PixelsPerUnit() *
                            first.GetTransform().LocalScale().x * 0.5f;
        }
    }
    // The authored digits give way to a plain 0 until room data arrives. It also sets shown_ to 0,
    // so a total of 0 needs no redraw.
    SetNumSprite(0);
}

int FactorForRoomAnimatorCharacterRenderController::StarTotal(const std::vector<int>& ids) {
    // Update asks for the total every frame, so reported ids are remembered across calls and
    // figures to keep the log short.
    static std::set<int> reported;
    int total = 0;
    for (const int id : ids) {
        const auto row = config::FactorConfig::Current().TryGet(id);
        if (!row) {
            // Room data from the master: an id this client's table lacks counts nothing.
            if (reported.insert(id).second) engine::Logger::Error("view: the room's factor " + std::to_string(id) + " is not in the factor table");
            continue;
        }
        // An id listed twice counts twice.
        total += row->StarLevel;
    }
    return total;
}

void FactorForRoomAnimatorCharacterRenderController::Update() {
    AnimatorCharacterRenderController::Update();
    if (!masterFactors) return;
    const auto ids = masterFactors();
    // Without room data the last number stays on show.
    if (!ids) return;
    const int total = StarTotal(*ids);
    // Redrawing loads a sprite for each digit, so it is done only on a change.
    if (total != shown_) SetNumSprite(total);
}

int FactorForRoomAnimatorCharacterRenderController::SetNumSprite(int num) {
    shown_ = num;
    // The sign is dropped: -12 shows as 12.
    int n = std::abs(num);
    int digits = 1;
    for (int v = n; v >= 10; v /= 10) ++digits;
    // The number is centred on the first digit's authored place and written from the ones
    // leftwards. For 123 with a half width of 0.1 and a base x of 0, x0 is 0.2: the 3 stands at
    // 0.2, the 2 at 0 and the 1 at -0.2.
    const float x0 = baseNumPos_.x + static_cast<float>(digits - 1) * halfNumWidth_;
    int shown = 0;
    for (std::size_t j = 0; j < numSpriteArray_.size(); ++j) {
        engine::SpriteRenderer* r = numSpriteArray_[j].Get();
        if (!r) continue;
        // Slots beyond the number's length are switched off, so a shorter number leaves no old
        // digits behind.
        if (static_cast<int>(j) < digits) {
            r->GetGameObject().SetActive(true);
            r->GetTransform().SetLocalPosition({x0 - 2.0f * halfNumWidth_ * static_cast<float>(j), baseNumPos_.y, 0});
            r->sprite = ViewAssets::Get().LoadSprite(kDigitSprites + std::to_string(n % 10));
            n /= 10;
            ++shown;
        } else {
            r->GetGameObject().SetActive(false);
        }
    }
    // With no digit sprites at all the result is -1.
    return shown - 1;
}

// ---- follow bomb ----

void FollowBombRenderController::Update() {
    // The base update is not called; the bomb only mirrors its render object by the direction of
    // its look transform.
    engine::Transform* render = renderTra_.Get();
    if (isLock_ || !lookTra_ || !render) return;
    // The angle is brought into the range above -180 up to 180: 270 becomes -90 and still faces
    // right, while 200 becomes -160 and faces left. Exactly 90 on either side counts as right.
    float a = std::fmod(lookTra_->EulerAngles().z, 360.0f);
    if (a < 0) a += 360;
    if (a > 180) a -= 360;
    render->SetLocalScale(a >= -90 && a <= 90 ? rightScale : leftScale);
}

void FollowBombRenderController::SetSkillAnimationTime() {
    AnimatorCharacterRenderController::SetSkillAnimationTime();
    battle::PropertyHolder* h = holder_.Get();
    auto* d = h ? h->GetGameObject().GetComponent<battle::level::SerializeData>() : nullptr;
    const auto text = d ? d->FindValue("DelayRunAIWhenStart") : std::nullopt;
    // The value is in milliseconds, so "1500" gives 1.5 s. A missing, empty or unreadable value
    // leaves 0.
    float t = 0;
    if (text && !text->empty()) {
        try {
            t = std::stof(*text) * 0.001f;
        } catch (const std::exception&) {
            engine::Logger::Error("view: DelayRunAIWhenStart \"" + *text + "\" is not a number");
        }
    }
    // The intro clip is stretched to the same time as the timer below, so it ends as the idle
    // state is set.
    if (animator_) SetAnimatorClipPlayTime(*animator_, "Begin", "beginSpeed", t);
    // Cancelled when charging starts, on destruction and on pool return.
    setIdleParamTimer_.Start(*this, t, [this] { SetAnimatorParam(static_cast<int>(AnimatorParam::Idle), 1); });
}

void FollowBombRenderController::OnStartAccumlate(int param) {
    // A timer still pending would set idle in the middle of the charge and cut its animation
    // short.
    setIdleParamTimer_.Cancel();
    SetAnimatorParam(static_cast<int>(AnimatorParam::Idle), 1);
    AnimatorCharacterRenderController::OnStartAccumlate(param);
}

void FollowBombRenderController::SetSkillAnimationTime(float moveTime, float explodeTime) {
    // From the leap on, the body and its shadow are drawn in the effect layer. This comes before
    // the animator check, so it also holds for a bomb without an animator.
    if (characterSpriteRenderer_) SpriteSortingLayerUtil::SetSpriteSortingLayer(*characterSpriteRenderer_, SpriteSortingLayer::Effect);
    for (const auto& r : shadowArray_) {
        if (r) SpriteSortingLayerUtil::SetSpriteSortingLayer(*r, SpriteSortingLayer::Effect);
    }
    engine::Animator* a = animator_.Get();
    if (!a) return;
    if (a->HasParameter(engine::Animator::StringToHash("PlayAccumlateSkill"))) a->SetTrigger("PlayAccumlateSkill");
    // The charge skill plays as two clips, the leap lasting moveTime and the blast lasting
    // explodeTime.
    SetAnimatorClipPlayTime(*a, "Accumlate0Skill", "accumlateSkill0Speed", moveTime);
    SetAnimatorClipPlayTime(*a, "Accumlate0Skill2", "accumlateSkill02Speed", explodeTime);
}

void FollowBombRenderController::OnBombLeap(float moveTime, float explodeTime, float hitDelay) {
    Guarded("bomb look", [&] {
        SetShadowDestroyTimer(hitDelay);
        SetSkillAnimationTime(moveTime, explodeTime);
    });
}

void FollowBombRenderController::SetShadowDestroyTimer(float delayTime) {
    destroyShadowTimer_.Start(*this, delayTime, [this] { DestroyShadow(); });
}

void FollowBombRenderController::AddOrChangeShadow() {
    battle::PropertyHolder* h = holder_.Get();
    // A dead bomb gets no new shadow, so a late call cannot bring one back.
    if (!h || h->isDead()) return;
    // The old shadow goes before its references are overwritten below; otherwise it would stay in
    // the scene with nothing left to remove it.
    DestroyShadow();
    engine::GameObject* shadow = MakeShadow("PropertyShadow");
    // The shadow object must have a child of this name, as the result is used unchecked.
    shadow->Find("AnimatorSprite")->SetActive(false);
    playerShadow_ = shadow;
    PlaceShadow(*shadow);
    std::vector<engine::SpriteRenderer*> renderers = shadow->GetComponentsInChildren<engine::SpriteRenderer>(true);
    // This list is filled with or without a height system, because the leap needs it to move the
    // shadow to the effect layer; shadowSpriteRenderer_ below is set only when there is one.
    shadowArray_.assign(renderers.begin(), renderers.end());
    for (auto* r : renderers) SpriteSortingLayerUtil::SetSpriteSortingLayer(*r, SpriteSortingLayer::Wall);
    if (SpriteHeightSystem* hs = heightSystem()) {
        hs->AddSpriteRenderer(renderers);
        shadowSpriteRenderer_.assign(renderers.begin(), renderers.end());
    }
}

void FollowBombRenderController::OnCharacterDestroy() {
    AnimatorCharacterRenderController::OnCharacterDestroy();
    // Both timers act on this controller's shadow and animator, so neither may fire once the
    // character is gone.
    destroyShadowTimer_.Cancel();
    setIdleParamTimer_.Cancel();
}

void FollowBombRenderController::ResetObj() {
    AnimatorCharacterRenderController::ResetObj();
    // A reused bomb must not leave its next intro early.
    setIdleParamTimer_.Cancel();
    // Left pending, this timer would remove the shadow of the bomb's next life.
    destroyShadowTimer_.Cancel();
}

void RegisterRenderClasses() {
    // A new controller class needs its own line here before template files can name it.
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<AnimatorCharacterRenderController>();
    registry.Register<WeaponCharacterRenderController>();
    registry.Register<PuppetCharacterRenderController>();
    registry.Register<FactorForRoomAnimatorCharacterRenderController>();
    registry.Register<FollowBombRenderController>();
    registry.Register<OldShieldRenderController>();
    registry.Register<NormalShieldRenderController>();
}

}  // namespace view
