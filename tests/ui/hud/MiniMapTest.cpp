// The minimap: the picture follows the local player inside its bounds, items outside the mask
// are hidden or pinned to its edge, markers are pooled and the local player's is drawn last.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "ui/hud/MiniMap.h"

namespace ui::test {
namespace {

using engine::Vector2;

// A picture of 400 x 300 UI units (200 x 150 world units at 2 units each) under a 100 x 80 mask.
MiniMap::Geometry MapGeometry() {
    MiniMap::Geometry g;
    // The world point drawn at the picture's lower-left corner. A world point p lies at (p -
    // miniMapMin) * imageScale in the picture, so (110, 95) becomes (200, 150).
    g.miniMapMin = {10, 20};
    g.imageScale = {2, 2};
    g.pictureSize = {400, 300};
    g.maskSize = {100, 80};
    return g;
}

// An item whose answers are plain fields. The map keeps the pointer and asks again at an Update,
// so a test moves an item by writing pos; the defaults make a range item at (0, 0) that is no
// player.
struct MapItem final : IMiniMapItem {
    MiniMapShowType type = MiniMapShowType::MiniMapRangeShow;
    Vector2 pos{};
    std::string sprite = "CommonUI/gps_monster";
    bool player = false, local = false;
    MiniMapShowType miniMapShowType() const override { return type; }
    Vector2 GetWorldPos() const override { return pos; }
    std::string GetMiniMapSprite() const override { return sprite; }
    bool IsPlayer() const override { return player; }
    bool IsLocalPlayer() const override { return local; }
};

// The offset is half the mask minus the player's picture point, clamped so that the picture still
// covers the mask. In the middle, 50 - 200 = -150 and 40 - 150 = -110; at the upper-right corner
// 50 - 400 = -350 stops at 100 - 400 = -300, and 40 - 300 = -260 stops at 80 - 300 = -220.
TEST(MiniMapLayout, ThePictureCentresThePlayerUntilItsEdgeReachesTheMask) {
    const MiniMap::Geometry g = MapGeometry();
    struct Case {
        const char* what;
        Vector2 world;
        Vector2 offset;
    };
    const Case cases[] = {
        {"the lower-left corner: clamped to (0, 0), the player off-centre", {10, 20}, {0, 0}},
        {"the middle", {110, 95}, {-150, -110}},
        {"the upper-right corner", {210, 170}, {-300, -220}},
    };
    for (const Case& c : cases) {
        const Vector2 o = MiniMap::PictureOffset(g, MiniMap::GetMiniMapOffset(g, c.world));
        EXPECT_EQ(o.x, c.offset.x) << c.what;
        EXPECT_EQ(o.y, c.offset.y) << c.what;
    }
}

// Positions are in mask units from its lower-left corner. A pinned marker stands where the line
// from the player to the item leaves the mask: for (-50, 140) the line runs 100 left and 100 up,
// meets the top edge after 40 up, and so gives x = 50 - 40 = 10. The two straight cases have a
// zero difference on one axis, which a slope must not divide by.
TEST(MiniMapLayout, ItemsOutsideTheMaskAreHiddenOrPinnedToItsEdge) {
    const MiniMap::Geometry g = MapGeometry();
    const Vector2 q{50, 40};  // the player, centred
    struct Case {
        const char* what;
        MiniMapShowType type;
        Vector2 item;
        std::optional<Vector2> at;
    };
    const Case cases[] = {
        {"inside", MiniMapShowType::MiniMapRangeShow, {70, 10}, Vector2{70, 10}},
        {"a range item outside", MiniMapShowType::MiniMapRangeShow, {170, 40}, std::nullopt},
        {"always shown, straight right", MiniMapShowType::AlwaysShow, {170, 40}, Vector2{100, 40}},
        {"always shown, straight below", MiniMapShowType::AlwaysShow, {50, -200}, Vector2{50, 0}},
        {"always shown, up and left: through the top edge", MiniMapShowType::AlwaysShow, {-50, 140}, Vector2{10, 80}},
        {"hidden", MiniMapShowType::Hide, {60, 40}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto at = MiniMap::MarkerPosition(g, c.type, q, c.item);
        // Fatal, because the body below reads c.at whenever at holds a value.
        ASSERT_EQ(at.has_value(), c.at.has_value()) << c.what;
        if (at) {
            EXPECT_FLOAT_EQ(at->x, c.at->x) << c.what;
            EXPECT_FLOAT_EQ(at->y, c.at->y) << c.what;
        }
    }
}

class MiniMapMarkers : public ::testing::Test {
protected:
    void SetUp() override {
        world.AddScene("Map");
        parent = &world.World().CreateObject("MiniMapCopyTra");
        parent->AddComponent<engine::RectTransform>();
        marker = &world.World().CreateObject("MiniMapItem");
        marker->AddComponent<engine::RectTransform>();
        marker->AddComponent<engine::Image>();
        marker->GetTransform().SetParent(&parent->GetTransform());
        map.emplace(*parent, *marker, MapGeometry());
    }
    sim::test::TestWorld world;
    engine::GameObject* parent = nullptr;
    engine::GameObject* marker = nullptr;
    // Optional because the map can be built only once SetUp has made its objects; declared after
    // world, it is also destroyed before it.
    std::optional<MiniMap> map;
};

TEST_F(MiniMapMarkers, MarkersArePooledAndTheLocalPlayersIsDrawnLast) {
    MapItem local, other, monster, noSprite;
    local.player = local.local = true;
    local.pos = {110, 95};
    other.player = true;
    noSprite.sprite.clear();
    map->RegisterMiniMapItem(&local);
    map->RegisterMiniMapItem(&other);
    map->RegisterMiniMapItem(&monster);
    map->RegisterMiniMapItem(&monster);
    map->RegisterMiniMapItem(&noSprite);
    EXPECT_EQ(map->Marker(&noSprite), nullptr) << "no sprite, no marker";
    ASSERT_NE(map->localPlayerMarker(), nullptr);
    EXPECT_EQ(parent->Child(parent->ChildCount() - 1).GetComponent<engine::Image>(), map->localPlayerMarker()->GetComponent<engine::Image>());
    EXPECT_EQ(map->localPlayerMarker()->GetComponent<engine::RectTransform>()->pivot.y, 0.0f);

    // The player's picture point (200, 150) and the offset (-150, -110) put the marker at the
    // mask's centre. The monster's (0, 0) is picture point (-20, -40) and lands at (-170, -150),
    // outside.
    map->Update(&local);
    EXPECT_EQ(map->localPlayerMarker()->GetComponent<engine::RectTransform>()->anchoredPosition.x, 50.0f);
    EXPECT_EQ(map->localPlayerMarker()->GetComponent<engine::RectTransform>()->anchoredPosition.y, 40.0f);
    EXPECT_FALSE(map->Marker(&monster)->ActiveSelf()) << "the monster at (0, 0) is outside the mask";
    // Picture point (190, 140), so (40, 30) under the mask.
    monster.pos = {105, 90};
    map->Update(&local);
    EXPECT_TRUE(map->Marker(&monster)->ActiveSelf()) << "back inside";

    // Kept before the removal, which clears localPlayerMarker(), to recognise the object when the
    // pool hands it out again.
    engine::GameObject* localMarker = map->localPlayerMarker();
    map->RemoveMiniMapItem(&local);
    EXPECT_EQ(map->localPlayerMarker(), nullptr);
    EXPECT_EQ(map->pooled(), 1U);
    MapItem late;
    late.player = true;
    map->RegisterMiniMapItem(&late);
    EXPECT_EQ(map->Marker(&late), localMarker) << "the removed marker is reused";
    EXPECT_EQ(&parent->Child(parent->ChildCount() - 1), map->Marker(&late)) << "a remote player's marker last";
    map->Update(nullptr);  // no local player: nothing moves
}

}  // namespace
}  // namespace ui::test
