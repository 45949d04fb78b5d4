#pragma once
// The popup package: elements that show and hide with an animation, and popups built on them.
//
// A PopupElement is shown or hidden with an in- or out-animation (a fade of its CanvasGroup
// and a scale from `hiddenScale`, over `showDuration` / `hideDuration` of unscaled time, or
// instantly). The order of what it raises is fixed:
//   Show: onShowStarted, (animation), onShowFinished, onShown
//   Hide: onHideStarted, (animation), onHideFinished, onHidden, then the object is deactivated
//         (onDisabled runs from OnDisable)
// Showing while hiding (or the reverse) stops the running animation without its finish event.
// From the start of a hide the element takes no presses (its CanvasGroup stops blocking raycasts).
// IsVisible is true from the start of a show until the start of a hide. An element with
// startHidden begins hidden (inactive) without raising anything. Elements are found by
// category and name among the live ones.
//
// A Popup is an element with a not-hideable flag (hide requests are ignored while it is set),
// a custom-data slot (the panel that drives it), and its title and message texts. Hide can
// destroy the object after the hide animation. PopupManager::Create instantiates a popup from
// a template and shows it at once.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

namespace engine {

class Sequence;

class PopupElement : public Behaviour {
public:
    static void DescribeFields(FieldList<PopupElement>& f) {
        f.Add("elementCategory", &PopupElement::elementCategory).Add("elementName", &PopupElement::elementName)
            .Add("startHidden", &PopupElement::startHidden).Add("showDuration", &PopupElement::showDuration)
            .Add("hideDuration", &PopupElement::hideDuration).Add("hiddenScale", &PopupElement::hiddenScale)
            .Add("stayDuration", &PopupElement::stayDuration);
    }
    std::string elementCategory;
    std::string elementName;
    bool startHidden = false;
    float showDuration = 0.25f;
    float hideDuration = 0.2f;
    float hiddenScale = 0.8f;
    // Once shown, the element hides itself after this many seconds of unscaled time (0: it stays
    // until hidden).
    float stayDuration = 0.0f;

    Signal<> onShowStarted;
    Signal<> onShowFinished;
    Signal<> onHideStarted;
    Signal<> onHideFinished;
    Signal<> onShown;
    Signal<> onHidden;
    Signal<> onDisabled;

    bool IsVisible() const { return visible_; }
    bool IsAnimating() const { return animation_ != nullptr; }
    void Show(bool instantAction = false);
    void Hide(bool instantAction = false);

    static std::vector<PopupElement*> Find(const std::string& category, const std::string& name);
    static std::vector<PopupElement*> FindCategory(const std::string& category);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    // After the hide finished and onHidden ran.
    virtual void AfterHidden() { GetGameObject().SetActive(false); }
    // The hide at the end of stayDuration.
    virtual void HideItself() { Hide(); }
    // A hidden element about to show.
    virtual void BeforeShown() {}

private:
    void StopAnimation();
    void Apply(float shown);  // 0 hidden .. 1 shown
    // Moves the shown amount from -> to on unscaled time, then runs finish; kind 0 is a show's,
    // 1 a hide's.
    void Animate(int kind, float from, float to, float duration, Ease ease, std::function<void()> finish);
    void Stay();
    // The kept sequences of a show (0) and a hide (1) and of the stay, played again once ended
    // instead of made at each show.
    struct Kept {
        std::shared_ptr<Sequence> sequence;
        std::shared_ptr<Tweener<float>> tween;
        float duration = 0.0f;
        Ease ease{};
    };
    bool visible_ = false;
    float shown_ = 0.0f;  // the animated amount
    std::shared_ptr<Sequence> animation_;
    std::shared_ptr<Sequence> stay_;
    Kept kept_[2];
    std::function<void()> finish_[2];
    std::shared_ptr<Sequence> keptStay_;
};

class Popup : public PopupElement {
public:
    static void DescribeFields(FieldList<Popup>& f) {
        f.Inherit<PopupElement>().Add("notHideable", &Popup::notHideable).Add("title", &Popup::title)
            .Add("message", &Popup::message);
    }
    bool notHideable = false;
    Ref<Text> title;
    Ref<Text> message;

    void SetData(Component* data) { data_ = data; }
    Component* Data() const { return data_.Get(); }
    template <class T>
    T* DataAs() const { return dynamic_cast<T*>(data_.Get()); }

    // Ignored while notHideable. destroyAfterHide: the object is destroyed once hidden.
    void Hide(bool destroyAfterHide = false, bool instantAction = false);
    bool IsDestroyAfterHide() const { return destroyAfterHide_; }

protected:
    void AfterHidden() override;
    void HideItself() override { Hide(); }
    // A popup of a canvas shown again is drawn (and pressed) over the ones shown since it was
    // made, as a new one would be.
    void BeforeShown() override;

private:
    Ref<Component> data_;
    bool destroyAfterHide_ = false;
};

class PopupManager {
public:
    // Copies the template under `parent` (a canvas object), shows it at once and gives its
    // Popup; std::invalid_argument when the template has none. `prepare` runs on the copy
    // before it wakes (World::Instantiate).
    static Popup& Create(const GameObject& popupTemplate, GameObject* parent, const std::function<void(GameObject&)>& prepare = {});
    // Live, visible popups in the order they were shown.
    static std::vector<Popup*> Visible();
};

}  // namespace engine
