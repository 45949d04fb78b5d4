#pragma once
// The screen check of a person's run: what a screen the client shows now gets wrong, from what
// the client knows it drew rather than from the picture's pixels.
//   - a sprite a panel looked up by name that no atlas holds (the panel's image is left the plain
//     white box of an image without a sprite);
//   - a shown image without a sprite (or raw image without a texture), opaque white and big enough to be a picture rather than a
//     rule or a handle: the blank white box, whether its sprite was never set or its lookup missed;
//   - a shown label whose text is a localization key that has a text of its own (the lookup was
//     skipped or failed), or a key-shaped text the localization was asked for and lacks;
//   - a label on a plain plate in a colour hardly apart from the plate's;
//   - a list's cell drawn past its scroll view where no mask clips it (the cells spill over the
//     panel's frame or out of it);
//   - two clickable controls of the HUD (no popup's) drawn over each other, where a press
//     reaches at least one of them;
//   - on every shown popup and panel, the layout check's findings: a control outside the window,
//     a control covered by another of the same panel, a label breaking its one word (a room
//     code) onto more lines than one, two labels drawn over each other (a
//     flying number crossing a line that stays put, as one a character speaks while hit, is
//     the moment of its flight; two numbers meeting still count).
// BattleView runs it on every picture of the screen album (client --screens DIR), and on the
// lobby's picture (the hall as the person arrives, the camera over the hero's start) also looks
// for the hall's NPCs that talk drawn off the window or under a HUD control, which a person could
// neither see nor walk up to; it writes the findings to DIR/screen-check.txt, one line each: "SCREEN: ELEMENT PROBLEM".

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
class Selectable;
class World;
}

namespace app {

struct ScreenFinding {
    std::string element;  // the object's path below its panel, the panel's name first
    std::string problem;
};

class ScreenCheck {
public:
    static constexpr const char* kBlankPicture = "is drawn as the missing-sprite box (a white image without a sprite)";
    // The smaller side, in canvas units, from which a blank image counts as a picture.
    static constexpr float kPictureSide = 24.0f;
    // The least contrast of a label with the plain plate under it that a person reads (white on
    // the middle grey is 4.5; white on a light grey 1.3).
    static constexpr float kLeastContrast = 1.5f;

    // The world as it is laid out and drawn now; missedSprites: the sprite paths looked up in
    // vain since the last check.
    static std::vector<ScreenFinding> Check(engine::World& world, const std::vector<std::string>& missedSprites);
    // The NPCs that talk whose figure, as the main camera draws it now, reaches outside the
    // window or lies under a shown control of a canvas that is no popup's (the HUD: the lobby's
    // menu, the on-screen pad; a popup covers the hall only while it is open).
    static std::vector<ScreenFinding> HiddenTalkers(engine::World& world);
    // The controls a press reaches now, "X Y PATH" with the window pixel of their centre (from
    // the top left): what a person's script clicks (DIR/NAME.controls.txt).
    static std::vector<std::string> Controls(engine::World& world);
    // The window pixel (from the top left) of a control's centre when a press there reaches it
    // now: shown, interactable, inside the window and not under another widget; none otherwise.
    static std::optional<std::pair<int, int>> PressPoint(const engine::GameObject& control);
    // "SCREEN: ELEMENT PROBLEM"
    static std::string Describe(const std::string& screen, const ScreenFinding& finding);

private:
    // As PressPoint; inWindow false: wherever the centre falls.
    static std::optional<std::pair<int, int>> Reached(const engine::Selectable& control, bool inWindow);
};

}  // namespace app
