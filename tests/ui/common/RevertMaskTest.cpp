// The guide overlay's cut-outs: one per target at the target's screen place, reused from show to
// show, and custom cut-outs replaced on every show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "ui/common/RevertMask.h"

namespace ui::test {
namespace {

// Drives UIRevertMask in small UI worlds built in code and reads back where its cut-outs land. The
// fixture puts the mask's objects on one canvas and five targets on another, so a cut-out is right
// only when the target's place is converted between the two. The fixture's tests compare cut-out
// positions with Over, or with the camera's own projection for a scene object. The last test uses
// no fixture: it builds a new world for each window size and compares the two rectangles on the
// screen.
class RevertMaskWorld : public ::testing::Test {
protected:
    void SetUp() override {
        world.AddScene("Guide");
        // The guide's canvas draws at twice the scale of the targets' canvas.
        engine::GameObject& guideCanvas = Widget("GuideCanvas", nullptr, {0, 0});
        auto& canvas = guideCanvas.AddComponent<engine::Canvas>();
        canvas.pixelWidth = 960;
        canvas.pixelHeight = 540;
        canvas.scaleFactor = 2.0f;
        guideRoot = &Widget("Guide", &guideCanvas, {0, 0});
        // At scale 2 the 960x540 pixel canvas is 480x270 units, so this size fills it.
        overlay = &Widget("Overlay", guideRoot, {480, 270});
        hole = &Widget("Hole", guideRoot, {30, 30});
        custom = &Widget("Arrow", guideRoot, {10, 20});
        engine::GameObject& targetCanvas = Widget("TargetCanvas", nullptr, {0, 0});
        auto& other = targetCanvas.AddComponent<engine::Canvas>();
        other.pixelWidth = 960;
        other.pixelHeight = 540;
        for (int i = 0; i < 5; ++i) {
            engine::GameObject& t = Widget("Target", &targetCanvas, {40, 40});
            // Centres run along one row at x = 100, 250, 400, 550 and 700. The distinct x values
            // let the tests tell from x alone which target a cut-out follows.
            t.GetComponent<engine::RectTransform>()->anchoredPosition = {100.0f + 150.0f * static_cast<float>(i), 80.0f};
            targets.push_back(&t);
        }
        // Comes after the whole tree is built and placed, so both layouts are computed from the
        // final sizes and positions.
        canvas.RebuildLayout();
        other.RebuildLayout();
    }
    // Anchors the widget to its parent's (0, 0) corner with a centred pivot, so anchoredPosition
    // gives the widget's centre measured from that corner. The world keeps the object; callers
    // hold only a reference.
    engine::GameObject& Widget(const char* name, engine::GameObject* parent, engine::Vector2 size) {
        engine::GameObject& o = world.World().CreateObject(name);
        if (parent != nullptr) o.SetParent(parent, false);
        auto& r = o.AddComponent<engine::RectTransform>();
        r.SetAnchorsAndPivot({0, 0}, {0.5f, 0.5f});
        r.sizeDelta = size;
        return o;
    }
    // Where a cut-out over target i sits in the guide's canvas.
    engine::Vector2 Over(std::size_t i) const {
        const engine::Vector2 p = targets[i]->GetComponent<engine::RectTransform>()->Position();
        // The 2 is the guide canvas's scaleFactor and must change with it: a target at (250, 80)
        // expects its cut-out at (125, 40).
        return {p.x / 2.0f, p.y / 2.0f};
    }
    static engine::Vector2 At(const engine::GameObject& o) { return o.GetComponent<engine::RectTransform>()->Position(); }

    sim::test::TestWorld world;
    engine::GameObject* guideRoot = nullptr;
    engine::GameObject* overlay = nullptr;
    engine::GameObject* hole = nullptr;
    engine::GameObject* custom = nullptr;
    std::vector<engine::GameObject*> targets;
};

TEST_F(RevertMaskWorld, FewerTargetsReuseTheCutOutsAndHideTheRest) {
    UIRevertMask mask(*overlay, *hole);
    EXPECT_FALSE(hole->ActiveSelf()) << "the template is hidden at construction";
    mask.Show(targets);
    EXPECT_TRUE(overlay->ActiveSelf());
    ASSERT_EQ(mask.cutOuts().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const engine::GameObject& cut = *mask.cutOuts()[i];
        EXPECT_TRUE(cut.ActiveSelf()) << i;
        EXPECT_EQ(cut.Parent(), guideRoot);
        EXPECT_FLOAT_EQ(At(cut).x, Over(i).x) << i;
        EXPECT_FLOAT_EQ(At(cut).y, Over(i).y) << i;
    }
    // Sibling order is therefore the reverse of list order: the fifth copy, made last, is child 0.
    EXPECT_EQ(&guideRoot->Child(0), mask.cutOuts()[4].Get()) << "each copy goes first under the overlay's parent";

    // Fewer targets and in reverse order, which shows that cut-outs are paired with targets by
    // list index: cut-out 0 moves from target 0 to target 4, and cut-out 2 goes to target 0.
    const std::vector<engine::GameObject*> three{targets[4], targets[2], targets[0]};
    const engine::GameObject* firstCopy = mask.cutOuts()[0].Get();
    mask.Show(three);
    ASSERT_EQ(mask.cutOuts().size(), 5u) << "no new copies";
    EXPECT_EQ(mask.cutOuts()[0].Get(), firstCopy);
    EXPECT_FLOAT_EQ(At(*mask.cutOuts()[0]).x, Over(4).x);
    EXPECT_FLOAT_EQ(At(*mask.cutOuts()[2]).x, Over(0).x);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(mask.cutOuts()[i]->ActiveSelf(), i < 3) << i;

    mask.Hide();
    EXPECT_FALSE(overlay->ActiveSelf());
    for (const auto& cut : mask.cutOuts()) EXPECT_FALSE(cut->ActiveSelf());
}

TEST_F(RevertMaskWorld, ACustomCutOutShownTwiceLeavesOnlyTheSecondSet) {
    UIRevertMask mask(*overlay, *hole);
    mask.Show({targets[0], targets[1]}, custom);
    ASSERT_EQ(mask.customCutOuts().size(), 2u);
    // Copied by value because the next Show replaces the mask's own list; these refs are kept to
    // see what became of the first pair.
    const std::vector<engine::Ref<engine::GameObject>> first = mask.customCutOuts();
    mask.Show({targets[3]}, custom);
    // The old cut-outs are checked only after a frame has run, so the test does not require them
    // to be gone as soon as Show returns.
    world.Frame();
    for (const auto& gone : first) EXPECT_FALSE(gone) << "the first set is destroyed";
    ASSERT_EQ(mask.customCutOuts().size(), 1u);
    EXPECT_TRUE(mask.customCutOuts()[0]->ActiveSelf());
    EXPECT_FLOAT_EQ(At(*mask.customCutOuts()[0]).x, Over(3).x);
    EXPECT_FLOAT_EQ(At(*mask.customCutOuts()[0]).y, Over(3).y);
    EXPECT_TRUE(mask.cutOuts().empty()) << "the template was not copied";
    mask.Hide();
    world.Frame();
    EXPECT_TRUE(mask.customCutOuts().empty());
}

TEST_F(RevertMaskWorld, ATargetOffAnyCanvasMovesNothing) {
    UIRevertMask mask(*overlay, *hole);
    mask.Show({targets[0]});
    // Has a RectTransform but no parent and no Canvas, so there is no canvas to convert its place
    // from.
    engine::GameObject& loose = Widget("Loose", nullptr, {10, 10});
    // The good target comes first on purpose. A Show that moved cut-outs while still checking the
    // list would have put cut-out 0 over target 1 before throwing, and the x check below would
    // then fail.
    EXPECT_THROW(mask.Show({targets[1], &loose}), std::invalid_argument);
    EXPECT_TRUE(mask.cutOuts()[0]->ActiveSelf()) << "the last show stands";
    EXPECT_FLOAT_EQ(At(*mask.cutOuts()[0]).x, Over(0).x);
}

// The lobby tours point at scene objects: their cut-out goes where the main camera shows them.
TEST_F(RevertMaskWorld, ASceneObjectTargetSitsWhereTheCameraShowsIt) {
    engine::GameObject& eye = world.World().CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    auto& camera = eye.AddComponent<engine::Camera>();
    eye.GetTransform().SetPosition({1, 2, -10});
    engine::GameObject& statue = world.World().CreateObject("Statue");
    statue.GetTransform().SetPosition({3, -1, 0});
    UIRevertMask mask(*overlay, *hole);
    // Mixes a canvas target with one that has no RectTransform, so a single call must choose the
    // conversion for each target.
    mask.Show({targets[0], &statue});
    // The expected place comes from the camera itself, so the test checks the step from screen to
    // guide canvas (the division by 2) and not the projection.
    const engine::Vector3 seen = camera.WorldToScreenPoint({3, -1, 0});
    ASSERT_EQ(mask.cutOuts().size(), 2u);
    EXPECT_FLOAT_EQ(At(*mask.cutOuts()[0]).x, Over(0).x);
    EXPECT_FLOAT_EQ(At(*mask.cutOuts()[1]).x, seen.x / 2.0f);
    EXPECT_FLOAT_EQ(At(*mask.cutOuts()[1]).y, seen.y / 2.0f);
}

// Both canvases scale with the window from a 1280x720 design: at every window size the cut-out's
// rectangle on the screen is centred on the target button's.
TEST(RevertMaskScaled, TheCutOutCoversTheTargetButtonAtEveryWindowSize) {
    struct Case { int width, height; };
    // The first three sizes share the design's 16:9 shape. 1024x768 does not: its width ratio is
    // 0.8 and its height ratio about 1.07, so a conversion that relies on matching shapes shows up
    // there.
    for (const Case c : {Case{1280, 720}, Case{960, 540}, Case{1920, 1080}, Case{1024, 768}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        sim::test::TestWorld world;
        world.AddScene("Guide");
        const auto widget = [&world](const char* name, engine::GameObject* parent, engine::Vector2 anchor,
                                     engine::Vector2 at, engine::Vector2 size) -> engine::GameObject& {
            engine::GameObject& o = world.World().CreateObject(name);
            if (parent != nullptr) o.SetParent(parent, false);
            auto& r = o.AddComponent<engine::RectTransform>();
            r.SetAnchorsAndPivot(anchor, {0.5f, 0.5f});
            r.anchoredPosition = at;
            r.sizeDelta = size;
            return o;
        };
        const auto scaled = [&](const char* name) -> engine::Canvas& {
            engine::GameObject& root = widget(name, nullptr, {0, 0}, {0, 0}, {0, 0});
            auto& canvas = root.AddComponent<engine::Canvas>();
            canvas.pixelWidth = c.width;
            canvas.pixelHeight = c.height;
            root.AddComponent<engine::CanvasScaler>();
            return canvas;
        };
        engine::Canvas& guide = scaled("GuideCanvas");
        // The overlay fills its canvas; the hole template sits in a corner until shown.
        engine::GameObject& overlay = widget("Overlay", &guide.GetGameObject(), {0.5f, 0.5f}, {0, 0}, {1280, 720});
        engine::GameObject& hole = widget("Hole", &guide.GetGameObject(), {0, 0}, {45, 40}, {90, 80});
        engine::Canvas& hud = scaled("HudCanvas");
        // A start button hanging from the top right corner of the HUD.
        engine::GameObject& start =
            widget("StartBtn", &hud.GetGameObject(), {1, 1}, {-130, -60}, {180, 60});
        // Both layouts must be computed before Show, which places the cut-out from the button's
        // laid-out position.
        guide.RebuildLayout();
        hud.RebuildLayout();
        UIRevertMask mask(overlay, hole);
        mask.Show({&start});
        ASSERT_EQ(mask.cutOuts().size(), 1u);
        const engine::Rect button = start.GetComponent<engine::RectTransform>()->CanvasRect();
        const engine::Rect cut = mask.cutOuts()[0]->GetComponent<engine::RectTransform>()->CanvasRect();
        // Each rectangle is in its own canvas's units, so each centre goes through its own canvas
        // before the two are compared.
        const engine::Vector2 buttonOnScreen = hud.CanvasToScreen(button.Center());
        const engine::Vector2 cutOnScreen = guide.CanvasToScreen(cut.Center());
        EXPECT_NEAR(cutOnScreen.x, buttonOnScreen.x, 0.5f);
        EXPECT_NEAR(cutOnScreen.y, buttonOnScreen.y, 0.5f);
        // Guards the test's own setup: at 1280x720 the button's centre is (1150, 660), well away
        // from the screen's middle and from the hole's starting corner, so a cut-out left at
        // either place could not pass.
        EXPECT_GT(buttonOnScreen.x, static_cast<float>(c.width) / 2.0f) << "the button is on the right";
        EXPECT_GT(buttonOnScreen.y, static_cast<float>(c.height) / 2.0f) << "the button is at the top";
    }
}

}  // namespace
}  // namespace ui::test
