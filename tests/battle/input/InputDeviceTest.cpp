// The keyboard device's rules (press indices, Button15 repeats, Button16 counting, dialogue
// choices, reset) and the SDL device: synthetic SDL events through the real queue give the same
// records as the scripted device fed the same key sequence.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "battle/input/HeldInputDevice.h"
#include "battle/input/MoblieInput.h"
#include "battle/input/PcInputState.h"
#include "battle/input/ScriptedInputDevice.h"
#include "battle/input/SdlInputDevice.h"

namespace battle::test {
namespace {

using sim::FP;

ControlFrame Pressed(Control c) { return ControlFrame{}.Hold(c).Press(c); }

TEST(PcInputStateTest, PressIndicesCountFramesThatWentDown) {
    PcInputState s;
    // Digit 2 pressed and released within one frame: not held, one press.
    s.Update(ControlFrame{}.Press(Control::Digit2));
    EXPECT_FALSE(s.IsHeld(ButtonName::Button4));
    EXPECT_EQ(s.Index(ButtonName::Button4), 1);
    // One hundred presses between two records leave the index where it was.
    for (int i = 0; i < 100; ++i) s.Update(ControlFrame{}.Press(Control::Digit2));
    EXPECT_EQ(s.Record().buttonIndex[static_cast<int>(ButtonName::Button4)], 1);
    // F held for five frames advances five times.
    for (int i = 0; i < 5; ++i) s.Update(ControlFrame{}.Hold(Control::F));
    EXPECT_EQ(s.Index(ButtonName::Button16), 5);
    // Digits 5 to 9 are held only.
    s.Update(Pressed(Control::Digit7));
    const PlayerInputRecord r = s.Record();
    EXPECT_EQ(r.buttonState[static_cast<int>(ButtonName::Button12)], 2);
    EXPECT_EQ(r.buttonIndex[static_cast<int>(ButtonName::Button12)], kNoPressIndex);
}

TEST(PcInputStateTest, OnePressOfPRepeatsElevenFramesAndResetKeepsTheRepeats) {
    PcInputState s;
    s.Update(Pressed(Control::P));
    for (int i = 0; i < 4; ++i) s.Update({});
    EXPECT_EQ(s.Index(ButtonName::Button15), 5);
    s.Update(Pressed(Control::P));  // a second press adds one and does not restart
    EXPECT_EQ(s.Index(ButtonName::Button15), 6);
    s.Reset();
    for (int i = 0; i < 20; ++i) s.Update({});
    EXPECT_EQ(s.Index(ButtonName::Button15), 6);  // the six repeats left ran after the reset
}

TEST(PcInputStateTest, ChoiceButtonPicksTheChoiceOnceAndDimsTheOffer) {
    PcInputState s;
    EXPECT_EQ(s.LastOfferedChoice(), -1);
    auto choices = std::make_shared<std::array<int, 3>>(std::array<int, 3>{0, 1, 1});
    s.SetNewSelcetAction(choices);
    EXPECT_EQ(s.LastOfferedChoice(), 2);
    s.Update(Pressed(Control::Digit1));
    EXPECT_EQ(s.LastOfferedChoice(), -1) << "a picked question still offers a choice";
    PlayerInputRecord r = s.Record();
    EXPECT_EQ(r.uiSelect, 1);
    EXPECT_EQ(r.uiSelectTick, 1);
    EXPECT_EQ(r.buttonState[static_cast<int>(ButtonName::Button3)], 1);
    EXPECT_EQ(r.buttonIndex[static_cast<int>(ButtonName::Button3)], 0);  // the talk took the press
    EXPECT_EQ(*choices, (std::array<int, 3>{0, 2, 2}));
    s.SetUISelectKey(9, 0);
    s.Update(Pressed(Control::Fire1));  // dimmed: neither a choice nor a shot
    r = s.Record();
    EXPECT_EQ(r.uiSelect, 0);
    EXPECT_EQ(r.buttonState[static_cast<int>(ButtonName::Button1)], 1);
    EXPECT_EQ(r.buttonIndex[static_cast<int>(ButtonName::Button1)], 0);
}

// What the hero's controller makes of Button3 in a run of records: a hold's first tick is a
// press, and so is a new press index under no hold (a tap between two records).
int SkillPresses(const std::vector<PlayerInputRecord>& records) {
    constexpr int k = static_cast<int>(ButtonName::Button3);
    int presses = 0;
    bool held = false;
    std::uint8_t index = 0;
    for (const PlayerInputRecord& r : records) {
        const bool down = r.buttonState[k] == 2;
        if ((down && !held) || (!down && r.buttonIndex[k] != index)) ++presses;
        held = down;
        index = r.buttonIndex[k];
    }
    return presses;
}

// Digit 1 is both the talk's second answer (the merchant's "Leave") and skill 1: a press on a
// shown choice answers it and nothing else, up to its release, whatever the talk does meanwhile.
TEST(PcInputStateTest, ADigitThatAnswersAChoiceNeverAlsoFiresItsSkill) {
    const ControlFrame hold = ControlFrame{}.Hold(Control::Digit1);
    using Step = std::function<void(PcInputState&)>;
    const auto frame = [](ControlFrame f) -> Step { return [f](PcInputState& s) { s.Update(f); }; };
    // A fresh array each time: the device marks the one it is given.
    const auto install = [](std::array<int, 3> states) -> Step {
        return [states](PcInputState& s) { s.SetNewSelcetAction(std::make_shared<std::array<int, 3>>(states)); };
    };
    const Step press = frame(Pressed(Control::Digit1));
    const Step held = frame(hold);
    const Step up = frame({});
    const Step offered = install({1, 1, 0});
    const Step withdrawn = install({0, 0, 0});
    struct Case {
        const char* name;
        std::vector<std::vector<Step>> ticks;  // each tick's frames and installs, then its record
        int skillPresses;
        bool answered;
        std::uint8_t index;  // Button3's press index at the end
    };
    const Case cases[] = {
        {"no choice offered: the skill", {{press, held}, {held}, {up}}, 1, false, 1},
        {"no choice offered, a tap between records: the skill", {{press, up}, {up}}, 1, false, 1},
        {"choice offered: the answer only", {{offered, press, held}, {held}, {up}}, 0, true, 0},
        {"offered and answered, the offer withdrawn in the same tick while held",
         {{offered, press, held, withdrawn, held}, {held}, {up}}, 0, true, 0},
        {"answered, withdrawn, then the key still held for ticks", {{offered, press}, {withdrawn, held}, {held}, {up}},
         0, true, 0},
        {"offer withdrawn in the same tick before the press: the skill", {{offered, up, withdrawn, press, held}, {up}}, 1,
         false, 1},
        {"a dimmed choice: neither", {{install({2, 2, 0}), press}, {up}}, 0, false, 0},
        {"after the answer is let go, the next press is the skill again",
         {{offered, press}, {withdrawn, up}, {press}, {up}}, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcInputState s;
        std::vector<PlayerInputRecord> records;
        for (const auto& tick : c.ticks) {
            for (const Step& step : tick) step(s);
            records.push_back(s.Record());
        }
        EXPECT_EQ(SkillPresses(records), c.skillPresses);
        EXPECT_EQ(records.back().uiSelectTick, c.answered ? 1 : 0);
        EXPECT_EQ(records.back().uiSelect, c.answered ? 1 : 0);
        EXPECT_EQ(records.back().buttonIndex[static_cast<int>(ButtonName::Button3)], c.index);
    }
}

// The pad's skill button on a shown choice answers it and is no skill press either; the choice's
// own button never counted as one.
TEST(MoblieInputTest, ASkillButtonThatAnswersAChoiceNeverAlsoFiresItsSkill) {
    MoblieInput touch;
    touch.state().SetNewSelcetAction(std::make_shared<std::array<int, 3>>(std::array<int, 3>{1, 1, 0}));
    std::vector<PlayerInputRecord> records;
    touch.Update(TouchFrame{}.Hold(ButtonName::Button3).Press(ButtonName::Button3));
    records.push_back(touch.SampleRecord());
    touch.state().SetNewSelcetAction(std::make_shared<std::array<int, 3>>());
    touch.Update(TouchFrame{}.Hold(ButtonName::Button3));
    records.push_back(touch.SampleRecord());
    touch.Update(TouchFrame{});
    records.push_back(touch.SampleRecord());
    EXPECT_EQ(records[0].uiSelect, 1);
    EXPECT_EQ(records[0].uiSelectTick, 1);
    EXPECT_EQ(SkillPresses(records), 0);
    touch.Update(TouchFrame{}.Hold(ButtonName::Button3).Press(ButtonName::Button3));
    records.push_back(touch.SampleRecord());
    EXPECT_EQ(SkillPresses(records), 1) << "no choice shown: the skill";
}

// The interaction that takes an item beside an NPC may still be held when the NPC asks again:
// that hold answers nothing (on the keyboard and on the pad alike) until it is let go; a new
// press answers. A hold with no choice offered acts as the button.
TEST(PcInputStateTest, AHoldFromBeforeTheQuestionAnswersNothingUntilLetGo) {
    const auto slot0 = [] { return std::make_shared<std::array<int, 3>>(std::array<int, 3>{1, 1, 0}); };
    {
        SCOPED_TRACE("keyboard");
        PcInputState s;
        s.Update(Pressed(Control::Fire2));
        EXPECT_TRUE(s.IsHeld(ButtonName::Button7)) << "no question: the interaction";
        auto choices = slot0();
        s.SetNewSelcetAction(choices);
        for (int i = 0; i < 3; ++i) s.Update(ControlFrame{}.Hold(Control::Fire2));
        EXPECT_EQ(s.Record().uiSelectTick, 0);
        EXPECT_FALSE(s.IsHeld(ButtonName::Button7));
        EXPECT_EQ(*choices, (std::array<int, 3>{1, 1, 0}));
        s.Update({});
        s.Update(Pressed(Control::Fire2));
        EXPECT_EQ(s.Record().uiSelect, 0);
        EXPECT_EQ(s.Record().uiSelectTick, 1);
        EXPECT_EQ(*choices, (std::array<int, 3>{2, 2, 0}));
        // Back to no question: the answer's hold stays the talk's; a new press is the button again.
        s.SetNewSelcetAction(std::make_shared<std::array<int, 3>>());
        s.Update(ControlFrame{}.Hold(Control::Fire2));
        EXPECT_FALSE(s.IsHeld(ButtonName::Button7));
        s.Update({});
        s.Update(ControlFrame{}.Hold(Control::Fire2));
        EXPECT_TRUE(s.IsHeld(ButtonName::Button7)) << "a hold with no choice offered";
    }
    {
        SCOPED_TRACE("pad");
        MoblieInput touch;
        touch.Update(TouchFrame{}.Hold(ButtonName::Button7).Press(ButtonName::Button7));
        auto choices = slot0();
        touch.state().SetNewSelcetAction(choices);
        touch.Update(TouchFrame{}.Hold(ButtonName::Button7));
        EXPECT_EQ(touch.SampleRecord().uiSelectTick, 0);
        touch.Update(TouchFrame{});
        touch.Update(TouchFrame{}.Hold(ButtonName::Button7).Press(ButtonName::Button7));
        EXPECT_EQ(touch.SampleRecord().uiSelectTick, 1);
        EXPECT_EQ(*choices, (std::array<int, 3>{2, 2, 0}));
    }
}

TEST(PcInputStateTest, PredictionKeysStayOutUntilSomethingIsPredicted) {
    PcInputState s;
    PlayerInputRecord r = s.Record();
    EXPECT_EQ(r.predictionTick, 2147483647);
    s.SetPredictionPosAndVelocity(sim::TDVector2(FP::MinValue, FP::MinValue), {1, 2, 3}, 7);
    r = s.Record();
    EXPECT_EQ(r.predictionTick, 7);
    EXPECT_EQ(r.predictionPos, sim::TDVector2(FP::MinValue, FP::MinValue));  // the hand-over travels
    EXPECT_EQ(r.predictionVelocity, (std::vector<std::uint8_t>{1, 2, 3}));
}

// A battle taking the device: every press count goes back to 0, F's too (which the reconnect's
// write-back cannot set), and the prediction and aim go; the mailbox, the held keys and the
// Button15 repeats stay.
TEST(PcInputStateTest, ForgettingTheBattleClearsEveryPressCountThePredictionAndTheAim) {
    PcInputState s;
    for (Control c : {Control::Digit1, Control::Digit2, Control::E, Control::P}) s.Update(Pressed(c));
    for (int i = 0; i < 3; ++i) s.Update(ControlFrame{}.Hold(Control::F));
    s.SetButtonIndex(ButtonName::Button16, 40);  // no setter: still 3
    EXPECT_EQ(s.Index(ButtonName::Button16), 3);
    s.SetPredictionPosAndVelocity(sim::TDVector2(FP(2), FP(3)), {1, 2}, 9);
    s.SetRotateAngleAndTargetIndex(FP(90), 7);
    s.SetUISelectKey(5, 2);
    s.ForgetBattle();
    const PlayerInputRecord r = s.Record();
    for (ButtonName b : {ButtonName::Button1, ButtonName::Button3, ButtonName::Button4, ButtonName::Button5,
                         ButtonName::Button6, ButtonName::Button7, ButtonName::Button8, ButtonName::Button9,
                         ButtonName::Button15, ButtonName::Button16}) {
        EXPECT_EQ(r.buttonIndex[static_cast<int>(b)], 0) << static_cast<int>(b);
    }
    EXPECT_EQ(r.buttonState[static_cast<int>(ButtonName::Button16)], 2);  // F is still down
    EXPECT_EQ(r.predictionTick, 2147483647);
    EXPECT_TRUE(r.predictionVelocity.empty());
    FP angle = FP(1);
    std::int32_t target = -1;
    s.GetRotateAngleAndTargetIndex(angle, target);
    EXPECT_EQ(angle.RawValue(), FP::Zero.RawValue());
    EXPECT_EQ(target, 0);
    EXPECT_EQ(r.uiSelect, 2);
    EXPECT_EQ(r.uiSelectTick, 5);
    s.Update({});  // P's repeats run on
    EXPECT_EQ(s.Index(ButtonName::Button15), 1);
}

TEST(PcInputStateTest, PanelMessageIsTypedAndStampedAndResetClearsIt) {
    SdlInputDevice device;
    device.SetUIOtherMessage(3, "a_b");
    auto m = device.UIOtherMessage();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->first, 1);  // no lockstep running: at least 1
    EXPECT_EQ(m->second, "3_a_b");
    device.ResetUIOtherMessage(0, "");
    m = device.UIOtherMessage();
    EXPECT_EQ(m->first, 0);
    EXPECT_EQ(m->second, "");
    device.SetUIOtherMessage(0, "");
    device.state().Reset();
    EXPECT_EQ(device.UIOtherMessage()->second, "");
}

TEST(MoblieInputTest, TouchRulesDifferFromTheKeyboards) {
    using B = ButtonName;
    MoblieInput touch;
    PcInputState& s = touch.state();
    // Button16 counts presses, not held frames; Button1 counts its press.
    touch.Update(TouchFrame::Move(FP(3), FP(4)).Hold(B::Button16).Press(B::Button16).Hold(B::Button1).Press(B::Button1));
    for (int i = 0; i < 4; ++i) touch.Update(TouchFrame{}.Hold(B::Button16));
    EXPECT_EQ(s.Index(B::Button16), 1);
    EXPECT_EQ(s.Index(B::Button1), 1);
    // Buttons 10 to 14 are never reported.
    touch.Update(TouchFrame{}.Hold(B::Button12).Press(B::Button12));
    const PlayerInputRecord r = touch.SampleRecord();
    EXPECT_EQ(r.buttonState[static_cast<int>(B::Button12)], 1);
    // One press of Button15 repeats on eleven frames.
    touch.Update(TouchFrame{}.Hold(B::Button15).Press(B::Button15));
    for (int i = 0; i < 15; ++i) touch.Update(TouchFrame{});
    EXPECT_EQ(s.Index(B::Button15), 11);
    // No pointer: the pointer controller's key stays out; the aim is the prediction's.
    EXPECT_FALSE(touch.Direction1(sim::TDVector2()).has_value());
    touch.SetRotateAngleAndTargetIndex(FP::FromRaw(-12345), 4);
    const auto aim = touch.RotateAngleAndTargetIndex();
    ASSERT_TRUE(aim);
    EXPECT_EQ(aim->first.RawValue(), -12345);
    EXPECT_EQ(aim->second, 4);
}

TEST(MoblieInputTest, ChoiceSlotsOwnButtonPicksTheChoice) {
    MoblieInput touch;
    auto choices = std::make_shared<std::array<int, 3>>(std::array<int, 3>{1, 0, 0});
    touch.state().SetNewSelcetAction(choices);
    touch.Update(TouchFrame{}.HoldNewSelect(1));  // slot 1 offers nothing: no choice
    EXPECT_EQ(touch.SampleRecord().uiSelectTick, 0);
    EXPECT_TRUE(touch.getNewSelectClick(1));
    touch.Update(TouchFrame{}.HoldNewSelect(0));
    const PlayerInputRecord r = touch.SampleRecord();
    EXPECT_EQ(r.uiSelect, 0);
    EXPECT_EQ(r.uiSelectTick, 1);
    EXPECT_EQ(r.buttonState[static_cast<int>(ButtonName::Button7)], 1);
    EXPECT_EQ(*choices, (std::array<int, 3>{2, 0, 0}));
    EXPECT_FALSE(touch.getNewSelectClick(1));
}

TEST(PcInputStateTest, PointerIsTheFramesAndDirectionIsPointerMinusPosition) {
    SdlInputDevice device;
    ControlFrame f;
    f.pointer = sim::TDVector2(FP(4), FP::FromRaw(-3));
    f.clickScreen = true;
    device.state().Update(f);
    const auto click = device.ClickScreen();
    ASSERT_TRUE(click);
    EXPECT_TRUE(click->first);
    EXPECT_EQ(click->second, sim::TDVector2(FP(4), FP::FromRaw(-3)));
    EXPECT_EQ(device.Direction1(sim::TDVector2(FP(1), FP(1))), sim::TDVector2(FP(3), FP::FromRaw(-3) - FP(1)));
    device.state().Update(ControlFrame{});
    EXPECT_FALSE(device.ClickScreen()->first);
}

TEST(ScriptedInputDeviceTest, CarriesThePredictionsHandOverAndGivesItsMovementAsTheStick) {
    const sim::TDVector2 east(FP::One, FP::Zero);
    ScriptedInputDevice device([east](int) {
        PlayerInputRecord r = ScriptedInputDevice::IdleRecord();
        r.move = east;
        return r;
    });
    EXPECT_EQ(device.MoveInput(), sim::TDVector2::zero);  // nothing sampled yet
    PlayerInputRecord r = device.SampleRecord();
    EXPECT_EQ(r.predictionTick, 2147483647);  // nothing predicted: the keys stay out
    EXPECT_EQ(device.MoveInput(), east);
    const sim::TDVector2 at(FP(3), FP::Half);
    device.SetPredictionPosAndVelocity(at, {4, 5}, 12);
    for (int i = 0; i < 2; ++i) {  // the last hand-over rides on every record until the next
        r = device.SampleRecord();
        EXPECT_EQ(r.predictionPos, at);
        EXPECT_EQ(r.predictionVelocity, (std::vector<std::uint8_t>{4, 5}));
        EXPECT_EQ(r.predictionTick, 12);
    }
    // A panel answer rides the same way, with its stamp, until the next one.
    EXPECT_EQ(r.uiSelectTick, 2147483647);
    device.SendUISelect(30, 1);
    for (int i = 0; i < 2; ++i) {
        r = device.SampleRecord();
        EXPECT_EQ(r.uiSelect, 1);
        EXPECT_EQ(r.uiSelectTick, 30);
    }
}

// A synced panel's choice made for a bot waits on the scripted device as a click waits on the
// keyboard's: typed and stamped, untouched by the records sampled meanwhile, until the panel takes
// it; with none pending the device has nothing for the panel (not an empty message).
TEST(ScriptedInputDeviceTest, HoldsAPanelMessageTypedAndStampedUntilItIsReset) {
    ScriptedInputDevice device(nullptr);
    EXPECT_FALSE(device.UIOtherMessage());
    device.SetUIOtherMessage(0, "5$1$0$%%");
    for (int i = 0; i < 2; ++i) {
        (void)device.SampleRecord();
        const auto m = device.UIOtherMessage();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->first, 1);  // no lockstep running: at least 1
        EXPECT_EQ(m->second, "0_5$1$0$%%");
    }
    device.ResetUIOtherMessage(0, "");
    EXPECT_FALSE(device.UIOtherMessage());
}

class SdlInputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void Pad(SDL_GameControllerButton button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(button);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void Stick(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = value;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
};

TEST_F(SdlInputDeviceTest, EventsThroughTheQueueGiveTheScriptedDevicesRecords) {
    using C = Control;
    // Each frame: the SDL events pushed before it, and the same frame as controls.
    struct Frame {
        std::function<void()> events;
        ControlFrame controls;
    };
    const FP half = FP(16384) / FP(32767);
    std::vector<Frame> frames = {
        {[] { Key(SDLK_w, true); Key(SDLK_d, true); Key(SDLK_LCTRL, true); },
         ControlFrame::Move(FP(1), FP(1)).Hold(C::Fire1).Press(C::Fire1)},
        {[] {}, ControlFrame::Move(FP(1), FP(1)).Hold(C::Fire1)},
        {[] { Key(SDLK_2, true); Key(SDLK_2, false); Key(SDLK_w, false); },
         ControlFrame::Move(FP(1), FP(0)).Hold(C::Fire1).Press(C::Digit2)},
        {[] { Key(SDLK_d, false); Key(SDLK_LCTRL, false); Key(SDLK_p, true); }, ControlFrame{}.Hold(C::P).Press(C::P)},
        {[] { Key(SDLK_p, false); }, ControlFrame{}},
        {[] { Pad(SDL_CONTROLLER_BUTTON_A, true); Stick(SDL_CONTROLLER_AXIS_LEFTY, -16384); },
         ControlFrame::Move(FP(0), half).Hold(C::Fire1).Press(C::Fire1)},
        {[] { Key(SDLK_LCTRL, true); }, ControlFrame::Move(FP(0), half).Hold(C::Fire1)},  // already held by the pad
        {[] { Pad(SDL_CONTROLLER_BUTTON_A, false); Key(SDLK_LCTRL, false); Stick(SDL_CONTROLLER_AXIS_LEFTY, 7000); },
         ControlFrame{}},  // inside the dead zone
        {[] { Key(SDLK_f, true); Pad(SDL_CONTROLLER_BUTTON_X, true); }, ControlFrame{}.Hold(C::F).Press(C::F).Hold(C::Digit1).Press(C::Digit1)},
        {[] { Key(SDLK_f, false); }, ControlFrame{}.Hold(C::Digit1)},
    };
    std::vector<ControlFrame> script;
    for (const Frame& f : frames) script.push_back(f.controls);
    ScriptedInputDevice scripted(ScriptedInputDevice::FromControls(script));
    SdlInputDevice device;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].events();
        device.PollEvents();
        device.Update();
        EXPECT_EQ(device.SampleRecord(), scripted.SampleRecord()) << "frame " << i;
    }
    const PlayerInputRecord last = device.SampleRecord();
    EXPECT_EQ(last.buttonIndex[static_cast<int>(ButtonName::Button1)], 2);
    EXPECT_EQ(last.buttonIndex[static_cast<int>(ButtonName::Button15)], 7);  // one press, six repeats so far
    EXPECT_EQ(last.buttonIndex[static_cast<int>(ButtonName::Button16)], 1);
    EXPECT_EQ(last.buttonState[static_cast<int>(ButtonName::Button3)], 2);
}

// The hero without controls: a person's keys are read and spent, but nothing of them goes out,
// and a press made meanwhile does not arrive once the hold ends.
TEST(HeldInputDeviceTest, HeldRecordsStandStillAndPressesMadeMeanwhileNeverArrive) {
    SdlInputDevice person;
    auto held = std::make_shared<std::atomic<bool>>(false);
    HeldInputDevice device(person, held);
    const int fire = static_cast<int>(ButtonName::Button1);
    const sim::TDVector2 east(FP(1), FP(0));

    person.state().Update(ControlFrame{}.Press(Control::Fire1));
    EXPECT_EQ(device.SampleRecord().buttonIndex[fire], 1);

    held->store(true);
    person.state().Update(ControlFrame::Move(FP(1), FP(0)).Hold(Control::Fire1).Press(Control::Fire1));
    PlayerInputRecord r = device.SampleRecord();
    EXPECT_EQ(r.move, sim::TDVector2::zero);
    EXPECT_EQ(r.buttonState[fire], 0);  // neither up nor down: the hero keeps what it had
    EXPECT_EQ(r.buttonIndex[fire], kNoPressIndex);
    EXPECT_EQ(device.MoveInput(), sim::TDVector2::zero);
    ASSERT_TRUE(device.ClickScreen());
    EXPECT_FALSE(device.ClickScreen()->first);
    // A panel's answer is no move of the hero: it rides on.
    person.SetUISelectKey(12, 1);
    person.state().Update(ControlFrame{}.Press(Control::Fire1));
    r = device.SampleRecord();
    EXPECT_EQ(r.uiSelect, 1);
    EXPECT_EQ(r.uiSelectTick, 12);
    EXPECT_EQ(r.buttonIndex[fire], kNoPressIndex);

    held->store(false);
    person.state().Update(ControlFrame::Move(FP(1), FP(0)));
    r = device.SampleRecord();
    EXPECT_EQ(r.move, east);
    EXPECT_EQ(r.buttonState[fire], 1);
    EXPECT_EQ(r.buttonIndex[fire], 1);  // where the hold found it: the two presses in it are spent
    EXPECT_EQ(device.MoveInput(), east);
    person.state().Update(ControlFrame{}.Hold(Control::Fire1).Press(Control::Fire1));
    r = device.SampleRecord();
    EXPECT_EQ(r.buttonState[fire], 2);
    EXPECT_EQ(r.buttonIndex[fire], 2);  // a press after the hold counts on from there
}

}  // namespace
}  // namespace battle::test
