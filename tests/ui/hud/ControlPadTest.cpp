// The on-screen control pad: a scripted touch sequence writes the same held flags, press
// counters and move vector as the same actions on the keyboard layout; talk choices pass and
// swallow the right buttons; the joystick settings, margins and interact icon follow their
// inputs; cool-down fills follow the skill's simulated cool-down.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "platform/engine/Transform.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Text.h"
#include "battle/input/PcInputState.h"
#include "battle/skills/SkillConditions.h"
#include "battle/skills/SkillServices.h"
#include "battle/talk/Talk.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/ui/RectTransform.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/framework/UIDriver.h"

namespace ui::test {
namespace {

using battle::ButtonName;
using battle::Control;
using W = UIMobileControl::Widget;

// Runs the pad and a keyboard state side by side. Touches go to the pad's widgets through a
// UIDriver, PollInput turns them into a touch record, and Frame compares that record with the one
// the keyboard state makes from the same actions.
class ControlPad : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // User data is a singleton, and the joystick test leaves other settings behind, so each
        // test sets its own start: a dynamic joystick that follows the thumb and no margins. This
        // comes before MakeHud so that the pad is built with these values.
        player::UserDataManager::Instance().SetJoystickType(2);
        player::UserDataManager::Instance().SetStatickJoystickOffset(0);
        player::UserDataManager::Instance().SetClickBtnOffset(0);
        MakeHud();
    }
    void TearDown() override {
        // Tests set these static hooks to lambdas that hold references to their own locals, so
        // they must be gone before another test can call them.
        UIMobileControl::simulationTime = nullptr;
        UIMobileControl::tipsOpener = nullptr;
        HudWorld::TearDown();
    }
    UIDriver Driver(int w) { return UIDriver(pad().WidgetObject(w)); }
    // A widget shown by hand needs a fresh layout before a touch can be aimed at it.
    void Show(int w) {
        pad().WidgetObject(w).SetActive(true);
        Layout();
    }
    // One frame of both devices: the pad through the touch device, the keyboard state directly.
    void Frame(const battle::ControlFrame& keys) {
        hud->PollInput();
        keyboard.Update(keys);
        const battle::PlayerInputRecord t = hud->Touch().SampleRecord();
        const battle::PlayerInputRecord k = keyboard.Record();
        ++frame;
        // Raw fixed-point values are compared, so the two devices must agree to the last bit; a
        // small rounding difference is a failure.
        ASSERT_EQ(t.move.x.RawValue(), k.move.x.RawValue()) << "frame " << frame;
        ASSERT_EQ(t.move.y.RawValue(), k.move.y.RawValue()) << "frame " << frame;
        // All buttons are compared, not just the one under test, so a touch that also triggers a
        // neighbour fails here.
        for (int b = 0; b < battle::kButtonCount; ++b) {
            ASSERT_EQ(t.buttonState[static_cast<std::size_t>(b)], k.buttonState[static_cast<std::size_t>(b)])
                << "frame " << frame << " button " << b;
            ASSERT_EQ(t.buttonIndex[static_cast<std::size_t>(b)], k.buttonIndex[static_cast<std::size_t>(b)])
                << "frame " << frame << " button " << b;
        }
        ASSERT_EQ(t.uiSelect, k.uiSelect) << "frame " << frame;
        ASSERT_EQ(t.uiSelectTick, k.uiSelectTick) << "frame " << frame;
    }

    battle::PcInputState keyboard;
    int frame = 0;
};

// The widget of each on-screen button and its key of the keyboard layout.
struct PadKey {
    int widget;
    Control key;
    ButtonName button;
};
const PadKey kPadKeys[] = {
    {W::Btn1, Control::Fire1, ButtonName::Button1},  {W::Btn3, Control::Digit1, ButtonName::Button3},
    {W::Btn4, Control::Digit2, ButtonName::Button4}, {W::Btn8, Control::Digit3, ButtonName::Button8},
    {W::Btn9, Control::Digit4, ButtonName::Button9}, {W::Btn5, Control::E, ButtonName::Button5},
    {W::Btn6, Control::R, ButtonName::Button6},      {W::Btn7, Control::Fire2, ButtonName::Button7},
    {W::Btn10, Control::P, ButtonName::Button15},    {W::Btn16, Control::F, ButtonName::Button16},
};

// Nothing is reset between the steps, so the counters add up over the whole test and the two
// totals at the end depend on how many presses came before.
TEST_F(ControlPad, ScriptedTouchesWriteTheRecordOfTheSameKeys) {
    // Next to a portal the portal button shows; the weapon skill and go-home buttons are shown.
    const NearbyItemView portal{false, false, NearbyItemView::kChangeScene, false};
    core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnPickUpChange, &portal);
    Show(W::Btn5);
    Show(W::Btn16);
    ASSERT_TRUE(pad().WidgetObject(W::Btn10).ActiveSelf());

    // The joystick pushed past its rim in the four directions, held for three frames each.
    const struct { engine::Vector2 push; int h, v; } dirs[] = {{{200, 0}, 1, 0}, {{-200, 0}, -1, 0}, {{0, 200}, 0, 1}, {{0, -200}, 0, -1}};
    for (const auto& d : dirs) {
        UIDriver j = Driver(W::Joystick);
        j.Press("", d.push);
        for (int i = 0; i < 3; ++i) Frame(battle::ControlFrame::Move(sim::FP(d.h), sim::FP(d.v)));
        j.Release();
        // An idle frame after the release checks that both devices fall back to a zero move.
        Frame({});
    }
    // Every button tapped once (down and up within a frame), then held for three frames.
    for (const PadKey& k : kPadKeys) {
        SCOPED_TRACE(static_cast<int>(k.button));
        // Down and up both happen before the next poll, so the press must be remembered until
        // then; a device that only looked at the current touch would miss it.
        Driver(k.widget).Click("");
        Frame(battle::ControlFrame().Press(k.key));
        if (k.button == ButtonName::Button16) continue;  // the keyboard counts every held frame of F
        UIDriver d = Driver(k.widget);
        d.Press("");
        // The first held frame is both a press and a hold on the keyboard. The two frames after it
        // are holds only, so the counter must rise by one for the whole touch, not once a frame.
        Frame(battle::ControlFrame().Hold(k.key).Press(k.key));
        Frame(battle::ControlFrame().Hold(k.key));
        Frame(battle::ControlFrame().Hold(k.key));
        d.Release();
        Frame({});
    }
    // Button15's press runs ten more advances on the following polls.
    for (int i = 0; i < 12; ++i) Frame({});
    // Press counters wrap at 100.
    for (int i = 0; i < 105; ++i) {
        Driver(W::Btn1).Click("");
        Frame(battle::ControlFrame().Press(Control::Fire1));
    }
    // Button1 already had two presses from the table, one tap and one hold. With 105 more the
    // count is 107, which wraps to 7.
    EXPECT_EQ(hud->Touch().SampleRecord().buttonIndex[static_cast<std::size_t>(ButtonName::Button1)], 7);
    EXPECT_EQ(hud->Touch().SampleRecord().buttonIndex[static_cast<std::size_t>(ButtonName::Button15)], 12);  // tap, hold, ten repeats
}

// The states read 1 for a choice that can be taken, 2 for one that is dimmed or used up and 0 for
// a slot without a choice. The test follows them from the start of a talk, through an answer, to
// the moment the normal buttons act again.
TEST_F(ControlPad, TalkChoicesReplaceTheirButtonsAndPassOrSwallowPresses) {
    // Two choices, the second dimmed: [1, 2, 0].
    battle::talk::SelectItemData choices;
    choices.strList = {"好", "不"};
    // Runs parallel to strList: the entry at index 1 dims the second answer.
    choices.isSetHalfAlpha = {false, true};
    core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnNewPlayerTalkDelay,
                                                 static_cast<battle::PropertyHolder*>(nullptr), choices);
    Layout();
    EXPECT_EQ(pad().NewSelectStates(), (std::array<int, 3>{1, 2, 0}));
    EXPECT_TRUE(pad().WidgetObject(W::NewSelect1).ActiveSelf());
    EXPECT_TRUE(pad().WidgetObject(W::NewSelect2).ActiveSelf());
    EXPECT_FALSE(pad().WidgetObject(W::NewSelect3).ActiveSelf());
    EXPECT_FALSE(pad().WidgetObject(W::Btn7).ActiveSelf());
    // Btn3 is hidden through its group, so its own flag says nothing and the whole hierarchy has
    // to be asked. Btn7 above is switched off itself.
    EXPECT_FALSE(pad().WidgetObject(W::Btn3).ActiveInHierarchy());  // the skill group
    // The attack button stays because the third slot is empty; with a third choice it would have
    // one to give way to.
    EXPECT_TRUE(pad().WidgetObject(W::Btn1).ActiveSelf());

    const auto held = [this](ButtonName b) {
        return hud->Touch().SampleRecord().buttonState[static_cast<std::size_t>(b)] == 2;
    };
    // Slot 2 has no choice: the attack button acts.
    UIDriver attack = Driver(W::Btn1);
    attack.Press("");
    hud->PollInput();
    EXPECT_TRUE(held(ButtonName::Button1));
    // The touch is released and polled before the next one starts, so no held state leaks into the
    // following checks.
    attack.Release();
    hud->PollInput();
    // The dimmed choice takes nothing.
    UIDriver dimmed = Driver(W::NewSelect2);
    dimmed.Press("");
    hud->PollInput();
    // The tick is what tells an answer from none: uiSelect alone cannot, since 0 is also the index
    // of the first choice.
    EXPECT_EQ(hud->Touch().SampleRecord().uiSelectTick, 0);
    dimmed.Release();
    // The available one is the answer; then every choice is used up.
    UIDriver first = Driver(W::NewSelect1);
    first.Press("");
    hud->PollInput();
    // The press is taken as the answer and must not reach the game as Button7 too, or choosing
    // would also interact.
    EXPECT_FALSE(held(ButtonName::Button7));
    EXPECT_EQ(hud->Touch().SampleRecord().uiSelect, 0);
    EXPECT_GE(hud->Touch().SampleRecord().uiSelectTick, 1);
    // Taking one answer moves the first slot from 1 to 2, so a second touch cannot answer the same
    // talk again; the empty third slot stays 0.
    EXPECT_EQ(pad().NewSelectStates(), (std::array<int, 3>{2, 2, 0}));
    first.Release();
    hud->PollInput();

    // The talk ends: the buttons come back, and one second later the slots pass again.
    const auto local = sim::TandemManager::LocalPlayer();
    core::EventDispatcher::Instance().Dispatcher(std::string(core::EventName::GameEvent::OnNewTalkEnd) + "0");
    // The buttons return at once, but the states stay at {2, 2, 0} for a while, so a finger still
    // down from the choice does not act in the game.
    pad().OnNewEndTalk();
    EXPECT_TRUE(pad().WidgetObject(W::Btn7).ActiveSelf());
    EXPECT_FALSE(pad().WidgetObject(W::NewSelect1).ActiveSelf());
    EXPECT_EQ(pad().NewSelectStates(), (std::array<int, 3>{2, 2, 0}));
    // Six frames of a quarter second make 1.5 seconds, comfortably past the one second the slots
    // wait.
    for (int i = 0; i < 6; ++i) world.Frame(0.25);
    EXPECT_EQ(pad().NewSelectStates(), (std::array<int, 3>{0, 0, 0}));
    Layout();
    // The same button that swallowed the press during the talk must now pass it, which shows that
    // the states and not just the visuals were reset.
    UIDriver interact = Driver(W::Btn7);
    interact.Press("");
    hud->PollInput();
    EXPECT_TRUE(held(ButtonName::Button7));
    interact.Release();
    (void)local;
}

// What one stored joystick setting must lead to. `ringShown` is about the stick's nested first
// child, and `position` is relative to `anchor`, so the two have to be read together.
struct JoystickCase {
    int setting;
    engine::Joystick::Kind kind;
    bool follow;
    bool ringShown;
    engine::Vector2 anchor;
    engine::Vector2 position;
    float leftMargin;  // with a stored static margin of 0.3
};

// Setting 0 is the fixed stick, 1 a dynamic one that stays where it appears, and 2 a dynamic one
// that follows the thumb. The unknown value 7 must behave like 2. Stored offsets become margins of
// 100 units per 1.0: 0.3 gives 30 on the left, and 0.5 gives -50 on the right. The left margin
// applies to the fixed stick only; the dynamic ones expect 0 with the same 0.3 stored.
TEST_F(ControlPad, JoystickSettingsGiveKindPlacementAndMargins) {
    const JoystickCase cases[] = {
        {0, engine::Joystick::Kind::Static, false, true, {0, 0}, {100, 100}, 30},
        {1, engine::Joystick::Kind::Dynamic, false, false, {0.5f, 0.5f}, {-428, -169}, 0},
        {2, engine::Joystick::Kind::Dynamic, true, false, {0.5f, 0.5f}, {-428, -169}, 0},
        {7, engine::Joystick::Kind::Dynamic, true, false, {0.5f, 0.5f}, {-428, -169}, 0},
    };
    auto& user = player::UserDataManager::Instance();
    user.SetStatickJoystickOffset(0.3f);
    user.SetClickBtnOffset(0.5f);
    engine::GameObject& j = pad().WidgetObject(W::Joystick);
    auto* choiceRect = pad().WidgetObject(W::NewSelect1).GetComponent<engine::RectTransform>();
    // Read once the offset of 0.5 is stored. The position is expected to stay here for every
    // joystick setting, and to lie 50 units further right when the offset drops to 0.
    const engine::Vector2 choiceBefore = choiceRect->anchoredPosition;
    for (const JoystickCase& c : cases) {
        SCOPED_TRACE(c.setting);
        user.SetJoystickType(c.setting);
        // The pad rereads the stored settings on this event.
        core::EventDispatcher::Instance().Dispatcher(core::EventName::UserDataEvent::OnJoystickTypeChange);
        const auto* stick = j.GetComponent<engine::Joystick>();
        const auto* rt = j.GetComponent<engine::RectTransform>();
        EXPECT_EQ(stick->kind, c.kind);
        EXPECT_EQ(stick->followThumb, c.follow);
        EXPECT_EQ(j.Child(0).Child(0).ActiveSelf(), c.ringShown);
        EXPECT_EQ(rt->anchorMin, c.anchor);
        EXPECT_EQ(rt->anchoredPosition, c.position);
        const auto* padRect = pad().GetComponent<engine::RectTransform>();
        EXPECT_FLOAT_EQ(padRect->OffsetMin().x, c.leftMargin);
        EXPECT_FLOAT_EQ(padRect->OffsetMax().x, -50.0f);
        // The choice buttons left the pad, and move with the right margin all the same.
        EXPECT_FALSE(pad().WidgetObject(W::NewSelect1).IsChildOf(pad().GetGameObject()));
        EXPECT_FLOAT_EQ(choiceRect->anchoredPosition.x, choiceBefore.x);
    }
    user.SetClickBtnOffset(0);
    // Margins have an event of their own, so they can change without the joystick kind changing.
    core::EventDispatcher::Instance().Dispatcher(core::EventName::UserDataEvent::OnJoystickOffsetChange);
    EXPECT_FLOAT_EQ(choiceRect->anchoredPosition.x, choiceBefore.x + 50.0f);
}

// One nearby item and what the interact button shows for it. `item` counts only when `hasItem` is
// set; otherwise the pad is given a null pointer.
struct InteractCase {
    const char* name;
    bool hasItem;
    NearbyItemView item;
    int icon;  // the one icon shown, -1: unchanged
    bool portal;
};

TEST_F(ControlPad, InteractIconFollowsTheNearbyItem) {
    const InteractCase cases[] = {
        {"nothing", false, {}, W::ChangeWeaponIcon, false},
        {"card", true, {false, true, -1, false}, W::PickUpIcon, false},
        {"material", true, {false, false, NearbyItemView::kMaterialFall, false}, W::PickUpIcon, false},
        {"team-mate", true, {false, false, -1, true}, W::SaveIcon, false},
        {"portal", true, {false, false, NearbyItemView::kChangeScene, false}, W::ChangeWeaponIcon, true},
        {"chest", true, {false, false, 5, false}, W::TalkIcon, false},
        {"talker", true, {true, true, -1, false}, -1, false},
    };
    // All four icons are checked in every case, so an old icon left on beside the new one is
    // caught.
    const int icons[] = {W::ChangeWeaponIcon, W::PickUpIcon, W::TalkIcon, W::SaveIcon};
    for (const InteractCase& c : cases) {
        SCOPED_TRACE(c.name);
        // From the chest's state, so that "unchanged" is visible.
        pad().OnPickUpChange(&cases[5].item);
        pad().OnPickUpChange(c.hasItem ? &c.item : nullptr);
        for (const int icon : icons) {
            // For -1 the expected icon is the one the chest left behind: the talker must not touch
            // it.
            const bool expected = c.icon == -1 ? icon == W::TalkIcon : icon == c.icon;
            EXPECT_EQ(pad().WidgetObject(icon).ActiveSelf(), expected) << icon;
        }
        EXPECT_EQ(pad().WidgetObject(W::Btn10).ActiveSelf(), c.portal);
    }
}

// Use at time 10 with an interval of 2000, which is 2 on this clock, cools down until 12. The
// first fill is the share still to run: at 11 it is (12 - 11) / 2 = 0.5, at 11.5 it is 0.25. The
// second fill starts when the first is empty and runs to 13 over a delay of 1, so 12.5 gives (13 -
// 12.5) / 1 = 0.5.
TEST_F(ControlPad, CoolDownFillsFollowTheSkillsSimulatedCoolDown) {
    sim::FP now = sim::FP(10);
    battle::skills::SkillWorld skills;
    // Skill world and pad read the same local clock by reference, so setting `now` moves both
    // together and neither can drift.
    skills.now = [&now] { return now; };
    UIMobileControl::simulationTime = [&now] { return now; };
    config::SkillConditionConfigRow row;
    row.AttackInterval = 2000;
    battle::skills::AttackIntervalSkillCondition condition;
    condition.InitConfig(skills, row, nullptr, nullptr, "test");
    condition.NewnextSkillValidDelayTime = sim::FP(1);

    UIButtonMask* mask = pad().SkillMask(0);
    ASSERT_NE(mask, nullptr);
    // The mask only knows these callbacks. The second one is handed the result of the first, since
    // the follow-up countdown must stay at 0 while the cool-down is running.
    mask->getMaskFillAmount = [&condition] { return UIMobileControl::GetSkillHolderCooling(&condition); };
    mask->getnewMaskFillAmount = [&condition] {
        return UIMobileControl::GetSkillCountDownCooling(&condition, UIMobileControl::GetSkillHolderCooling(&condition));
    };
    condition.Use(0);
    condition.NewnextSkillValid = now + sim::FP(3);  // the combo window opens after the cool-down
    // Half steps are written as quotients such as 23 / 2 for 11.5, which keeps the times in fixed
    // point instead of going through a float.
    const struct { sim::FP at; float fill; float next; } steps[] = {
        {sim::FP(10), 1.0f, 0.0f}, {sim::FP(11), 0.5f, 0.0f}, {sim::FP(23) / sim::FP(2), 0.25f, 0.0f},
        {sim::FP(12), 0.0f, 1.0f}, {sim::FP(25) / sim::FP(2), 0.0f, 0.5f}, {sim::FP(13), 0.0f, 0.0f},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at.AsFloat());
        now = s.at;
        // No frame runs in this test, so the mask is refreshed by hand after each change of the
        // clock.
        mask->Refresh();
        EXPECT_FLOAT_EQ(mask->maskImage()->fillAmount, s.fill);
        // An empty mask is switched off, not just drawn with a fill of 0.
        EXPECT_EQ(mask->maskImage()->GetGameObject().ActiveSelf(), s.fill != 0.0f);
        EXPECT_FLOAT_EQ(mask->newmaskImage()->fillAmount, s.next);
        EXPECT_EQ(mask->newmaskImage()->GetGameObject().ActiveSelf(), s.next != 0.0f);
    }
    // No interval condition: never masked.
    EXPECT_EQ(UIMobileControl::GetSkillHolderCooling(nullptr), 0.0f);
}

// The two presses bracket the threshold: 0.3 seconds must not open a tip, 0.6 must.
TEST_F(ControlPad, LongPressOpensTheTipAndReleaseClosesIt) {
    std::vector<std::string> opened;
    UIMobileControl::tipsOpener = [&opened](engine::GameObject& b, const std::string&, const std::string&) { opened.push_back(b.Name()); };
    pad().OnSkillBtnDown(0);
    world.Frame(0.3);
    pad().OnSkillBtnUp(0);
    // The wait goes on after the early release, 0.8 seconds in all, so a timer that the release
    // had failed to stop would open the tip here.
    world.Frame(0.5);
    EXPECT_TRUE(opened.empty());
    pad().OnSkillBtnDown(1);
    world.Frame(0.3);
    world.Frame(0.3);
    // The opener receives the pressed button's object: skill index 1 is the one named Button4. A
    // single entry also shows that the tip opens once.
    EXPECT_EQ(opened, std::vector<std::string>{"Button4"});
    EXPECT_EQ(pad().curDownSkillBtnIndex(), 1);
    pad().OnSkillBtnUp(1);
    // -1 stands for no skill button held.
    EXPECT_EQ(pad().curDownSkillBtnIndex(), -1);
}

TEST_F(ControlPad, GoHomeButtonOnlyInTheDreamDramaMap) {
    // An ordinary kill-time event must leave the button hidden; only the dream event below
    // switches to the attack icon.
    core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnKillTime, 30);
    EXPECT_FALSE(pad().WidgetObject(W::Btn16).ActiveSelf());
    EXPECT_TRUE(pad().WidgetObject(W::GoHomeIcon).ActiveSelf());
    EXPECT_FALSE(pad().WidgetObject(W::GoAttackIcon).ActiveSelf());
    core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnDreamPTKillTime, true);
    EXPECT_TRUE(pad().WidgetObject(W::GoAttackIcon).ActiveSelf());
    EXPECT_TRUE(pad().WidgetObject(W::GoAttackEffect).ActiveSelf());
    // Nine quarter-second frames are 2.25 seconds, after which the effect has to have ended by
    // itself.
    for (int i = 0; i < 9; ++i) world.Frame(0.25);
    EXPECT_FALSE(pad().WidgetObject(W::GoAttackEffect).ActiveSelf());
}

// A choice button reads as the answer it gives: the talk's term translated (a term without a
// translation shows as itself), as the talk box's choice strip shows it, never the template's
// placeholder; a later talk's choices replace an earlier one's.
TEST_F(ControlPad, TalkChoiceButtonsReadTheirAnswers) {
    // The localization sources are global, so the test starts and ends with an empty manager to
    // keep its two terms away from others.
    localization::LocalizationManager::ResetForTesting();
    localization::LanguageSource source("Languages", {"Chinese"});
    // The 0 is the index into the source's language list, where Chinese is the only entry.
    source.SetTerm("Talk_Lobby_Look", 0, "看看");
    source.SetTerm("Talk_Lobby_Leave", 0, "下次再说");
    localization::LocalizationManager::AddSource(std::move(source));
    const auto label = [this](W widget) {
        const engine::Transform* t = pad().WidgetObject(widget).GetTransform().Find("Label");
        const engine::Text* text = t ? t->GetGameObject().GetComponent<engine::Text>() : nullptr;
        // A missing label gives a text that no expectation matches, so the test fails with a
        // readable message instead of a null access.
        return text ? text->text : std::string("(no label)");
    };
    const auto ask = [](std::vector<std::string> answers) {
        battle::talk::SelectItemData choices;
        choices.strList = std::move(answers);
        core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnNewPlayerTalkDelay,
                                                     static_cast<battle::PropertyHolder*>(nullptr), choices);
    };
    ask({"Talk_Lobby_Look", "Talk_Lobby_Leave"});
    EXPECT_EQ(label(W::NewSelect1), "看看");
    EXPECT_EQ(label(W::NewSelect2), "下次再说");
    // The second talk shifts the answers by one slot, so text left over from the first talk would
    // show up in slot 1 or 2.
    ask({"Talk_Untranslated", "Talk_Lobby_Look", "Talk_Lobby_Leave"});
    EXPECT_EQ(label(W::NewSelect1), "Talk_Untranslated");
    EXPECT_EQ(label(W::NewSelect2), "看看");
    EXPECT_EQ(label(W::NewSelect3), "下次再说");
    localization::LocalizationManager::ResetForTesting();
}

}  // namespace
}  // namespace ui::test

namespace ui::test {
namespace {

// The local player force-added a second time: the talk-end listener is registered once, under
// the new index, and the panel base raises nothing.
TEST_F(ControlPad, ASecondLocalPlayerCreateKeepsOneTalkEndListener) {
    int index = 3;
    // The index is read through a reference, so changing the local below is enough to make the pad
    // see another player.
    UIMobileControl::localPlayerIndex = [&index] { return index; };
    auto& bus = core::EventDispatcher::Instance();
    const std::string end(core::EventName::GameEvent::OnNewTalkEnd);
    bus.Dispatcher("OnStateFrameLocalPlayerCreate");
    // The same index again must be harmless, and so must the change to 4 after it, which has to
    // drop the name ending in 3 before or while adding the new one.
    EXPECT_NO_THROW(bus.Dispatcher("OnStateFrameLocalPlayerCreate"));
    index = 4;
    EXPECT_NO_THROW(bus.Dispatcher("OnStateFrameLocalPlayerCreate"));
    const auto names = pad().ListenerNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), end + "3"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), end + "4"), 1);
    battle::talk::SelectItemData one;
    one.strList = {"a"};
    bus.Dispatcher("GameEventOnNewPlayerTalkDelay", static_cast<battle::PropertyHolder*>(nullptr), one);
    // Ending the talk under the new name hides the choice, which shows that the remaining listener
    // works and is not merely listed.
    bus.Dispatcher(end + "4");
    EXPECT_FALSE(pad().WidgetObject(W::NewSelect1).ActiveSelf());
    // Cleared here because the hook refers to a local of this test and TearDown does not reset it.
    UIMobileControl::localPlayerIndex = nullptr;
}

}  // namespace
}  // namespace ui::test
