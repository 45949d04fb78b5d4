#pragma once
// A scripted person's answer to its hero's fall (the input script's "revive"): with its own hero
// down and the HUD's revive button drawn, a moment later it clicks that button where the window
// draws it, and once the revive offer shows, a moment later its confirm where that is drawn. One
// confirm each fall: the offer stays open until the bought revive raises the hero (the HUD hides
// it then), so a second click would buy nothing more. An offer that says no revive is left, or a
// warning over it (the diamonds do not pay for it, or the game server refused it), is not
// pressed again in that fall. A button that never shows (a mode without revives) is not pressed.
//
// Its hands are the left mouse button's events pushed into the window's own queue, so the press
// takes the window's path to the widget, as a person's click does. Display side only.

#include <optional>
#include <string>
#include <utility>

namespace app {

class PersonRevive {
public:
    using Pixel = std::pair<int, int>;  // a window pixel from the top left
    struct Sight {
        bool fallen = false;          // the person's own hero is down
        std::optional<Pixel> button;  // the HUD's revive button, where a press reaches it
        bool offer = false;           // the revive offer shows
        std::optional<Pixel> confirm;  // its confirm, where a press reaches it
        bool noneLeft = false;         // the offer says no revive is left
        bool warned = false;           // a warning shows (the price not paid)
    };
    // Drawn frames from a widget's showing to the person's press, and from its press to its release.
    static constexpr int kReactFrames = 30;
    static constexpr int kHoldFrames = 3;
    // Drawn frames a pressed button waits for its offer before the person presses it again.
    static constexpr int kOfferFrames = 180;

    // One drawn frame: pushes the press due, if any. Gives back what the person began doing this
    // frame, for the log ("" when nothing changed).
    std::string Look(const Sight& sight, unsigned windowId);
    // The person lets go of a press under way (the script's "revive off", the level left).
    void LetGo(unsigned windowId);

private:
    enum class Step { Standing, ToButton, ToOffer, ToConfirm, Confirmed, GaveUp };
    // Presses at the pixel: down now, up kHoldFrames later.
    void Press(const Pixel& at, unsigned windowId);
    Step step_ = Step::Standing;
    int frames_ = 0;                  // in the step
    std::optional<Pixel> held_;       // the button down, where
    int heldFrames_ = 0;
};

}  // namespace app
