#include <gtest/gtest.h>

#include "platform/tween/TweenManager.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/JoystickAxes.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TweenAnimation.h"
#include "UiFixture.h"

namespace engine::test {
namespace {

class Widgets : public UiFixture {};

TEST_F(Widgets, ButtonClicksOnReleaseOverItselfAndTheTopmostTargetWins) {
    RectTransform& under = Box("under", {200, 200});
    auto& underButton = under.GetGameObject().AddComponent<Button>();
    RectTransform& over = Box("over", {100, 100});
    auto& button = over.GetGameObject().AddComponent<Button>();
    std::vector<std::string> log;
    button.onPointerDown.Connect([&] { log.push_back("down"); });
    button.onPointerUp.Connect([&] { log.push_back("up"); });
    button.onClick.Connect([&] { log.push_back("click"); });
    underButton.onClick.Connect([&] { log.push_back("under click"); });
    Layout();
    Click({400, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));
    log.clear();
    Click({320, 300});  // outside `over`, inside `under`
    EXPECT_EQ(log, (std::vector<std::string>{"under click"}));
    log.clear();
    // Pressed on the button, released elsewhere: no click.
    EventSystem::Current().PointerDown({400, 300});
    EventSystem::Current().PointerUp({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
}

TEST_F(Widgets, AButtonDestroyedWhilePressedIsNotTouchedOnRelease) {
    RectTransform& rt = Box("button", {100, 100});
    int clicks = 0;
    rt.GetGameObject().AddComponent<Button>().onClick.Connect([&] { ++clicks; });
    Layout();
    EventSystem::Current().PointerDown({400, 300});
    world.DestroyImmediate(*rt.GetGameObject().GetComponent<Button>());
    EventSystem::Current().PointerMove({401, 300});
    EventSystem::Current().PointerUp({401, 300});
    EXPECT_EQ(clicks, 0);
}

TEST_F(Widgets, CanvasGroupsTurnOffInteractionAndRaycasts) {
    RectTransform& under = Box("under", {200, 200});
    int underClicks = 0;
    under.GetGameObject().AddComponent<Button>().onClick.Connect([&] { ++underClicks; });
    RectTransform& over = Box("over", {100, 100});
    int clicks = 0;
    over.GetGameObject().AddComponent<Button>().onClick.Connect([&] { ++clicks; });
    auto& group = over.GetGameObject().AddComponent<CanvasGroup>();
    Layout();
    group.interactable = false;  // still catches the ray: nothing below is clicked
    Click({400, 300});
    EXPECT_EQ(clicks + underClicks, 0);
    group.blocksRaycasts = false;  // the ray passes to what is below
    Click({400, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(underClicks, 1);
    group.blocksRaycasts = true;
    group.interactable = true;
    group.alpha = 0.5f;
    Click({400, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(CanvasGroup::EffectiveAlpha(over.GetGameObject()), 0.5f);
}

// A frame scaled to nothing (a closed filter box) hides its children from presses, though they
// keep their own size: the press goes to what lies beneath until the frame has any scale.
TEST_F(Widgets, AFrameScaledToNothingTakesNoPressesForItsChildren) {
    RectTransform& under = Box("under", {800, 600});
    int underClicks = 0;
    under.GetGameObject().AddComponent<Button>().onClick.Connect([&] { ++underClicks; });
    RectTransform& frame = Box("frame", {300, 300});
    RectTransform& close = Box("close", {56, 56}, {}, &frame.GetGameObject());
    close.SetAnchorsAndPivot({1, 1}, {0.5f, 0.5f});
    int closeClicks = 0;
    close.GetGameObject().AddComponent<Button>().onClick.Connect([&] { ++closeClicks; });
    struct Case {
        Vector3 scale;
        int close, under;
    };
    for (const Case c : {Case{{0, 0, 1}, 0, 1}, Case{{1, 0, 1}, 0, 1}, Case{{0.5f, 0.5f, 1}, 1, 0}}) {
        frame.GetTransform().SetLocalScale(c.scale);
        Layout();
        closeClicks = underClicks = 0;
        Click(canvas.CanvasToScreen(close.CanvasRect().Center()));
        EXPECT_EQ(closeClicks, c.close) << c.scale.x << "x" << c.scale.y;
        EXPECT_EQ(underClicks, c.under) << c.scale.x << "x" << c.scale.y;
        EXPECT_EQ(ScaledToNothing(close.GetGameObject()), c.close == 0);
    }
}

TEST_F(Widgets, TogglesInAGroupKeepOneOn) {
    auto& groupObject = world.CreateObject("group");
    auto& group = groupObject.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        RectTransform& rt = Box("t" + std::to_string(i), {50, 50}, {static_cast<float>(i * 100), 0});
        toggles.push_back(&rt.GetGameObject().AddComponent<Toggle>());
        toggles.back()->SetGroup(&group);
    }
    std::vector<std::string> log;
    toggles[1]->onValueChanged.Connect([&](bool on) { log.push_back(on ? "1 on" : "1 off"); });
    toggles[0]->SetIsOn(true);
    Layout();
    Click({500, 300});
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_FALSE(toggles[0]->IsOn());
    Click({500, 300});  // the one that is on stays on
    EXPECT_TRUE(toggles[1]->IsOn());
    toggles[2]->SetIsOn(true);
    EXPECT_EQ(log, (std::vector<std::string>{"1 on", "1 off"}));
}

TEST_F(Widgets, SliderFollowsTheDragClampedAndWhole) {
    RectTransform& rt = Box("slider", {200, 20});
    auto& slider = rt.GetGameObject().AddComponent<Slider>();
    RectTransform& fill = Add("fill", &rt.GetGameObject());
    slider.fillRect = &fill;
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    std::vector<float> values;
    slider.onValueChanged.Connect([&](float v) { values.push_back(v); });
    Layout();
    EventSystem::Current().PointerDown({350, 300});  // a quarter along
    EventSystem::Current().PointerMove({459, 300});  // 0.795 -> 8
    EventSystem::Current().PointerMove({900, 300});  // beyond the end
    EventSystem::Current().PointerUp({900, 300});
    EXPECT_EQ(values, (std::vector<float>{3, 8, 10}));  // 2.5 rounds to 3 (half away from zero)
    EXPECT_EQ(fill.anchorMax.x, 1.0f);
    slider.SetValueWithoutNotify(5);
    EXPECT_EQ(slider.NormalizedValue(), 0.5f);
    EXPECT_EQ(values.size(), 3u);
}

// Regression: a value set equal to the slider's own left the fill as the template drew it (the
// pass's experience bar full at none), and a new range did not move the same value along the bar.
TEST_F(Widgets, SliderFillFollowsEverySetValueAlsoAnUnchangedOne) {
    const struct {
        const char* name;
        float max;
        float value;
        bool notify;
        float fill;
        std::size_t notified;
    } steps[] = {
        {"none of a thousand, as the slider starts", 1000, 0, true, 0.0f, 0},
        {"a quarter", 1000, 250, true, 0.25f, 1},
        {"the same, a range twice as long", 2000, 250, true, 0.125f, 1},
        {"the same, unnotified, the first range", 1000, 250, false, 0.25f, 1},
        {"half, unnotified", 1000, 500, false, 0.5f, 1},
    };
    RectTransform& rt = Box("slider", {200, 20});
    auto& slider = rt.GetGameObject().AddComponent<Slider>();
    RectTransform& fill = Add("fill", &rt.GetGameObject());
    fill.anchorMax = {1, 1};  // the template's full fill
    slider.fillRect = &fill;
    std::size_t notified = 0;
    slider.onValueChanged.Connect([&](float) { ++notified; });
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        slider.maxValue = s.max;
        if (s.notify) slider.SetValue(s.value);
        else slider.SetValueWithoutNotify(s.value);
        EXPECT_EQ(fill.anchorMax.x, s.fill);
        EXPECT_EQ(notified, s.notified);
    }
}

TEST_F(Widgets, ScrollViewDragsAndWheelsWithinItsContent) {
    RectTransform& view = Box("view", {200, 100});
    RectTransform& content = Add("content", &view.GetGameObject());
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    content.pivot = {0, 1};
    content.sizeDelta = {0, 400};
    auto& scroll = view.GetGameObject().AddComponent<ScrollRect>();
    scroll.content = &content;
    Layout();
    EXPECT_EQ(scroll.ScrollRange(), (Vector2{0, 300}));
    EXPECT_EQ(scroll.NormalizedPosition().y, 1.0f);
    EventSystem::Current().PointerDown({400, 300});
    EventSystem::Current().PointerMove({400, 350});  // drag up 50: content moves up
    EventSystem::Current().PointerUp({400, 350});
    EXPECT_EQ(content.anchoredPosition.y, 50.0f);
    EventSystem::Current().Scroll({400, 300}, {0, -20});  // wheel down far: clamped at the bottom
    EXPECT_EQ(content.anchoredPosition.y, 300.0f);
    EXPECT_EQ(scroll.NormalizedPosition().y, 0.0f);
    scroll.SetNormalizedPosition({0, 0.5f});
    EXPECT_EQ(content.anchoredPosition.y, 150.0f);
}

// A column of button cells longer than its view: the column's length is the scroll range, a press
// that moves far enough over a cell scrolls the list instead of clicking the cell, a short wobble
// still clicks, and the wheel over a cell stops at both ends.
TEST_F(Widgets, AColumnOfButtonCellsScrollsByDragAndWheelOverItsCells) {
    RectTransform& view = Box("view", {200, 100});
    view.GetGameObject().AddComponent<RectMask>();
    RectTransform& content = Add("content", &view.GetGameObject());
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 1};
    content.sizeDelta = {0, 100};
    auto& column = content.GetGameObject().AddComponent<VerticalLayoutGroup>();
    column.spacing = 4;
    std::vector<std::string> log;
    for (int i = 0; i < 8; ++i) {
        RectTransform& cell = Box("cell" + std::to_string(i), {200, 40}, {}, &content.GetGameObject());
        auto& b = cell.GetGameObject().AddComponent<Button>();
        b.onPointerUp.Connect([&log, i] { log.push_back("up " + std::to_string(i)); });
        b.onClick.Connect([&log, i] { log.push_back("click " + std::to_string(i)); });
    }
    auto& scroll = view.GetGameObject().AddComponent<ScrollRect>();
    scroll.content = &content;
    Layout();
    // 8 cells of 40 and 7 gaps of 4: 348 long, 248 past the view.
    EXPECT_EQ(scroll.ScrollRange(), (Vector2{0, 248}));
    EventSystem& events = EventSystem::Current();
    // The view spans y 250..350 on screen; cell 0 lies at its top (y 310..350), cell 1 below it.
    struct Move {
        float dy;
        float contentY;
        std::vector<std::string> log;
    };
    const Move moves[] = {
        {EventSystem::kDragThreshold - 1, 0, {"up 0", "click 0"}},
        {30, 30, {"up 0"}},
        {-20, 10, {"up 1"}},  // cell 1 lies under the press now
    };
    for (const Move& m : moves) {
        log.clear();
        events.PointerDown({400, 330});
        for (int step = 1; step <= 4; ++step) events.PointerMove({400, 330 + m.dy * static_cast<float>(step) / 4});
        events.PointerUp({400, 330 + m.dy});
        EXPECT_EQ(content.anchoredPosition.y, m.contentY) << m.dy;
        EXPECT_EQ(log, m.log) << m.dy;
        Layout();
    }
    // The wheel over a cell reaches the last cell and no further, and back to the top.
    events.Scroll({400, 300}, {0, -100});
    EXPECT_EQ(content.anchoredPosition.y, 248.0f);
    Layout();
    const Graphic* last = EventSystem::Raycast({400, 270});
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetGameObject().Name(), "cell7") << "the last cell comes into the view";
    events.Scroll({400, 300}, {0, 100});
    EXPECT_EQ(content.anchoredPosition.y, 0.0f);
}

// A view that scrolls along one axis only takes the wheel's larger turn along it: a plain wheel
// moves a row (down goes right), a sideways turn moves a column (right goes down); a view on both
// axes takes each turn on its own axis.
TEST_F(Widgets, AOneAxisScrollViewTakesTheWheelsLargerTurnAlongItsAxis) {
    RectTransform& view = Box("view", {200, 100});
    RectTransform& content = Add("content", &view.GetGameObject());
    content.SetAnchorsAndPivot({0, 1}, {0, 1});
    content.sizeDelta = {600, 400};
    auto& scroll = view.GetGameObject().AddComponent<ScrollRect>();
    scroll.content = &content;
    const struct {
        bool horizontal, vertical;
        Vector2 wheel;
        Vector2 after;  // from (-100, 100); the range is 400 across and 300 down
    } cases[] = {
        {true, false, {0, -1}, {-120, 100}},
        {true, false, {0, 1}, {-80, 100}},
        {true, false, {0, -100}, {-400, 100}},
        {true, false, {2, -1}, {-140, 100}},
        {true, false, {-1, 0}, {-80, 100}},
        {false, true, {1, 0}, {-100, 120}},
        {false, true, {-1, 0}, {-100, 80}},
        {false, true, {0, -1}, {-100, 120}},
        {false, true, {-1, 3}, {-100, 40}},
        {true, true, {0, -1}, {-100, 120}},
        {true, true, {1, 0}, {-120, 100}},
    };
    Layout();
    for (const auto& c : cases) {
        scroll.horizontal = c.horizontal;
        scroll.vertical = c.vertical;
        content.anchoredPosition = {-100, 100};
        EventSystem::Current().Scroll({400, 300}, c.wheel);
        EXPECT_EQ(content.anchoredPosition, c.after) << c.horizontal << c.vertical << " wheel " << c.wheel.x << "," << c.wheel.y;
    }
}

// A content laid out by a grid reaches as far as its cells do, right and down, with the padding
// past them; an inactive child takes no cell, and a disabled grid is not measured.
TEST_F(Widgets, AGridContentScrollsAsFarAsItsLaidOutCellsReach) {
    RectTransform& view = Box("view", {200, 100});
    RectTransform& content = Add("content", &view.GetGameObject());
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    content.pivot = {0, 1};
    content.sizeDelta = {0, 100};
    auto& grid = content.GetGameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {60, 40};
    grid.spacing = {10, 5};
    grid.padding = {5, 5, 10, 8};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(&Box("cell" + std::to_string(i), {10, 10}, {}, &content.GetGameObject()));
    cells[3]->GetGameObject().SetActive(false);
    auto& scroll = view.GetGameObject().AddComponent<ScrollRect>();
    scroll.content = &content;
    scroll.horizontal = true;
    const struct {
        GridLayoutGroup::Constraint constraint;
        int count;
        GridLayoutGroup::Corner corner;
        Vector2 size;
        Vector2 range;
    } cases[] = {
        // 190 inside: two columns of 70; six cells in three rows: 10 + 3 x 40 + 2 x 5 + 8 down.
        {GridLayoutGroup::Constraint::Flexible, 0, GridLayoutGroup::Corner::UpperLeft, {140, 148}, {0, 48}},
        // One row of six: 5 + 6 x 60 + 5 x 10 + 5 across, 10 + 40 + 8 down.
        {GridLayoutGroup::Constraint::FixedRowCount, 1, GridLayoutGroup::Corner::UpperLeft, {420, 58}, {220, 0}},
        {GridLayoutGroup::Constraint::FixedColumnCount, 4, GridLayoutGroup::Corner::UpperLeft, {280, 103}, {80, 3}},
        // Rows filled from the right end at the right padding reach no further than the content.
        {GridLayoutGroup::Constraint::FixedRowCount, 1, GridLayoutGroup::Corner::UpperRight, {200, 58}, {0, 0}},
    };
    for (const auto& c : cases) {
        grid.constraint = c.constraint;
        grid.constraintCount = c.count;
        grid.startCorner = c.corner;
        Layout();
        EXPECT_EQ(grid.PreferredSize(content), c.size) << static_cast<int>(c.constraint) << " " << c.count;
        EXPECT_EQ(scroll.ScrollRange(), c.range) << static_cast<int>(c.constraint) << " " << c.count;
    }
    // The wheel takes the single row to its last cell, which then ends at the view's right edge
    // less the padding.
    grid.constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid.constraintCount = 1;
    grid.startCorner = GridLayoutGroup::Corner::UpperLeft;
    scroll.vertical = false;
    Layout();
    EventSystem::Current().Scroll({400, 300}, {0, -100});
    EXPECT_EQ(content.anchoredPosition.x, -220.0f);
    Layout();
    EXPECT_EQ(cells[6]->CanvasRect().x + 60, view.CanvasRect().x + 200 - 5);
    grid.SetEnabled(false);
    EXPECT_EQ(scroll.ScrollRange(), (Vector2{0, 0}));
}

TEST_F(Widgets, JoystickGivesTheOffsetOverTheRadiusWithDeadZoneAndAxis) {
    RectTransform& rt = Box("stick", {200, 200}, {-200, -100});  // centre (200, 200)
    auto& stick = rt.GetGameObject().AddComponent<Joystick>();
    RectTransform& handle = Add("handle", &rt.GetGameObject());
    stick.handle = &handle;
    stick.deadZone = 0.1f;
    Layout();
    EXPECT_EQ(GetJoystickAxis(World::Current(), "Horizontal"), 0.0f);
    EventSystem::Current().PointerDown({250, 200});
    EXPECT_EQ(stick.Direction(), (Vector2{0.5f, 0.0f}));
    EXPECT_EQ(handle.anchoredPosition, (Vector2{50.0f, 0.0f}));
    // The joystick package's axes by name read the active joystick.
    EXPECT_EQ(GetJoystickAxis(World::Current(), "Horizontal"), 0.5f);
    EXPECT_EQ(GetJoystickAxis(World::Current(), "Vertical"), 0.0f);
    EXPECT_EQ(GetJoystickAxis(World::Current(), "Fire1"), 0.0f);
    EventSystem::Current().PointerMove({200, 500});  // far up: length 1
    EXPECT_EQ(stick.Direction(), (Vector2{0.0f, 1.0f}));
    EventSystem::Current().PointerMove({205, 200});  // inside the dead zone
    EXPECT_EQ(stick.Direction(), (Vector2{}));
    EventSystem::Current().PointerMove({300, 300});
    EXPECT_FLOAT_EQ(stick.Horizontal(), std::sqrt(0.5f));
    EventSystem::Current().PointerUp({300, 300});
    EXPECT_EQ(stick.Direction(), (Vector2{}));
    EXPECT_FALSE(stick.IsHeld());
    stick.axisOptions = Joystick::AxisOptions::Horizontal;
    EventSystem::Current().PointerDown({200, 250});
    EXPECT_EQ(stick.Direction(), (Vector2{}));
}

// Records the hooks, as a derived control would use them.
class RecordingDropdown final : public Dropdown {
public:
    std::vector<std::string> log;

protected:
    GameObject& CreateBlocker(Canvas& c) override {
        log.push_back("create blocker");
        return Dropdown::CreateBlocker(c);
    }
    void DestroyBlocker(GameObject& b) override {
        log.push_back("destroy blocker");
        Dropdown::DestroyBlocker(b);
    }
    GameObject& CreateDropdownList() override {
        log.push_back("create list");
        return Dropdown::CreateDropdownList();
    }
    void DestroyDropdownList(GameObject& l) override {
        log.push_back("destroy list");
        Dropdown::DestroyDropdownList(l);
    }
    DropdownItem CreateItem(GameObject& list, int i) override {
        auto item = Dropdown::CreateItem(list, i);
        log.push_back("create item " + item.text->text);
        return item;
    }
    void DestroyItem(DropdownItem& item) override {
        log.push_back("destroy item " + item.text->text);
        Dropdown::DestroyItem(item);
    }
};

TEST_F(Widgets, DropdownOpensAndClosesThroughItsHooks) {
    RectTransform& rt = Box("dropdown", {160, 30}, {0, 100});
    auto& dd = rt.GetGameObject().AddComponent<RecordingDropdown>();
    RectTransform& caption = Add("caption", &rt.GetGameObject());
    dd.captionText = &caption.GetGameObject().AddComponent<Text>();
    dd.options = {{"Easy", nullptr}, {"Hard", nullptr}};
    dd.RefreshShownValue();
    std::vector<int> chosen;
    dd.onValueChanged.Connect([&](int v) { chosen.push_back(v); });
    Layout();
    Click({400, 400});
    EXPECT_TRUE(dd.IsExpanded());
    Layout();
    // The list hangs under the control: item 1 is the second row.
    const Rect item1 = dd.Items().at(1).rectTransform->CanvasRect();
    Click(item1.Center());
    EXPECT_FALSE(dd.IsExpanded());
    EXPECT_EQ(chosen, (std::vector<int>{1}));
    EXPECT_EQ(dd.captionText->text, "Hard");
    Frame();
    Click({400, 400});
    Layout();
    Click({50, 50});  // on the blocker: closes without choosing
    EXPECT_FALSE(dd.IsExpanded());
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_EQ(dd.log, (std::vector<std::string>{"create blocker", "create list", "create item Easy", "create item Hard",
                                                "destroy item Easy", "destroy item Hard", "destroy list",
                                                "destroy blocker", "create blocker", "create list", "create item Easy",
                                                "create item Hard", "destroy item Easy", "destroy item Hard",
                                                "destroy list", "destroy blocker"}));
}

TEST_F(Widgets, TweenAnimationBuildsItsTweenFromTheAuthoredSettings) {
    RectTransform& rt = Box("panel", {100, 100});
    auto& anim = rt.GetGameObject().AddComponent<TweenAnimation>();
    anim.kind = TweenAnimation::Kind::AnchorPos;
    anim.endValueV2 = {40, 0};
    anim.duration = 0.5f;
    anim.ease = Ease::Linear;
    anim.isRelative = true;
    anim.autoPlay = false;
    Frame();
    EXPECT_EQ(anim.tween, nullptr);
    anim.CreateTween().Play();
    TweenManager::Default().Update(0.25f);
    EXPECT_EQ(rt.anchoredPosition, (Vector2{20, 0}));
    TweenManager::Default().Update(0.25f);
    EXPECT_EQ(rt.anchoredPosition, (Vector2{40, 0}));
    anim.CreateTween().Play();  // relative again: from where it is
    TweenManager::Default().Update(0.5f);
    EXPECT_EQ(rt.anchoredPosition, (Vector2{80, 0}));
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST(InputState, KeysMouseAxesAndButtonsWithPerFrameEdges) {
    Input::Reset();
    Input::SetKey("w", true);
    Input::SetKey("left", true);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    Input::SetKey("d", true);  // both sides: 0
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_TRUE(Input::GetKeyDown("w"));
    Input::EndFrame();
    EXPECT_TRUE(Input::GetKey("w"));
    EXPECT_FALSE(Input::GetKeyDown("w"));
    Input::SetKey("w", true);  // a repeat is not a new press
    EXPECT_FALSE(Input::GetKeyDown("w"));
    Input::SetKey("w", false);
    EXPECT_TRUE(Input::GetKeyUp("w"));

    Input::SetMouseButton(1, true);
    Input::SetMousePosition({12, 34});
    EXPECT_TRUE(Input::GetButtonDown("Fire2"));
    EXPECT_FALSE(Input::GetButton("Fire1"));
    EXPECT_EQ(Input::MousePosition(), (Vector2{12, 34}));
    Input::EndFrame();
    EXPECT_TRUE(Input::GetButton("Fire2"));
    EXPECT_FALSE(Input::GetButtonDown("Fire2"));
    EXPECT_EQ(Input::GetAxisRaw("Nope"), 0.0f);
    Input::Reset();
    EXPECT_FALSE(Input::AnyKey());
}

}  // namespace
}  // namespace engine::test
