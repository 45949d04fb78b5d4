/*
 * Keeps the pictures of simulated map objects in step with their state. Attach stores references
 * to the simulated component and to the renderer or animator of the view's own object, then hooks
 * callbacks into the component's notifications. Traps and chests read their row data later, in the
 * component's synced start, so Attach has to come before that start. After it, hurt, zero health,
 * cycle and trigger notifications become sprite changes, animator parameters or sounds. Callbacks
 * stay in the simulation's lists after a view goes, so they hold a Ref to the controller and test
 * it first.
 */
#include "view/objects/MapObjectRenderControllers.h"

#include <cmath>
#include <cstdlib>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/SerializeData.h"
#include "battle/traps/BaseTrap.h"
#include "config/tables/StaticSceneObjConfig.h"
#include "config/tables/TreasureConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/log/Logger.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/lockstep/TandemManager.h"
#include "view/render/RenderControllers.h"
#include "view/render/ViewBus.h"
#include "view/skin/ViewAssets.h"

namespace view {
namespace {

// A child named "Sprite" decides the result even when it carries no renderer: the answer is then
// null, with no second look at the object itself.
engine::SpriteRenderer* SpriteOf(const engine::GameObject& go) {
    if (engine::Transform* s = go.GetTransform().Find("Sprite")) return s->GetGameObject().GetComponent<engine::SpriteRenderer>();
    return go.GetComponent<engine::SpriteRenderer>();
}

// Same search as SpriteOf, so picture and animator are expected on the same object.
engine::Animator* AnimatorOf(const engine::GameObject& go) {
    if (engine::Transform* s = go.GetTransform().Find("Sprite")) return s->GetGameObject().GetComponent<engine::Animator>();
    return go.GetComponent<engine::Animator>();
}

}  // namespace

namespace {

// Falls back to a component lookup for a trap whose wallHealth field is not set when Attach runs.
// Null means the trap has no health, and callers then subscribe to nothing.
battle::WallHealth* HealthOf(battle::traps::BaseTrap& trap) {
    return trap.wallHealth ? trap.wallHealth : trap.GetComponent<battle::WallHealth>();
}

config::StaticSceneObjConfig::RowPtr SceneObjRowOf(const battle::traps::BaseTrap& trap) {
    if (!trap.row) return nullptr;
    return config::StaticSceneObjConfig::Current().Get(trap.row->StaticSceneObj);
}

// Runs `f` at the end of the trap's synced start, after what was there before.
template <class C>
void AfterTrapStart(battle::traps::BaseTrap& trap, C& controller, void (C::*f)()) {
    // The callback may run after the controller is gone, so it keeps a Ref and no raw pointer.
    engine::Ref<C> self(&controller);
    // Taken by value before the field is overwritten: the new callback has to call the old one,
    // and reading the field at call time would make it call itself. The old callback runs outside
    // Guarded, so an exception from it skips the view's part.
    auto start = trap.onSyncedStart;
    trap.onSyncedStart = [self, start, f] {
        if (start) start();
        if (auto* s = self.Get()) Guarded("trap view start", [s, f] { (s->*f)(); });
    };
}

}  // namespace

// ---- breakable box --------------------------------------------------------------------------

int BrokenBoxRenderController::StageIndex(float curHp, float maxHp, int count) {
    // An empty picture list or a box without health gives stage 0, which also avoids dividing by
    // zero.
    if (count <= 0 || maxHp <= 0) return 0;
    const float n = static_cast<float>(count);
    // Lost health counted in steps of 1/n. With 4 pictures, 50 of 100 gives 0.5 / 0.25 = 2, and 5
    // of 8 gives 1.5, which rounds to 2. At zero health x is 4 and is cut to 3, the last picture;
    // health above the maximum goes negative and is raised to 0.
    float x = (1.0f - curHp / maxHp) / (1.0f / n);
    x = std::min(x, n - 1.0f);
    x = std::max(x, 0.0f);
    return static_cast<int>(std::nearbyint(x));  // a half goes to the even neighbour
}

// Links both ways: the health component gets this view for its SetSprite calls, and the view
// listens for zero health. A box without an animated "Broken" child returns early, so it still
// changes stages but has no break to play.
void BrokenBoxRenderController::Attach(battle::WallHealth& health) {
    health_ = &health;
    health.boxRenderController = this;
    sr_ = SpriteOf(GetGameObject());
    if (engine::Transform* b = GetGameObject().GetTransform().Find("Broken")) brokenAnimator_ = b->GetGameObject().GetComponent<engine::Animator>();
    if (!brokenAnimator_) return;
    brokenAnimator_->GetGameObject().SetActive(false);
    engine::Ref<BrokenBoxRenderController> self(this);
    health.onHpZero.push_back([self] {
        if (auto* s = self.Get()) {
            Guarded("box break", [s] {
                auto* h = s->health_.Get();
                engine::Animator* a = s->brokenAnimator_.Get();
                if (!a) return;
                // The break object is switched on before its animator is given a speed.
                // DestroyLastTime is in milliseconds, so 600 makes the break last 0.6 s.
                a->GetGameObject().SetActive(true);
                if (h && h->row) SetAnimatorClipPlayTime(*a, "", BrokenAnimationSpeedName, static_cast<float>(h->row->DestroyLastTime) * 0.001f);
                s->breaking_ = true;
                // The box picture is hidden last, once the break object is showing. Without a
                // break animator the callback has already returned and the picture stays.
                if (auto* r = s->sr_.Get()) r->visible = false;
            });
        }
    });
}

void BrokenBoxRenderController::SetSprite(int curHp, int maxHp) {
    Guarded("box stage", [&] {
        shown_ = StageIndex(static_cast<float>(curHp), static_cast<float>(maxHp), static_cast<int>(spriteArray.size()));
        // The index needs no further check: StageIndex stays below the picture count, and its 0
        // for an empty list is kept out by the empty test.
        if (auto* r = sr_.Get(); r && !spriteArray.empty()) r->sprite = ViewAssets::Get().LoadSprite(spriteArray[static_cast<std::size_t>(shown_)]);
    });
}

void BrokenBoxRenderController::OnDestroy() {
    // Takes back the raw pointer set in Attach, but only while it still points here, so a view
    // attached later to the same health keeps its link.
    if (auto* h = health_.Get(); h && h->boxRenderController == this) h->boxRenderController = nullptr;
    spriteArray.clear();
    sr_ = nullptr;
}

// ---- traps ----------------------------------------------------------------------------------

std::vector<std::tuple<int, std::string, float>> KeepSkillClipTimes(const std::vector<int>& useParamMs) {
    // The flat index gives group and clip: entry 7 with value 1500 becomes group 1, clip "1", 1.5
    // s, while entries 5, 11 and so on are skipped. A last group with fewer than six entries still
    // yields the ones it has.
    std::vector<std::tuple<int, std::string, float>> out;
    for (std::size_t i = 0; i < useParamMs.size(); ++i) {
        const std::size_t k = i % 6;
        if (k == 5) continue;
        out.emplace_back(static_cast<int>(i / 6), std::to_string(k), static_cast<float>(useParamMs[i]) * 0.001f);
    }
    return out;
}

void KeepSkillHolderTrapRenderController::Attach(battle::traps::BaseTrap& trap) {
    trap_ = &trap;
    // The order of this list matters, because the group number is used as the index into it, both
    // for the cycle state and for the clip times.
    for (auto* a : GetGameObject().GetComponentsInChildren<engine::Animator>(true)) animatorArray_.emplace_back(a);
    engine::Ref<KeepSkillHolderTrapRenderController> self(this);
    auto before = trap.onKeepSkillHolderStateChangeAction;
    trap.onKeepSkillHolderStateChangeAction = [self, before](int group, battle::traps::BaseTrap::KeepSkillHolderState state) {
        // The action set earlier is kept and runs first, since the assignment replaces the trap's
        // single callback.
        if (before) before(group, state);
        if (auto* s = self.Get()) {
            Guarded("trap cycle", [s, group, state] {
                // at() throws for a group without an animator, and Guarded stands between that and
                // the simulation tick.
                engine::Animator* a = s->animatorArray_.at(static_cast<std::size_t>(group)).Get();
                if (a) a->SetInteger("param", static_cast<int>(state));
            });
        }
    };
    AfterTrapStart(trap, *this, &KeepSkillHolderTrapRenderController::OnSyncedStart);
}

void KeepSkillHolderTrapRenderController::OnSyncedStart() {
    battle::traps::BaseTrap* trap = trap_.Get();
    if (!trap || !trap->row || !trap->row->KeepSkillHolderUseParam) return;
    for (const auto& [group, clip, seconds] : KeepSkillClipTimes(*trap->row->KeepSkillHolderUseParam)) {
        engine::Animator* a = animatorArray_.at(static_cast<std::size_t>(group)).Get();
        if (a) SetAnimatorClipPlayTime(*a, clip, clip + "Speed", seconds);
    }
}


void AnimatorTrapRenderController::Attach(battle::traps::BaseTrap& trap) {
    trap_ = &trap;
    const auto animators = GetGameObject().GetComponentsInChildren<engine::Animator>(true);
    if (!animators.empty()) animator_ = animators.front();
    if (battle::WallHealth* h = HealthOf(trap)) {
        engine::Ref<AnimatorTrapRenderController> self(this);
        engine::Ref<battle::WallHealth> health(h);
        h->onHurt.push_back([self, health](battle::DamageParam&, int) {
            auto* s = self.Get();
            auto* hp = health.Get();
            // The parameter is the health lost so far: with a maximum of 3 and 1 left it is 2, and
            // at zero health it reaches the maximum.
            if (s && hp && s->animator_) s->animator_->SetInteger("param", hp->maxHP - hp->curHP());
        });
    }
    AfterTrapStart(trap, *this, &AnimatorTrapRenderController::OnSyncedStart);
}

void AnimatorTrapRenderController::OnSyncedStart() {
    battle::traps::BaseTrap* trap = trap_.Get();
    engine::Animator* a = animator_.Get();
    if (!trap || !a) return;
    const auto row = SceneObjRowOf(*trap);
    if (!row) return;
    // The last stage's clip is named after the maximum health, the value "param" has when health
    // reaches zero. For MaxHp 3 and DestroyLastTime 800, clip "3" is stretched to 0.8 s through
    // "3Speed".
    const std::string clip = std::to_string(row->MaxHp);
    SetAnimatorClipPlayTime(*a, clip, clip + "Speed", static_cast<float>(row->DestroyLastTime) * 0.001f);
}

void TrapDestroyRenderController::Attach(battle::traps::BaseTrap& trap) {
    trap_ = &trap;
    animator_ = AnimatorOf(GetGameObject());
    if (battle::WallHealth* h = HealthOf(trap)) {
        engine::Ref<TrapDestroyRenderController> self(this);
        // Trigger, clip and speed names differ in case: this sets "onHpZero", while OnSyncedStart
        // times the clip "OnHpZero" through "onHpZeroSpeed".
        h->onHpZero.push_back([self] {
            if (auto* s = self.Get(); s && s->animator_) s->animator_->SetTrigger("onHpZero");
        });
        h->onHurt.push_back([self](battle::DamageParam&, int) {
            if (auto* s = self.Get(); s && s->animator_) s->animator_->SetTrigger("beHit");
        });
    }
    AfterTrapStart(trap, *this, &TrapDestroyRenderController::OnSyncedStart);
}

void TrapDestroyRenderController::OnSyncedStart() {
    battle::traps::BaseTrap* trap = trap_.Get();
    engine::Animator* a = animator_.Get();
    if (!trap || !a) return;
    if (const auto row = SceneObjRowOf(*trap)) {
        SetAnimatorClipPlayTime(*a, "OnHpZero", "onHpZeroSpeed", static_cast<float>(row->DestroyLastTime) * 0.001f);
    }
}

void PortalTableRenderController::Attach(battle::level::BaseTrigger& trigger) {
    engine::GameObject& go = GetGameObject();
    // The highlight is found by position, not by name, so the order of the table's children must
    // hold. Its active state is left as it is until the first notification.
    if (go.ChildCount() < 2) throw std::invalid_argument("portal table " + go.Name() + ": no highlight (second child)");
    sprite2Obj_ = &go.Child(1);
    engine::Ref<PortalTableRenderController> self(this);
    trigger.onPlayerCanTriggerChange.Connect([self](bool can) {
        if (auto* s = self.Get(); s && s->sprite2Obj_) s->sprite2Obj_->SetActive(can);
    });
}

// ---- triggers -------------------------------------------------------------------------------

void BaseTreasureRenderController::Attach(battle::level::BaseTrigger& trigger) {
    trigger_ = &trigger;
    animator_ = AnimatorOf(GetGameObject());
    // The enabled flag doubles as the opened state: it goes off here and on in OnTrigger, and
    // isOpening reads it.
    if (animator_) animator_->SetEnabled(false);
    engine::Ref<BaseTreasureRenderController> self(this);
    trigger.onSyncedStart.Connect([self] {
        if (auto* s = self.Get()) Guarded("chest", [s] { s->OnSyncedStart(); });
        // A content error in the chest's row leaves the rest of its start standing.
        if (auto* s = self.Get()) Guarded("chest", [s] { s->OnStarted(); });
    });
    trigger.onTrigger.Connect([self] {
        if (auto* s = self.Get()) Guarded("chest", [s] { s->OnTrigger(); });
    });
}

bool BaseTreasureRenderController::isOpening() const { return animator_ && animator_->Enabled(); }

void BaseTreasureRenderController::OnSyncedStart() {
    battle::level::BaseTrigger* t = trigger_.Get();
    std::optional<std::string> key;
    // The trigger's own data comes first and the builder's data is asked only when that has no
    // "TreasureConfig" value. With no value in either, openSound_ stays empty and the chest later
    // opens without a sound.
    for (const battle::level::SerializeData* data : {static_cast<const battle::level::SerializeData*>(t ? t->serializeData() : nullptr),
                                                     static_cast<const battle::level::SerializeData*>(t ? t->builderCreateSerializeData() : nullptr)}) {
        if (!key && data) key = data->FindValue("TreasureConfig");
    }
    if (!key) return;
    const auto row = config::TreasureConfig::Current().Get(*key);
    if (engine::Animator* a = animator_.Get()) SetAnimatorClipPlayTime(*a, "", "speed", static_cast<float>(row->DelayTime) * 0.001f);
    openSound_ = row->OpenSoundEffect;
    if (!row->FallSoundEffect.empty() && RenderHooks::playEffectSound) RenderHooks::playEffectSound(row->FallSoundEffect);
}

void BaseTreasureRenderController::OnTrigger() {
    if (!openSound_.empty() && RenderHooks::playEffectSound) RenderHooks::playEffectSound(openSound_);
    if (engine::Animator* a = animator_.Get()) a->SetEnabled(true);
}

bool StarTreasureRenderController::MeetsFirstStarChest() const {
    // Any failed test means no tour: no account callback, an account with stars, a reconnect in
    // progress, or a chest meant for another player. An index of -1 skips the player test; with
    // index 2, only the player whose Id is 2 passes.
    if (!accountHasNoStar || !accountHasNoStar()) return false;
    if (sim::TandemManager::IsReconnecting()) return false;
    const battle::level::BaseTrigger* t = trigger();
    if (t == nullptr) return false;
    if (t->canSeePlayerIndex != -1) {
        const auto local = sim::TandemManager::LocalPlayer();
        if (!local || local->Id() != t->canSeePlayerIndex) return false;
    }
    // Before the local character is made it holds nothing.
    const battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
    return local == nullptr || local->star() == 0;
}

void StarTreasureRenderController::OnStarted() {
    // Tests the callback first, so the account is not asked when no guide could open.
    if (showGuide && MeetsFirstStarChest()) showGuide({kStarGuide});
}

void WarpGateRenderController::Start() {
    if (RenderHooks::playEffectSound) RenderHooks::playEffectSound("Trigger/portalRun");
}

void WarpGateRenderController::Disappear() {
    if (engine::Animator* a = AnimatorOf(GetGameObject())) a->SetTrigger("toDisappear");
}

void BaseTriggerRenderController::Attach(battle::level::BaseTrigger& trigger) {
    trigger_ = &trigger;
    engine::Ref<BaseTriggerRenderController> self(this);
    trigger.onTrigger.Connect([self] {
        if (auto* s = self.Get()) Guarded("trigger picture", [s] { s->OnTrigger(); });
    });
}

void BaseTriggerRenderController::OnTrigger() {
    battle::level::BaseTrigger* t = trigger_.Get();
    // Looked up at each trigger, not stored in Attach, so a replaced picture object is still
    // found. An empty sprite name keeps the current picture.
    engine::SpriteRenderer* r = SpriteOf(GetGameObject());
    if (!t || !r) return;
    const std::string& name = t->isOn ? triggerOnSprite : triggerOffSprite;
    if (!name.empty()) r->sprite = ViewAssets::Get().LoadSprite(name);
}

// ---- shop digits ----------------------------------------------------------------------------

int ShopPriceDigits::SetNumSprite(int num, const std::vector<engine::SpriteRenderer*>& numSpriteArray, float halfNumWidth,
                                  const engine::Vector2& baseNumPos, const std::string& spritePathName) {
    // Widened before taking the absolute value, because the lowest int has no positive counterpart
    // in int.
    long long a = std::llabs(static_cast<long long>(num));
    // Starts at 1 so that 0 still shows one digit.
    int n = 1;
    for (long long t = a; t >= 10; t /= 10) ++n;
    const float startX = baseNumPos.x + static_cast<float>(n % 2 != 0 ? n - 1 : n / 2) * halfNumWidth;
    int last = -1;
    // Slot 0 takes the last digit and later slots go left by two half widths. With 123 and half
    // width h, 3 stands at base + 2h, 2 at base and 1 at base - 2h. The first n slots need
    // renderers for the whole number to show; slots beyond n are hidden, which clears the digits
    // of a longer earlier number.
    for (std::size_t i = 0; i < numSpriteArray.size(); ++i) {
        engine::SpriteRenderer* r = numSpriteArray[i];
        if (!r) continue;
        if (static_cast<int>(i) < n) {
            r->visible = true;
            r->GetTransform().SetLocalPosition({startX - static_cast<float>(i) * 2.0f * halfNumWidth, baseNumPos.y, 0});
            r->sprite = ViewAssets::Get().LoadSprite(spritePathName + std::to_string(a % 10));
            a /= 10;
            last = static_cast<int>(i);
        } else {
            r->visible = false;
        }
    }
    return last;
}

// The result has the form SetNumSprite takes as its path: 8 against a base of 10 gives the green
// prefix, and the digit 8 is then loaded with "8" appended.
const char* ShopPriceDigits::PricePrefix(int shown, int base) {
    if (shown == base) return "MapItemCommon/damageNum_yellow_";
    return shown < base ? "MapItemCommon/damageNum_green_" : "MapItemCommon/damageNum_redOrange_";
}

std::pair<const char*, const char*> ShopPriceDigits::ReduceSignAndBar(int reduce) {
    // Zero falls on the plus side with the red bar, so a caller that wants nothing shown for an
    // unchanged price has to settle that first.
    if (reduce >= 1) return {"MapItemCommon/discountNumMinus", "MapItemCommon/discountGreenBar"};
    return {"MapItemCommon/discountNumPlus", "MapItemCommon/discountRedBar"};
}

}  // namespace view
