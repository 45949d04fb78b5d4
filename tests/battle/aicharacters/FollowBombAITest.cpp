// The follow bomb as a component: its settings come from its object's keys and row, its mind is
// the bomb's, the holder's own end of life gives way to the bomb's, and the use of its charged
// skill heard on the simulated bus starts the leap and tells the view its timings.
#include <gtest/gtest.h>

#include "battle/aicharacters/CharacterAiWorld.h"
#include "battle/aicharacters/FollowBombAI.h"
#include "battle/ai/tree/Behavior.h"
#include "battle/ai/tree/BehaviorManager.h"
#include "battle/ai/tree/TreeAsset.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/SerializeData.h"
#include "common/LogCapture.h"
#include "core/events/EventDispatcher.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDTransform2D.h"

namespace {

using battle::PropertyHolder;
using battle::ai::FollowBombAIBehaviour;
using sim::FP;
using sim::TDVector2;

class NoTrees final : public battle::ai::ITreeAssetSource {
public:
    const battle::ai::TreeAsset* LoadTree(const std::string&) override { return nullptr; }
};

class LeapSeen final : public engine::Component, public battle::IFollowBombView {
public:
    void OnBombLeap(float moveTime, float explodeTime, float hitDelay) override {
        ++leaps;
        times = {moveTime, explodeTime, hitDelay};
    }
    int leaps = 0;
    std::array<float, 3> times{};
};

class FollowBombAITest : public ::testing::Test {
protected:
    void SetUp() override {
        battle::PropertyManager::ResetFallbackForTesting();
        scene_ = &world_.AddScene("Battle");
        engine::GameObject& o = world_.World().CreateObject("Bomb", *scene_);
        o.AddComponent<sim::TDTransform2D>().SetPosition(TDVector2(FP(1), FP(1)));
        o.AddComponent<battle::level::SerializeData>().Set("MoveSpeed", "5000").Set("ExplodeTime", "400");
        bomb = &o.AddComponent<FollowBombAIBehaviour>();
        view = &o.AddComponent<LeapSeen>();
        holder = &o.AddComponent<PropertyHolder>();
        holder->index = 101;
        battle::PropertyManager::Instance().Register(101, *holder);
        battle::ai::CharacterAIController::services = &services_;
    }
    void TearDown() override {
        // The mind lets go of its unit in the AI world, which goes before the scene's objects.
        world_.World().DestroyImmediate(bomb->GetGameObject());
        battle::ai::CharacterAIController::services = nullptr;
        battle::PropertyManager::ResetFallbackForTesting();
    }
    sim::test::TestWorld world_;
    engine::Scene* scene_ = nullptr;
    battle::ai::CharacterAiWorld ai_;
    NoTrees trees_;
    battle::ai::StreamTreeContext context_{5};
    battle::ai::BehaviorManager manager_;
    battle::ai::CharacterAIController::Services services_{&ai_, &trees_, &context_, &manager_};
    FollowBombAIBehaviour* bomb = nullptr;
    LeapSeen* view = nullptr;
    PropertyHolder* holder = nullptr;
};

TEST_F(FollowBombAITest, TheBombsMindLeapsWhenItsChargedSkillIsHeardAndTellsTheView) {
    const auto settings = bomb->ReadSettings();
    EXPECT_EQ(settings.moveSpeed, 5000);
    EXPECT_EQ(settings.explodeTime, 400);
    EXPECT_TRUE(settings.skillRowId.empty());  // no skill controller

    bomb->OnSyncedStart();
    battle::ai::FollowBombAIController* mind = bomb->Bomb();
    ASSERT_NE(mind, nullptr);
    EXPECT_EQ(mind->onSkillUseEventName, "GameEventOnSkillContainerUseBomb");
    // The holder's lifetime gives way to the bomb's (its timers need a running lockstep).
    holder->autoDestroyTimerIndex = 7;
    testcommon::LogCapture quiet;
    bomb->InitAfterPropertyHolderStart();
    EXPECT_EQ(holder->autoDestroyTimerIndex, -1);

    core::EventDispatcher::Instance().Dispatcher("GameEventOnSkillContainerUseBomb", true, 0);
    EXPECT_TRUE(mind->beginToMove);
    EXPECT_TRUE(mind->isDisable);
    EXPECT_EQ(mind->moveTime, FP::Half);  // no target: a half-second leap in place
    EXPECT_EQ(mind->targetPos, TDVector2(FP(1), FP(1)));
    ASSERT_EQ(view->leaps, 1);
    EXPECT_EQ(view->times[0], mind->moveTime.AsFloat());
    EXPECT_EQ(view->times[1], mind->explodeTime.AsFloat());
    EXPECT_EQ(view->times[2], mind->HitDelay().AsFloat());

    // Another object's use is not this bomb's.
    core::EventDispatcher::Instance().Dispatcher("GameEventOnSkillContainerUseOther", true, 0);
    EXPECT_EQ(view->leaps, 1);
}

// While it leaps, the drawn bomb glides after its simulated position even when its transform
// draws nothing by itself; before and after the leap it is left alone.
TEST_F(FollowBombAITest, TheDrawnBombGlidesAfterItsLeapOnly) {
    bomb->OnSyncedStart();
    testcommon::LogCapture quiet;
    bomb->InitAfterPropertyHolderStart();
    auto& transform = *bomb->GetGameObject().GetComponent<sim::TDTransform2D>();
    transform.isStatic = true;
    transform.SetPosition(TDVector2(FP(3), FP(1)));
    engine::Transform& drawn = bomb->GetGameObject().GetTransform();
    drawn.SetPosition({1, 1, 0});
    world_.Frame(0.05);
    EXPECT_EQ(drawn.Position().x, 1.0f) << "no leap yet";

    core::EventDispatcher::Instance().Dispatcher("GameEventOnSkillContainerUseBomb", true, 0);
    ASSERT_TRUE(bomb->Bomb()->beginToMove);
    world_.Frame(0.05);
    EXPECT_FLOAT_EQ(drawn.Position().x, 2.0f) << "half the way in a twentieth of a second";
    EXPECT_EQ(drawn.Position().y, 1.0f);

    bomb->Bomb()->beginToMove = false;
    world_.Frame(0.05);
    EXPECT_FLOAT_EQ(drawn.Position().x, 2.0f) << "the leap is over";
}

// Returned to the pool mid-leap: its leap, timers and listener end with that life; taken again,
// it hears its own skill once more.
TEST_F(FollowBombAITest, APooledBombStartsItsNextLifeAfresh) {
    bomb->OnSyncedStart();
    battle::ai::FollowBombAIController* mind = bomb->Bomb();
    testcommon::LogCapture quiet;
    bomb->InitAfterPropertyHolderStart();
    core::EventDispatcher::Instance().Dispatcher("GameEventOnSkillContainerUseBomb", true, 0);
    ASSERT_EQ(view->leaps, 1);

    core::IPoolObj& pooled = *bomb;
    pooled.ResetObj();
    EXPECT_FALSE(mind->beginToMove);
    EXPECT_EQ(mind->autoUseSkillTimerIndex, -1);
    EXPECT_EQ(mind->autoUseAccumlateTimerIndex, -1);
    EXPECT_EQ(mind->destroyTimerIndex, -1);
    core::EventDispatcher::Instance().Dispatcher("GameEventOnSkillContainerUseBomb", true, 0);
    EXPECT_EQ(view->leaps, 1) << "a pooled bomb hears nothing";

    pooled.PoolStartImmediately();
    pooled.PoolStart();
    bomb->InitAfterPropertyHolderStart();
    core::EventDispatcher::Instance().Dispatcher("GameEventOnSkillContainerUseBomb", true, 0);
    EXPECT_EQ(view->leaps, 2);
    EXPECT_TRUE(mind->beginToMove);
}

}  // namespace
