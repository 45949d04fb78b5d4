/*
 * Turns SDL events into one ControlFrame per rendered frame. HandleEvent only records state: held
 * bits for keyboard and mouse together, held bits for the gamepad, raw stick values and the mouse
 * position. Presses and clicks collect between frames until Update merges everything, passes the
 * frame to state_ and clears those two. Events therefore have to be handled before Update for
 * their input to count in that frame.
 */
#include "battle/input/SdlInputDevice.h"

#include <SDL.h>

#include "platform/render/Camera.h"

namespace battle {

using sim::FP;

namespace {

// Marks a key or button without a binding. It has to be tested before the value becomes a bit
// index: cast to std::size_t, -1 is far out of range and bitset::set would throw.
constexpr int kNone = -1;
// The values double as bit positions in moveKeys_, so their order and its size of four belong
// together.
enum Direction { kLeft, kRight, kDown, kUp };

// The digits are mapped by offset, which needs Digit1 to Digit9 to be consecutive in Control:
// SDLK_3 gives Digit1 + 2.
int ControlOfKey(SDL_Keycode key) {
    if (key >= SDLK_1 && key <= SDLK_9) return static_cast<int>(Control::Digit1) + (key - SDLK_1);
    switch (key) {
        case SDLK_e: return static_cast<int>(Control::E);
        case SDLK_r: return static_cast<int>(Control::R);
        case SDLK_p: return static_cast<int>(Control::P);
        case SDLK_f: return static_cast<int>(Control::F);
        case SDLK_LCTRL: return static_cast<int>(Control::Fire1);
        case SDLK_LALT: return static_cast<int>(Control::Fire2);
        default: return kNone;
    }
}

int DirectionOfKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_a: case SDLK_LEFT: return kLeft;
        case SDLK_d: case SDLK_RIGHT: return kRight;
        case SDLK_s: case SDLK_DOWN: return kDown;
        case SDLK_w: case SDLK_UP: return kUp;
        default: return kNone;
    }
}

int ControlOfPadButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return static_cast<int>(Control::Fire1);
        case SDL_CONTROLLER_BUTTON_B: return static_cast<int>(Control::Fire2);
        case SDL_CONTROLLER_BUTTON_X: return static_cast<int>(Control::Digit1);
        case SDL_CONTROLLER_BUTTON_Y: return static_cast<int>(Control::Digit2);
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return static_cast<int>(Control::Digit3);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return static_cast<int>(Control::Digit4);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return static_cast<int>(Control::E);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return static_cast<int>(Control::R);
        case SDL_CONTROLLER_BUTTON_BACK: return static_cast<int>(Control::P);
        case SDL_CONTROLLER_BUTTON_START: return static_cast<int>(Control::F);
        default: return kNone;
    }
}

// Scales a raw axis to the range -1 to 1. The dead zone excludes its own edge: 7999 gives zero,
// while 8000 gives 8000 / 32767, about 0.24, so the output jumps there instead of rising from
// zero. SDL's lowest value, -32768, is clamped first, or the result would fall slightly below -1.
FP StickAxis(std::int32_t value) {
    if (value > -SdlInputDevice::kStickDeadZone && value < SdlInputDevice::kStickDeadZone) return FP::Zero;
    const std::int32_t clamped = value < -32767 ? -32767 : value;
    return FP(clamped) / FP(32767);
}

}  // namespace

void SdlInputDevice::SetControl(std::bitset<kControlCount>& source, int control, bool down) {
    if (control == kNone) return;
    const auto bit = static_cast<std::size_t>(control);
    // A press counts only when neither source holds the control yet, so pressing gamepad A while
    // left Ctrl is down adds no second Fire1 press. The test must come before source.set, which
    // would hide the change.
    if (down && !keys_.test(bit) && !pad_.test(bit)) pressed_.set(bit);
    source.set(bit, down);
}

void SdlInputDevice::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return;
            const bool down = e.type == SDL_KEYDOWN;
            if (const int d = DirectionOfKey(e.key.keysym.sym); d != kNone) moveKeys_.set(static_cast<std::size_t>(d), down);
            SetControl(keys_, ControlOfKey(e.key.keysym.sym), down);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                SetControl(keys_, static_cast<int>(Control::Fire1), down);
                // Kept apart from the Fire1 press: a left click is reported even when Ctrl or the
                // gamepad already holds Fire1.
                if (down) clicked_ = true;
            }
            mouseX_ = e.button.x;
            mouseY_ = e.button.y;
            if (e.button.button == SDL_BUTTON_RIGHT) SetControl(keys_, static_cast<int>(Control::Fire2), down);
            return;
        }
        case SDL_MOUSEMOTION:
            mouseX_ = e.motion.x;
            mouseY_ = e.motion.y;
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            SetControl(pad_, ControlOfPadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = e.caxis.value;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = e.caxis.value;
            return;
        default: return;
    }
}

void SdlInputDevice::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1) HandleEvent(e);
}

void SdlInputDevice::Update() {
    ControlFrame f;
    const int keyX = (moveKeys_.test(kRight) ? 1 : 0) - (moveKeys_.test(kLeft) ? 1 : 0);
    const int keyY = (moveKeys_.test(kUp) ? 1 : 0) - (moveKeys_.test(kDown) ? 1 : 0);
    // Opposite keys cancel to 0. With no net key movement on either axis the stick decides;
    // otherwise the keys supply both axes and the stick is ignored entirely.
    if (keyX != 0 || keyY != 0) {
        f.horizontal = FP(keyX);
        f.vertical = FP(keyY);
    } else {
        f.horizontal = StickAxis(stickX_);
        f.vertical = -StickAxis(stickY_);  // the stick's y grows downwards
    }
    f.held = keys_ | pad_;
    // Handed over once and then cleared, so a press shows in a single frame while held lasts until
    // release. A control pressed and released since the last Update is in pressed but not in held.
    f.pressed = pressed_;
    pressed_.reset();
    f.clickScreen = clicked_;
    clicked_ = false;
    // SDL counts pixels from the top left, the camera from the bottom left.
    const engine::Vector3 screen{static_cast<float>(mouseX_), static_cast<float>(engine::Camera::ScreenHeight() - mouseY_), 0.0f};
    const engine::Vector3 world = engine::Camera::Main() ? engine::Camera::Main()->ScreenToWorldPoint(screen) : screen;
    f.pointer = sim::TDVector2(FP::FromFloat(world.x), FP::FromFloat(world.y));
    state_.Update(f);
}

}  // namespace battle
