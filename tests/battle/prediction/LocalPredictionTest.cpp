// The local prediction: stick turns, the hand-over of a resting character to the simulation,
// the aim past obstacles, and the float world's queries it relies on.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "battle/characters/BaseInputController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/prediction/LocalPredictionComponent.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/replay/ReplayRecord.h"

namespace battle::test {
namespace {

using physics2d::PredictionWorld;
using physics2d::Vec2f;
using sim::FP;
using sim::TDVector2;

// Keeps the size of the state bytes, not their content; the tests only ask whether there was more
// than the time.
struct Handed {
    TDVector2 pos;
    std::size_t bytes;
    std::int32_t tick;
};

// Records the two calls the prediction makes, positions with state and aims, in the order they
// arrive. The other overrides are stubs that report no input.
class RecordingDevice final : public IInputDevice {
public:
    std::vector<Handed> predictions;
    std::vector<std::pair<FP, std::int32_t>> aims;
    PlayerInputRecord SampleRecord() override { return {}; }
    void SetButtonIndex(ButtonName, std::uint8_t) override {}
    std::int32_t PendingOtherMessageTick() const override { return 0; }
    void SetOtherMessage(std::int32_t, const std::string&) override {}
    void SetUISelectKey(std::int32_t, int) override {}
    void SetPredictionPosAndVelocity(const TDVector2& p, std::vector<std::uint8_t> bytes, std::int32_t tick) override {
        predictions.push_back({p, bytes.size(), tick});
    }
    void SetRotateAngleAndTargetIndex(FP angle, std::int32_t target) override { aims.emplace_back(angle, target); }
};

class DeviceServices final : public InputServices {
public:
    RecordingDevice device;
    IInputDevice* Device() override { return &device; }
};

// A layer's index, not a mask: shapes are added with 9, while the hero's aimLayerMask takes 1 << 9
// = 512.
constexpr int kEnemyLayer = 9;

// Two worlds stand side by side: the fixed-point simulation in world and the float physicsWorld
// where the predicted body moves. Step advances only the second, so the simulated character stays
// put unless a test moves it.
class LocalPrediction : public ::testing::Test {
protected:
    void SetUp() override {
        PropertyManager::ResetFallbackForTesting();
        InputServices::Set(&services);
        // The lambda captures nothing, so it can read clockTime only because that member is
        // static. SetUp zeroes it, since it keeps its value between tests.
        RendererSpeedCalculater::predictionTime = [] { return clockTime; };
        clockTime = FP::Zero;
        scene = &world.AddScene("Prediction");
        hero = Make(1, TDVector2(FP(0), FP(0)));
        states = &hero->GetGameObject().AddComponent<BaseStateManager>();
        physics = &hero->GetGameObject().AddComponent<BasePhysicsController>();
        input = &hero->GetGameObject().AddComponent<BaseInputController>();
        hero->speed = FP(5);
        hero->aimLayerMask = 1 << kEnemyLayer;
        physics->InitAfterPropertyHolderStart();
        // Layer 8 is outside the hero's aim mask, so the hero's own body is never found as a
        // target. The last argument is the character's index, as read back by UserIndex.
        body = physicsWorld.AddBody({0.0f, 0.0f}, 0.4f, 1.0f, 8, 1);
        prediction = &hero->GetGameObject().AddComponent<LocalPredictionComponent>();
        prediction->Setup(physicsWorld, body, clock, input, states, physics, hero);
    }
    void TearDown() override {
        RendererSpeedCalculater::predictionTime = nullptr;
        InputServices::Set(nullptr);
        PropertyManager::ResetFallbackForTesting();
    }
    // Places the character in the simulation only; the drawn transform is left alone. Registering
    // it lets an index found on the float world lead back to its holder. The returned pointer is
    // owned by the game object.
    PropertyHolder* Make(int index, const TDVector2& at) {
        engine::GameObject& o = world.World().CreateObject("H" + std::to_string(index), *scene);
        o.AddComponent<sim::TDTransform2D>().SetPosition(at);
        auto& h = o.AddComponent<PropertyHolder>();
        h.index = index;
        PropertyManager::Instance().Register(index, h);
        return &h;
    }
    // One step of the prediction clock.
    void Step(TDVector2 move) {
        // The clock moves on before the update, in both its fixed and float forms, so the first
        // Step already carries tick 1.
        clock.time += FP::FromFloat(PredictionWorld::kStep);
        clock.timeF += PredictionWorld::kStep;
        ++clock.logicTick;
        clockTime = clock.time;
        // Comes before Simulate: the update hands over the position at the start of the step and
        // sets the velocity, and Simulate then moves the body by it.
        prediction->PredictionUpdate(move);
        physicsWorld.Simulate(PredictionWorld::kStep);
    }

    static inline FP clockTime;
    DeviceServices services;
    sim::test::TestWorld world;
    engine::Scene* scene = nullptr;
    PredictionWorld physicsWorld;
    PredictionClock clock;
    PropertyHolder* hero = nullptr;
    BaseStateManager* states = nullptr;
    BasePhysicsController* physics = nullptr;
    BaseInputController* input = nullptr;
    LocalPredictionComponent* prediction = nullptr;
    physics2d::ColliderId body = 0;
};

TEST_F(LocalPrediction, TurningTheStickAroundAddsSpeedForThatStep) {
    struct Case { TDVector2 move; FP expectedX, expectedY; };
    // A hero speed of 5 gives 5 on a held stick and 10 on the step where an axis changes sign. In
    // the last case x is released while y goes from zero, counted as positive, to negative, so y
    // gets the 10.
    const FP five(5), ten(10);
    const Case cases[] = {
        {TDVector2(FP(1), FP(0)), five, FP(0)},    // right from rest: zero counts as positive
        {TDVector2(FP(-1), FP(0)), -ten, FP(0)},   // reversing
        {TDVector2(FP(-1), FP(0)), -five, FP(0)},  // holding left
        {TDVector2(FP(0), FP(-1)), FP(0), -ten},   // x turns to zero (positive), y goes down
    };
    for (const Case& c : cases) {
        Step(c.move);
        // Raw values are compared because the simulation needs results that match to the bit, not
        // within a tolerance.
        EXPECT_EQ(prediction->lastVelocity.x.RawValue(), c.expectedX.RawValue());
        EXPECT_EQ(prediction->lastVelocity.y.RawValue(), c.expectedY.RawValue());
    }
    ASSERT_EQ(services.device.predictions.size(), 4U);
    EXPECT_EQ(services.device.predictions.back().tick, 4);
    EXPECT_GT(services.device.predictions.back().bytes, 8U);  // prediction time and the sources
    // The x speeds of the four steps are 5, -10, -5 and 0, so the body ends left of its start.
    EXPECT_LT(physicsWorld.Position(body).x, 0.0f);  // the body moved on the float world
}

TEST_F(LocalPrediction, InvincibleOrKinematicBodiesGetNoSpeedButStillHandOverTheState) {
    hero->isInvincible = true;
    Step(TDVector2(FP(1), FP(0)));
    EXPECT_EQ(prediction->lastVelocity, TDVector2());
    hero->isInvincible = false;
    physicsWorld.SetKinematic(body, true);
    Step(TDVector2(FP(1), FP(0)));
    EXPECT_EQ(physicsWorld.Velocity(body), (Vec2f{0.0f, 0.0f}));
    // One hand-over per step, also when no speed is given.
    EXPECT_EQ(services.device.predictions.size(), 2U);
}

TEST_F(LocalPrediction, ARestingCharacterIsHandedBackToTheSimulationAndTakenBackByMoving) {
    physics->prediction.isLongTimeNoMove = true;
    Step(TDVector2());  // at rest exactly where the simulation has it
    ASSERT_EQ(services.device.predictions.size(), 1U);
    EXPECT_TRUE(prediction->isLongTimeNoMove);
    // MinValue on both axes means that there is no predicted position and the simulation's own
    // applies.
    EXPECT_EQ(services.device.predictions[0].pos, TDVector2(FP::MinValue, FP::MinValue));
    hero->tdTransform2D()->SetPosition(TDVector2(FP(2), FP(0)));  // the simulation moves it
    Step(TDVector2());
    EXPECT_EQ(services.device.predictions[1].pos, TDVector2(FP::MinValue, FP::MinValue));
    EXPECT_EQ(physicsWorld.Position(body), (Vec2f{2.0f, 0.0f}));  // the body is pinned to it
    physics->prediction.isLongTimeNoMove = false;
    Step(TDVector2(FP(1), FP(0)));
    EXPECT_FALSE(prediction->isLongTimeNoMove);
    // The prediction resumes from x = 2, where the body was pinned, and not from 0, where it was
    // last predicted. The position is taken before the step moves the body, so it is exactly 2.
    EXPECT_EQ(services.device.predictions[2].pos, TDVector2(FP(2), FP(0)));
}

// A jump or a gathering places the character: the body goes along, through the character's
// movement controller, so the next prediction starts from the new place.
TEST_F(LocalPrediction, PlacingTheCharacterMovesTheBody) {
    ICharacterPhysics& moved = *physics;
    moved.MovePredictedBody(TDVector2(FP(7), FP(-3)));
    EXPECT_EQ(physicsWorld.Position(body), (Vec2f{7.0f, -3.0f}));
    Step(TDVector2());
    ASSERT_EQ(services.device.predictions.size(), 1U);
    EXPECT_EQ(services.device.predictions[0].pos, TDVector2(FP(7), FP(-3)));
}

TEST_F(LocalPrediction, BodyOffTheSimulatedSpotIsNotHandedOver) {
    physics->prediction.isLongTimeNoMove = true;
    // The simulation has the character at 0 while the body is at 0.5. Handing over now would make
    // it jump, so the flag alone is not enough and the real position is still sent.
    physicsWorld.SetPosition(body, {0.5f, 0.0f});
    Step(TDVector2());
    EXPECT_FALSE(prediction->isLongTimeNoMove);
    EXPECT_EQ(services.device.predictions[0].pos, TDVector2(FP::FromFloat(0.5f), FP(0)));
}

TEST_F(LocalPrediction, AimPassesOverATargetBehindAWallForTheNextVisibleOne) {
    // At distance 3 this is the nearest target, before 102 at distance 5, so only the wall can
    // make the choice fall on 102.
    PropertyHolder* hidden = Make(101, TDVector2(FP(3), FP(0)));
    PropertyHolder* visible = Make(102, TDVector2(FP(0), FP(5)));
    PropertyHolder* far = Make(103, TDVector2(FP(20), FP(0)));  // out of the search circle
    for (PropertyHolder* h : {hidden, visible, far}) {
        const TDVector2 p = h->pos();
        physicsWorld.AddStaticCircle({p.x.AsFloat(), p.y.AsFloat()}, 0.5f, kEnemyLayer, h->index);
    }
    // Layer 0 is not in the aim mask, so the wall blocks the view without becoming a target
    // itself.
    physicsWorld.AddStaticBox({1.5f, 0.0f}, {0.1f, 1.0f}, 0, 0);  // a wall between the hero and 101
    std::vector<PropertyHolder*> aimed;
    // The listener writes to a local vector, so it is removed again right after the one step it is
    // needed for.
    const auto handle = core::EventDispatcher::Instance().AddListener<PropertyHolder*>(
        core::EventName::GameEvent::OnAim, [&](PropertyHolder* h) { aimed.push_back(h); });
    Step(TDVector2());
    core::EventDispatcher::Instance().RemoveListener(core::EventName::GameEvent::OnAim, handle);
    EXPECT_EQ(prediction->targetIndex, 102);
    ASSERT_EQ(services.device.aims.size(), 1U);
    // From the hero at (0, 0) to the target at (0, 5) is straight up, 90 degrees.
    EXPECT_EQ(services.device.aims[0].first.RawValue(), FP::FromFloat(90.0f).RawValue());
    EXPECT_EQ(services.device.aims[0].second, 102);
    EXPECT_EQ(aimed, std::vector<PropertyHolder*>{visible});
}

TEST_F(LocalPrediction, WithoutATargetTheAngleKeepsTheLastMoveDirection) {
    Step(TDVector2(FP(0), FP(-1)));
    // A resting stick has no direction of its own, so the -90 degrees of the step before are sent
    // again, with target 0 for none.
    Step(TDVector2());
    ASSERT_EQ(services.device.aims.size(), 2U);
    EXPECT_EQ(services.device.aims[1].first.RawValue(), FP::FromFloat(-90.0f).RawValue());
    EXPECT_EQ(services.device.aims[1].second, 0);
}

TEST_F(LocalPrediction, DrawnCharacterStepsTowardTheBodyUnlessAWallIsInTheWay) {
    struct Case { bool wall; float expectedX; };
    // v = (5, 0) from the body, d = 1 + 5 x 0.035, step = d x 15 x 0.02; with the wall the
    // character eases 30% of the way to the body instead.
    for (const Case c : {Case{false, 1.175f * 0.3f}, Case{true, 0.3f}}) {
        SCOPED_TRACE(c.wall ? "wall" : "open");
        physics2d::ColliderId wall = 0;
        if (c.wall) wall = physicsWorld.AddStaticBox({0.5f, 0.0f}, {0.05f, 1.0f}, 0);
        // Both cases share one hero, so the first one's step has to be undone before the second.
        hero->GetGameObject().GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
        input->canBaseOperationInput = false;  // the velocity comes from the body
        physicsWorld.SetPosition(body, {1.0f, 0.0f});
        physicsWorld.SetVelocity(body, {5.0f, 0.0f});
        prediction->RenderUpdate(0.02f);
        EXPECT_FLOAT_EQ(hero->GetGameObject().GetTransform().Position().x, c.expectedX);
        physicsWorld.Remove(wall);
    }
}

TEST_F(LocalPrediction, DrawnCharacterAtRestEasesOnlyWhenFarFromTheBody) {
    input->canBaseOperationInput = false;
    physicsWorld.SetPosition(body, {0.3f, 0.0f});
    prediction->RenderUpdate(0.02f);
    // The squared distance is what counts: 0.3 x 0.3 = 0.09 is within 0.4 x 0.4 = 0.16, so the
    // character stays. At 1.0 it is outside and covers a fifth of the way in this frame.
    EXPECT_EQ(hero->GetGameObject().GetTransform().Position().x, 0.0f);  // 0.09 <= 0.16
    physicsWorld.SetPosition(body, {1.0f, 0.0f});
    prediction->RenderUpdate(0.02f);
    EXPECT_FLOAT_EQ(hero->GetGameObject().GetTransform().Position().x, 0.2f);
}

TEST(PredictionWorldTest, QueriesFilterByLayerAndFindTheFirstHit) {
    PredictionWorld w;
    const auto near = w.AddStaticCircle({2.0f, 0.0f}, 0.5f, 3);
    const auto farther = w.AddStaticBox({5.0f, 0.0f}, {0.5f, 0.5f}, 4);
    std::array<physics2d::ColliderId, 4> out{};
    // Both shapes lie within reach, but the mask names only layer 4, so the circle on layer 3 is
    // not counted.
    EXPECT_EQ(w.OverlapCircle({0.0f, 0.0f}, 6.0f, 1u << 4, out), 1);
    EXPECT_EQ(out[0], farther);
    // The line enters the circle at x = 1.5, before it gets to the box, and the first hit is
    // returned, not the first in the mask.
    EXPECT_EQ(w.Linecast({0.0f, 0.0f}, {10.0f, 0.0f}, (1u << 3) | (1u << 4)), near);
    EXPECT_EQ(w.Linecast({0.0f, 0.0f}, {10.0f, 0.0f}, 1u << 4), farther);
    // The radii add up to 0.3 + 0.5 = 0.8. A path at height 1.2 clears that and returns 0 for no
    // hit, while the one at 0.7 touches.
    EXPECT_EQ(w.CircleCast({0.0f, 1.2f}, 0.3f, {1.0f, 0.0f}, 10.0f, 1u << 3), 0);  // passes above
    EXPECT_EQ(w.CircleCast({0.0f, 0.7f}, 0.3f, {1.0f, 0.0f}, 10.0f, 1u << 3), near);
    const auto body = w.AddBody({0.0f, 0.0f}, 0.5f, 1.0f, 8);
    w.SetVelocity(body, {10.0f, 0.0f});
    for (int i = 0; i < 20; ++i) w.Simulate(PredictionWorld::kStep);
    // Contact is at 2 - 0.5 - 0.5 = 1.0; the extra 0.05 allows for the small overlap a solver may
    // leave.
    EXPECT_LT(w.Position(body).x, 1.05f);  // stopped by the circle, not through it
}

TEST_F(LocalPrediction, TheScenesOneCallPredictsOnlyTheLocalPlayersCharacter) {
    const auto player = [](std::uint8_t id) {
        auto info = std::make_shared<sim::TDPlayerInfo>();
        info->id = id;
        return info;
    };
    const auto make = [&](int index, std::uint8_t ownerId) {
        // The index is also the x position, so 7 and 8 stand one unit apart and the small query
        // circle at (7, 2) can reach only the first.
        PropertyHolder* h = Make(index, TDVector2(FP(index), FP(2)));
        engine::GameObject& o = h->GetGameObject();
        o.AddComponent<sim::TDCircleCollider2D>().radius = FP(3) / FP(10);
        o.AddComponent<sim::TDRigidBody2D>();
        o.AddComponent<BasePhysicsController>().InitAfterPropertyHolderStart();
        h->owner = player(ownerId);
        // owner and localOwner are separate objects even when the ids agree, so the match has to
        // be made by id and not by pointer.
        h->localOwner = player(1);
        return h;
    };
    PropertyHolder* mine = make(7, 1);
    PropertyHolder* theirs = make(8, 2);
    EXPECT_EQ(LocalPredictionComponent::AddTo(*theirs, physicsWorld, clock), nullptr);
    sim::ReplayRecord::replayMode = sim::ReplayMode::LOAD_REPLAY;
    EXPECT_EQ(LocalPredictionComponent::AddTo(*mine, physicsWorld, clock), nullptr) << "a replay shows the record";
    // The mode is static and would turn off prediction for whatever runs next, so it is put back
    // before the call that should succeed.
    sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;

    LocalPredictionComponent* added = LocalPredictionComponent::AddTo(*mine, physicsWorld, clock);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(mine->GetGameObject().GetComponent<BasePhysicsController>()->isLocalPrediction());
    std::array<physics2d::ColliderId, 4> found{};
    // The mask takes in every layer. Finding exactly one body also shows that the refused call for
    // this character left none behind.
    ASSERT_EQ(physicsWorld.OverlapCircle({7.0f, 2.0f}, 0.1f, 0xFFFFFFFFu, found), 1);
    EXPECT_EQ(physicsWorld.UserIndex(found[0]), 7);
    // Removing the component must also take its body off the float world, or later queries would
    // still find a character that is no longer predicted.
    world.World().DestroyImmediate(*added);
    EXPECT_EQ(physicsWorld.OverlapCircle({7.0f, 2.0f}, 0.1f, 0xFFFFFFFFu, found), 0) << "the body went with it";
}

}  // namespace
}  // namespace battle::test
