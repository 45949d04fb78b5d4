// Sorting layers, height zones and the per-sprite order.

#include "view/ViewTestSupport.h"

#include "platform/render/SpriteRenderer.h"

namespace view::test {
namespace {

class Sorting : public ViewWorld {};

TEST_F(Sorting, EveryGameLayerHasItsOwnEngineLayerAndHigherGroundDrawsAbove) {
    engine::GameObject& o = world.CreateObject("Sprite");
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    // Starts below zero so that the first layer may have value 0. Each later layer must be
    // strictly above the one before, which also rules out two game layers sharing an engine layer.
    int previous = -1;
    for (int v = 0; v < kSpriteSortingLayerCount; ++v) {
        const auto layer = static_cast<SpriteSortingLayer>(v);
        SpriteSortingLayerUtil::SetSpriteSortingLayer(r, layer);
        EXPECT_EQ(r.SortingLayerName(), SpriteSortingLayerName(layer));
        EXPECT_EQ(SpriteSortingLayerUtil::GetSpriteSortingLayer(r), layer);
        EXPECT_GT(engine::SortingLayers::ValueOf(r.SortingLayerId()), previous) << SpriteSortingLayerName(layer);
        previous = engine::SortingLayers::ValueOf(r.SortingLayerId());
    }
    // Character is an engine layer name with no game layer behind it, so the reverse lookup throws
    // instead of returning a default.
    r.SetSortingLayerName("Character");
    EXPECT_THROW((void)SpriteSortingLayerUtil::GetSpriteSortingLayer(r), std::out_of_range);
}

// A character walks from open ground through a Mountain zone and a Mountain1 zone that overlap,
// and out again; its ground shadow and its sprite light keep their own layers.
TEST_F(Sorting, ACharacterWalkingThroughHeightZonesTakesTheHighestZonesLayer) {
    // A zone is centred on x and 2 wide, so the one at 2 spans 1 to 3 and the one at 3 spans 2 to
    // 4. They overlap between 2 and 3.
    const auto zone = [this](float x, SpriteSortingLayer height) {
        engine::GameObject& z = world.CreateObject("Zone");
        z.GetTransform().SetPosition({x, 0, 0});
        auto& t = z.AddComponent<HeightTrigger>();
        t.height = height;
        t.size = {2, 2};
    };
    zone(2, SpriteSortingLayer::Mountain);
    zone(3, SpriteSortingLayer::Mountain1);
    engine::GameObject& character = world.CreateObject("Character");
    engine::GameObject& body = world.CreateObject("Body");
    body.SetParent(&character, false);
    auto& sprite = body.AddComponent<engine::SpriteRenderer>();
    engine::GameObject& shadow = world.CreateObject("Shadow");
    shadow.SetParent(&character, false);
    auto& shadowSprite = shadow.AddComponent<engine::SpriteRenderer>();
    shadowSprite.SetSortingLayerName("WalkShadow");
    engine::GameObject& light = world.CreateObject("Light");
    light.SetParent(&character, false);
    light.SetLayer(31);
    auto& lightSprite = light.AddComponent<engine::SpriteRenderer>();
    lightSprite.SetSortingLayerName("Effect");
    // Added after the children because it gathers their renderers at once: the count below is
    // checked before any frame runs. Body and shadow are listed, and the shadow still keeps its
    // WalkShadow layer when the height changes.
    auto& tracker = character.AddComponent<SpriteHeightSystem>();
    int resets = 0;
    tracker.AddResetHandler(1, [&resets] { ++resets; });
    EXPECT_EQ(tracker.spriteRendererList.size(), 2u) << "the sprite light is not managed";

    struct Step {
        float x;
        SpriteSortingLayer expected;
    };
    // At 1.5 only Mountain applies, at 2.5 both zones do and the higher wins, at 3.5 only
    // Mountain1 is left. The way back to 1.5 shows that leaving the higher zone falls back to the
    // lower one, and -3 that leaving both returns to Default.
    for (const Step& s : std::vector<Step>{{-3, SpriteSortingLayer::Default},
                                           {1.5f, SpriteSortingLayer::Mountain},
                                           {2.5f, SpriteSortingLayer::Mountain1},
                                           {3.5f, SpriteSortingLayer::Mountain1},
                                           {1.5f, SpriteSortingLayer::Mountain},
                                           {-3, SpriteSortingLayer::Default}}) {
        character.GetTransform().SetPosition({s.x, 0, 0});
        // The zones notice the move during a frame, so one has to run before the layers are read.
        Run(0.02f);
        EXPECT_EQ(SpriteSortingLayerUtil::GetSpriteSortingLayer(sprite), s.expected) << "at x " << s.x;
        EXPECT_EQ(tracker.GetPosZ(), s.expected);
        EXPECT_EQ(shadowSprite.SortingLayerName(), "WalkShadow");
        EXPECT_EQ(lightSprite.SortingLayerName(), "Effect");
    }
    // Locked (dead): the zones are recorded, the sprites stay; unlocking applies the height.
    tracker.SetLock(true);
    character.GetTransform().SetPosition({2.5f, 0, 0});
    Run(0.02f);
    EXPECT_EQ(SpriteSortingLayerUtil::GetSpriteSortingLayer(sprite), SpriteSortingLayer::Default);
    // Applies the recorded height at once, with no frame in between. At x 2.5 the character is in
    // both zones, hence Mountain1.
    tracker.SetLock(false);
    EXPECT_EQ(SpriteSortingLayerUtil::GetSpriteSortingLayer(sprite), SpriteSortingLayer::Mountain1);
    // Adding a managed renderer or nothing changes the list; every add and remove resets once.
    const int before = resets;
    // The sprite is already listed and null is skipped, so the list stays at two and drops to one
    // with the removal. The add still raises a reset, which makes two in all.
    tracker.AddSpriteRenderer({&sprite, nullptr});
    tracker.RemoveSpriteRenderer({&shadowSprite});
    EXPECT_EQ(tracker.spriteRendererList.size(), 1u);
    EXPECT_EQ(resets, before + 2);
    // Back to the pool: the next life starts on open ground.
    tracker.ResetObj();
    // The character still stands at x 2.5 inside both zones, so the single Default entry comes
    // from the reset and not from its position.
    tracker.PoolStart();
    EXPECT_EQ(tracker.posZList(), std::vector<SpriteSortingLayer>{SpriteSortingLayer::Default});
}

TEST_F(Sorting, OrderFollowsTheScreenPositionTruncatedTowardZero) {
    engine::GameObject& reference = world.CreateObject("Character");
    reference.GetTransform().SetPosition({2.0f, 1.5f, 0});
    engine::GameObject& weapon = world.CreateObject("Weapon");
    weapon.GetTransform().SetPosition({2.0f, 1.5f, 0});
    auto& r = weapon.AddComponent<engine::SpriteRenderer>();
    auto& sorter = weapon.AddComponent<SpriteRendererSortingLayer>();
    // The orders expected here agree with 10 times y minus x, plus the offset when a reference is
    // set, all times -100. For (2, 1.5) that is 13, giving -1300.
    sorter.SetSortingOrder();
    EXPECT_EQ(r.sortingOrder, -1300) << "its own position, no offset";
    // The reference stands at the same point as the weapon, so the change from -1300 to -1200 is
    // due to the offset alone: 13 - 1 = 12.
    sorter.referenceTra = &reference;
    sorter.SetSortingOrder();
    EXPECT_EQ(r.sortingOrder, -1200) << "the reference with the default offset -1";
    // 0.129 scales to 12.9 and is cut to 12. Rounding would give 13 in both checks, and rounding
    // down would make the two signs differ.
    EXPECT_EQ(SpriteRendererSortingLayer::OrderOf(0.129f), -12);
    EXPECT_EQ(SpriteRendererSortingLayer::OrderOf(-0.129f), 12);
    // A dynamic sorter sorts every frame; set static again it sorts once 0.01 s later and stops.
    sorter.referenceTra = nullptr;
    sorter.SetIsStatic(false);
    weapon.GetTransform().SetPosition({0, 1, 0});
    Run(0.02f);
    EXPECT_EQ(r.sortingOrder, -1000);
    sorter.SetIsStatic(true);
    weapon.GetTransform().SetPosition({0, 2, 0});
    // Long enough to pass the 0.01 s delay, so the one last sort sees y 2.
    Run(0.04f);
    EXPECT_EQ(r.sortingOrder, -2000);
    // A sorter still running would move on to -3000; staying at -2000 shows that it has stopped.
    weapon.GetTransform().SetPosition({0, 3, 0});
    Run(0.04f);
    EXPECT_EQ(r.sortingOrder, -2000);
}

}  // namespace
}  // namespace view::test
