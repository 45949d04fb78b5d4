/*
 * Turns keyboard or touch frames into held flags and wrapping press counts, and builds the
 * lockstep record from them on request. Update and UpdateTouch apply the button rules under the
 * lock; the Set methods fill the mailbox fields, and Record copies everything out in one locked
 * read. The lock is not recursive, so the private helpers that run inside a frame take none and
 * must be called with it held, while the public methods that merely forward leave locking to their
 * target.
 */
#include "battle/input/PcInputState.h"

#include <algorithm>
#include <limits>

#include "sim/lockstep/TandemManager.h"

namespace battle {

using sim::FP;
using sim::TDVector2;

namespace {

constexpr std::int32_t kAbsentInt = std::numeric_limits<std::int32_t>::max();

std::size_t B(ButtonName b) { return static_cast<std::size_t>(b); }
bool Bit(const std::bitset<kControlCount>& bits, Control c) { return bits.test(static_cast<std::size_t>(c)); }

// Zero is the idle value of the tick keys, so a choice or message made at tick 0, or with no
// lockstep instance, is stamped 1 to stay distinct from it.
int TickAtLeastOne() { return std::max(1, sim::TandemManager::Instance() ? sim::TandemManager::Ticks() : 0); }

}  // namespace

PcInputState::PcInputState()
    : predictionPos_(FP::MinValue, FP::MinValue),
      select_(std::make_shared<std::array<int, 3>>()),
      defaultSelect_(std::make_shared<std::array<int, 3>>()) {}

// Button10 to Button14 are held-only: they have no press count, Record sends kNoPressIndex for
// them, and SetButtonIndex ignores them.
bool PcInputState::HasIndex(ButtonName b) {
    switch (b) {
        case ButtonName::Button10: case ButtonName::Button11: case ButtonName::Button12:
        case ButtonName::Button13: case ButtonName::Button14: return false;
        default: return true;
    }
}

// A press on a button that offers a dialogue choice picks the choice instead.
bool PcInputState::IsNewSelect(int slot, bool isClick) {
    // Without a states array each slot counts as normal, so the button keeps its own use.
    const int state = select_ ? (*select_)[static_cast<std::size_t>(slot)] : 0;
    if (state == 0) return isClick;
    if (state == 1 && isClick) {
        // Picking one choice dims all the offered ones, the picked one included. With states {1,
        // 1, 0}, a click on slot 1 leaves {2, 2, 0} and uiSelect_ at 1. Slots are handled in the
        // order 0, 1, 2 within a frame, so when two are clicked together the lower one wins and
        // the other already finds itself dimmed.
        for (int& s : *select_)
            if (s == 1) s = 2;
        // Written directly, not through SetUISelectKey, which would lock the mutex the frame
        // update already holds.
        uiSelect_ = slot;
        uiSelectTickKey_ = TickAtLeastOne();
    }
    return false;
}

bool PcInputState::ChoiceClick(int slot, bool held) {
    const auto i = static_cast<std::size_t>(slot);
    // Letting go ends the block on this slot, so the next press may answer. The held flag below is
    // recorded in each frame because SetNewSelcetAction copies it as the starting block when new
    // choices arrive.
    if (!held) heldBeforeOffer_[i] = false;
    choiceHeld_[i] = held;
    // A press that began before the question (the interaction that took the item beside the
    // NPC, say) is no answer to it.
    const bool offered = select_ && (*select_)[i] == 1;
    return held && !(offered && heldBeforeOffer_[i]);
}

// Here click is what may pick a choice, while held and wentDown describe the button itself. They
// differ for touch, where a slot's own on-screen button can click without the game button being
// down.
bool PcInputState::ChoicePress(int slot, ButtonName button, bool click, bool held, bool wentDown) {
    const auto i = static_cast<std::size_t>(slot);
    // The state is read before IsNewSelect runs, since a pick changes it from 1 to 2.
    const int state = select_ ? (*select_)[i] : 0;
    // A press that goes down while the slot shows a choice belongs to the talk until it is let
    // go: the button's own use sees neither a hold nor a press of it, also once the talk ends.
    if (wentDown && state != 0) pressTakenByChoice_[i] = true;
    // IsNewSelect must stay on the left of the &&: it records the pick as a side effect, and a
    // press already taken by the talk would otherwise skip it and choose nothing.
    const bool stored = IsNewSelect(slot, ChoiceClick(slot, click)) && !pressTakenByChoice_[i];
    if (wentDown && !pressTakenByChoice_[i]) Advance(button);
    // Cleared last, so the frame in which the button comes up is still treated as part of the
    // taken press.
    if (!held) pressTakenByChoice_[i] = false;
    return stored;
}

// The count runs 0 to 99 and then starts over: 98 goes to 99, and 99 goes to 0. The sum is made in
// int, so it cannot overflow the byte before the remainder is taken.
void PcInputState::Advance(ButtonName b) { index_[B(b)] = static_cast<std::uint8_t>((index_[B(b)] + 1) % 100); }

// One press runs AutoResendButton15Tick repeats; a press during them adds one and restarts nothing.
void PcInputState::RepeatButton15(bool wentDown) {
    // A single press advances the index once now and once in each of the next 10 frames, 11 in
    // all. A second press during the repeats advances it in its own frame without using up a
    // repeat, which makes 12.
    if (wentDown) {
        Advance(ButtonName::Button15);
        if (autoButton15_ == 0) autoButton15_ = AutoResendButton15Tick;
    } else if (autoButton15_ > 0) {
        Advance(ButtonName::Button15);
        --autoButton15_;
    }
}

void PcInputState::Update(const ControlFrame& f) {
    std::lock_guard lock(mutex_);
    // Normalising keeps diagonals from being faster: axes of (1, 1) become about (0.707, 0.707).
    // It also stretches a half-pushed axis to full length.
    moveInput_ = TDVector2(f.horizontal, f.vertical).normalized();
    pointer_ = f.pointer;
    clickScreen_ = f.clickScreen;
    const auto wentDown = [&f](Control c) { return Bit(f.pressed, c); };
    const auto down = [&f](Control c) { return Bit(f.held, c); };
    struct Plain { ButtonName button; Control control; };
    for (const Plain p : {Plain{ButtonName::Button4, Control::Digit2}, Plain{ButtonName::Button8, Control::Digit3},
                          Plain{ButtonName::Button9, Control::Digit4}, Plain{ButtonName::Button5, Control::E},
                          Plain{ButtonName::Button6, Control::R}}) {
        held_[B(p.button)] = down(p.control);
        // The count follows the press and not the hold, so a tap that ends within the frame leaves
        // held_ false but still advances the index.
        if (wentDown(p.control)) Advance(p.button);
    }
    const ButtonName noIndex[] = {ButtonName::Button10, ButtonName::Button11, ButtonName::Button12, ButtonName::Button13,
                                  ButtonName::Button14};
    // Relies on Digit5 to Digit9 being consecutive in Control: i = 2 reads Digit7 into Button12.
    for (int i = 0; i < 5; ++i) held_[B(noIndex[i])] = down(static_cast<Control>(static_cast<int>(Control::Digit5) + i));
    struct Choice { ButtonName button; Control control; int slot; };
    for (const Choice c : {Choice{ButtonName::Button7, Control::Fire2, 0}, Choice{ButtonName::Button3, Control::Digit1, 1},
                           Choice{ButtonName::Button1, Control::Fire1, 2}}) {
        held_[B(c.button)] = ChoicePress(c.slot, c.button, down(c.control), down(c.control), wentDown(c.control));
    }
    held_[B(ButtonName::Button15)] = down(Control::P);
    RepeatButton15(wentDown(Control::P));
    held_[B(ButtonName::Button16)] = down(Control::F);
    // Unlike the other buttons, this index moves in each frame the key is down, so a hold of 5
    // frames advances it by 5. The second test counts a tap that was already over when the frame
    // ended.
    if (down(Control::F) || wentDown(Control::F)) Advance(ButtonName::Button16);
}

// Button10 to Button14 and the pointer fields are not written here, so they keep the values they
// had.
void PcInputState::UpdateTouch(const TouchFrame& f) {
    std::lock_guard lock(mutex_);
    moveInput_ = TDVector2(f.horizontal, f.vertical).normalized();
    const auto down = [&f](ButtonName b) { return f.held.test(B(b)); };
    const auto wentDown = [&f](ButtonName b) { return f.pressed.test(B(b)); };
    using N = ButtonName;
    for (N b : {N::Button4, N::Button5, N::Button6, N::Button8, N::Button9, N::Button15, N::Button16}) held_[B(b)] = down(b);
    struct Choice { N button; int slot; };
    for (const Choice c : {Choice{N::Button7, 0}, Choice{N::Button3, 1}, Choice{N::Button1, 2}}) {
        // A choice slot is also picked by its own on-screen button.
        const bool own = f.newSelectHeld.test(static_cast<std::size_t>(c.slot));
        const int state = select_ ? (*select_)[static_cast<std::size_t>(c.slot)] : 0;
        // The slot's own button is added to the click argument alone. It can pick an offered
        // choice, but it neither holds the game button nor advances its index.
        held_[B(c.button)] = ChoicePress(c.slot, c.button, down(c.button) || (state == 1 && own), down(c.button), wentDown(c.button));
    }
    for (N b : {N::Button4, N::Button5, N::Button6, N::Button8, N::Button9}) {
        if (wentDown(b)) Advance(b);
    }
    RepeatButton15(wentDown(N::Button15));
    // Touch counts one per press, where the keyboard path counts each held frame.
    if (wentDown(N::Button16)) Advance(N::Button16);
}

PlayerInputRecord PcInputState::Record() const {
    std::lock_guard lock(mutex_);
    PlayerInputRecord r;
    r.move = moveInput_;
    for (int i = 0; i < kButtonCount; ++i) {
        const auto b = static_cast<ButtonName>(i);
        // The record codes a held button as 2 and a released one as 1.
        r.buttonState[static_cast<std::size_t>(i)] = held_[static_cast<std::size_t>(i)] ? 2 : 1;
        r.buttonIndex[static_cast<std::size_t>(i)] = HasIndex(b) ? index_[static_cast<std::size_t>(i)] : kNoPressIndex;
    }
    r.uiSelect = uiSelect_;
    r.uiSelectTick = uiSelectTickKey_;
    r.otherMessage = otherMessage_;
    r.otherMessageTick = otherMessageTickKey_;
    // Nothing predicted yet: the prediction keys stay out of the record.
    if (predictionTick_ == 0 && predictionVelocity_.empty()) {
        r.predictionPos = TDVector2(FP::MaxValue, FP::MaxValue);
        r.predictionTick = kAbsentInt;
    } else {
        // Either a non-zero tick or some velocity bytes is enough to send the prediction, so one
        // made at tick 0 with bytes still goes out.
        r.predictionPos = predictionPos_;
        r.predictionVelocity = predictionVelocity_;
        r.predictionTick = predictionTick_;
    }
    return r;
}

void PcInputState::SetUISelectKey(int key) { SetUISelectKey(TickAtLeastOne(), key); }

void PcInputState::SetUISelectKey(int tick, int key) {
    std::lock_guard lock(mutex_);
    uiSelect_ = key;
    uiSelectTickKey_ = tick;
}

void PcInputState::SetOtherMessage(const std::string& message) { SetOtherMessage(TickAtLeastOne(), message); }

void PcInputState::SetOtherMessage(std::int32_t tick, const std::string& message) {
    std::lock_guard lock(mutex_);
    otherMessageTickKey_ = tick;
    otherMessage_ = message;
}

std::int32_t PcInputState::OtherMessageTickKey() const {
    std::lock_guard lock(mutex_);
    return otherMessageTickKey_;
}

// Joins type and text, so type 3 with "ok" is stored as "3_ok". It takes no lock itself, as
// ResetUIOtherMessage does.
void PcInputState::SetUIOtherMessage(int type, const std::string& message) {
    const int tick = std::max(1, sim::TandemManager::Instance() ? sim::TandemManager::uiSelectTick() : 0);
    ResetUIOtherMessage(tick, std::to_string(type) + "_" + message);
}

void PcInputState::ResetUIOtherMessage(std::int32_t tick, const std::string& message) {
    std::lock_guard lock(mutex_);
    uiOtherMessageTick_ = tick;
    uiOtherMessage_ = message;
}

std::string PcInputState::UIOtherMessage() const {
    std::lock_guard lock(mutex_);
    return uiOtherMessage_;
}

std::pair<std::int32_t, std::string> PcInputState::UIOtherMessageAndTick() const {
    std::lock_guard lock(mutex_);
    return {uiOtherMessageTick_, uiOtherMessage_};
}

std::int32_t PcInputState::UIOtherMessageTickKey() const {
    std::lock_guard lock(mutex_);
    return uiOtherMessageTick_;
}

void PcInputState::SetPredictionPosAndVelocity(const TDVector2& position, std::vector<std::uint8_t> bytes, std::int32_t tick) {
    std::lock_guard lock(mutex_);
    predictionPos_ = position;
    predictionVelocity_ = std::move(bytes);
    predictionTick_ = tick;
}

void PcInputState::SetRotateAngleAndTargetIndex(FP angle, std::int32_t targetIndex) {
    std::lock_guard lock(mutex_);
    rotateAngle_ = angle;
    targetIndex_ = targetIndex;
}

void PcInputState::GetRotateAngleAndTargetIndex(FP& angle, std::int32_t& targetIndex) const {
    std::lock_guard lock(mutex_);
    angle = rotateAngle_;
    targetIndex = targetIndex_;
}

void PcInputState::SetButtonIndex(ButtonName button, std::uint8_t index) {
    // The index is stored as given, without a range check; the next press brings it back below
    // 100, for example 150 becomes 51.
    if (button == ButtonName::Button16 || !HasIndex(button)) return;  // Button16 has no setter
    std::lock_guard lock(mutex_);
    index_[B(button)] = index;
}

void PcInputState::SetNewSelcetAction(std::shared_ptr<std::array<int, 3>> states) {
    std::lock_guard lock(mutex_);
    select_ = std::move(states);
    // Whatever is held at this moment was pressed before the new choices appeared, so it is
    // blocked from answering until released. Passing the same array again renews that block too.
    heldBeforeOffer_ = choiceHeld_;
}

int PcInputState::LastOfferedChoice() const {
    std::lock_guard lock(mutex_);
    if (!select_) return -1;
    // Searches from the highest slot down: states {1, 1, 2} give 1.
    for (int slot = static_cast<int>(select_->size()) - 1; slot >= 0; --slot) {
        if ((*select_)[static_cast<std::size_t>(slot)] == 1) return slot;
    }
    return -1;
}

// The pointer, its click flag and the Button15 repeat counter are left alone. The choice states
// return to the default array by sharing it, so a later pick marks that array.
void PcInputState::Reset() {
    std::lock_guard lock(mutex_);
    uiSelect_ = 0;
    uiSelectTickKey_ = 0;
    otherMessage_.clear();
    otherMessageTickKey_ = 0;
    uiOtherMessage_.clear();
    uiOtherMessageTick_ = 0;
    moveInput_ = TDVector2();
    held_.fill(false);
    choiceHeld_.fill(false);
    heldBeforeOffer_.fill(false);
    pressTakenByChoice_.fill(false);
    ForgetBattleLocked();
    select_ = defaultSelect_;
}

void PcInputState::ForgetBattle() {
    std::lock_guard lock(mutex_);
    ForgetBattleLocked();
}

// Clearing both the tick and the velocity bytes is what makes Record leave the prediction out
// again. Held buttons, the move and pending messages survive.
void PcInputState::ForgetBattleLocked() {
    index_.fill(0);
    predictionPos_ = TDVector2(FP::MinValue, FP::MinValue);
    predictionVelocity_.clear();
    predictionTick_ = 0;
    rotateAngle_ = FP::Zero;
    targetIndex_ = 0;
}

bool PcInputState::IsClickScreen() const {
    std::lock_guard lock(mutex_);
    return clickScreen_;
}

TDVector2 PcInputState::MousePosition() const {
    std::lock_guard lock(mutex_);
    return pointer_;
}

TDVector2 PcInputState::MoveInput() const {
    std::lock_guard lock(mutex_);
    return moveInput_;
}

bool PcInputState::IsHeld(ButtonName button) const {
    std::lock_guard lock(mutex_);
    return held_[B(button)];
}

// Returns the raw count, which stays 0 for Button10 to Button14, whereas Record sends
// kNoPressIndex for them.
std::uint8_t PcInputState::Index(ButtonName button) const {
    std::lock_guard lock(mutex_);
    return index_[B(button)];
}

}  // namespace battle
