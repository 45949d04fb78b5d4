/*
 * Checks the render components' data and arithmetic without drawing: sprite order and bounds,
 * materials, particles, tilemaps, cameras and the camera rig. The tests set public fields on
 * components in a world, then compare computed values with numbers worked out by hand. The fixture
 * defines process-wide sorting layers for each test and clears them afterwards. Two small
 * subclasses plug into the extension points: one tile computes its colour from its cell, and one
 * rig extension shifts the camera.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRig.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"

namespace engine {
namespace {

class RenderFixture : public ::testing::Test {
protected:
    // Default is not listed here but still exists, and it sorts before the layers that are.
    RenderFixture() { SortingLayers::Define({"Ground", "Actors", "Effects"}); }
    ~RenderFixture() override { SortingLayers::Define({}); }

    SpriteRenderer& MakeSprite(const char* name, const char* layer, int order, float z = 0.0f) {
        GameObject& g = world.CreateObject(name);
        g.GetTransform().SetPosition({0, 0, z});
        auto& r = g.AddComponent<SpriteRenderer>();
        r.sprite = sprite;
        r.SetSortingLayerName(layer);
        r.sortingOrder = order;
        return r;
    }

    ManualClock clock;
    World world{clock};
    // Four pixels at 100 a unit make a picture 0.04 units wide, the size the tilemap test counts
    // on.
    std::shared_ptr<Sprite> sprite = Sprite::Create(Texture::Solid("white", 4, 4, Color::White()));
};

TEST_F(RenderFixture, SpritesSortByLayerPositionThenOrderThenDepthThenCreation) {
    // The layer outranks the order: effect has the lowest order, -5, yet comes last, and ground
    // with 10 comes before all of Actors. Within Actors, order 0 precedes 1, z 5 precedes z -5 so
    // that the nearer sprite covers the farther, and first precedes second because only their
    // creation differs.
    auto& effect = MakeSprite("effect", "Effects", -5);
    auto& ground = MakeSprite("ground", "Ground", 10);
    auto& far = MakeSprite("far", "Actors", 1, 5.0f);
    auto& near = MakeSprite("near", "Actors", 1, -5.0f);
    auto& first = MakeSprite("first", "Actors", 0);
    auto& second = MakeSprite("second", "Actors", 0);
    auto& unknown = MakeSprite("unknown", "NoSuchLayer", 3);  // falls back to Default
    auto& hidden = MakeSprite("hidden", "Actors", 0);
    // An invisible sprite is left out of the result, not merely moved, so eight go in and seven
    // come out.
    hidden.visible = false;
    const auto order = SortForDrawing({&effect, &ground, &far, &near, &first, &second, &unknown, &hidden});
    std::vector<std::string> names;
    for (auto* r : order) names.push_back(r->GetGameObject().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"unknown", "ground", "first", "second", "far", "near", "effect"}));
    EXPECT_EQ(unknown.SortingLayerName(), "Default");
}

TEST_F(RenderFixture, DrawnSizeFollowsDrawModeAndBoundsFollowPivotAndScale) {
    auto tex = Texture::Solid("t", 64, 32, Color::White());
    auto& r = MakeSprite("s", "Default", 0);
    // 64 by 32 pixels at 32 a unit give 2 by 1 units, and a pivot of (0, 0) puts the sprite's
    // lower-left corner on the object's position.
    r.sprite = Sprite::Create(tex, {0, 0, 64, 32}, {0.0f, 0.0f}, 32.0f);
    EXPECT_EQ(r.DrawnSize(), (Vector2{2.0f, 1.0f}));
    // Once the sprite is sliced, the size field replaces the size that comes from its pixels.
    r.drawMode = SpriteDrawMode::Sliced;
    r.size = {5.0f, 3.0f};
    EXPECT_EQ(r.DrawnSize(), (Vector2{5.0f, 3.0f}));
    r.GetTransform().SetPosition({1, 1, 0});
    r.GetTransform().SetLocalScale({2, 1, 1});
    Vector2 lo, hi;
    // From the corner at (1, 1), the width is 5 * 2 = 10 and the height 3 * 1 = 3, which puts the
    // upper corner at (11, 4).
    r.WorldBounds(lo, hi);
    EXPECT_EQ(lo, (Vector2{1.0f, 1.0f}));
    EXPECT_EQ(hi, (Vector2{11.0f, 4.0f}));
    // Both are refused at creation: 60 + 8 runs past the 64-pixel width, and borders of 5 + 5 do
    // not fit into 8 pixels.
    EXPECT_THROW(Sprite::Create(tex, {60, 0, 8, 8}), std::invalid_argument);
    EXPECT_THROW(Sprite::Create(tex, {0, 0, 8, 8}, {0.5f, 0.5f}, 100.0f, {5, 0, 5, 0}), std::invalid_argument);
}

TEST_F(RenderFixture, MaterialsReadOwnThenGlobalParameters) {
    auto& a = MakeSprite("a", "Default", 0);
    auto& b = MakeSprite("b", "Default", 0);
    // Both start on one material, so the write through OwnMaterial below would show in b if it did
    // not copy first.
    b.sharedMaterial = a.sharedMaterial;
    Material::SetGlobalFloat("_Flash", 0.25f);
    a.OwnMaterial().SetFloat("_Flash", 1.0f);
    // OwnMaterial has put the copy in a's sharedMaterial, so the new value is read back from
    // there, ahead of the global one.
    EXPECT_EQ(a.sharedMaterial->GetFloat("_Flash"), 1.0f);
    EXPECT_EQ(b.sharedMaterial->GetFloat("_Flash"), 0.25f);  // a's copy left b's shared one alone
    // Globals outlive the test, so they must be cleared. With neither an own nor a global value
    // left, the caller's fallback of -1 comes back.
    Material::ClearGlobals();
    EXPECT_EQ(b.sharedMaterial->GetFloat("_Flash", -1.0f), -1.0f);
    Color c;
    EXPECT_TRUE(Color::TryParseHtml("#F7C323", c));
    // Six digits leave the alpha at FF; five digits are no valid colour and are refused.
    EXPECT_EQ(c.ToRgba8(), 0xF7C323FFu);
    EXPECT_FALSE(Color::TryParseHtml("#F7C32", c));
}

TEST_F(RenderFixture, ParticlesCountEmissionBurstsAndStop) {
    auto& p = world.CreateObject("fx").AddComponent<ParticleSystem>();  // plays on awake
    EXPECT_TRUE(p.IsPlaying());
    // Ends the run that began on awake, so that Play starts from time zero with the settings
    // below.
    p.Stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(p.IsPlaying());
    p.emissionRate = 10.0f;
    p.burstCount = 5;
    p.duration = 1.0f;
    p.startLifetime = 0.75f;
    p.loop = false;
    p.Play();
    // Play emits the burst at once, before any time is simulated. Half a second at 10 a second
    // then adds five.
    EXPECT_EQ(p.ParticleCount(), 5);
    p.Simulate(0.5f);
    EXPECT_EQ(p.ParticleCount(), 10);
    p.Simulate(0.7f);  // the burst dies at 0.75; emission ends at 1.0
    // Ten again, but not the same ten: the burst's five are dead, and the full second of emission
    // has made ten that are all still alive.
    EXPECT_EQ(p.ParticleCount(), 10);
    EXPECT_FALSE(p.IsEmitting());
    // Passes the last lifetime. A system that does not loop stops playing by itself once its
    // particles are gone.
    p.Simulate(1.0f);
    EXPECT_EQ(p.ParticleCount(), 0);
    EXPECT_FALSE(p.IsAlive());
    EXPECT_FALSE(p.IsPlaying());
}

// A tile whose colour depends on the cell: the custom data hook.
class CheckerTile final : public TileBase {
public:
    // The remainder of a negative sum can be -1, so comparing with 0 keeps the pattern right there
    // as well. No sprite is set, so these cells have a colour but no picture.
    void GetTileData(const Vector3Int& cell, const Tilemap&, TileData& data) const override {
        data.color = (cell.x + cell.y) % 2 == 0 ? Color::White() : Color::Black();
        data.color.a = alpha;
    }
    float alpha = 1.0f;
};

TEST_F(RenderFixture, TilemapCellsTileDataSwapAndRefresh) {
    GameObject& g = world.CreateObject("map");
    g.GetTransform().SetPosition({10, 0, 0});
    auto& map = g.AddComponent<Tilemap>();
    map.cellSize = {2.0f, 2.0f};
    auto checker = std::make_shared<CheckerTile>();
    auto plain = std::make_shared<Tile>();
    plain->sprite = sprite;
    map.SetTile({0, 0, 0}, checker);
    map.SetTile({1, 0, 0}, checker);
    map.SetTile({-2, 3, 0}, plain);
    EXPECT_EQ(map.GetColor({1, 0, 0}), Color::Black());
    EXPECT_EQ(map.GetSprite({-2, 3, 0}), sprite);
    const BoundsInt b = map.CellBounds();
    // Both outer cells count: x runs from -2 to 1 and y from 0 to 3, four cells each way.
    EXPECT_EQ(b.min, (Vector3Int{-2, 0, 0}));
    EXPECT_EQ(b.size, (Vector3Int{4, 4, 1}));
    // The map stands at x 10 with cells of 2, so the cell's corner is at 10 + 1 * 2 = 12 and 2 * 2
    // = 4. The centre lies one unit further on both axes.
    EXPECT_EQ(map.CellToWorld({1, 2, 0}), (Vector3{12.0f, 4.0f, 0.0f}));
    EXPECT_EQ(map.GetCellCenterWorld({1, 2, 0}), (Vector3{13.0f, 5.0f, 0.0f}));
    // Rounds down and not towards zero: (9.5 - 10) / 2 = -0.25 belongs to cell -1.
    EXPECT_EQ(map.WorldToCell({9.5f, -0.5f, 0.0f}), (Vector3Int{-1, -1, 0}));
    Vector3 centre, size;
    // Local bounds leave out the map's position, so the centre's x is 3 here and 13 in the world.
    map.GetBoundsLocal({1, 2, 0}, centre, size);
    EXPECT_EQ(centre, (Vector3{3.0f, 5.0f, 0.0f}));
    EXPECT_EQ(size, (Vector3{2.0f, 2.0f, 1.0f}));
    // A cell's picture is drawn at its own size with its pivot on the cell's centre.
    struct Drawn {
        Vector3Int cell;
        std::shared_ptr<Sprite> picture;
        Vector2 lo, hi;
    };
    // Cell (-2, 3) has its centre at (10 - 4 + 1, 6 + 1) = (7, 7), and the picture reaches 0.02 to
    // each side. Cell (5, 5) has its centre at (21, 11). A null picture means the tile already on
    // the map is checked.
    const std::vector<Drawn> drawn = {
        {{-2, 3, 0}, nullptr, {6.98f, 6.98f}, {7.02f, 7.02f}},  // 4 pixels at 100 a unit, centred
        {{5, 5, 0}, Sprite::Create(Texture::Solid("wide", 64, 32, Color::White()), {0, 0, 64, 32}, {0.0f, 0.0f}, 32.0f),
         {21.0f, 11.0f}, {23.0f, 12.0f}},  // two units by one from its lower-left corner
    };
    for (const Drawn& d : drawn) {
        if (d.picture) {
            auto tile = std::make_shared<Tile>();
            tile->sprite = d.picture;
            map.SetTile(d.cell, tile);
        }
        Vector2 lo, hi;
        ASSERT_TRUE(map.SpriteWorldRect(d.cell, lo, hi));
        EXPECT_FLOAT_EQ(lo.x, d.lo.x);
        EXPECT_FLOAT_EQ(lo.y, d.lo.y);
        EXPECT_FLOAT_EQ(hi.x, d.hi.x);
        EXPECT_FLOAT_EQ(hi.y, d.hi.y);
    }
    // Takes the map back to three tiles, which the query count below depends on.
    map.SetTile({5, 5, 0}, nullptr);
    Vector2 lo, hi;
    EXPECT_FALSE(map.SpriteWorldRect({0, 0, 0}, lo, hi)) << "a tile without a picture draws nothing";

    checker->alpha = 0.5f;  // cached until refreshed
    EXPECT_EQ(map.GetColor({0, 0, 0}).a, 1.0f);
    const int before = map.TileDataQueries();
    map.RefreshTile({0, 0, 0});
    EXPECT_EQ(map.GetColor({0, 0, 0}).a, 0.5f);
    // Refreshing one cell leaves its neighbour's cached data alone, though both share the same
    // tile.
    EXPECT_EQ(map.GetColor({1, 0, 0}).a, 1.0f);
    map.RefreshAllTiles();
    // One query for the single refresh and three for the whole map; the GetColor calls in between
    // read the cache.
    EXPECT_EQ(map.TileDataQueries(), before + 4);
    map.SwapTile(checker.get(), plain);
    EXPECT_EQ(map.GetTile({0, 0, 0}), plain.get());
    EXPECT_EQ(map.GetSprite({1, 0, 0}), sprite);
    // Swapping for null removes the tiles. All three cells hold plain by now, so the map ends up
    // empty.
    map.SwapTile(plain.get(), nullptr);
    EXPECT_EQ(map.TileCount(), 0);
}

TEST_F(RenderFixture, CameraConvertsBetweenWorldAndScreen) {
    GameObject& g = world.CreateObject("cam");
    g.GetTransform().SetPosition({3, 2, -10});
    auto& cam = g.AddComponent<Camera>();
    cam.orthographicSize = 5.0f;
    // The target gives the camera a size of 200 by 100 pixels. An orthographicSize of 5 is half
    // the height, so 10 units span 100 pixels, or 10 pixels a unit.
    cam.targetTexture = std::make_shared<RenderTexture>(RenderTexture{200, 100, nullptr});
    EXPECT_EQ(cam.WorldToScreenPoint({3, 2, 0}), (Vector3{100.0f, 50.0f, 10.0f}));
    // Ten units right and five up of the camera add 100 and 50 pixels to the middle at (100, 50).
    // The z is the distance from the camera, 0 - (-10) = 10.
    EXPECT_EQ(cam.WorldToScreenPoint({13, 7, 0}), (Vector3{200.0f, 100.0f, 10.0f}));
    EXPECT_EQ(cam.ScreenToWorldPoint({0.0f, 0.0f, 10.0f}), (Vector3{-7.0f, -3.0f, 0.0f}));
    EXPECT_EQ(cam.Aspect(), 2.0f);
    g.SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &cam);
}

// The main camera follows enabling, activation, tags and destruction, and with several tagged
// ones it is the first in the scenes' order, whatever order they were enabled in.
TEST_F(RenderFixture, MainCameraIsTheFirstEnabledTaggedOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    GameObject& parent = world.CreateObject("rig");
    GameObject& a = world.CreateObject("a");
    a.GetTransform().SetParent(&parent.GetTransform());
    auto& first = a.AddComponent<Camera>();
    auto& untagged = world.CreateObject("untagged").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr);
    a.SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    first.SetEnabled(true);
    parent.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    untagged.GetGameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &untagged);
    parent.SetActive(true);
    // Enabled again after "untagged", yet first in the scene.
    EXPECT_EQ(Camera::Main(), &first);
    world.DestroyImmediate(a);
    EXPECT_EQ(Camera::Main(), &untagged);
}

// Adds a fixed shake after the noise stage, and records the stages.
class Shake final : public CameraRigExtension {
public:
    std::vector<RigStage> stages;
    // Adds to the correction already in the state instead of overwriting it, so that several
    // extensions can each contribute.
    void PostPipelineStageCallback(CameraRig&, RigStage stage, RigState& state, float) override {
        stages.push_back(stage);
        if (stage == RigStage::Noise) state.positionCorrection = state.positionCorrection + Vector3{0.5f, -0.25f, 0.0f};
    }
};

TEST_F(RenderFixture, CameraRigFollowsAndExtensionsCorrectAfterStages) {
    GameObject& target = world.CreateObject("target");
    target.GetTransform().SetPosition({4, 4, 0});
    GameObject& rigObject = world.CreateObject("rig");
    auto& cam = world.CreateObject("cam").AddComponent<Camera>();
    auto& rig = rigObject.AddComponent<CameraRig>();
    auto& shake = rigObject.AddComponent<Shake>();
    rig.follow = &target.GetTransform();
    rig.camera = &cam;
    rig.Step(0.02f);
    EXPECT_EQ(shake.stages, (std::vector<RigStage>{RigStage::Body, RigStage::Aim, RigStage::Noise, RigStage::Finalize}));
    // The target's (4, 4) plus the shake gives 4.5 and 3.75. Neither of them supplies the -10,
    // which is the rig's own distance.
    EXPECT_EQ(cam.GetTransform().Position(), (Vector3{4.5f, 3.75f, -10.0f}));
    // A disabled extension is skipped and its earlier correction does not linger, so the next step
    // lands exactly on the target.
    shake.SetEnabled(false);
    target.GetTransform().SetPosition({0, 0, 0});
    rig.Step(0.02f);
    EXPECT_EQ(cam.GetTransform().Position(), (Vector3{0.0f, 0.0f, -10.0f}));
    world.DestroyImmediate(target);
    rig.Step(0.02f);  // the target is gone: the rig holds still
    EXPECT_EQ(cam.GetTransform().Position(), (Vector3{0.0f, 0.0f, -10.0f}));
}

}  // namespace
}  // namespace engine
