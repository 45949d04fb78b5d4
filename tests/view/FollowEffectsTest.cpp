#include "view/effects/FollowEffects.h"

#include <gtest/gtest.h>

#include "battle/characters/PropertyHolder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Logger.h"

namespace view {
namespace {

class FollowEffectsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Logger::SetConsoleOutput(false); }
    engine::ManualClock clock;
    engine::World world{clock};
};

TEST_F(FollowEffectsTest, RidesWithItsCharacterUntilReturned) {
    engine::GameObject& hero = world.CreateObject("Hero");
    hero.GetTransform().SetPosition({4, 5, 0});
    auto& holder = hero.AddComponent<battle::PropertyHolder>();
    engine::GameObject& aura = world.CreateObject("Aura");
    aura.GetTransform().SetLocalScale({2, 2, 1});
    auto& follow = aura.AddComponent<FollowEffect>();
    follow.Awake();
    aura.GetTransform().SetLocalScale({5, 5, 1});  // a spawner scaled it

    follow.Init(battle::HitCloneData{});  // not a character's record: ignored
    EXPECT_EQ(aura.GetTransform().Parent(), nullptr);

    battle::PropertyHolderCloneData record;
    record.holder = engine::Ref<battle::PropertyHolder>(&holder);
    follow.Init(record);
    EXPECT_EQ(aura.GetTransform().Parent(), &hero.GetTransform());
    EXPECT_EQ(aura.GetTransform().Position().x, 4.0f);
    EXPECT_EQ(aura.GetTransform().LocalScale().x, 2.0f);
    ASSERT_EQ(holder.followObjSet.size(), 1u);
    hero.GetTransform().SetPosition({9, 5, 0});
    EXPECT_EQ(aura.GetTransform().Position().x, 9.0f);

    follow.ResetObj();
    EXPECT_EQ(aura.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(holder.followObjSet.empty());
    EXPECT_EQ(aura.GetTransform().Position().x, 9.0f);
}

TEST_F(FollowEffectsTest, MarkerCopiesPositionPlusOffset) {
    engine::GameObject& user = world.CreateObject("User");
    user.GetTransform().SetPosition({1, 2, 0});
    engine::GameObject& marker = world.CreateObject("Marker");
    auto& follow = marker.AddComponent<FollowEffect2>();
    FollowEffect2CloneData record;
    record.followTra = engine::Ref<engine::Transform>(&user.GetTransform());
    record.offset = {0.5f, 1.0f, 0};
    follow.Init(record);
    user.GetTransform().SetPosition({3, 3, 0});
    clock.Advance(0.02);
    world.RunFrame();
    EXPECT_EQ(marker.GetTransform().Position().x, 3.5f);
    EXPECT_EQ(marker.GetTransform().Position().y, 4.0f);
    EXPECT_EQ(marker.GetTransform().Parent(), nullptr);
    follow.ResetObj();
    user.GetTransform().SetPosition({8, 8, 0});
    world.RunFrame();
    EXPECT_EQ(marker.GetTransform().Position().x, 3.5f);
}

}  // namespace
}  // namespace view
