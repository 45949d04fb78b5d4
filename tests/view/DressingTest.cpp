/*
 * Exercises the components that change how scenery looks: list setters, alternate art switched by
 * an event, a flickering candle, tiles chosen by their neighbours and hidden tile cells. Setters
 * and tile queries answer at once, while the candle and the removal of authoring data need Frame,
 * which moves the manual clock and then runs the world. Tile tests change the grid data first and
 * refresh the cell afterwards, so that the tile picks its sprite again.
 */
#include "view/effects/Dressing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Logger.h"
#include "platform/render/Sprite.h"

namespace view {
namespace {

// The tests compare sprites by pointer, so a tiny white texture is enough and the pixels do not
// matter.
std::shared_ptr<const engine::Sprite> Art(const char* name) {
    return engine::Sprite::Create(engine::Texture::Solid(name, 2, 2, engine::Color::White()));
}

class DressingTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Logger::SetConsoleOutput(false); }
    void Frame(double seconds) {
        // The clock moves before the frame runs, so the components see the given seconds as the
        // time that has passed.
        clock.Advance(seconds);
        world.RunFrame();
    }
    engine::ManualClock clock;
    engine::World world{clock};
};

TEST_F(DressingTest, ListSettersStepThroughTheirLists) {
    engine::GameObject& bow = world.CreateObject("Bow");
    auto& sr = bow.AddComponent<engine::SpriteRenderer>();
    auto& frames = bow.AddComponent<SpriteListSet>();
    frames.spriteArray = {Art("a"), Art("b")};
    frames.Set(1);
    EXPECT_EQ(sr.sprite, frames.spriteArray[1]);
    EXPECT_EQ(frames.listCount(), 2);
    // With two sprites the valid indices are 0 and 1, so 2 is the first one outside and must
    // throw, not wrap or clamp.
    EXPECT_THROW(frames.Set(2), std::out_of_range);
    auto& arrow = world.CreateObject("Arrow").AddComponent<PositionListSet>();
    arrow.positionArray = {{0, 0, 0}, {0.5f, 0.1f, 0}};
    arrow.Set(1);
    EXPECT_EQ(arrow.GetTransform().LocalPosition().x, 0.5f);
}

TEST_F(DressingTest, TheHardDifficultyShowsTheAlternateArtAndBack) {
    engine::GameObject& rock = world.CreateObject("Rock");
    engine::GameObject& child = world.CreateObject("Sprite");
    child.GetTransform().SetParent(&rock.GetTransform());
    auto& sr = child.AddComponent<engine::SpriteRenderer>();
    const auto base = Art("rock");
    sr.sprite = base;
    auto& change = rock.AddComponent<SpriteGameTypeChange>();
    change.clone_sprite = Art("snowy rock");
    // Gives the component a frame to start before the first event is sent.
    Frame(0.02);
    auto& bus = core::EventDispatcher::Instance();
    bus.Dispatcher(SpriteGameTypeChange::SpriteChangeEvent, 3);
    // Type 3 leaves the base art in place, type 2 shows the alternate and type 1 brings the base
    // back, so the original sprite has to be remembered across the change.
    EXPECT_EQ(sr.sprite, base);
    bus.Dispatcher(SpriteGameTypeChange::SpriteChangeEvent, 2);
    EXPECT_EQ(sr.sprite, change.clone_sprite);
    bus.Dispatcher(SpriteGameTypeChange::SpriteChangeEvent, 1);
    EXPECT_EQ(sr.sprite, base);
    EXPECT_TRUE(change.IsContinue("Bridge_03"));
    EXPECT_FALSE(change.IsContinue("rock_01"));
    world.Destroy(change);
    // The frame lets the destruction take effect. The dispatcher is shared by the whole process,
    // so a listener left behind would still be called by the next event.
    Frame(0.02);
    bus.Dispatcher(SpriteGameTypeChange::SpriteChangeEvent, 2);  // no longer listening
    EXPECT_EQ(sr.sprite, base);
}

TEST_F(DressingTest, ACandleFlickersAroundItsRestColourAndScale) {
    engine::GameObject& candle = world.CreateObject("Candle");
    candle.GetTransform().SetLocalScale({1, 2, 1});
    auto& sr = candle.AddComponent<engine::SpriteRenderer>();
    sr.color = {1, 0.8f, 0.6f, 0.5f};
    auto& light = candle.AddComponent<SpriteCandleLight>();
    // This is about 15.7 radians per second. A frame of 0.1 s reaches pi/2, where the sine is 1,
    // and a further 0.2 s adds pi, where it is -1.
    light.speed = std::numbers::pi_v<float> / 2.0f / 0.1f;  // a quarter turn in 0.1 s
    Frame(0.1);  // phase pi/2: the high end
    EXPECT_NEAR(sr.color.a, 0.6f, 1e-5f);
    EXPECT_EQ(sr.color.r, 1.0f);
    EXPECT_NEAR(candle.GetTransform().LocalScale().x, 1.1f, 1e-5f);
    // The flicker is added to the scale and not multiplied: a height of 2 goes to 2.1 and later to
    // 1.9, the same 0.1 as the width. Alpha moves by 0.1 around 0.5 in the same way, while red and
    // the z scale keep their values.
    EXPECT_NEAR(candle.GetTransform().LocalScale().y, 2.1f, 1e-5f);
    Frame(0.2);  // phase 3pi/2: the sine is negative, the low end
    EXPECT_NEAR(sr.color.a, 0.4f, 1e-5f);
    EXPECT_NEAR(candle.GetTransform().LocalScale().y, 1.9f, 1e-5f);
    EXPECT_EQ(candle.GetTransform().LocalScale().z, 1.0f);
}

TEST_F(DressingTest, SixteenNeighbourTilesPickTheirSpriteFromTheFilledCorners) {
    engine::GameObject& ground = world.CreateObject("Ground");
    auto& tilemap = ground.AddComponent<engine::Tilemap>();
    auto tile = std::make_shared<SixteenGridTile>();
    for (int i = 0; i < 16; ++i) tile->spriteArray.push_back(Art("edge"));
    tilemap.SetTile({0, 0, 0}, tile);
    EXPECT_EQ(tilemap.GetSprite({0, 0, 0}), tile->spriteArray[0]);  // no data: index 0

    auto& data = ground.AddComponent<SixteenGridData>();
    struct Case {
        const char* name;
        std::vector<engine::Vector3> filled;
        int index;
    };
    // The index adds up the filled corners: the cell itself counts 4, its left neighbour 8, and
    // the two cells above give 3 together. All four make 3 + 4 + 8 = 15, the last of the sixteen
    // sprites.
    const Case cases[] = {
        {"none", {}, 0},
        {"only its own cell", {{0, 0, 0}}, 4},
        {"above and upper left", {{0, 1, 0}, {-1, 1, 0}}, 3},
        {"left", {{-1, 0, 0}}, 8},
        {"all four", {{0, 1, 0}, {-1, 1, 0}, {0, 0, 0}, {-1, 0, 0}}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.v3IntList = c.filled;
        EXPECT_EQ(SixteenGridTile::NeighbourIndex(data, 0, 0), c.index);
        tilemap.RefreshTile({0, 0, 0});
        EXPECT_EQ(tilemap.GetSprite({0, 0, 0}), tile->spriteArray[static_cast<std::size_t>(c.index)]);
    }
    // Surrounded: a variant by the cell's own seed, the same every time; weights that cannot
    // be reached fall back to the sixteenth sprite.
    tile->fullSpriteArray = {Art("moss")};
    // The data still holds the last case, with all four corners filled, so the cell has index 15
    // and the variants come into play. Weight 1000 gets the single variant chosen, and weight 0
    // leaves it out of reach.
    tile->fullSpriteProbabilityArray = {1000};
    tilemap.RefreshTile({0, 0, 0});
    EXPECT_EQ(tilemap.GetSprite({0, 0, 0}), tile->fullSpriteArray[0]);
    tile->fullSpriteProbabilityArray = {0};
    tilemap.RefreshTile({0, 0, 0});
    EXPECT_EQ(tilemap.GetSprite({0, 0, 0}), tile->spriteArray[15]);

    Frame(0.02);  // playing: the authoring data is gone
    Frame(0.02);
    EXPECT_EQ(ground.GetComponent<SixteenGridData>(), nullptr);
    tilemap.RefreshTile({0, 0, 0});
    // Without the data component the cell counts as having no filled neighbours, so it drops from
    // sprite 15 to sprite 0, as it did before the data was added.
    EXPECT_EQ(tilemap.GetSprite({0, 0, 0}), tile->spriteArray[0]);
}

TEST_F(DressingTest, TheSameSurroundedCellAlwaysGetsTheSameVariant) {
    engine::GameObject& ground = world.CreateObject("Ground");
    auto& tilemap = ground.AddComponent<engine::Tilemap>();
    auto& data = ground.AddComponent<SixteenGridData>();
    auto tile = std::make_shared<SixteenGridTile>();
    for (int i = 0; i < 16; ++i) tile->spriteArray.push_back(Art("edge"));
    tile->fullSpriteArray = {Art("moss"), Art("stones"), Art("flowers")};
    tile->fullSpriteProbabilityArray = {300, 300, 300};
    std::vector<std::shared_ptr<const engine::Sprite>> first;
    for (int x = 0; x < 6; ++x) {
        // Fills the four corners that cell x looks at; for x = 2 these are (2,1), (1,1), (2,0) and
        // (1,0). The list is replaced on each pass, so a cell must be checked within its own pass.
        data.v3IntList = {{static_cast<float>(x), 1, 0}, {static_cast<float>(x) - 1, 1, 0}, {static_cast<float>(x), 0, 0},
                          {static_cast<float>(x) - 1, 0, 0}};
        tilemap.SetTile({x, 0, 0}, tile);
        first.push_back(tilemap.GetSprite({x, 0, 0}));
        // Puts the shared generator into another state between the two picks. A variant drawn from
        // that shared sequence could then change on refresh, while one seeded by the cell cannot.
        engine::Random::Engine().InitState(12345);  // whatever the generator did since
        tilemap.RefreshTile({x, 0, 0});
        EXPECT_EQ(tilemap.GetSprite({x, 0, 0}), first.back()) << x;
    }
}

TEST_F(DressingTest, HiddenRuleTileCellsAreAnsweredFromTheirTilemap) {
    engine::GameObject& ground = world.CreateObject("Ground");
    auto& tilemap = ground.AddComponent<engine::Tilemap>();
    // A tilemap without the component hides nothing, so the query must cope with its absence.
    EXPECT_FALSE(EmptySpriteData::IsHidden(tilemap, {2, 3, 0}));
    auto& hidden = ground.AddComponent<EmptySpriteData>();
    hidden.emptySpritePosList = {{2, 3, 0}};
    EXPECT_TRUE(EmptySpriteData::IsHidden(tilemap, {2, 3, 0}));
    EXPECT_FALSE(EmptySpriteData::IsHidden(tilemap, {3, 3, 0}));
}

}  // namespace
}  // namespace view
