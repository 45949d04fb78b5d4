#pragma once
// The state a keyboard-style input device keeps between frames and turns into the per-tick
// record: the normalised move, held buttons with their press indices (0-99, wrapping), the
// automatic repeats of Button15, dialogue choices on Button7/Button3/Button1, and the mailbox
// that screens and local prediction write (UI selection, other message, predicted state, aim).
//
// Frames come as ControlFrames (what each control does this frame), so any source (SDL events,
// a script) drives the same rules. Update runs on the main thread; Record is read by the
// lockstep's send task; one lock guards everything both touch.

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "battle/characters/InputRecord.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {

// The controls of the keyboard layout: digits 1-9 on the top row, E, R, P, F, and the engine
// buttons "Fire1" and "Fire2".
enum class Control : int {
    Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    E, R, P, F, Fire1, Fire2,
};
inline constexpr int kControlCount = 15;

struct ControlFrame {
    sim::FP horizontal;  // -1 to 1
    sim::FP vertical;    // -1 to 1, up positive
    std::bitset<kControlCount> held;
    // Went down during the frame (also when it came up again before the frame ended).
    std::bitset<kControlCount> pressed;

    // A frame with the move axes set.
    static ControlFrame Move(sim::FP h, sim::FP v) {
        ControlFrame f;
        f.horizontal = h;
        f.vertical = v;
        return f;
    }
    // The pointer in world coordinates and whether its primary button went down this frame.
    sim::TDVector2 pointer;
    bool clickScreen = false;

    ControlFrame& Hold(Control c) { held.set(static_cast<std::size_t>(c)); return *this; }
    ControlFrame& Press(Control c) { pressed.set(static_cast<std::size_t>(c)); return *this; }
};

// One frame of the touch layout: the on-screen joystick's axes and the on-screen buttons
// "Button1" .. "Button16" (by ButtonName) and "NewSelectButton1" .. "NewSelectButton3" (the
// dialogue-choice buttons of slots 0, 1, 2), each held or having gone down this frame.
struct TouchFrame {
    sim::FP horizontal;
    sim::FP vertical;
    std::bitset<kButtonCount> held;
    std::bitset<kButtonCount> pressed;
    std::bitset<3> newSelectHeld;

    static TouchFrame Move(sim::FP h, sim::FP v) {
        TouchFrame f;
        f.horizontal = h;
        f.vertical = v;
        return f;
    }
    TouchFrame& Hold(ButtonName b) { held.set(static_cast<std::size_t>(b)); return *this; }
    TouchFrame& Press(ButtonName b) { pressed.set(static_cast<std::size_t>(b)); return *this; }
    TouchFrame& HoldNewSelect(int slot) { newSelectHeld.set(static_cast<std::size_t>(slot)); return *this; }
};

class PcInputState {
public:
    static constexpr int AutoResendButton15Tick = 10;

    PcInputState();

    void Update(const ControlFrame& frame);
    // The touch layout's rules: no Button10 to Button14, Button16 counts presses, and a choice
    // slot's own on-screen button also picks its choice.
    void UpdateTouch(const TouchFrame& frame);
    // The record of the current state (key 9, the console's, is the controller's).
    [[nodiscard]] PlayerInputRecord Record() const;

    void SetUISelectKey(int key);  // tick key: the lockstep's tick count, at least 1
    void SetUISelectKey(int tick, int key);
    void SetOtherMessage(const std::string& message);
    void SetOtherMessage(std::int32_t tick, const std::string& message);
    [[nodiscard]] std::int32_t OtherMessageTickKey() const;
    // The synced UI panel's pending message "{type}_{message}" and its tick key (the lockstep's UI
    // selection tick, at least 1); the panel sends it in keys 40 and 41 until it was seen.
    void SetUIOtherMessage(int type, const std::string& message);
    void ResetUIOtherMessage(std::int32_t tick, const std::string& message);
    [[nodiscard]] std::string UIOtherMessage() const;
    [[nodiscard]] std::int32_t UIOtherMessageTickKey() const;
    // Both under one lock: the send task never pairs one message's tick with another's text.
    [[nodiscard]] std::pair<std::int32_t, std::string> UIOtherMessageAndTick() const;
    void SetPredictionPosAndVelocity(const sim::TDVector2& position, std::vector<std::uint8_t> bytes, std::int32_t tick);
    void SetRotateAngleAndTargetIndex(sim::FP angle, std::int32_t targetIndex);
    void GetRotateAngleAndTargetIndex(sim::FP& angle, std::int32_t& targetIndex) const;
    void SetButtonIndex(ButtonName button, std::uint8_t index);
    // The HUD's choice states of Button7, Button3, Button1 (0 normal, 1 a choice, 2 dimmed);
    // kept, not copied, so a picked choice marks the HUD's array too. A press still held from
    // before a choice was offered does not pick it: it must be let go first. A press made while
    // a choice is shown (offered or dimmed) is the talk's alone: no hold and no press index of
    // the button, until it is let go.
    void SetNewSelcetAction(std::shared_ptr<std::array<int, 3>> states);
    void SetDefaultSelectAction(std::shared_ptr<std::array<int, 3>> states) { defaultSelect_ = std::move(states); }
    // The last choice slot offered and not yet picked; -1 when none waits.
    [[nodiscard]] int LastOfferedChoice() const;
    // Back to the idle values; a running Button15 repeat goes on.
    void Reset();
    // The press counts, prediction and aim only (see IInputDevice::ForgetBattle).
    void ForgetBattle();

    [[nodiscard]] sim::TDVector2 MoveInput() const;
    // The pointer's primary button went down in the last frame; the pointer in world coordinates.
    [[nodiscard]] bool IsClickScreen() const;
    [[nodiscard]] sim::TDVector2 MousePosition() const;
    [[nodiscard]] bool IsHeld(ButtonName button) const;
    [[nodiscard]] std::uint8_t Index(ButtonName button) const;

private:
    void ForgetBattleLocked();  // with mutex_ held
    bool IsNewSelect(int slot, bool isClick);
    // The held state a choice slot's press counts as: none while a hold from before the offer lasts.
    bool ChoiceClick(int slot, bool held);
    // One frame of a choice slot's button: its held state to store; advances its press index
    // only for a press the talk did not take.
    bool ChoicePress(int slot, ButtonName button, bool click, bool held, bool wentDown);
    void RepeatButton15(bool wentDown);
    void Advance(ButtonName button);
    static bool HasIndex(ButtonName button);

    mutable std::mutex mutex_;
    sim::TDVector2 moveInput_;
    std::array<bool, kButtonCount> held_{};
    std::array<std::uint8_t, kButtonCount> index_{};
    int uiSelect_ = 0;
    std::int32_t uiSelectTickKey_ = 0;
    std::string otherMessage_;
    std::int32_t otherMessageTickKey_ = 0;
    std::string uiOtherMessage_;
    std::int32_t uiOtherMessageTick_ = 0;
    sim::TDVector2 predictionPos_;
    std::vector<std::uint8_t> predictionVelocity_;
    std::int32_t predictionTick_ = 0;
    sim::FP rotateAngle_;
    std::int32_t targetIndex_ = 0;
    std::shared_ptr<std::array<int, 3>> select_;
    std::shared_ptr<std::array<int, 3>> defaultSelect_;
    // Per choice slot: its controls were held at the last frame; held since before the offer.
    std::array<bool, 3> choiceHeld_{};
    std::array<bool, 3> heldBeforeOffer_{};
    // Per choice slot: the press now down went down on a shown choice.
    std::array<bool, 3> pressTakenByChoice_{};
    int autoButton15_ = 0;
    sim::TDVector2 pointer_;
    bool clickScreen_ = false;
};

}  // namespace battle
