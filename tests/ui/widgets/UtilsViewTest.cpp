/*
 * Checks the view helpers for colours, dimming, greying, canvas positions, animator speeds, the
 * follow camera and popups by building small object trees in a test world and reading the changed
 * fields back. The colour table needs no world; the other tests share a fixture that gives each of
 * them a new one. Many steps start from the state the step before left, so their order matters: a
 * greying is checked, undone, then applied in another way. Camera steps, layout rebuilds, the end
 * of a touch frame and popup signals are triggered by hand.
 */
#include "ui/widgets/UtilsView.h"

#include <gtest/gtest.h>

#include "core/singletons/TestWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRig.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclingList.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/StaggeredGridView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace core::Utils {
namespace {

// Adding 0.5 before the cut to int rounds to the nearest byte. A channel stored as 128 / 255 may
// come back as 127.99999 after the multiplication, and a bare cast would turn that into 127. It
// holds for channels of zero and above, since the cast cuts towards zero.
std::array<int, 4> Bytes(engine::Color c) {
    const auto b = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

TEST(ViewColours, FromIntegersAndTreasureGrades) {
    struct Case {
        engine::Color colour;
        std::array<int, 4> bytes;
    };
    // Colours built without an alpha come out opaque, so their rows expect 255; RGBAInt2Color
    // passes its fourth argument through as alpha. In hex 0x80 has two digits and is padded to
    // 000080, which leaves blue alone.
    const std::vector<Case> cases{
        {Int2Color(0xFF8000), {255, 128, 0, 255}},
        {Int2Color(0x1234567), {0x12, 0x34, 0x56, 255}},  // the first six of seven digits
        {Int2Color(0x80), {0, 0, 0x80, 255}},              // zero-padded
        {RGBAInt2Color(10, 20, 30, 40), {10, 20, 30, 40}},
        {GetOpenTreasureColor(0), {67, 207, 255, 255}},
        {GetOpenTreasureColor(1), {254, 93, 255, 255}},
        {GetOpenTreasureColor(7), {247, 195, 35, 255}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Bytes(cases[i].colour), cases[i].bytes) << i;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own TestWorld and
// no objects from another test can be found by name.
class ViewUtilsTest : public ::testing::Test {
protected:
    engine::GameObject& Make(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject& go = world_.World().CreateObject(name);
        if (parent) go.SetParent(parent, false);
        return go;
    }
    core::test::TestWorld world_;
};

TEST_F(ViewUtilsTest, DimmingAndGreyingLeaveInactiveObjectsAlone) {
    engine::GameObject& panel = Make("Panel");
    auto& label = Make("Label", &panel).AddComponent<engine::Text>();
    auto& icon = Make("Icon", &panel).AddComponent<engine::Image>();
    engine::GameObject& hidden = Make("Hidden", &panel);
    auto& hiddenImage = hidden.AddComponent<engine::Image>();
    // Switched off after its image is added, so the checks below can read an image that sits in
    // the panel's tree but must keep its alpha of 1 and its null material.
    hidden.SetActive(false);
    icon.color = engine::Color{0.2f, 0.4f, 0.6f, 1.0f};

    // One call gives two alphas: texts drop to 0.5 and images to 0.3.
    SetDark(panel);
    EXPECT_EQ(label.color.a, 0.5f);
    EXPECT_EQ(icon.color.a, 0.3f);
    EXPECT_EQ(icon.color.g, 0.4f);  // the colour stays
    EXPECT_EQ(hiddenImage.color.a, 1.0f);
    // The alpha is set, not multiplied: the label stood at 0.5, and a factor of 0.7 would have
    // left 0.35.
    SetDarkAuto(panel, 0.7f);
    EXPECT_EQ(label.color.a, 0.7f);
    SetDarkNormal(panel);
    EXPECT_EQ(icon.color.a, 1.0f);

    SetUIGrey(panel);
    EXPECT_EQ(icon.material, ui::ViewMaterials::uiGreyMaterial);
    EXPECT_EQ(hiddenImage.material, nullptr);
    // Added before the restore on purpose: a text with an OutlineEx goes back to the outline
    // material, while the plain image goes back to null.
    label.GetGameObject().AddComponent<ui::OutlineEx>();
    SetUINormal(panel);
    EXPECT_EQ(icon.material, nullptr);
    EXPECT_EQ(label.material, ui::ViewMaterials::uiOutLineExMaterial);
    // The predicate picks which graphics turn grey. It rejects the text, so the label must keep
    // the outline material it got from the restore above.
    SetUIGrey(panel, [](const engine::Graphic& g) { return dynamic_cast<const engine::Image*>(&g) != nullptr; });
    EXPECT_EQ(icon.material, ui::ViewMaterials::uiGreyMaterial);
    EXPECT_EQ(label.material, ui::ViewMaterials::uiOutLineExMaterial);

    // Sprite renderers take another pair of calls and materials than UI graphics. Their normal
    // state is a real default material, not null.
    auto& sprite = Make("Sprite", &panel).AddComponent<engine::SpriteRenderer>();
    SetGrey(panel);
    EXPECT_EQ(sprite.sharedMaterial, ui::ViewMaterials::imageGreyMaterial);
    SetNormal(panel);
    EXPECT_EQ(sprite.sharedMaterial, ui::ViewMaterials::defaultSpritesMaterial);
}

TEST_F(ViewUtilsTest, GreyButtonRestoresOnlyItsOwnGraphics) {
    engine::GameObject& go = Make("Buy");
    auto& face = go.AddComponent<engine::Image>();
    auto& button = go.AddComponent<engine::Button>();
    auto& caption = Make("Caption", &go).AddComponent<engine::Text>();
    auto& coin = Make("Coin", &go).AddComponent<engine::Image>();
    // Greying a button does more than swap materials: it also blocks input and raises
    // colorMultiplier to 5. The caption ends with the outline material here, not the grey one.
    SetUIGreyBtn(button, false);
    EXPECT_FALSE(button.interactable);
    EXPECT_EQ(button.colorMultiplier, 5.0f);
    EXPECT_EQ(face.material, ui::ViewMaterials::uiGreyMaterial);
    EXPECT_EQ(caption.material, ui::ViewMaterials::uiOutLineExMaterial);
    SetUINormalBtn(button);
    EXPECT_TRUE(button.interactable);
    EXPECT_EQ(button.colorMultiplier, 1.0f);
    EXPECT_EQ(face.material, nullptr);
    // A button greyed while it is hidden (the lobby greys some before it shows them) shows grey:
    // its own graphics count; its hidden children's do not.
    go.SetActive(false);
    // The coin needs its own flag off as well. With just the button's object switched off it would
    // still be active by its own flag and would not stand for a hidden child.
    coin.GetGameObject().SetActive(false);
    // The first greying reached the children and the restore does not undo that, so the material
    // is cleared by hand. Otherwise the null check below would read the old grey.
    coin.material = nullptr;
    SetUIGreyBtn(button, false);
    EXPECT_EQ(face.material, ui::ViewMaterials::uiGreyMaterial);
    EXPECT_EQ(coin.material, nullptr);
    go.SetActive(true);
    coin.GetGameObject().SetActive(true);
    SetUIGreyBtn(button, false);
    EXPECT_EQ(coin.material, ui::ViewMaterials::uiGreyMaterial);  // children keep the grey
}

TEST_F(ViewUtilsTest, ScreenCanvasAndDesignPositions) {
    engine::GameObject& canvasGo = Make("Canvas");
    auto& canvasRect = canvasGo.AddComponent<engine::RectTransform>();
    auto& canvas = canvasGo.AddComponent<engine::Canvas>();
    canvas.pixelWidth = 1280;
    canvas.pixelHeight = 720;
    canvas.scaleFactor = 2.0f;  // 640 x 360 canvas units
    engine::GameObject& box = Make("Box", &canvasGo);
    auto& rect = box.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {100.0f, 50.0f};
    rect.pivot = {0.0f, 1.0f};
    canvas.RebuildLayout();

    // Screen pixels are divided by the scale factor: 640 / 2 = 320 and 180 / 2 = 90. The size
    // helper on the next line goes the other way, 64 * 2 = 128.
    EXPECT_EQ(GetScreenPosToCanvasWorldPos(canvas, {640.0f, 180.0f}), (engine::Vector2{320.0f, 90.0f}));
    EXPECT_EQ(GetUISizeToScreenPosLength(canvas, {64.0f, 36.0f}), (engine::Vector2{128.0f, 72.0f}));
    EXPECT_EQ(GetRootCanvas(rect.GetTransform()), &canvas);
    // The centre lies half a size from the position, shifted by the pivot (0, 1): x = 10 + (0.5 -
    // 0) * 100 = 60 and y = 10 + (0.5 - 1) * 50 = -15.
    EXPECT_EQ(GetRectTransformCenter(rect, {10.0f, 10.0f}, {100.0f, 50.0f}), (engine::Vector2{60.0f, -15.0f}));
    EXPECT_EQ(GetUIWorldPos(rect, {100.0f, 50.0f}), (engine::Vector2{rect.Position().x + 50.0f, rect.Position().y - 25.0f}));
    EXPECT_EQ(GetRectTransformTrueSize(rect), (engine::Vector2{100.0f, 50.0f}));
    // Each setter must leave the other axis alone; both results are read together afterwards.
    SetSizeDeltaX(rect, 30.0f);
    SetSizeDeltaY(rect, 40.0f);
    EXPECT_EQ(rect.sizeDelta, (engine::Vector2{30.0f, 40.0f}));
    rect.sizeDelta = {100.0f, 50.0f};
    canvas.scaleFactor = 1.0f;  // the design's 1280 x 720 in canvas units
    canvas.RebuildLayout();

    // The design's top-left corner (0, 0) puts the box's top-left corner at the canvas's.
    AxurePosToWorldPos(canvasRect, rect, {0.0f, 0.0f});
    EXPECT_EQ(rect.Position(), (engine::Vector2{0.0f, 720.0f}));  // pivot top left, y up from the bottom
    EXPECT_EQ(GetObjectScreenPosition(box), rect.Position());     // no scaler above: canvas units as they are
    // Design y counts down from the top, so 360 becomes 720 - 360 = 360 in canvas units, while x
    // is taken as it is. The two agree here because the point is the middle of the canvas.
    AxurePosToWorldPos(canvasRect, rect, {640.0f, 360.0f});
    EXPECT_EQ(rect.Position(), (engine::Vector2{640.0f, 360.0f}));
}

TEST_F(ViewUtilsTest, AnimatorClipTimesAndMaterialRect) {
    auto controller = std::make_shared<engine::AnimatorController>();
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Accumlate0";
    clip->length = 1.0f;
    engine::AnimatorParameter speed;
    speed.name = "accumlate0Speed";
    controller->parameters.push_back(speed);
    // The state is not tied to the speed parameter, so the test reads the parameter's value
    // instead of timing the clip.
    engine::AnimatorState charge;
    charge.name = "Charge";
    charge.clip = clip;
    engine::AnimatorLayer layer;
    layer.states.push_back(charge);
    controller->layers.push_back(layer);
    auto& animator = Make("Hero").AddComponent<engine::Animator>();
    EXPECT_FALSE(SetAnimatorClipPlayTime(animator, "accumlate0Speed", 0.5f, ""));  // no controller
    animator.SetController(controller);
    // The speed written is the clip's length over the wanted time: 1.0 / 0.5 = 2. The names must
    // match exactly, odd spelling included; an unknown clip gives false, as does an animator
    // without a controller.
    EXPECT_TRUE(SetAnimatorClipPlayTime(animator, "accumlate0Speed", 0.5f, "Accumlate0"));
    EXPECT_EQ(animator.GetFloat(engine::Animator::StringToHash("accumlate0Speed")), 2.0f);
    EXPECT_FALSE(SetAnimatorClipPlayTime(animator, "accumlate0Speed", 0.5f, "Missing"));
    // The result is the clip's own length of 1 s, although the speed parameter now holds 2.
    EXPECT_EQ(GetAnimatorClipPlayTime(animator, "", 3), 1.0f);

    auto& renderer = Make("Sprite").AddComponent<engine::SpriteRenderer>();
    renderer.sprite = engine::Sprite::Create(engine::Texture::Solid("t", 200, 100, engine::Color::White()), {50, 25, 100, 50});
    EXPECT_EQ(SetMaterialRectParam(renderer), renderer.sprite);
    // The sprite's rectangle becomes its lower and upper corners as fractions of the texture: 50 /
    // 200 and 25 / 100, then (50 + 100) / 200 and (25 + 50) / 100.
    EXPECT_EQ(renderer.OwnMaterial().GetVector("_Rect"), (engine::Vector4{0.25f, 0.25f, 0.75f, 0.75f}));
}

TEST_F(ViewUtilsTest, FollowCameraTouchesScrollSleepAndDestroyByName) {
    engine::GameObject& cam = Make("Main Camera");
    auto& camera = cam.AddComponent<engine::Camera>();
    auto& rig = Make("PlayerFollowCM vcam").AddComponent<engine::CameraRig>();
    rig.camera = &camera;
    rig.damping = 1.0f;
    engine::GameObject& a = Make("A");
    engine::GameObject& b = Make("B");
    b.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    // The helper is handed no rig, so it has to find the one made above. With false as the last
    // argument the next step jumps to the target in spite of the damping.
    SetCamrigFollow(a.GetTransform(), 7.0f, false);
    rig.Step(0.1f);
    EXPECT_EQ(camera.orthographicSize, 7.0f);
    SetCamrigFollow(b.GetTransform(), 7.0f, true);  // damped once instead of framed at once
    rig.Step(0.1f);
    // One damped step of 0.1 s must cover less than half of the way from 0 to 10. The flag then
    // clears itself, so the next change of target is framed at once again.
    EXPECT_LT(rig.State().rawPosition.x, 5.0f);
    EXPECT_FALSE(rig.dontForceToCenterWhenChangeOnce);
    SetCamrigFollow(a.GetTransform(), 6.0f, false);
    rig.Step(0.1f);
    EXPECT_EQ(rig.State().rawPosition.x, 0.0f);
    SetCamrigFramingDontForceSetCenter(true);
    EXPECT_TRUE(rig.dontForceToCenterWhenChangeOnce);

    EXPECT_FALSE(IsTouchBegan());
    // The touch that began is second in the list, so a check of the first touch alone would miss
    // it.
    engine::Input::SetTouches({{1, {5.0f, 5.0f}, engine::TouchPhase::Moved}, {2, {9.0f, 9.0f}, engine::TouchPhase::Began}});
    EXPECT_TRUE(IsTouchBegan());
    engine::Input::EndFrame();
    EXPECT_FALSE(IsTouchBegan());

    engine::GameObject& popup = Make("Popup");
    auto& element = popup.AddComponent<engine::PopupElement>();
    engine::GameObject& view = Make("View", &popup);
    view.AddComponent<engine::RectTransform>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    auto& content = Make("Content", &view).AddComponent<engine::RectTransform>();
    scroll.content = &content;
    auto& list = view.AddComponent<engine::RecyclingList>();
    auto& grid = view.AddComponent<engine::StaggeredGridView>();
    // Hooks the scroll view to the popup's signals and switches it off straight away, so it stays
    // still until the popup has finished showing. The list and the grid on the same object are
    // switched along with it by the signals.
    SetScrollRectInUIElement(element, scroll);
    EXPECT_FALSE(scroll.Enabled());
    EXPECT_EQ(scroll.scrollSensitivity, 10.0f);
    element.onShowFinished.Emit();
    EXPECT_TRUE(scroll.Enabled());
    EXPECT_TRUE(list.Enabled());
    EXPECT_TRUE(grid.Enabled());
    element.onHideStarted.Emit();
    EXPECT_FALSE(scroll.Enabled());
    EXPECT_FALSE(list.Enabled());
    EXPECT_FALSE(grid.Enabled());
    content.anchoredPosition = {3.0f, 4.0f};
    // Leaves the popup shrunk and its content moved, as a hide in progress might. The end of the
    // hide must put both back, so that the next show starts from the top at full size.
    popup.GetTransform().SetLocalScale({0.8f, 0.8f, 0.8f});
    element.onHideFinished.Emit();
    EXPECT_EQ(content.anchoredPosition, (engine::Vector2{0.0f, 0.0f}));
    EXPECT_EQ(popup.GetTransform().LocalScale(), engine::Vector3::One());

    // The Ref notices that its object was destroyed, where a plain reference would dangle. The
    // second destroy by name finds nothing and must do nothing.
    engine::Ref<engine::GameObject> gone(&Make("Temporary"));
    FindAndDestroyImmediate("Temporary");
    EXPECT_TRUE(VessaObjEqualNull(gone));
    EXPECT_NO_THROW(FindAndDestroyImmediate("Temporary"));
}

}  // namespace
}  // namespace core::Utils
