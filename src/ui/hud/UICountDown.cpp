/*
 * Runs a ten-second countdown in a panel, driven by an event flag and by frame time. Awake binds
 * the label and subscribes; a true event shows the panel and adds a routine, which Update advances
 * and drops after its tenth second. A false event hides the panel but leaves the routines in the
 * list. The listener captures this, so OnDestroy has to remove it.
 */
#include "ui/hud/UICountDown.h"

#include <stdexcept>
#include <string>

#include "core/events/EventName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "ui/bind/UICountDown.h"

namespace ui {

void UICountDown::Awake() {
    BaseUIPanel::Awake();
    bind::UICountDown w;
    w.Bind(*this);
    countDownText_ = w.count.Get();
    countDownHandle_ = core::EventDispatcher::Instance().AddListener<bool>(core::EventName::GameEvent::OnCountDown,
                                                                           [this](bool isShow) { OnCountDown(isShow); });
}

void UICountDown::OnDestroy() {
    BaseUIPanel::OnDestroy();
    if (countDownHandle_) core::EventDispatcher::Instance().RemoveListener(core::EventName::GameEvent::OnCountDown, countDownHandle_);
    countDownHandle_ = {};
}

void UICountDown::OnCountDown(bool isShow) {
    engine::PopupElement* e = element();
    if (isShow) {
        if (e != nullptr) {
            e->Show(false);
        } else {
            GetGameObject().SetActive(true);
        }
        routines_.push_back({});
        if (countDownText_) countDownText_->text = std::to_string(kCount);
    } else if (e != nullptr) {
        e->Hide(true);
    } else {
        GetGameObject().SetActive(false);
    }
}

void UICountDown::Update() {
    const float dt = GetGameObject().GetWorld().DeltaTime();
    for (Routine& r : routines_) {
        r.waited += dt;
        // One long frame can cover several seconds: with 2.5 waited, two steps pass and 0.5 is
        // carried over to the next frame.
        while (r.waited >= 1.0f && r.i < kCount) {
            r.waited -= 1.0f;
            ++r.i;
            // The label keeps "1" after the tenth wait.
            if (r.i < kCount && countDownText_) countDownText_->text = std::to_string(kCount - r.i);
        }
    }
    std::erase_if(routines_, [](const Routine& r) { return r.i >= kCount; });
}

}  // namespace ui
