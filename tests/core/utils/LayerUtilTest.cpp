/*
 * Checks how layer numbers become 32-bit masks and how those masks are tested against objects in a
 * world. The first test uses plain numbers, with a local helper that turns a mask back into its
 * layers. The second builds a chain of three objects, changes their layers with and without the
 * children, and asks whether the lowest one is in a mask.
 */
#include "core/utils/LayerUtil.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"

namespace core {
namespace {

// Lists the set bits from low to high. The mask is read as unsigned so that layer 31, the sign
// bit, is handled like the others.
std::vector<int> LayersOf(std::int32_t mask) {
    std::vector<int> out;
    for (int i = 0; i < 32; ++i) {
        if ((static_cast<std::uint32_t>(mask) >> i) & 1U) out.push_back(i);
    }
    return out;
}

TEST(LayerUtil, MasksAreOneBitPerLayer) {
    // Camp_1 is bit 8 and Bullet is bit 9: 256 + 512 = 768.
    EXPECT_EQ(LayerUtil::GetLayerMask({LayerName::Camp_1, LayerName::Bullet}), 768);
    EXPECT_EQ(LayerUtil::GetLayerMaskWithout({LayerName::Camp_1, LayerName::Bullet}), ~768);
    EXPECT_EQ(LayerUtil::GetLayerMask({}), 0);
    // Leaving nothing out sets all 32 bits, which is -1 as a signed number.
    EXPECT_EQ(LayerUtil::GetLayerMaskWithout({}), -1);
    EXPECT_EQ(LayerUtil::GetLayerMask({LayerName::SpriteLight}), INT32_MIN);  // bit 31
    EXPECT_EQ(LayerUtil::GetLayerMask({LayerName::Bullet, LayerName::Bullet}), 512);
    // A mask of the game's content: the walls, boxes, triggers and traps a bullet stops at.
    const std::int32_t mask = LayerUtil::GetLayerMask(
        {LayerName::Default, LayerName::BrokenBox, LayerName::WallAir, LayerName::Trigger, LayerName::Trap});
    EXPECT_EQ(mask, 92798977);
    EXPECT_EQ(LayersOf(92798977), (std::vector<int>{0, 19, 23, 24, 26}));
    // Layer numbers are taken modulo 32 when shifted.
    EXPECT_EQ(LayerUtil::GetLayerMask({static_cast<LayerName>(40)}), 256);
}

TEST(LayerUtil, SetsLayersOfObjectsAndTheirChildrenAndTestsMasks) {
    engine::Logger::SetConsoleOutput(false);
    engine::ManualClock clock;
    engine::World world(clock);
    auto& root = world.CreateObject("Hero");
    auto& child = world.CreateObject("Gun");
    auto& hidden = world.CreateObject("Hidden");
    child.SetParent(&root);
    hidden.SetParent(&child);
    hidden.SetActive(false);

    LayerUtil::SetLayer(root, LayerName::Camp_2);
    EXPECT_EQ(LayerUtil::GetLayerName(root), LayerName::Camp_2);
    // Without the third argument only the object itself changes; its child keeps layer 0.
    EXPECT_EQ(child.Layer(), 0);
    LayerUtil::SetLayer(root, LayerName::DeadLayer, true);
    EXPECT_EQ(child.Layer(), 28);
    EXPECT_EQ(hidden.Layer(), 28);  // inactive descendants too

    const std::int32_t attack = LayerUtil::GetLayerMask({LayerName::DeadLayer, LayerName::Camp_1});
    EXPECT_TRUE(LayerUtil::ObjectInLayerMask(hidden, attack));
    LayerUtil::SetLayer(hidden, LayerName::Camp_3);
    EXPECT_FALSE(LayerUtil::ObjectInLayerMask(hidden, attack));
    EXPECT_TRUE(LayerUtil::ObjectInLayerMask(hidden, LayerUtil::GetLayerMaskWithout({LayerName::Camp_1})));
}

}  // namespace
}  // namespace core
