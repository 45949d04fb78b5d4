// The mask material that follows a widget: the sprite's rectangle and the mask's zoom written
// once, the offset that puts the mask texture's centre on the target.
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "ui/common/SpriteMask.h"

namespace ui::test {
namespace {

// Puts a masked image and a target on two canvases of the same pixel size but different scale,
// then reads back what the mask component wrote into the material. SetUp gives every size that the
// expected fractions come from. SetMaskPos runs the one-time setup itself on first use, then
// writes an offset on each call, so the tests reach both steps through it. The image and the
// fixture share one material, which lets a test inspect the component's writes directly.
class SpriteMaskWorld : public ::testing::Test {
protected:
    void SetUp() override {
        world.AddScene("Mask");
        engine::GameObject& canvasGo = world.World().CreateObject("MaskCanvas");
        auto& canvas = canvasGo.AddComponent<engine::Canvas>();
        canvas.pixelWidth = 960;
        canvas.pixelHeight = 540;
        canvas.scaleFactor = 2.0f;  // 480 x 270 canvas units
        masked = &world.World().CreateObject("Masked");
        masked->SetParent(&canvasGo, false);
        masked->AddComponent<engine::RectTransform>();
        image = &masked->AddComponent<engine::Image>();
        // A 64 x 32 sprite at (64, 32) from the top-left of a 256 x 128 sheet.
        image->sprite = engine::Sprite::Create(engine::Texture::Solid("sheet", 256, 128, engine::Color::White()),
                                               engine::RectInt{64, 32, 64, 32});
        material = std::make_shared<engine::Material>();
        material->SetTexture("_NewTex_1", engine::Texture::Solid("mask", 120, 90, engine::Color::White()));
        image->material = material;
        mask = &masked->AddComponent<SpriteMaskMatForUGUI>();

        // This canvas keeps the default scale factor, so the same screen point has different
        // canvas units here and on the mask's canvas. An offset computed without converting
        // between the two would be wrong.
        engine::GameObject& targetCanvas = world.World().CreateObject("PointCanvas");
        auto& other = targetCanvas.AddComponent<engine::Canvas>();
        other.pixelWidth = 960;
        other.pixelHeight = 540;
        target = &world.World().CreateObject("Point");
        target->SetParent(&targetCanvas, false);
        auto& r = target->AddComponent<engine::RectTransform>();
        // Anchored to the lower-left corner with a centred pivot, so anchoredPosition is the
        // target's centre measured from that corner.
        r.SetAnchorsAndPivot({0, 0}, {0.5f, 0.5f});
        r.sizeDelta = {10, 10};
        r.anchoredPosition = {240, 135};  // (120, 67.5) on the mask's canvas
        canvas.RebuildLayout();
        other.RebuildLayout();
    }
    sim::test::TestWorld world;
    engine::GameObject* masked = nullptr;
    engine::GameObject* target = nullptr;
    engine::Image* image = nullptr;
    std::shared_ptr<engine::Material> material;
    SpriteMaskMatForUGUI* mask = nullptr;
};

TEST_F(SpriteMaskWorld, TheMaskTexturesCentreLandsOnTheTarget) {
    mask->SetMaskPos(*target);
    const engine::Vector4 rect = material->GetVector("_Rect");
    // The vector holds left, bottom, right and top as fractions of the sheet. The sprite spans
    // rows 32 to 64 from the top of 128, which is 64 to 96 from the bottom, hence 0.5 and 0.75.
    EXPECT_FLOAT_EQ(rect.x, 0.25f);
    EXPECT_FLOAT_EQ(rect.y, 0.5f) << "texture coordinates count from the bottom row";
    EXPECT_FLOAT_EQ(rect.z, 0.5f);
    EXPECT_FLOAT_EQ(rect.w, 0.75f);
    EXPECT_FLOAT_EQ(material->GetFloat("OffsetUV_ZoomX_1"), 4.0f);  // 480 / 120
    EXPECT_FLOAT_EQ(material->GetFloat("OffsetUV_ZoomY_1"), 3.0f);  // 270 / 90
    EXPECT_FLOAT_EQ(mask->halfMaskTexSizeDivCanvasSizeDelta().x, 0.125f);
    EXPECT_FLOAT_EQ(mask->halfMaskTexSizeDivCanvasSizeDelta().y, 1.0f / 6.0f);
    // Half the mask's share of the canvas minus the target's share: 120 / 480 / 2 - 120 / 480
    // across.
    EXPECT_FLOAT_EQ(material->GetFloat("OffsetUV_X_1"), 0.125f - 0.25f);
    EXPECT_FLOAT_EQ(material->GetFloat("OffsetUV_Y_1"), 1.0f / 6.0f - 0.25f);

    // Init runs once: a later sprite or mask texture does not change the zoom.
    material->SetTexture("_NewTex_1", engine::Texture::Solid("mask2", 240, 90, engine::Color::White()));
    // The screen's middle, 240 of 480 units across, so the subtracted share becomes 0.5 while the
    // half size stays that of the first texture.
    target->GetComponent<engine::RectTransform>()->SetPosition({480, 270});
    mask->SetMaskPos(*target);
    EXPECT_FLOAT_EQ(material->GetFloat("OffsetUV_ZoomX_1"), 4.0f);
    EXPECT_FLOAT_EQ(material->GetFloat("OffsetUV_X_1"), 0.125f - 0.5f);
    EXPECT_FLOAT_EQ(material->GetFloat("OffsetUV_Y_1"), 1.0f / 6.0f - 0.5f);
}

TEST_F(SpriteMaskWorld, AnImageWithoutTheMaskTextureIsRefusedByName) {
    image->material = std::make_shared<engine::Material>();
    try {
        mask->Init();
        FAIL() << "no mask texture";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("_NewTex_1"), std::string::npos) << e.what();
    }
    image->material = material;
    // The loose object is on no canvas, so the call throws. The zoom checked below shows that the
    // failed Init above did not count as done.
    engine::GameObject& loose = world.World().CreateObject("Loose");
    EXPECT_THROW(mask->SetMaskPos(loose), std::invalid_argument);
    EXPECT_FLOAT_EQ(material->GetFloat("OffsetUV_ZoomX_1"), 4.0f) << "the init itself went through";
}

}  // namespace
}  // namespace ui::test
