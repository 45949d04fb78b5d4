#include "app/view/PersonRevive.h"

#include "app/view/WindowEvents.h"

namespace app {

void PersonRevive::Press(const Pixel& at, unsigned windowId) {
    // The pointer goes there first, as a hand moves the mouse before it clicks.
    window_events::PushPointer(at.first, at.second, windowId);
    window_events::PushButton(true, at.first, at.second, windowId);
    held_ = at;
    heldFrames_ = 0;
}

void PersonRevive::LetGo(unsigned windowId) {
    if (held_) window_events::PushButton(false, held_->first, held_->second, windowId);
    held_.reset();
    step_ = Step::Standing;
    frames_ = 0;
}

std::string PersonRevive::Look(const Sight& sight, unsigned windowId) {
    if (held_ && ++heldFrames_ >= kHoldFrames) {
        window_events::PushButton(false, held_->first, held_->second, windowId);
        held_.reset();
    }
    if (!sight.fallen) {
        const bool bought = step_ == Step::Confirmed;
        step_ = Step::Standing;
        frames_ = 0;
        return bought ? "sees its hero stand again" : "";
    }
    if (held_) return "";
    switch (step_) {
        case Step::Standing:
        case Step::ToButton:
            // An offer open already (a press before) is answered at once.
            if (sight.offer) {
                step_ = Step::ToConfirm;
                frames_ = 0;
                return "";
            }
            if (!sight.button) {
                step_ = Step::Standing;
                return "";
            }
            if (step_ == Step::Standing) {
                step_ = Step::ToButton;
                frames_ = 0;
            }
            if (++frames_ < kReactFrames) return "";
            Press(*sight.button, windowId);
            step_ = Step::ToOffer;
            frames_ = 0;
            return "presses the revive button";
        case Step::ToOffer:
            if (!sight.offer) {
                // A press that opened nothing: the button is pressed again.
                if (++frames_ >= kOfferFrames) step_ = Step::Standing;
                return "";
            }
            step_ = Step::ToConfirm;
            frames_ = 0;
            [[fallthrough]];
        case Step::ToConfirm:
            if (!sight.offer) {
                step_ = Step::Standing;
                return "";
            }
            if (sight.noneLeft) {
                step_ = Step::GaveUp;
                return "cannot revive: no revive is left";
            }
            // Counted from the confirm's showing: the offer may still be coming in.
            if (!sight.confirm) {
                frames_ = 0;
                return "";
            }
            if (++frames_ < kReactFrames) return "";
            Press(*sight.confirm, windowId);
            step_ = Step::Confirmed;
            return "confirms the revive";
        case Step::Confirmed:
            if (sight.warned) {
                step_ = Step::GaveUp;
                return "cannot revive: its price is not paid";
            }
            // The offer went without raising the hero: the button, if it still shows, again.
            if (!sight.offer) {
                step_ = Step::Standing;
                frames_ = 0;
            }
            return "";
        case Step::GaveUp:
            return "";
    }
    return "";
}

}  // namespace app
