/*
 * Checks the small UI components: the split of outlined text, bars, sprite cycles, images that
 * follow an animator, shaking, following, dragging, and the reading of widgets from a template.
 * The split is a pure function tested from a table; the rest live on objects in a test world whose
 * frames are stepped by hand. Several widgets read their fields or their object's authored values
 * when they are enabled, so those tests build the object while it is inactive and switch it on
 * last. The template test goes the whole way: register the types, build, copy, then use the
 * copies.
 */
#include "ui/widgets/Widgets.h"

#include <gtest/gtest.h>

#include "core/singletons/TestWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"
#include "ui/common/FramedController.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/RegisterWidgets.h"
#include "ui/widgets/UIRedImageHelper.h"

namespace ui {
namespace {

TEST(OutlineRichTextSplit, MarkedRunsGoToTheOutlinedLayer) {
    struct Case {
        std::string text;
        std::string outlined;
        std::string plain;
    };
    // A run that belongs to the other layer is kept but wrapped in a fully transparent colour. It
    // still takes up its width, so the two layers line up when drawn over each other.
    const std::string inv = "<color=#00000000>";
    // In the first row the outlined layer hides A, shows B and stops: plain text after the last
    // mark is left out there, as nothing visible follows it. In the last row C lies between two
    // marks, so it is kept hidden to push D to its place. An empty run adds nothing to either
    // layer, and text without marks leaves the outlined layer empty.
    const std::vector<Case> cases{
        {"A<outline>B</outline>C", inv + "A</color>B", "A" + inv + "B</color>C"},
        {"no marks", "", "no marks"},
        {"<outline>B</outline>", "B", inv + "B</color>"},
        {"A<outline></outline>", inv + "A</color>", "A"},
        {"A<outline>B", inv + "A</color>", "A<outline>B"},  // unclosed: the rest from the mark
        {"<outline>B</outline>C<outline>D</outline>", "B" + inv + "C</color>D", inv + "B</color>C" + inv + "D</color>"},
    };
    for (const Case& c : cases) {
        const auto [outlined, plain] = OutlineRichText::Split(c.text);
        EXPECT_EQ(outlined, c.outlined) << c.text;
        EXPECT_EQ(plain, c.plain) << c.text;
    }
}

class WidgetsTest : public ::testing::Test {
protected:
    engine::GameObject& Make(const std::string& name) { return world_.World().CreateObject(name); }
    core::test::TestWorld world_;
};

TEST_F(WidgetsTest, TextWidgetsSetBothLayers) {
    engine::GameObject& go = Make("Title");
    auto& main = go.AddComponent<engine::Text>();
    auto& bg = Make("Shadow").AddComponent<engine::Text>();
    auto& dbl = go.AddComponent<DoubleText>();
    // DoubleText writes to the Text on its own object and to this one. An object with neither
    // makes SetText throw std::invalid_argument, as the Bare object below shows.
    dbl.bundleText = &bg;
    dbl.SetText("300");
    EXPECT_EQ(main.text, "300");
    EXPECT_EQ(bg.text, "300");
    EXPECT_EQ(dbl.text(), "300");
    dbl.SetColor(engine::Color::White(), engine::Color::Black());
    EXPECT_EQ(bg.color, engine::Color::Black());
    EXPECT_THROW(Make("Bare").AddComponent<DoubleText>().SetText("x"), std::invalid_argument);

    auto& plain = Make("Plain").AddComponent<engine::Text>();
    auto& outlined = go.AddComponent<OutlineRichText>();
    outlined.normalText = &plain;
    // The marked text is read from the widget's own Text, which the call then overwrites with the
    // outlined layer. The marks are gone afterwards, so new text has to be set before another
    // call.
    main.text = "A<outline>B</outline>";
    outlined.SetOutlineRichText();
    EXPECT_EQ(main.text, "<color=#00000000>A</color>B");
    EXPECT_EQ(plain.text, "A<color=#00000000>B</color>");
}

TEST_F(WidgetsTest, BarScalesOneSideOfItsAuthoredSize) {
    engine::GameObject& go = Make("Bar");
    // Kept inactive until the size is set, so that the bar finds its authored 200 by 20 when it
    // wakes.
    go.SetActive(false);
    go.AddComponent<engine::RectTransform>().sizeDelta = {200.0f, 20.0f};
    auto& bar = go.AddComponent<CustomBar>();
    go.SetActive(true);
    bar.SetBar(0.0f);
    EXPECT_EQ(bar.barRect->sizeDelta, (engine::Vector2{0.0f, 20.0f}));
    // Coming from zero shows that the bar scales the authored width, 200 * 0.25 = 50. Scaling the
    // present width would leave it stuck at 0.
    bar.SetBar(0.25f);
    EXPECT_EQ(bar.barRect->sizeDelta, (engine::Vector2{50.0f, 20.0f}));
    // After the switch to vertical the width returns to the full 200 and the height becomes 20 *
    // 0.5 = 10, so no side keeps the scale of an earlier call.
    bar.isHorizontal = false;
    bar.SetBar(0.5f);
    EXPECT_EQ(bar.barRect->sizeDelta, (engine::Vector2{200.0f, 10.0f}));
}

TEST_F(WidgetsTest, ImageCyclesItsSpritesAndRestartsOnEnable) {
    std::vector<std::shared_ptr<const engine::Sprite>> sprites;
    // The texture names s0 to s2 serve to tell the sprites apart in the checks below.
    for (int i = 0; i < 3; ++i) sprites.push_back(engine::Sprite::Create(engine::Texture::Solid("s" + std::to_string(i), 2, 2, engine::Color::White())));
    engine::GameObject& go = Make("Spin");
    // The list and the interval must be in place before the object is enabled, because enabling
    // already shows the first sprite.
    go.SetActive(false);
    auto& image = go.AddComponent<engine::Image>();
    auto& cycle = go.AddComponent<AutoChangeImageSprite>();
    cycle.spriteList = sprites;
    // A frame of 0.1 s covers two intervals, yet it moves on by one sprite: time left over is not
    // caught up.
    cycle.timeEachSprite = 0.05f;  // one change per 0.1 s frame
    go.SetActive(true);
    std::vector<std::string> shown{image.sprite->GetTexture()->Name()};
    for (int i = 0; i < 4; ++i) {
        world_.Frame(0.1);
        shown.push_back(image.sprite->GetTexture()->Name());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"s0", "s1", "s2", "s0", "s1"}));
    // The image stood at s1, so finding s0 again shows that enabling starts the list from its
    // beginning.
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(image.sprite->GetTexture()->Name(), "s0");

    engine::GameObject& empty = Make("Empty");
    empty.SetActive(false);
    empty.AddComponent<AutoChangeImageSprite>();
    EXPECT_NO_THROW(empty.SetActive(true));  // the engine logs the empty list; the frame goes on
}

// An image follows its animator's frames; one made for an animator alone is drawn only while a
// frame shows, so that a controller without frames leaves no plain rectangle.
TEST_F(WidgetsTest, AnImageShowsItsAnimatorsFramesAndAnOwnImageOnlyWhileOneShows) {
    // Builds a controller with one clip. Frame names are the clip's name and a number, such as
    // glow0; a count of 0 gives a clip that runs but shows no frames.
    const auto controller = [](const std::string& name, float length, bool loop, int frames) {
        return test::FramedController(name, length, loop, test::FrameNames(name, 0, frames));
    };
    const auto name = [](const engine::Image& image) { return image.sprite ? image.sprite->GetTexture()->Name() : std::string("-"); };
    // Short frames, so that the order of the animator's and the image's updates does not matter.
    const auto run = [this](float seconds) {
        // The small margin absorbs the rounding of repeated additions, which could otherwise add a
        // frame: 0.05 s must be five steps of 0.01 s.
        for (float t = 0; t < seconds - 1e-4f; t += 0.01f) world_.Frame(0.01);
    };
    // A row's picture under a looping glow of four frames in 0.4 s.
    engine::GameObject& glow = Make("Glow");
    auto& picture = glow.AddComponent<engine::Image>();
    picture.sprite = engine::Sprite::Create(engine::Texture::Solid("row", 2, 2, engine::Color::White()));
    auto& glowAnimator = glow.AddComponent<engine::Animator>();
    ImageFollowsAnimator::On(glow);
    // Asked twice on purpose: the second call must find the first component and not add another.
    ImageFollowsAnimator::On(glow);
    EXPECT_EQ(glow.GetComponents<ImageFollowsAnimator>().size(), 1u);
    glowAnimator.SetController(controller("glow", 0.4f, true, 0));
    run(0.05f);
    EXPECT_EQ(name(picture), "row") << "a clip without frames leaves the picture";
    glowAnimator.SetController(controller("glow", 0.4f, true, 4));
    std::vector<std::string> shown;
    // Each frame lasts 0.1 s, so starting at 0.05 s puts the samples in the middle of the frames,
    // away from the moments when they change. The fifth sample falls past 0.4 s and shows the loop
    // starting over.
    run(0.05f);
    for (int i = 0; i < 5; ++i) {  // at 0.05 s, 0.15 s, ... 0.45 s
        shown.push_back(name(picture));
        run(0.1f);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"glow0", "glow1", "glow2", "glow3", "glow0"}));
    // Frames that stop give the row's picture back; one the code gives meanwhile is the picture
    // they give back then.
    glowAnimator.SetController(controller("still", 0.4f, true, 0));
    run(0.05f);
    EXPECT_EQ(name(picture), "row");
    glowAnimator.SetController(controller("glow", 0.4f, true, 4));
    run(0.05f);
    // Given while glow frames are showing. The next frame covers it again, but the follower must
    // remember it in place of the row's picture.
    picture.sprite = engine::Sprite::Create(engine::Texture::Solid("other", 2, 2, engine::Color::White()));
    run(0.1f);
    EXPECT_EQ(name(picture), "glow1");
    glowAnimator.SetController(nullptr);
    run(0.05f);
    EXPECT_EQ(name(picture), "other");
    // A controller just given shows its first frame at once, before any update.
    glowAnimator.SetController(controller("pulse", 0.4f, true, 2));
    // No world frame runs between giving the controller and the check, so the sprite can come just
    // from this call.
    ImageFollowsAnimator::Now(glow);
    EXPECT_EQ(name(picture), "pulse0");

    engine::GameObject& flash = Make("Flash");
    auto& flashAnimator = flash.AddComponent<engine::Animator>();
    // The image is made for the animator alone, so it starts disabled and takes no touches. When
    // the frames stop it is disabled again, as there is no picture to give back.
    ImageFollowsAnimator::WithOwnImage(flash);
    auto* own = flash.GetComponent<engine::Image>();
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->Enabled());
    EXPECT_FALSE(own->raycastTarget);
    run(0.05f);
    EXPECT_FALSE(own->Enabled()) << "no controller, no frame";
    flashAnimator.SetController(controller("flash", 0.5f, false, 5));
    run(0.05f);
    EXPECT_TRUE(own->Enabled());
    EXPECT_EQ(name(*own), "flash0");
    // By now 1.05 s have passed for a clip of 0.5 s that does not loop.
    run(1.0f);
    EXPECT_EQ(name(*own), "flash4") << "a clip played once holds its last frame";
    flashAnimator.SetController(controller("still", 0.6f, true, 0));
    run(0.05f);
    EXPECT_FALSE(own->Enabled());
}

TEST_F(WidgetsTest, ShakeStaysAroundItsBaseAndFollowCopiesItsTarget) {
    engine::GameObject& go = Make("Shake");
    go.GetTransform().SetPosition({3.0f, 4.0f, 1.0f});
    auto& shake = go.AddComponent<UIShake>();
    shake.strengh = 2.0f;
    // Several frames, because an offset added to the last position instead of the base could drift
    // out of the circle. Its radius is the strength 2, hence the squared limit of 4. Depth must
    // not change.
    for (int i = 0; i < 5; ++i) {
        world_.Frame();
        const engine::Vector3 p = go.GetTransform().Position();
        EXPECT_LE((p.x - 3.0f) * (p.x - 3.0f) + (p.y - 4.0f) * (p.y - 4.0f), 4.0f + 1e-4f);
        EXPECT_EQ(p.z, 1.0f);
    }
    engine::GameObject& target = Make("Target");
    auto& follow = Make("Follower").AddComponent<TransformFollow>();
    follow.followTransform = &target.GetTransform();
    target.GetTransform().SetPosition({7.0f, -2.0f, 0.0f});
    world_.Frame();
    EXPECT_EQ(follow.GetTransform().Position(), (engine::Vector3{7.0f, -2.0f, 0.0f}));
}

TEST_F(WidgetsTest, DragItemFollowsOneFingerAndGoesBack) {
    engine::GameObject& canvasGo = Make("Canvas");
    canvasGo.AddComponent<engine::RectTransform>();
    auto& canvas = canvasGo.AddComponent<engine::Canvas>();
    canvas.pixelWidth = 400;
    canvas.pixelHeight = 200;
    // With a constant pixel size one screen pixel is one canvas unit, so a finger at x = 300 puts
    // the card at exactly 300.
    canvasGo.AddComponent<engine::CanvasScaler>().uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    engine::GameObject& item = Make("Card");
    // The card is put under the canvas before the drag component is added, since the component
    // finds its parentCanvas by itself.
    item.SetParent(&canvasGo, false);
    item.AddComponent<engine::RectTransform>().anchoredPosition = {10.0f, 0.0f};
    auto& drag = item.AddComponent<UIDragItem>();
    canvas.RebuildLayout();
    ASSERT_EQ(drag.parentCanvas.Get(), &canvas);
    // A log of the callbacks in order. The single comparison at the end also proves that the
    // second finger caused none.
    std::vector<std::string> calls;
    drag.onBeginDrag = [&](engine::Vector2 p) { calls.push_back("begin " + std::to_string(static_cast<int>(p.x))); };
    drag.onDrag = [&](engine::Vector2 p) { calls.push_back("drag " + std::to_string(static_cast<int>(p.x))); };
    drag.onEndDrag = [&](engine::Vector2 p) { calls.push_back("end " + std::to_string(static_cast<int>(p.x))); };

    const auto event = [](float x, int finger) { return engine::PointerEvent{{x, 100.0f}, {x, 100.0f}, {}, finger}; };
    drag.OnPointerDown(event(210.0f, 1));
    drag.OnPointerDown(event(50.0f, 2));  // a second finger is ignored
    drag.OnDrag(event(50.0f, 2));
    drag.OnDrag(event(300.0f, 1));
    EXPECT_EQ(item.GetComponent<engine::RectTransform>()->Position().x, 300.0f);
    // The second finger lifting must not end the drag: the pointer stays 1 until finger 1 itself
    // goes up. The card then returns to its anchored position from before the press.
    drag.OnPointerUp(event(50.0f, 2));
    EXPECT_EQ(drag.pointerId, 1);
    drag.OnPointerUp(event(300.0f, 1));
    EXPECT_EQ(drag.pointerId, UIDragItem::kNoPointer);
    EXPECT_EQ(item.GetComponent<engine::RectTransform>()->anchoredPosition, (engine::Vector2{10.0f, 0.0f}));
    EXPECT_EQ(calls, (std::vector<std::string>{"begin 210", "drag 300", "end 300"}));
}

TEST_F(WidgetsTest, DownloadPanelIsTheInstanceWhileItLives) {
    engine::GameObject& go = Make("Download");
    auto& panel = go.AddComponent<DownloadPanel>();
    EXPECT_EQ(DownloadPanel::Instance(), &panel);
    // Destroyed at once, without waiting for a frame, so the next line can check that the static
    // pointer was cleared and does not dangle.
    world_.World().DestroyImmediate(go);
    EXPECT_EQ(DownloadPanel::Instance(), nullptr);
}

// Widgets are authored on templates: their fields and links come from the file.
TEST_F(WidgetsTest, WidgetsReadFromATemplate) {
    // The template names its components by type, so the types must be registered before it is
    // built.
    RegisterWidgetComponents();
    RegisterWidgetComponents();  // again: harmless
    // Links are written as ids. TaskButton names mainDot before that object appears in the file,
    // so links can be resolved only once the tree is complete. An id given for a list of helpers
    // leads to the component on that object, not to the object itself.
    engine::GameObject& tpl = engine::BuildTemplate(world_.World(), R"({
        "name": "Lobby", "components": [{"type": "RectTransform"}],
        "children": [
          {"name": "TaskButton", "components": [{"type": "UIRedImageHelper",
             "fields": {"redImageObj": "taskDot", "sameFuncHelperList": ["mainDot"]}}],
           "children": [{"name": "Dot", "id": "taskDot", "active": false}]},
          {"name": "MainButton", "id": "mainDot", "components": [{"type": "UIRedImageHelper", "fields": {"redImageObj": "mainRed"}}],
           "children": [{"name": "Dot", "id": "mainRed", "active": false}]},
          {"name": "Banner", "components": [
             {"type": "TweenAnimation", "fields": {"kind": 1, "endValueV3": [4, 0, 0], "duration": 1, "ease": 0}},
             {"type": "TweenAnimation", "enabled": false, "fields": {"kind": 1, "endValueV3": [9, 9, 0]}},
             {"type": "GlideSequence", "fields": {"setRelative": true}}]},
          {"name": "Bar", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [80, 8]}},
             {"type": "CustomBar", "fields": {"isHorizontal": false}}]},
          {"name": "Ticker", "components": [{"type": "RectTransform"}, {"type": "RectMask"}]}
        ]})", "Lobby.prefab");
    engine::GameObject& panel = world_.World().Instantiate(tpl);
    auto* task = panel.Find("TaskButton")->GetComponent<UIRedImageHelper>();
    auto* main = panel.Find("MainButton")->GetComponent<UIRedImageHelper>();
    ASSERT_EQ(task->sameFuncHelperList.size(), 1u);
    EXPECT_EQ(task->sameFuncHelperList[0].Get(), main);  // points into the copy
    ASSERT_EQ(main->attachRedHelperList.size(), 1u);      // the reverse link made on creation
    // Init runs on the task button alone, yet the main button's dot must light up too: the
    // condition is passed on through the linked helper.
    task->Init("RedImageEventAchievement", [] { return true; });
    EXPECT_TRUE(panel.Find("MainButton/Dot")->ActiveSelf());

    auto* glide = panel.Find("Banner")->GetComponent<GlideSequence>();
    // Two animations are authored but the second is disabled, so the sequence takes one. Ending at
    // x = 4 confirms that it was the first.
    ASSERT_EQ(glide->animations().size(), 1u);
    glide->Play();
    // Ten steps of 0.1 s add up to the tween's 1 s. The manager is updated directly, with no world
    // frames, and the result is compared with a tolerance for rounding.
    for (int i = 0; i < 10; ++i) engine::TweenManager::Default().Update(0.1f);
    EXPECT_NEAR(panel.Find("Banner")->GetTransform().LocalPosition().x, 4.0f, 1e-4);

    auto* bar = panel.Find("Bar")->GetComponent<CustomBar>();
    bar->SetBar(0.5f);
    EXPECT_EQ(bar->barRect->sizeDelta, (engine::Vector2{80.0f, 4.0f}));

    // A template may clip a strip to its rectangle.
    EXPECT_NE(panel.Find("Ticker")->GetComponent<engine::RectMask>(), nullptr);
}

}  // namespace
}  // namespace ui
