// A small UI scene (a sliced panel, a button, Latin and Chinese text, a filled bar) over a
// sprite scene, rendered offscreen and compared byte for byte with the checked-in PNG.
// GAME_UPDATE_GOLDEN=1 rewrites the PNG (review the image before committing it).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/window/FrameRenderer.h"
#include "platform/window/Png.h"
#include "platform/window/Screenshot.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path Golden(const std::string& name) {
    const char* dir = std::getenv("GAME_SOURCE_DIR");
    return fs::path(dir ? dir : ".") / "tests/platform/window/golden" / name;
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(FontLibrary::kDefaultFontPath)) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    }

    void BuildScene() {
        auto& cam = world.CreateObject("Main Camera").AddComponent<Camera>();
        cam.GetGameObject().SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 0, -10});
        cam.orthographicSize = 3.0f;
        cam.backgroundColor = Color{0.1f, 0.2f, 0.3f, 1};
        const auto square = Sprite::Create(Texture::Placeholder("square", 8, 8, Color{0.9f, 0.5f, 0.1f, 1}), {0, 0, 8, 8},
                                           {0.5f, 0.5f}, 8.0f);
        for (int i = 0; i < 3; ++i) {
            GameObject& g = world.CreateObject("crate" + std::to_string(i));
            g.GetTransform().SetPosition({-3.5f + 3.5f * static_cast<float>(i), -2.5f, 0});
            auto& r = g.AddComponent<SpriteRenderer>();
            r.sprite = square;
            r.sortingOrder = i;
        }

        GameObject& canvasObject = world.CreateObject("Canvas");
        canvas = &canvasObject.AddComponent<Canvas>();
        auto& scaler = canvasObject.AddComponent<CanvasScaler>();
        scaler.referenceResolution = {160, 120};
        const auto make = [&](const char* name, GameObject& parent) -> RectTransform& {
            GameObject& g = world.CreateObject(name);
            g.SetParent(&parent, false);
            return g.AddComponent<RectTransform>();
        };
        std::vector<std::uint32_t> framePx(36, 0x334455FFu);
        for (int i = 0; i < 6; ++i) {
            framePx[static_cast<std::size_t>(i)] = framePx[static_cast<std::size_t>(30 + i)] = 0xEEEEEEFFu;
            framePx[static_cast<std::size_t>(i * 6)] = framePx[static_cast<std::size_t>(i * 6 + 5)] = 0xEEEEEEFFu;
        }
        auto frame = Sprite::Create(std::make_shared<Texture>("frame", 6, 6, framePx), {0, 0, 6, 6}, {0.5f, 0.5f}, 100.0f,
                                    {2, 2, 2, 2});
        RectTransform& panel = make("Panel", canvasObject);
        panel.sizeDelta = {120, 80};
        auto& panelImage = panel.GetGameObject().AddComponent<Image>();
        panelImage.sprite = frame;
        panelImage.type = Image::Type::Sliced;

        RectTransform& title = make("Title", panel.GetGameObject());
        title.anchorMin = {0, 1};
        title.anchorMax = {1, 1};
        title.pivot = {0.5f, 1};
        title.sizeDelta = {-8, 20};
        title.anchoredPosition = {0, -4};
        auto& titleText = title.GetGameObject().AddComponent<Text>();
        titleText.text = "Reward 奖励";
        titleText.fontSize = 14;
        titleText.alignment = TextAnchor::MiddleCenter;
        titleText.color = Color{0.97f, 0.76f, 0.14f, 1};

        RectTransform& bar = make("Bar", panel.GetGameObject());
        bar.sizeDelta = {100, 6};
        bar.anchoredPosition = {0, 2};
        auto& back = bar.GetGameObject().AddComponent<Image>();
        back.color = Color{0, 0, 0, 0.5f};
        RectTransform& fill = make("Fill", bar.GetGameObject());
        fill.Stretch();
        auto& fillImage = fill.GetGameObject().AddComponent<Image>();
        fillImage.sprite = Sprite::Create(Texture::Solid("white", 4, 4, Color::White()));
        fillImage.type = Image::Type::Filled;
        fillImage.fillAmount = 0.6f;
        fillImage.color = Color{0.26f, 0.81f, 1.0f, 1};

        RectTransform& button = make("Button", panel.GetGameObject());
        button.anchorMin = {0.5f, 0};
        button.anchorMax = {0.5f, 0};
        button.pivot = {0.5f, 0};
        button.sizeDelta = {60, 18};
        button.anchoredPosition = {0, 6};
        auto& buttonImage = button.GetGameObject().AddComponent<Image>();
        buttonImage.color = Color{0.2f, 0.6f, 0.3f, 1};
        button.GetGameObject().AddComponent<Button>();
        RectTransform& label = make("Label", button.GetGameObject());
        label.Stretch();
        auto& labelText = label.GetGameObject().AddComponent<Text>();
        labelText.text = "OK 确定";
        labelText.fontSize = 12;
        labelText.alignment = TextAnchor::MiddleCenter;
    }

    void ExpectMatchesGolden(const Texture& image, const std::string& name) {
        const fs::path golden = Golden(name);
        if (std::getenv("GAME_UPDATE_GOLDEN")) {
            ASSERT_TRUE(SavePng(image, golden.string()));
            return;
        }
        ASSERT_TRUE(fs::exists(golden)) << golden << " is missing: run with GAME_UPDATE_GOLDEN=1";
        const auto expected = LoadPng(golden.string());
        const ImageDiff diff = Compare(image, *expected);
        if (!diff.Identical()) {
            const fs::path actual = fs::temp_directory_path() / ("actual-" + name);
            SavePng(image, actual.string());
            ADD_FAILURE() << name << ": " << diff.differentPixels << " pixels differ (largest channel difference "
                          << diff.maxChannelDelta << "); this run's image is " << actual;
        }
    }

    ManualClock clock;
    World world{clock};
    Canvas* canvas = nullptr;
};

TEST_F(Screenshot, SmallUiSceneMatchesTheCheckedInImage) {
    BuildScene();
    const auto image = RenderOffscreen(world, 320, 240);  // the canvas scales 2x from 160x120
    ExpectMatchesGolden(*image, "ui_scene.png");
    // The same models give the same bytes again, and a panel alone renders too.
    EXPECT_TRUE(Compare(*image, *RenderOffscreen(world, 320, 240)).Identical());
    const auto panel = RenderPanel(*canvas, 160, 120);
    EXPECT_EQ(panel->Pixel(0, 0), Color::Black().ToRgba8());
    EXPECT_EQ(panel->Pixel(80, 20), 0xEEEEEEFFu);  // the panel's sliced top edge at y 20
}

TEST(RenderTexture, ACameraDrawsIntoItsTextureAndARawImageShowsIt) {
    ManualClock clock;
    World world{clock};
    // A second camera sees layer 3 only and draws into an 8x8 texture; one red unit square
    // fills its lower left quarter.
    auto& offscreen = world.CreateObject("Offscreen").AddComponent<Camera>();
    offscreen.GetTransform().SetPosition({0, 0, -10});
    offscreen.orthographicSize = 1.0f;
    offscreen.cullingMask = 1u << 3;
    offscreen.backgroundColor = Color::White();
    offscreen.targetTexture = std::make_shared<RenderTexture>(RenderTexture{8, 8, nullptr});
    GameObject& square = world.CreateObject("square");
    square.SetLayer(3);
    auto& r = square.AddComponent<SpriteRenderer>();
    r.sprite = Sprite::Create(Texture::Solid("red", 1, 1, Color{1, 0, 0, 1}), {0, 0, 1, 1}, {0, 0}, 1.0f);
    r.GetTransform().SetPosition({-1, -1, 0});
    // The main view shows the texture on a 16x16 raw image at the canvas's bottom left.
    GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    GameObject& view = world.CreateObject("View");
    view.SetParent(&canvasObject, false);
    auto& rt = view.AddComponent<RectTransform>();
    rt.SetAnchorsAndPivot({0, 0}, {0, 0});
    rt.sizeDelta = {16, 16};
    auto& raw = view.AddComponent<RawImage>();

    RenderOffscreen(world, 32, 32);  // fills the render texture
    ASSERT_TRUE(offscreen.targetTexture->pixels);
    const Texture& t = *offscreen.targetTexture->pixels;
    EXPECT_EQ(t.Pixel(1, 6), 0xFF0000FFu);  // lower left quarter (row 0 is the top)
    EXPECT_EQ(t.Pixel(6, 1), 0xFFFFFFFFu);
    raw.texture = offscreen.targetTexture->pixels;
    const auto frame = RenderOffscreen(world, 32, 32);
    EXPECT_EQ(frame->Pixel(2, 29), 0xFF0000FFu);  // the texture's lower left, on screen
    EXPECT_EQ(frame->Pixel(13, 18), 0xFFFFFFFFu);
    EXPECT_EQ(frame->Pixel(20, 10), Color::Black().ToRgba8());  // nothing else draws there
}

TEST_F(Screenshot, ColourTagsColourTheirRunOfText) {
    GameObject& canvasObject = world.CreateObject("Canvas");
    canvas = &canvasObject.AddComponent<Canvas>();
    GameObject& label = world.CreateObject("Label");
    label.SetParent(&canvasObject, false);
    label.AddComponent<RectTransform>().Stretch();
    auto& text = label.AddComponent<Text>();
    text.fontSize = 24;
    text.text = "<color=#FF0000>红红</color>白白";
    const auto image = RenderPanel(*canvas, 120, 40);
    // Solid glyph pixels: pure red on the left half, pure white on the right.
    int red = 0, white = 0, misplaced = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const std::uint32_t p = image->Pixel(x, y);
            if (p == 0xFF0000FFu) (x < 48 ? red : misplaced) += 1;
            if (p == 0xFFFFFFFFu) (x >= 48 ? white : misplaced) += 1;
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(white, 20);
    EXPECT_EQ(misplaced, 0);
}

TEST_F(Screenshot, AnOutlineRingsTheTextInItsColour) {
    GameObject& canvasObject = world.CreateObject("Canvas");
    canvas = &canvasObject.AddComponent<Canvas>();
    GameObject& label = world.CreateObject("Label");
    label.SetParent(&canvasObject, false);
    label.AddComponent<RectTransform>().Stretch();
    auto& text = label.AddComponent<Text>();
    text.fontSize = 24;
    text.text = "签到";
    text.color = Color::White();
    const auto count = [&](std::uint32_t colour) {
        const auto image = RenderPanel(*canvas, 120, 40);
        int n = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 120; ++x) n += image->Pixel(x, y) == colour;
        }
        return n;
    };
    const std::uint32_t edge = 0x6E2E18FFu;
    const int whiteAlone = count(0xFFFFFFFFu);
    EXPECT_EQ(count(edge), 0);
    auto& outline = label.AddComponent<Outline>();
    outline.effectColor = Color::FromRgba8(edge);
    outline.effectDistance = {2, -2};
    EXPECT_GT(count(edge), 20) << "the ring round the glyphs";
    EXPECT_GT(count(0xFFFFFFFFu), whiteAlone / 2) << "the text itself drawn over it";
    outline.SetEnabled(false);
    EXPECT_EQ(count(edge), 0) << "a disabled outline draws nothing";
}

TEST(TurnedSprites, AQuarterTurnStandsTheSpriteUp) {
    ManualClock clock;
    World world{clock};
    auto& cam = world.CreateObject("cam").AddComponent<Camera>();
    cam.GetTransform().SetPosition({0, 0, -10});
    cam.orthographicSize = 2.0f;  // 16x16 target: 4 pixels per unit
    cam.backgroundColor = Color::Black();
    // Red left half, green right half; 2 x 1 units, pivot at its centre.
    auto& r = world.CreateObject("bar").AddComponent<SpriteRenderer>();
    r.sprite = Sprite::Create(std::make_shared<Texture>("rg", 2, 1, std::vector<std::uint32_t>{0xFF0000FFu, 0x00FF00FFu}),
                              {0, 0, 2, 1}, {0.5f, 0.5f}, 1.0f);
    r.GetTransform().SetLocalEulerAngles({0, 0, 90});  // counter-clockwise: the left end goes down
    const auto frame = RenderOffscreen(world, 16, 16);
    // The bar spans x 6..10 and y 4..12 (pixels, y down): green on top, red below.
    EXPECT_EQ(frame->Pixel(7, 5), 0x00FF00FFu);
    EXPECT_EQ(frame->Pixel(8, 10), 0xFF0000FFu);
    EXPECT_EQ(frame->Pixel(3, 8), 0x000000FFu);
    EXPECT_EQ(frame->Pixel(8, 2), 0x000000FFu);
    r.flipY = true;  // mirrored across its own long axis: the same colours
    EXPECT_EQ(RenderOffscreen(world, 16, 16)->Pixel(7, 5), 0x00FF00FFu);
    r.flipX = true;  // and along it: the ends swap
    EXPECT_EQ(RenderOffscreen(world, 16, 16)->Pixel(7, 5), 0xFF0000FFu);
}

// The lower resolution level: the scene is drawn into a buffer of a fraction of the frame and
// stretched over it. Things keep their place and size; detail finer than the buffer's pixels is
// lost (a stripe of one frame pixel per colour turns into blocks two pixels wide at half size).
TEST(WorldScale, TheSceneIsDrawnAtTheFractionAndStretchedOverTheFrame) {
    ManualClock clock;
    World world{clock};
    auto& cam = world.CreateObject("cam").AddComponent<Camera>();
    cam.GetTransform().SetPosition({0, 0, -10});
    cam.orthographicSize = 2.0f;  // 16x16 frame: 4 pixels per unit
    cam.backgroundColor = Color::Black();
    // Four texels across one unit: red, green, red, green, one frame pixel each at full size.
    auto& r = world.CreateObject("stripes").AddComponent<SpriteRenderer>();
    r.sprite = Sprite::Create(std::make_shared<Texture>("rgrg", 4, 1,
                                                        std::vector<std::uint32_t>{0xFF0000FFu, 0x00FF00FFu, 0xFF0000FFu, 0x00FF00FFu}),
                              {0, 0, 4, 1}, {0.5f, 0.5f}, 4.0f);
    r.GetTransform().SetLocalScale({1, 4, 1});  // one unit square: 4 x 4 pixels, x and y 6..9
    const auto draw = [&world](float scale) {
        FrameRenderer renderer;
        renderer.worldScale = scale;
        auto frame = Texture::Solid("frame", 16, 16, Color::Black());
        renderer.Render(world, *frame);
        return frame;
    };
    const auto lit = [](const Texture& f) {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                if (f.Pixel(x, y) != 0x000000FFu) out.emplace_back(x, y);
            }
        }
        return out;
    };
    const auto full = draw(1.0f);
    const auto half = draw(0.5f);
    EXPECT_EQ(lit(*full), lit(*half)) << "the same place and size";
    ASSERT_EQ(lit(*full).size(), 16u);
    for (int x = 6; x < 10; ++x) {
        EXPECT_EQ(full->Pixel(x, 7), x % 2 == 0 ? 0xFF0000FFu : 0x00FF00FFu) << x;
        EXPECT_EQ(half->Pixel(x, 7), half->Pixel(x - x % 2, 7)) << "blocks of two at " << x;
    }
    EXPECT_EQ(Camera::ScreenWidth(), 16) << "the frame's size again for what draws after the scene";
}

// A UI graphic on a dissolving material shows whole before the dissolve's start, fades out
// between its start and end (the global "_MyTime" reads the time) and is gone after.
TEST(DissolvingImages, AnImageFadesOutBetweenTheDissolvesTwoTimes) {
    ManualClock clock;
    World world{clock};
    GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    GameObject& tile = world.CreateObject("Tile");
    tile.SetParent(&canvasObject, false);
    auto& rt = tile.AddComponent<RectTransform>();
    rt.SetAnchorsAndPivot({0, 0}, {0, 0});
    rt.sizeDelta = {16, 16};
    auto& image = tile.AddComponent<Image>();
    image.color = Color::White();
    image.material = std::make_shared<Material>("Sprites_Dissolve");
    image.material->SetVector("_DissolveParams", {10, 12, 0, 0});
    struct Moment {
        float time;
        std::uint32_t pixel;
    };
    for (const Moment m : {Moment{9, 0xFFFFFFFFu}, Moment{10, 0xFFFFFFFFu}, Moment{11.5f, 0x404040FFu}, Moment{12, 0x000000FFu}}) {
        Material::SetGlobalVector("_MyTime", {m.time / 20, m.time, 2 * m.time, 3 * m.time});
        EXPECT_EQ(RenderOffscreen(world, 16, 16)->Pixel(8, 8), m.pixel) << m.time;
    }
    image.material = nullptr;  // a plain material ignores the time
    EXPECT_EQ(RenderOffscreen(world, 16, 16)->Pixel(8, 8), 0xFFFFFFFFu);
    Material::ClearGlobals();
}

// A 16x16 canvas (one canvas unit a pixel) with a 16x16 tile at its bottom left.
struct TileCanvas {
    ManualClock clock;
    World world{clock};
    GameObject& canvasObject = world.CreateObject("Canvas");
    TileCanvas() { canvasObject.AddComponent<Canvas>(); }
    GameObject& Tile(const char* name, GameObject& parent, Vector2 at, Vector2 size, Color color) {
        GameObject& g = world.CreateObject(name);
        g.SetParent(&parent, false);
        auto& rt = g.AddComponent<RectTransform>();
        rt.SetAnchorsAndPivot({0, 0}, {0, 0});
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        g.AddComponent<Image>().color = color;
        return g;
    }
    std::uint32_t PixelAt(int x, int y) { return RenderOffscreen(world, 16, 16)->Pixel(x, y); }
};

// The colour-tint transition draws a selectable's graphic in the colour of its state: the
// disabled colour while it takes no presses (its own flag or a canvas group above it), times
// the multiplier, never brighter than the graphic itself; no tint without the transition.
TEST(SelectableTints, ADisabledSelectableIsDrawnInItsDisabledColour) {
    struct Case {
        const char* what;
        bool interactable;
        bool groupInteractable;
        Selectable::Transition transition;
        float multiplier;
        std::uint32_t pixel;
    };
    constexpr auto kTint = Selectable::Transition::ColorTint;
    const Case cases[] = {
        {"takes presses", true, true, kTint, 1.0f, 0xFFFFFFFFu},
        {"not interactable", false, true, kTint, 1.0f, 0x808080FFu},
        {"under a non-interactable group", true, false, kTint, 1.0f, 0x808080FFu},
        {"multiplier 1.5", false, true, kTint, 1.5f, 0xBFBFBFFFu},
        {"multiplier 5 clamps to the graphic's own colour", false, true, kTint, 5.0f, 0xFFFFFFFFu},
        {"no transition", false, true, Selectable::Transition::None, 1.0f, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        TileCanvas ui;
        GameObject& group = ui.Tile("Group", ui.canvasObject, {0, 0}, {16, 16}, Color::Clear());
        group.AddComponent<CanvasGroup>().interactable = c.groupInteractable;
        GameObject& tile = ui.Tile("Button", group, {0, 0}, {16, 16}, Color::White());
        auto& button = tile.AddComponent<Button>();
        button.interactable = c.interactable;
        button.transition = c.transition;
        button.disabledColor = Color{0.5f, 0.5f, 0.5f, 1.0f};
        button.colorMultiplier = c.multiplier;
        EXPECT_EQ(ui.PixelAt(8, 8), c.pixel) << c.what;
    }
    // A target graphic elsewhere takes the tint instead of the button's own.
    TileCanvas ui;
    GameObject& tile = ui.Tile("Button", ui.canvasObject, {0, 0}, {16, 16}, Color::White());
    GameObject& icon = ui.Tile("Icon", tile, {0, 0}, {8, 16}, Color::White());
    auto& button = tile.AddComponent<Button>();
    button.targetGraphic = Ref<Graphic>(icon.GetComponent<Image>());
    button.disabledColor = Color{0.5f, 0.5f, 0.5f, 1.0f};
    button.interactable = false;
    EXPECT_EQ(ui.PixelAt(4, 8), 0x808080FFu);
    EXPECT_EQ(ui.PixelAt(12, 8), 0xFFFFFFFFu);
}

// Children keep their own size under a frame scaled to nothing, so nothing of it is drawn until
// the frame has some scale on both axes.
TEST(ScaledAway, AFrameScaledToNothingDrawsNeitherItselfNorItsChildren) {
    for (const Vector3 scale : {Vector3{0, 0, 1}, Vector3{0, 1, 1}, Vector3{1, 1, 1}}) {
        TileCanvas ui;
        GameObject& frame = ui.Tile("Frame", ui.canvasObject, {0, 0}, {16, 16}, Color::Clear());
        ui.Tile("Close", frame, {4, 4}, {8, 8}, Color::White());
        frame.GetTransform().SetLocalScale(scale);
        EXPECT_EQ(ui.PixelAt(8, 8), scale.x == 1 && scale.y == 1 ? 0xFFFFFFFFu : 0x000000FFu) << scale.x << "x" << scale.y;
    }
}

// A UI graphic on a material with "_Grey" is drawn in grey (its picture, or its plain colour).
TEST(GreyUiGraphics, AGreyMaterialDrawsTheGraphicGrey) {
    TileCanvas ui;
    GameObject& plain = ui.Tile("Plain", ui.canvasObject, {0, 0}, {8, 16}, Color{1, 0, 0, 1});
    GameObject& pictured = ui.Tile("Pictured", ui.canvasObject, {8, 0}, {8, 16}, Color::White());
    pictured.GetComponent<Image>()->sprite = Sprite::Create(Texture::Solid("red", 4, 4, Color{1, 0, 0, 1}));
    EXPECT_EQ(ui.PixelAt(4, 8), 0xFF0000FFu);
    EXPECT_EQ(ui.PixelAt(12, 8), 0xFF0000FFu);
    auto grey = std::make_shared<Material>("UI/Grey");
    grey->SetFloat("_Grey", 1.0f);
    plain.GetComponent<Image>()->material = grey;
    pictured.GetComponent<Image>()->material = grey;
    const std::uint32_t p = ui.PixelAt(4, 8);
    const std::uint32_t q = ui.PixelAt(12, 8);
    EXPECT_EQ(p >> 24, (p >> 16) & 0xFFu) << std::hex << p;
    EXPECT_EQ(p >> 24, (p >> 8) & 0xFFu) << std::hex << p;
    EXPECT_GT(p >> 24, 0x40u);
    EXPECT_LT(p >> 24, 0xA0u);
    EXPECT_EQ(q >> 24, (q >> 16) & 0xFFu) << std::hex << q;
    EXPECT_EQ(q >> 24, (q >> 8) & 0xFFu) << std::hex << q;
}

// A RectMask clips everything under its object to its rectangle, however deep; outside a
// masked parent nothing of its children is drawn.
TEST(RectMasks, AChildDrawnOutsideAMaskedParentIsClipped) {
    TileCanvas ui;
    GameObject& strip = ui.Tile("Strip", ui.canvasObject, {4, 4}, {8, 8}, Color::Clear());
    GameObject& text = ui.Tile("Text", strip, {-4, 0}, {16, 8}, Color{0, 1, 0, 1});
    ui.Tile("Deeper", text, {0, 4}, {16, 8}, Color{0, 0, 1, 1});
    // Unmasked, both reach past the strip.
    EXPECT_EQ(ui.PixelAt(1, 10), 0x00FF00FFu);
    EXPECT_EQ(ui.PixelAt(1, 2), 0x0000FFFFu);
    strip.AddComponent<RectMask>();
    EXPECT_EQ(ui.PixelAt(1, 10), 0x000000FFu);  // left of the strip
    EXPECT_EQ(ui.PixelAt(1, 2), 0x000000FFu);   // above it
    EXPECT_EQ(ui.PixelAt(6, 10), 0x00FF00FFu);  // inside
    EXPECT_EQ(ui.PixelAt(6, 6), 0x0000FFFFu);
}

TEST(Png, RoundTripAndUnreadableFiles) {
    Texture t("t", 3, 2, {0x11223344u, 0xFF000080u, 0, 0xFFFFFFFFu, 0x00FF00FFu, 0x0000FFFFu});
    const fs::path p = fs::temp_directory_path() / ("png_round_trip_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(SavePng(t, p.string()));
    EXPECT_TRUE(Compare(t, *LoadPng(p.string())).Identical());
    EXPECT_TRUE(Compare(t, *LoadImageFile(p.string())).Identical());
    fs::remove(p);
    EXPECT_THROW(LoadPng((fs::temp_directory_path() / "no-such.png").string()), std::runtime_error);
}

}  // namespace
}  // namespace engine
