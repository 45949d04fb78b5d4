/*
 * Shows and hides elements by fading and scaling them. Show and Hide stop the running sequence,
 * set visible_, then either call their finish lambda at once or hand it to Animate, which feeds
 * the shown amount through Apply and calls the lambda when the sequence completes. Handlers run in
 * the middle of these methods and may call Show or Hide again, so visible_ is set before the
 * started signals go out. Two shared lists serve the static lookups: elements enter one in Awake,
 * popups the other in PopupManager::Create. Their Refs can go empty, so readers test each entry.
 */
#include "platform/ui/Popup.h"
#include "platform/ui/PopupOwnClose.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"

namespace engine {
namespace {

std::vector<Ref<PopupElement>>& Live() {
    static std::vector<Ref<PopupElement>> live;
    return live;
}

std::vector<Ref<Popup>>& ShownOrder() {
    static std::vector<Ref<Popup>> shown;
    return shown;
}

}  // namespace

void PopupElement::Awake() {
    std::erase_if(Live(), [](const Ref<PopupElement>& r) { return !r; });
    Live().emplace_back(this);
    if (startHidden) {
        visible_ = false;
        // visible_ is cleared first because Apply copies it into blocksRaycasts.
        Apply(0.0f);
        GetGameObject().SetActive(false);
    }
}

void PopupElement::OnDisable() {
    StopAnimation();
    onDisabled.Emit();
}

void PopupElement::OnDestroy() {
    StopAnimation();
    std::erase_if(Live(), [this](const Ref<PopupElement>& r) { return !r || r.Get() == this; });
}

// Each member is moved out before the kill, so it already reads null if the kill leads back here.
// kept_ and keptStay_ still hold the sequences, which lets a later show or hide play them again.
void PopupElement::StopAnimation() {
    if (animation_) {
        auto a = std::move(animation_);
        a->Kill(false);
    }
    if (stay_) {
        auto a = std::move(stay_);
        a->Kill(false);
    }
}

void PopupElement::Apply(float shown) {
    auto* group = GetComponent<CanvasGroup>();
    if (!group) group = &GetGameObject().AddComponent<CanvasGroup>();
    group->alpha = shown;
    group->interactable = shown >= 1.0f;
    // A modal popup takes the screen's presses from the start of its show; once it begins to
    // hide, they reach the screen below again.
    group->blocksRaycasts = visible_;
    // With hiddenScale 0.8, a shown amount of 0.5 gives 0.8 + 0.2 * 0.5 = 0.9. OutBack overshoots
    // its end, so a show briefly passes 1: an amount of 1.1 gives 1.02.
    const float s = hiddenScale + (1.0f - hiddenScale) * shown;
    GetTransform().SetLocalScale({s, s, 1.0f});
}

void PopupElement::Animate(int kind, float from, float to, float duration, Ease ease, std::function<void()> finish) {
    // Applied at once, so the element does not keep its old look until the tween's first step.
    Apply(from);
    shown_ = from;
    // Kept outside the sequence: the completion callback captures only self and kind, so a
    // replayed sequence runs the finish stored last, not the one it was made with.
    finish_[kind] = std::move(finish);
    Kept& kept = kept_[kind];
    // One that ended or was stopped is played again; a new one is made while the last is still
    // finishing (a handler of its end showing again) or the duration changed.
    if (kept.sequence && !kept.sequence->IsActive() && kept.duration == duration && kept.ease == ease) {
        kept.sequence->Reset();
        kept.tween->ChangeEndValue(to);
        kept.sequence->Play();
        TweenManager::Default().AddAgain(kept.sequence);
        animation_ = kept.sequence;
        return;
    }
    // The callbacks test this Ref because the sequence is shared and may still be held when the
    // element is gone.
    Ref<PopupElement> self(this);
    // The getter runs only at the tween's start and the setter only while the element lives.
    kept.tween = std::make_shared<Tweener<float>>([this] { return shown_; },
                                                  [this](const float& v) {
                                                      shown_ = v;
                                                      Apply(v);
                                                  },
                                                  to, duration, [self] { return static_cast<bool>(self); });
    kept.tween->SetEase(ease);
    kept.duration = duration;
    kept.ease = ease;
    kept.sequence = Tweens::MakeSequence();
    kept.sequence->Append(kept.tween).SetUpdate(true).OnComplete([self, kind] {
        if (self && self->finish_[kind]) {
            // Moved out: the finish may start the next animation of this kind, which sets its own.
            const std::function<void()> f = std::move(self->finish_[kind]);
            f();
        }
    });
    animation_ = kept.sequence;
}

void PopupElement::Stay() {
    // The interval is all the sequence holds, so its Duration tells whether stayDuration changed
    // since it was made.
    if (keptStay_ && !keptStay_->IsActive() && keptStay_->Duration() == stayDuration) {
        keptStay_->Reset();
        keptStay_->Play();
        TweenManager::Default().AddAgain(keptStay_);
        stay_ = keptStay_;
        return;
    }
    Ref<PopupElement> self(this);
    keptStay_ = Tweens::MakeSequence();
    keptStay_->AppendInterval(stayDuration).SetUpdate(true).OnComplete([self] {
        if (!self) return;
        // Cleared before hiding, or StopAnimation inside Hide would kill the sequence that is just
        // completing.
        self->stay_ = nullptr;
        self->HideItself();
    });
    stay_ = keptStay_;
}

void PopupElement::Show(bool instantAction) {
    // Runs only on the change from hidden to shown, so showing a visible popup again does not move
    // it among its siblings.
    if (!visible_) BeforeShown();
    StopAnimation();
    if (!GetGameObject().ActiveSelf()) GetGameObject().SetActive(true);
    visible_ = true;
    onShowStarted.Emit();
    const auto finish = [this] {
        // Cleared before the signals, so handlers see IsAnimating false and a Hide from one of
        // them does not kill the sequence now completing.
        animation_ = nullptr;
        Apply(1.0f);
        onShowFinished.Emit();
        onShown.Emit();
        // A handler of the two signals above may have hidden the element; the stay must not start
        // then.
        if (stayDuration > 0.0f && visible_) Stay();
    };
    if (instantAction || showDuration <= 0.0f) finish();
    else Animate(0, 0.0f, 1.0f, showDuration, Ease::OutBack, finish);
}

void PopupElement::Hide(bool instantAction) {
    // An element both inactive and hidden raises nothing. One that is inactive but still marked
    // visible goes through the whole hide.
    if (!GetGameObject().ActiveInHierarchy() && !visible_) return;
    StopAnimation();
    visible_ = false;
    onHideStarted.Emit();
    // A handler that showed the element again (the next queued request) wins over the hide.
    if (visible_) return;
    const auto finish = [this] {
        animation_ = nullptr;
        Apply(0.0f);
        onHideFinished.Emit();
        onHidden.Emit();
        // Last, because Popup's override may destroy the object.
        AfterHidden();
    };
    if (instantAction || hideDuration <= 0.0f) finish();
    else Animate(1, 1.0f, 0.0f, hideDuration, Ease::InQuad, finish);
}

// Hidden and inactive elements are returned too. The pointers are plain, so they hold only as long
// as the elements do.
std::vector<PopupElement*> PopupElement::Find(const std::string& category, const std::string& name) {
    std::vector<PopupElement*> out;
    for (const auto& r : Live()) {
        if (r && r->elementCategory == category && r->elementName == name) out.push_back(r.Get());
    }
    return out;
}

std::vector<PopupElement*> PopupElement::FindCategory(const std::string& category) {
    std::vector<PopupElement*> out;
    for (const auto& r : Live()) {
        if (r && r->elementCategory == category) out.push_back(r.Get());
    }
    return out;
}

// Not virtual: the end of the stay reaches it through HideItself, so notHideable holds there too.
// The flag is stored before the base call because an instant hide runs AfterHidden inside that
// call. Each accepted request overwrites it, so the last one decides.
void Popup::Hide(bool destroyAfterHide, bool instantAction) {
    if (notHideable) return;
    destroyAfterHide_ = destroyAfterHide;
    PopupElement::Hide(instantAction);
}

void Popup::BeforeShown() {
    const GameObject* parent = GetGameObject().Parent();
    // Only a direct child of a root object is moved; a popup nested deeper keeps its sibling
    // order.
    if (parent != nullptr && parent->Parent() == nullptr) GetGameObject().SetAsLastSibling();
}

void Popup::AfterHidden() {
    std::erase_if(ShownOrder(), [this](const Ref<Popup>& r) { return !r || r.Get() == this; });
    if (destroyAfterHide_) GetWorld().Destroy(GetGameObject());
    else GetGameObject().SetActive(false);
}

Popup& PopupManager::Create(const GameObject& popupTemplate, GameObject* parent, const std::function<void(GameObject&)>& prepare) {
    // Checked on the template, so a failure leaves no copy behind in the world.
    if (!popupTemplate.GetComponent<Popup>()) {
        throw std::invalid_argument("popup template " + popupTemplate.Name() + " has no Popup component");
    }
    GameObject& copy = World::Current().Instantiate(popupTemplate, parent, prepare);
    Popup& popup = *copy.GetComponent<Popup>();
    std::erase_if(ShownOrder(), [](const Ref<Popup>& r) { return !r; });
    // Listed before Show, so a handler of onShowStarted already finds the popup in Visible.
    ShownOrder().emplace_back(&popup);
    popup.Show();
    return popup;
}

std::vector<Popup*> PopupManager::Visible() {
    std::vector<Popup*> out;
    for (const auto& r : ShownOrder()) {
        // A popup that is hiding stays listed until AfterHidden, but IsVisible already leaves it
        // out.
        if (r && r->IsVisible()) out.push_back(r.Get());
    }
    return out;
}

// Lifts the flag for one call and puts back the former value, so outside requests are refused
// again afterwards. Hide's defaults deactivate the popup rather than destroy it.
void HideFromWithin(Popup& popup) {
    const bool kept = popup.notHideable;
    popup.notHideable = false;
    popup.Hide();
    popup.notHideable = kept;
}

}  // namespace engine
