/*
 * Creates, feeds and removes the UI markers that float over characters. The manager turns
 * character events into marker objects keyed by holder index; a marker's Init then binds it to its
 * holder and subscribes it to that index's events. Handlers mostly record a begin time and a
 * length or switch an element on or off, while Update moves the bars each frame from those values.
 * Awake must run before Init, which uses the follow component and the bars found there. The reload
 * slider is shared by reloads and by timed actions such as going home, and hideBaseBar_ marks
 * another player's marker throughout.
 */
#include "ui/hud/UIFollowObj.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/skills/SkillConditions.h"
#include "config/ConfigHelper.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/PropertyConfig.h"
#include "platform/render/Animator.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/UIEffects.h"
#include "ui/framework/FindChild.h"
#include "ui/hud/HudGuard.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/BuffGridSubPanel.h"
#include "ui/hud/HudShown.h"
#include "ui/hud/UIFlyObj.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/Widgets.h"

namespace ui {
namespace {

using GE = core::EventName::GameEvent;

// Appends the index with no separator, so "Hurt" and 12 give "Hurt12". Whoever raises an event has
// to build its name the same way to reach the marker.
std::string Indexed(std::string_view name, int index) { return std::string(name) + std::to_string(index); }

// The number emitter on the template's child at path, added where the template has none.
template <class T>
T* Emitter(engine::GameObject& root, std::string_view path) {
    engine::GameObject& o = ui::FindChild("UIFollowObj", root, path);
    // A component already on the template is reused with its own settings, so asking twice for one
    // path never stacks two emitters.
    if (T* e = o.GetComponent<T>()) return e;
    return &o.AddComponent<T>();
}

}  // namespace

// ---- UIFollow ----

void UIFollow::Refresh() {
    // Recomputes everything from the target's current position, keeping no state between calls.
    engine::GameObject* followed = target.Get();
    const engine::Camera* through = engine::Camera::Main();
    auto* rt = GetComponent<engine::RectTransform>();
    if (followed == nullptr || through == nullptr || rt == nullptr) return;
    const engine::Vector3 screen = through->WorldToScreenPoint(followed->GetTransform().Position());
    const auto* canvas = GetComponentInParent<engine::Canvas>(true);
    // Without a canvas above the object, raw screen coordinates serve as the position.
    const engine::Vector2 at = canvas != nullptr ? canvas->ScreenToCanvas({screen.x, screen.y}) : engine::Vector2{screen.x, screen.y};
    // anchoredPosition is measured from the anchors, so both are forced to the lower left each
    // time, whatever the template holds. A point of {400, 300} with an offset of {0, 50} then
    // lands at {400, 350}.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0, 0};
    rt->anchoredPosition = {at.x + offset.x, at.y + offset.y};
}

// ---- UIFollowObj ----

void UIFollowObj::Awake() {
    BaseUIPanel::Awake();
    engine::GameObject& root = GetGameObject();
    followObj_ = GetComponent<UIFollow>();
    // Init writes the target through followObj_ unchecked, so the component is added here when the
    // template lacks it.
    if (!followObj_) followObj_ = &root.AddComponent<UIFollow>();
    accumlatingBar_ = &FindChild<engine::Slider>(root, "StateObj/AccumlateBar");
    reloadingBar_ = &FindChild<engine::Slider>(root, "StateObj/ReloadFilledBar");
    saveBar_ = &FindChild<engine::Slider>(root, "StateObj/SaveBar");
    reloadIcon_ = root.Find("StateObj/ReloadFilledBar/Icon");
    for (auto* bar : {accumlatingBar_.Get(), reloadingBar_.Get(), saveBar_.Get()}) SetShown(bar, false);
    goldFlyText_ = Emitter<UIFlyText>(root, "GoldFlyText");
    goldFlyText_->maxText = 5;
    speakText_ = &FindChild<engine::Text>(root, "Speak/Text");
    speakImage_ = root.Find("Speak");
    if (engine::GameObject* speak = speakImage_.Get()) {
        speakSequence_ = speak->GetComponent<GlideSequence>();
        speakCanvasGroup_ = speak->GetComponent<engine::CanvasGroup>();
        if (GlideSequence* s = speakSequence_.Get()) {
            // Hiding the bubble at the end of its sequence also lets the next unforced line in,
            // because OnSpeak drops those while the bubble is active.
            s->onComplete.Connect([this] { SetShown(speakImage_.Get(), false); });
        }
        const auto* outer = speak->GetComponent<engine::RectTransform>();
        const auto* inner = speakText_->GetComponent<engine::RectTransform>();
        // The padding is taken once, before OnSpeak resizes either rectangle. A 200x60 bubble
        // around a 180x40 text gives {20, 20}, so a 100x30 line later gets a 120x50 bubble.
        if (outer != nullptr && inner != nullptr)
            speakOffset_ = {outer->sizeDelta.x - inner->sizeDelta.x, outer->sizeDelta.y - inner->sizeDelta.y};
        speak->SetActive(false);
    }
    beHurtNormalText_ = Emitter<UIFlyDamgeNormalNum>(root, "BeHurtNormalText");
    beHurtCriticalText_ = Emitter<UIFlyDamgeCritNum>(root, "BeHurtCriticalText");
    addBloodText_ = Emitter<UIFlyNum>(root, "AddBloodText");
    buffGrid_ = root.Find("StateObj/OtherStateGrid");
    nickNameText_ = &FindChild<engine::Text>(root, "StateObj/PlayerNickName");
    bloodObj_ = root.Find("BloodObj");
    shieldBar_ = &FindChild<CustomBar>(root, "BloodObj/Shield");
    bloodBar_ = &FindChild<CustomBar>(root, "BloodObj/Blood");
    addGoldFormat_ = core::Utils::GetTranslationSafely(kAddGoldKey);
    cardobj_ = root.Find("CardEffect/cardactivate");
    if (engine::GameObject* card = cardobj_.Get()) {
        cardeffect_ = &FindChild<engine::Animator>(*card, "effect");
        ImageFollowsAnimator::WithOwnImage(cardeffect_->GetGameObject());
        cardimge_ = &FindChild<engine::Image>(*card, "cardinfo/card");
        cardframe_ = &FindChild<engine::Image>(*card, "cardinfo/cardframe");
        card->SetActive(false);
    }
    BindBuffStates();
}

// The index is added only while a holder is bound. Before Init and after OnCharacterDestroy the
// plain base name comes back, so the result changes over the marker's life.
std::string UIFollowObj::GetSpecialName() const {
    // One registry entry per character.
    return BaseUIPanel::GetSpecialName() + (holder_ ? std::to_string(holder_->index) : std::string());
}

// Without a holder the answer is false.
bool UIFollowObj::IsLocalPlayer() const { return holder_ && holder_->isLocalPlayerHolder; }

// The simulationTime hook wins when set, then the running lockstep's time, and 0 when there is
// neither. Begin times passed to Fill must be on this same clock.
float UIFollowObj::Now() const {
    if (simulationTime) return simulationTime();
    return sim::TandemManager::Instance() != nullptr ? sim::TandemManager::TimeF() : 0.0f;
}

// Returns the elapsed share without clamping it: begin 10, length 4 and now 11 give 0.25, and now
// 15 gives 1.25, so callers test for >= 1. A zero length counts as full, which avoids the
// division. The value is returned even when the bar is null, so a reload still ends without its
// slider.
float UIFollowObj::Fill(engine::Slider* bar, float begin, float length, float now) {
    const float v = length != 0 ? (now - begin) / length : 1.0f;
    if (bar != nullptr) bar->SetValue(v);
    return v;
}

// Looked up afresh on each call; null when no holder is bound or it has no health component.
battle::BaseHealth* UIFollowObj::Health() const {
    return holder_ ? holder_->GetGameObject().GetComponent<battle::BaseHealth>() : nullptr;
}

// Binds in a fixed order: holder and follow target first, then listeners, then the first visible
// state, since ShowBlood at the end already reads the holder's health.
void UIFollowObj::Init(battle::PropertyHolder& holder) {
    holder_ = &holder;
    followObj_->target = &holder.GetGameObject();
    const int i = holder.index;
    AddListener<int>(Indexed(GE::OnPickUpGold, i), [this](int amount) { OnPickUpGold(amount); });
    AddListener<std::string, bool>(Indexed(GE::OnSpeak, i), [this](const std::string& text, bool force) { OnSpeak(text, force); });
    AddListener<int, bool, battle::PropertyHolder*>(Indexed(GE::OnBeHurt, i), [this](int damage, bool critical, battle::PropertyHolder* attacker) {
        HudGuarded("hit number", [&] { OnBeHurt(damage, critical, attacker); });
    });
    AddListener<battle::skills::BulletNumSkillCondition*>(Indexed(battle::skills::BulletNumSkillCondition::kReloadEvent, i),
        [this](battle::skills::BulletNumSkillCondition* c) { OnReload(c); });
    // Event times arrive as fixed-point values and become floats here; the handlers and Fill work
    // in float seconds only.
    AddListener<sim::FP, sim::FP>(Indexed(GE::OnBeginBeSaved, i),
        [this](sim::FP begin, sim::FP length) { OnBeginBeSaved(begin.AsFloat(), length.AsFloat()); });
    AddListener(Indexed(GE::OnStopBeSaved, i), [this](const core::EventArgs&) { OnEndBeSaved(); });
    AddListener(Indexed(GE::OnCharacterDead, i), [this](const core::EventArgs&) { OnCharacterDead(); });
    AddListener(Indexed(GE::OnCharcterReborn, i), [this](const core::EventArgs&) { OnCharacterReborn(); });
    AddListener(Indexed(GE::OnNewTalkBegin, i), [this](const core::EventArgs&) { OnTalkBegin(); });
    AddListener(Indexed(GE::OnNewTalkEnd, i), [this](const core::EventArgs&) { OnTalkEnd(); });
    AddListener<bool>(Indexed(GE::OnCharacterDisappear, i), [this](bool d) { OnCharacterDisappear(d); });
    AddListener<int>(Indexed(GE::OnAddBlood, i), [this](int amount) { HudGuarded("heal number", [&] { OnAddBlood(amount); }); });
    AddListener<bool>(Indexed(GE::OnForceHideSpeak, i), [this](bool hide) { OnForceHideSpeak(hide); });
    AddListener<bool>(Indexed(GE::OnShowBlood, i), [this](bool show) { ShowBlood(show); });
    AddListener<sim::FP, std::string>(Indexed(GE::OnNewTalkBeginTime, i),
        [this](sim::FP length, const std::string& id) { OnNewTalkBeginTime(length.AsFloat(), id); });
    AddListener(Indexed(GE::OnNewTalkEndTime, i), [this](const core::EventArgs&) { OnNewTalkEndTime(); });
    AddListener<sim::FP>(Indexed(GE::OnBeginGoHome, i), [this](sim::FP length) { OnGoHomeTime(length.AsFloat()); });
    AddListener(Indexed(GE::OnStopGoHome, i), [this](const core::EventArgs&) { OnGoHomeEnd(); });
    // This event name carries no index, so each marker hears it. IsLocalPlayer is tested when the
    // event arrives and lets only the local player's marker flash the card.
    AddListener<std::string>(GE::OnCardActive, [this](const std::string& id) {
        if (IsLocalPlayer()) HudGuarded("card flash", [&] { ShowCardEffect(id); });
    });
    ListenBuffStates(i);

    // Non-player characters and the local player go without a name. Another player's marker gets
    // the name, and gives up the charge and reload bars in return.
    if (!holder.isPlayer() || holder.isLocalPlayerHolder) {
        SetShown(nickNameText_.Get(), false);
    } else {
        for (const HudPlayer& p : HudPlayers::List()) {
            // Matched on trueIndex; with no matching entry the label keeps the text it had.
            if (p.trueIndex == holder.index && nickNameText_) nickNameText_->text = p.name;
        }
        // From here on the flag keeps OnReload and the charge and reload parts of Update idle, and
        // tells the rescue, death and disappear handlers that there is a name to manage.
        hideBaseBar_ = true;
        SetShown(reloadingBar_.Get(), false);
        SetShown(accumlatingBar_.Get(), false);
    }
    // A holder without a config row gets its bars shown. When shown, this call also does their
    // first fill.
    ShowBlood(holder.propertyConfigRow ? holder.propertyConfigRow->ShowBlood : true);
    // Only the local player's own coins clink; a pooled marker forgets its last holder's row.
    pickUpGoldSoundRow_.reset();
    if (holder.isLocalPlayerHolder) {
        HudGuarded("coin sound", [this] { pickUpGoldSoundRow_ = UIUtils::GetSoundEffectRow("PickUpGoldSoundEffect"); });
    }
    if (battle::BaseHealth* health = Health()) {
        // The health outlives neither the character nor, through the reference, this marker.
        health->onStateChange.push_back(WhileAlive([this, h = engine::Ref<battle::PropertyHolder>(&holder)] {
            // The callback remembers the holder it was registered for. Once holder_ is cleared or
            // bound to another character the two differ, and the old health's changes no longer
            // touch the bars.
            if (holder_.Get() == h.Get()) HudGuarded("marker bars", [this] { OnStateChange(); });
        }));
    }
}

// An index other than the bound one is ignored. After holder_ is cleared, Health gives null,
// IsLocalPlayer gives false and Update skips the buff sweeps.
void UIFollowObj::OnCharacterDestroy(int propertyIndex) {
    if (holder_ && holder_->index == propertyIndex) {
        ReleaseBuffStates();
        holder_ = nullptr;
    }
}

void UIFollowObj::ShowBlood(bool show) {
    SetShown(bloodObj_.Get(), show);
    // OnStateChange skips hidden bars, so changes made meanwhile are caught up on here.
    if (show) OnStateChange();
}

void UIFollowObj::OnStateChange() {
    if (!bloodObj_ || !bloodObj_->ActiveSelf()) return;
    const battle::BaseHealth* health = Health();
    if (health == nullptr) return;
    // Casts before dividing, as integer division would give 0 for anything below full: 30 of 120
    // is 0.25. A maximum of 0, such as for a character without a shield, gives an empty bar.
    const auto ratio = [](int cur, int max) { return max != 0 ? static_cast<float>(cur) / static_cast<float>(max) : 0.0f; };
    if (CustomBar* s = shieldBar_.Get()) s->SetBar(ratio(health->curShield(), health->maxShield));
    if (CustomBar* b = bloodBar_.Get()) b->SetBar(ratio(health->curHP(), health->maxHP));
}

void UIFollowObj::Update() {
    const float now = Now();
    // The charge has no begin or end event here; it is polled each frame, and its presence alone
    // decides whether the bar is up.
    if (!hideBaseBar_ && chargeOf && holder_) {
        const std::optional<Charge> charge = chargeOf(*holder_.Get());
        if (charge) Fill(accumlatingBar_.Get(), charge->begin, charge->length, now);
        // SetShown is called only when the state flips, not each frame.
        if (charge.has_value() != isShowAccumlatingBar_) {
            isShowAccumlatingBar_ = charge.has_value();
            SetShown(accumlatingBar_.Get(), isShowAccumlatingBar_);
        }
    }
    if (bulletNumSkillCondition_ != nullptr && !hideBaseBar_) {
        // The bar belongs to the condition only while its owner index is still this holder's. A
        // change of owner, or the loss of the holder, ends the bar before its time.
        if (!holder_ || bulletNumSkillCondition_->ownerHolderIndex != holder_->index) {
            bulletNumSkillCondition_ = nullptr;
            // A reload has no end event in this class, so reaching 1 is what hides the bar. With
            // begin 20 and length 2, that is the first frame at or past 22.
            SetShown(reloadingBar_.Get(), false);
        } else if (Fill(reloadingBar_.Get(), bulletNumSkillCondition_->reloadBeginTime.AsFloat(),
                        bulletNumSkillCondition_->reloadTime.AsFloat(), now) >= 1.0f) {
            bulletNumSkillCondition_ = nullptr;
            SetShown(reloadingBar_.Get(), false);
        }
    }
    // A nonzero length means a rescue is under way. Reaching full does not hide this bar; it stays
    // until OnEndBeSaved zeroes the length.
    if (savePlayerTime_ != 0) Fill(saveBar_.Get(), timerBeginTime_, savePlayerTime_, now);
    // Same rule for timed actions, ended by OnGoHomeEnd or OnNewTalkEndTime. hideBaseBar_ is not
    // consulted, so other players' timed actions show too.
    if (talkingTime_ != 0) Fill(reloadingBar_.Get(), timerBeginTime_, talkingTime_, now);
    if (holder_) {
        UpdateUsingStateSlider();
        UpdateUsingSpecialState();
    }
}

// Nothing flies up while reconnecting; the same holds for heals, gold and stars.
void UIFollowObj::OnBeHurt(int damage, bool critical, const battle::PropertyHolder* attacker) {
    if (sim::TandemManager::IsReconnecting()) return;
    // Counts as local when the local player is either the one hit or the attacker. The attacker
    // may be null, and then only the one hit decides.
    const bool local = IsLocalPlayer() || (attacker != nullptr && attacker->isLocalPlayerHolder);
    const auto type = local ? resources::GameObjectType::Normal : resources::GameObjectType::UIFlyNum;
    if (critical) {
        if (UIFlyDamgeCritNum* e = beHurtCriticalText_.Get()) {
            e->gameObjectType = type;
            e->FlyNum(damage, false, BeHurtMotion());
        }
    } else if (UIFlyDamgeNormalNum* e = beHurtNormalText_.Get()) {
        e->gameObjectType = type;
        e->FlyNum(damage, false, BeHurtMotion());
    }
}

void UIFollowObj::OnAddBlood(int amount) {
    if (sim::TandemManager::IsReconnecting()) return;
    if (UIFlyNum* e = addBloodText_.Get()) {
        // Unlike damage, the type here depends on the healed character being any player, not just
        // the local one.
        e->gameObjectType = holder_ && holder_->isPlayer() ? resources::GameObjectType::Normal : resources::GameObjectType::UIFlyNum;
        e->FlyNum(amount, false, BeHurtMotion());
    }
}

void UIFollowObj::OnPickUpGold(int amount) {
    if (sim::TandemManager::IsReconnecting()) return;
    // The format comes translated from Awake, and the amount fills its placeholder.
    if (UIFlyText* e = goldFlyText_.Get()) e->FlyText(core::Format(addGoldFormat_, amount), false);
    UIUtils::PlaySound(pickUpGoldSoundRow_);
}

void UIFollowObj::OnSpeak(const std::string& text, bool force) {
    engine::GameObject* bubble = speakImage_.Get();
    engine::Text* label = speakText_.Get();
    // The hide flag beats force: while it is set, even forced lines are dropped.
    if (bubble == nullptr || label == nullptr || isHideSpeak_) return;
    // An unforced line never replaces one still on screen; it is lost, not queued.
    if (!force && bubble->ActiveSelf()) return;
    label->text = text;
    if (auto* rt = label->GetComponent<engine::RectTransform>()) {
        // Short text keeps its own width and long text is capped: 120 stays 120, while 400 becomes
        // 250 and relies on wrapping for its height.
        const float width = std::min(static_cast<float>(label->PreferredWidth()), MaxSpeakTextWidth);
        // The height the text takes at that width, measured at it: the rectangle's laid-out width
        // is still the last line's until the next layout (none on a marker not laid out yet).
        const int at = label->wrap ? std::max(1, static_cast<int>(std::floor(width))) : 0;
        rt->sizeDelta = {width, static_cast<float>(engine::FontLibrary::Default().Measure(label->font, label->fontSize, text, at).height)};
        if (auto* outer = bubble->GetComponent<engine::RectTransform>())
            outer->sizeDelta = {rt->sizeDelta.x + speakOffset_.x, rt->sizeDelta.y + speakOffset_.y};
    }
    bubble->SetActive(true);
    if (GlideSequence* s = speakSequence_.Get()) {
        // A forced line can arrive while the previous one's sequence still runs, so that one is
        // stopped before playing anew.
        s->KillSequnce(false);
        s->Play();
    }
}

// -1 stands for no timer, so calling this again is harmless.
void UIFollowObj::CancelTalkTimer() {
    if (talkingTimerIndex_ != -1) core::VessaTimerManager::Instance().RemoveTimer(talkingTimerIndex_);
    talkingTimerIndex_ = -1;
}

void UIFollowObj::OnTalkBegin() {
    // Two begins without an end between them would otherwise leave two timers feeding the bubble,
    // with only the later one's index kept.
    CancelTalkTimer();
    if (engine::CanvasGroup* group = speakCanvasGroup_.Get()) {
        group->alpha = 0;
        // The callbacks hold a reference to the group instead of the marker, and the last one
        // reports whether the group still exists, so the tween can outlast the marker.
        engine::Tweens::To<float>([g = engine::Ref<engine::CanvasGroup>(group)] { return g ? g->alpha : 1.0f; },
                          [g = engine::Ref<engine::CanvasGroup>(group)](float a) { if (g) g.Get()->alpha = a; }, 1.0f, 1.0f,
                          [g = engine::Ref<engine::CanvasGroup>(group)] { return static_cast<bool>(g); });
    }
    talkingStep_ = 0;
    // The step wraps through the three strings: "...", ".", "..", then "..." again. Each is
    // forced, since the bubble is usually still up from the one before.
    talkingTimerIndex_ = core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] { OnSpeak(kTalkingStr[talkingStep_++ % 3], true); }),
        0.0f, 0, 2.0f);
}

// Fades from whatever alpha the bubble has now, so ending a talk halfway through its fade-in
// causes no jump.
void UIFollowObj::OnTalkEnd() {
    if (GlideSequence* s = speakSequence_.Get()) s->KillSequnce(false);
    if (engine::CanvasGroup* group = speakCanvasGroup_.Get()) {
        const engine::Ref<engine::CanvasGroup> g(group);
        const engine::Ref<engine::GameObject> bubble = speakImage_;
        engine::Tweens::To<float>([g] { return g ? g->alpha : 0.0f; }, [g](float a) { if (g) g.Get()->alpha = a; }, 0.0f, 0.5f,
                          [g] { return static_cast<bool>(g); })
            ->OnComplete([bubble] { SetShown(bubble.Get(), false); });
    } else {
        // With no group to fade, the bubble goes at once.
        SetShown(speakImage_.Get(), false);
    }
    // Left running, the timer would force the bubble open again with the next dots.
    CancelTalkTimer();
}

// Passing false only clears the flag; the bubble returns with the next OnSpeak.
void UIFollowObj::OnForceHideSpeak(bool hide) {
    isHideSpeak_ = hide;
    if (hide && speakImage_ && speakImage_->ActiveSelf()) {
        if (GlideSequence* s = speakSequence_.Get()) s->CompleteSequence(true);
        SetShown(speakImage_.Get(), false);
        CancelTalkTimer();
    }
}

void UIFollowObj::OnReload(battle::skills::BulletNumSkillCondition* condition) {
    if (hideBaseBar_ || condition == nullptr) return;
    bulletNumSkillCondition_ = condition;
    // Filled before it is shown, so the bar does not appear with its last value.
    Fill(reloadingBar_.Get(), condition->reloadBeginTime.AsFloat(), condition->reloadTime.AsFloat(), Now());
    SetShown(reloadingBar_.Get(), true);
}

// The begin time comes from the event, so a marker that hears of a rescue late still shows the
// right share: begin 10, length 5 and now 12 start at 0.4.
void UIFollowObj::OnBeginBeSaved(float begin, float length) {
    SetShown(saveBar_.Get(), true);
    timerBeginTime_ = begin;
    savePlayerTime_ = length;
    Fill(saveBar_.Get(), begin, length, Now());
    // On another player's marker the name gives way to the rescue bar; OnEndBeSaved brings it
    // back.
    if (hideBaseBar_) SetShown(nickNameText_.Get(), false);
}

void UIFollowObj::OnEndBeSaved() {
    SetShown(saveBar_.Get(), false);
    savePlayerTime_ = 0;
    if (hideBaseBar_) SetShown(nickNameText_.Get(), true);
}

void UIFollowObj::SetIcon(std::string icon) {
    // Recorded even when there is no icon object, so timedIcon() reports the last requested icon
    // either way.
    timedIcon_ = std::move(icon);
    if (engine::GameObject* o = reloadIcon_.Get()) {
        if (auto* image = o->GetComponent<engine::Image>()) image->sprite = SpriteManager::LoadSpriteForce(timedIcon_);
    }
}

// Unlike a rescue, the event gives only a length, so the action is taken to begin now.
void UIFollowObj::StartTimedBar(float length, std::string icon) {
    SetShown(reloadingBar_.Get(), true);
    timerBeginTime_ = Now();
    talkingTime_ = length;
    // Passing the begin time as now empties the bar for any nonzero length, before Update takes
    // over.
    Fill(reloadingBar_.Get(), timerBeginTime_, talkingTime_, timerBeginTime_);
    SetIcon(std::move(icon));
}

void UIFollowObj::OnGoHomeTime(float length) { StartTimedBar(length, "CommonUI/statusIcon_backCity"); }

void UIFollowObj::OnGoHomeEnd() {
    SetShown(reloadingBar_.Get(), false);
    // Zero stops Update from filling the slider.
    talkingTime_ = 0;
}

void UIFollowObj::OnNewTalkBeginTime(float length, const std::string& id) {
    StartTimedBar(length, id == "PTCamp_FairiesWell" ? "CommonUI/statusIcon_thrash" : "CommonUI/statusIcon_mining");
}

void UIFollowObj::OnNewTalkEndTime() {
    SetShown(reloadingBar_.Get(), false);
    talkingTime_ = 0;
    // OnReload uses the same bar without setting an icon, so the talk's icon is replaced here.
    SetIcon("CommonUI/statusIcon_5");
}

// Death turns a remote player's name red and rebirth turns it white, whatever colour the template
// had.
void UIFollowObj::OnCharacterDead() {
    SetShown(buffGrid_.Get(), false);
    if (hideBaseBar_ && nickNameText_) nickNameText_->color = engine::Color{1, 0, 0, 1};
}

void UIFollowObj::OnCharacterReborn() {
    SetShown(buffGrid_.Get(), true);
    if (hideBaseBar_ && nickNameText_) nickNameText_->color = engine::Color::White();
}

void UIFollowObj::OnCharacterDisappear(bool isDisappear) {
    // Only a remote player's name reacts; the health bars are driven by OnShowBlood.
    if (hideBaseBar_) SetShown(nickNameText_.Get(), !isDisappear);
}

void UIFollowObj::ShowCardEffect(const std::string& cardId) {
    cardlist_.push_back(cardId);
    ShowNewestCard();
}

void UIFollowObj::ShowNewestCard() {
    if (cardlist_.empty() || !cardobj_) return;
    // A copy, because the erase below would otherwise compare against an element of the very
    // vector it is changing, and the timer needs the id later.
    const std::string id = cardlist_.back();
    // Starts as the card's own id, so an ordinary card looks up itself, while IsExtraCard may put
    // another id here for the package lookup. The queue keeps using id.
    std::string origin = id;
    config::ConfigHelper::IsExtraCard(id, origin);
    const auto& packages = config::NewCardPackageConfig::Instance();
    const auto package = packages ? packages->TryGet(origin) : nullptr;
    if (!package) {
        // An unknown card flashes nothing and leaves the queue.
        engine::Logger::Error("card flash: no card package " + origin);
        // Drops every copy of the id, since none of them could be shown.
        std::erase(cardlist_, id);
        return;
    }
    shownCardSprite_ = package->UISpriteBig;
    const std::string rarity = std::to_string(package->Rarity);
    // The collection frame needs both the flag and a rarity above 1: a collectable of rarity 3
    // gets the "collection_3" frame, one of rarity 1 the plain "_1".
    shownCardFrame_ = package->IsCollect && package->Rarity > 1 ? "NewCardBoxNotiffiction/newCardFrameBig_collection_" + rarity
                                                                : "NewCardBoxNotiffiction/newCardFrameBig_" + rarity;
    if (cardimge_) cardimge_->sprite = SpriteManager::LoadSpriteForce(shownCardSprite_);
    if (cardframe_) cardframe_->sprite = SpriteManager::LoadSpriteForce(shownCardFrame_);
    // Without the hook the image and frame still appear, and the animator keeps the controller it
    // has.
    if (cardeffect_ && effectController)
        cardeffect_->SetController(effectController(core::Format("Assets.Resources.Animation.UI.CardActivate_{0}.CardActivate_{0}.controller", rarity)));
    cardobj_->SetActive(true);
    core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this, id] {
            if (cardobj_) cardobj_->SetActive(false);
            // Searched by value, since cards queued in the meantime may have taken the last place.
            // Only one copy goes, so a card activated twice keeps its other entry.
            if (const auto it = std::find(cardlist_.begin(), cardlist_.end(), id); it != cardlist_.end()) cardlist_.erase(it);
            // Moves on to what remains; an empty queue ends the chain.
            ShowNewestCard();
        }),
        1.2f);
}

void UIFollowObj::OnDestroy() {
    // The repeating timer is removed before the base teardown.
    CancelTalkTimer();
    BaseUIPanel::OnDestroy();
}

// ---- UIFollowObjPlayer ----

void UIFollowObjPlayer::Awake() {
    UIFollowObj::Awake();
    starFlyText_ = Emitter<UIFlyText>(GetGameObject(), "StarFlyText");
    starFlyText_->maxText = 5;
}

void UIFollowObjPlayer::Init(battle::PropertyHolder& holder) {
    // The base binds the holder and the shared events first; this class adds only the star event.
    UIFollowObj::Init(holder);
    AddListener<int>(Indexed(GE::OnPickUpStar, holder.index), [this](int amount) { OnPickUpStar(amount); });
}

void UIFollowObjPlayer::OnPickUpStar(int amount) {
    if (sim::TandemManager::IsReconnecting()) return;
    if (UIFlyText* e = starFlyText_.Get()) e->FlyText("+" + std::to_string(amount), false);
}

// ---- UIFollowObjManager ----

void UIFollowObjManager::Awake() {
    BaseUIPanel::Awake();
    AddListener<battle::PropertyHolder*>(GE::OnCharacterCreate, [this](battle::PropertyHolder* h) {
        if (h != nullptr) HudGuarded("head-up marker", [&] { OnCharacterCreate(*h); });
    });
    AddListener<int>(GE::OnCharacterDestroy, [this](int index) { HudGuarded("head-up marker", [&] { OnCharacterDestroy(index); }); });
    if (engine::GameObject* grid = GetGameObject().Find("BuffGrid")) {
        buffGrid_ = grid->GetComponent<BuffGridSubPanel>();
        // The grid child is optional, but when it exists it ends up with a panel component.
        if (!buffGrid_) buffGrid_ = &grid->AddComponent<BuffGridSubPanel>();
    }
}

void UIFollowObjManager::OnCharacterCreate(battle::PropertyHolder& holder) {
    // Raised inside the tick: a second marker for a living character is logged, never thrown.
    if (const auto it = followObjDic_.find(holder.index); it != followObjDic_.end()) {
        // An entry blocks a new marker only while its marker exists and still has a holder;
        // anything else is a leftover and is replaced.
        if (const UIFollowObj* m = it->second.Get(); m != nullptr && m->holder() != nullptr) {
            engine::Logger::Error("head-up marker " + std::to_string(holder.index) + " exists");
            return;
        }
        // The old entry has to be erased, because emplace below leaves an existing key untouched.
        // The iterator is not used after this.
        OnCharacterDestroy(holder.index);
    }
    const bool player = holder.isPlayer();
    engine::GameObject& o = InstantiateHudTemplate(GetGameObject().GetWorld(), player ? kPlayerTemplate : kOtherTemplate, &GetGameObject());
    UIFollowObj* marker = o.GetComponent<UIFollowObj>();
    // A component already on the template is used as it is; only a bare template gets one, with
    // star support for players.
    if (marker == nullptr) marker = player ? &o.AddComponent<UIFollowObjPlayer>() : &o.AddComponent<UIFollowObj>();
    marker->Init(holder);
    followObjDic_.emplace(holder.index, marker);
    // Called for each created character; no choice is made here.
    if (BuffGridSubPanel* grid = buffGrid_.Get()) grid->Init(holder);
}

void UIFollowObjManager::OnCharacterDestroy(int index) {
    const auto it = followObjDic_.find(index);
    if (it == followObjDic_.end()) return;
    if (UIFollowObj* m = it->second.Get()) {
        // Unbound before being destroyed, so the marker lets go of its buff elements and holder
        // while it is still intact.
        m->OnCharacterDestroy(index);
        GetGameObject().GetWorld().Destroy(m->GetGameObject());
    }
    followObjDic_.erase(it);
}

// Characters that are dead or already have an entry are skipped, so calling this again adds only
// what is missing.
void UIFollowObjManager::AdoptLiving() {
    for (const auto& [index, holder] : battle::PropertyManager::Instance().propertyDic()) {
        if (battle::PropertyHolder* h = holder.Get(); h != nullptr && followObjDic_.count(index) == 0U && !h->isDead()) OnCharacterCreate(*h);
    }
}

// Null both for an unknown index and for an entry whose marker no longer exists.
UIFollowObj* UIFollowObjManager::Marker(int index) const {
    const auto it = followObjDic_.find(index);
    return it != followObjDic_.end() ? it->second.Get() : nullptr;
}

}  // namespace ui
