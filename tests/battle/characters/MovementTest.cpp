// Movement of one character: move and facing, knock-backs and state speeds, the invincible
// stop, rebounds off obstacles and the predicted state of a player. Values in raw FP.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/PropertyHolder.h"
#include "net/core/StreamBuffer.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::test {
namespace {

using sim::FP;
using sim::TDVector2;

// The raw value of 1: FP has 32 fractional bits, so a speed of 4 is 4 * kOne. Tests compare raw
// values where the last bit matters.
constexpr std::int64_t kOne = std::int64_t{1} << 32;

// Builds one character with a body, the named follower children, a state manager and a property
// holder of speed 4. Tests call the physics methods directly and then read the speed slots, the
// angles and the followers, so no simulation loop is needed. Its index is 100 and it has no owner;
// tests about players set these themselves.
class CharacterMovement : public ::testing::Test {
protected:
    void SetUp() override {
        scene = &world.AddScene("Movement");
        object = &world.World().CreateObject("Monster", *scene);
        object->AddComponent<sim::TDTransform2D>();
        object->AddComponent<sim::TDRigidBody2D>();
        // The names matter: Follower looks the children up by them, and the tests expect the
        // physics controller to turn the follower that belongs to the changed angle.
        for (const char* name : {"RotateByMoveDirection", "RotateByDirection1OnlyTwoDirection", "RotateByVelocity"}) {
            engine::GameObject& child = world.World().CreateObject(name, *scene);
            child.SetParent(object);
            child.AddComponent<sim::TDFollowTransform2D>();
        }
        states = &object->AddComponent<BaseStateManager>();
        holder = &object->AddComponent<PropertyHolder>();
        holder->index = 100;
        holder->speed = FP(4);
        physics = &object->AddComponent<BasePhysicsController>();
        // Runs after the holder has its index and speed. A test that later changes the rebound
        // values has to call it again, as the Rebound fixture does.
        physics->InitAfterPropertyHolderStart();
    }

    // Returns a copy, so a later call on the controller does not change it. A missing slot gives a
    // speed record marked -999 instead of a null pointer, and a failed expectation then reports
    // values rather than crashing the test.
    SpeedData Slot(int slot) {
        const SpeedData* d = physics->speedCalculater().speedDataDic.Find(slot);
        return d ? *d : SpeedData{-999, {}, {}, {}};
    }
    sim::TDFollowTransform2D& Follower(const char* name) {
        return *object->Find(name)->GetComponent<sim::TDFollowTransform2D>();
    }

    // Declared ahead of the world, so it is built first and destroyed last and is there for the
    // whole life of the world.
    sim::test::LogRecorder log;  // no manager runs: the clock reads 0 and says so
    sim::test::TestWorld world;
    engine::Scene* scene = nullptr;
    engine::GameObject* object = nullptr;
    BaseStateManager* states = nullptr;
    PropertyHolder* holder = nullptr;
    BasePhysicsController* physics = nullptr;
};

// The cases run in order on one character and build on each other: "absent key repeats the last
// direction" needs the upward move before it, and the last case needs the zero that forgot the
// direction.
TEST_F(CharacterMovement, MoveArmsTheMovementSlotAndTurnsTheFollowers) {
    struct Case {
        const char* name;
        TDVector2 direction;
        bool isMove;
        std::int64_t speedX, speedY;  // slot 0 after the call
        // Up gives 386547056639, one raw step below 90 * 2^32 = 386547056640, and left is likewise
        // one step below 180. The rounding of the fixed-point angle is part of the expected
        // result.
        std::int64_t angle;           // moveRotationZ after the call
        std::int64_t lastX, lastY;    // lastMoveDirection
    };
    const FP absent = FP::MaxValue;
    // Speed is the direction times the holder's speed without normalising: -0.5 * 4 = -2. A zero
    // direction clears _isMove and lastMoveDirection but leaves the speed of -2 and the angle of
    // the last move in place.
    const Case cases[] = {
        {"right", TDVector2(FP(1), FP(0)), true, 4 * kOne, 0, 0, kOne, 0},
        {"up", TDVector2(FP(0), FP(1)), true, 0, 4 * kOne, 386547056639, 0, kOne},
        {"absent key repeats the last direction", TDVector2(absent, absent), true, 0, 4 * kOne, 386547056639, 0, kOne},
        {"half-length vector gives half the speed", TDVector2(FP(-1) / FP(2), FP(0)), true, -2 * kOne, 0, 773094113279,
         -kOne / 2, 0},
        {"zero stands still and forgets the direction", TDVector2(FP(0), FP(0)), false, -2 * kOne, 0, 773094113279, 0, 0},
        {"then an absent key stands still too", TDVector2(absent, absent), false, -2 * kOne, 0, 773094113279, 0, 0},
    };
    for (const Case& c : cases) {
        physics->OnPreSyncedUpdate();
        physics->Move(c.direction);
        EXPECT_EQ(physics->_isMove, c.isMove) << c.name;
        EXPECT_EQ(Slot(0).speed.x.RawValue(), c.speedX) << c.name;
        EXPECT_EQ(Slot(0).speed.y.RawValue(), c.speedY) << c.name;
        // The same 1.5 holds in the standing cases: a zero move does not stop slot 0, it merely
        // does not renew the direction.
        EXPECT_EQ(Slot(0).decayTime, FP(3) / FP(2)) << c.name;
        EXPECT_EQ(physics->moveRotationZ.RawValue(), c.angle) << c.name;
        EXPECT_EQ(Follower("RotateByMoveDirection").rotation().RawValue(), c.angle) << c.name;
        EXPECT_EQ(physics->lastMoveDirection.x.RawValue(), c.lastX) << c.name;
        EXPECT_EQ(physics->lastMoveDirection.y.RawValue(), c.lastY) << c.name;
    }
}

// The first move leaves (4, 0) in slot 0 and the direction (1, 0). The refused upward move must
// change neither, so the old speed goes on and a later absent key would repeat the direction right
// and not up.
TEST_F(CharacterMovement, MoveIsIgnoredWhileTheStateForbidsIt) {
    physics->Move(TDVector2(FP(1), FP(0)));
    states->SetOpeationState(OperationMoveState::HardStraight, FP(1), true);
    // Makes sure the state really forbids moving, since otherwise the checks below would test
    // something else.
    ASSERT_FALSE(states->CanMove());
    physics->OnPreSyncedUpdate();
    physics->Move(TDVector2(FP(0), FP(1)));
    EXPECT_FALSE(physics->_isMove);
    EXPECT_EQ(Slot(0).speed, TDVector2(FP(4), FP(0)));
    EXPECT_EQ(physics->lastMoveDirection, TDVector2(FP(1), FP(0)));
}

// For an active owner, Move sets the flag and the facing but arms no slot 0. In the prediction
// tests below that slot is filled from the bytes handed to SetPredictionPosAndVelocity. Once the
// owner is inactive the same call gives the speed (0, -4).
TEST_F(CharacterMovement, AnActivePlayerGetsItsAngleButNoSpeedFromMove) {
    holder->index = 1;
    holder->owner = std::make_shared<sim::TDPlayerInfo>(1, "p", 1, 0, 0);
    holder->owner->isActive = true;
    physics->Move(TDVector2(FP(0), FP(-1)));
    EXPECT_TRUE(physics->_isMove);
    // Exactly -90 * 2^32. Down has no rounding step, unlike up in the table above.
    EXPECT_EQ(physics->moveRotationZ.RawValue(), -386547056640);
    EXPECT_FALSE(physics->speedCalculater().speedDataDic.ContainsKey(0));
    holder->owner->isActive = false;  // away: the character walks like a monster
    physics->Move(TDVector2(FP(0), FP(-1)));
    EXPECT_EQ(Slot(0).speed, TDVector2(FP(0), FP(-4)));
}

TEST_F(CharacterMovement, KnockBacksDoubleTheSpeedAndFadeFast) {
    physics->AddOtherSpeed(TDVector2(FP(10), FP(0)), false);
    // The first push goes to slot 6, with its speed of 10 doubled to 20.
    const SpeedData k = Slot(6);
    EXPECT_EQ(k.speed, TDVector2(FP(20), FP(0)));
    // 0.2 s times the single-precision 0.08: 0.016 in raw FP.
    EXPECT_EQ(k.decayTime.RawValue(), (FP(1) / FP(5) * FP::FromFloat(0.08f)).RawValue());
    // The exact decimal product 0.016 would give 68719476. The single-precision 0.08 is slightly
    // smaller than 0.08 and brings the result to 68719475, so a change to a more exact constant
    // would alter the simulation.
    EXPECT_EQ(k.decayTime.RawValue(), 68719475);

    states->SetOpeationState(OperationMoveState::SuperArmor, FP(1), true);
    ASSERT_FALSE(states->CanAddOtherSpeed());
    physics->AddOtherSpeed(TDVector2(FP(1), FP(0)), false);
    EXPECT_FALSE(physics->speedCalculater().speedDataDic.ContainsKey(7)) << "refused by the state";
    // The refused push did not use up a number, so the forced one still lands in slot 7.
    physics->AddOtherSpeed(TDVector2(FP(1), FP(0)), true);
    EXPECT_TRUE(physics->speedCalculater().speedDataDic.ContainsKey(7)) << "a killing hit forces it";
}

// This object also lacks a rigid body and the follower children, and initialising and moving must
// work without them. Even a forced push needs the state manager, whereas Move treats its absence
// as permission.
TEST_F(CharacterMovement, WithoutAStateManagerPushesDoNothingAndMoveIsFree) {
    engine::GameObject& bare = world.World().CreateObject("Bare", *scene);
    bare.AddComponent<sim::TDTransform2D>();
    bare.AddComponent<PropertyHolder>().speed = FP(2);
    auto& p = bare.AddComponent<BasePhysicsController>();
    p.InitAfterPropertyHolderStart();
    p.AddOtherSpeed(TDVector2(FP(1), FP(0)), true);
    p.AddSpeedDuringSpecialState(OperationMoveState::Normal, TDVector2(FP(1), FP(0)), FP(1));
    EXPECT_EQ(p.speedCalculater().speedDataDic.size(), 0u);
    p.Move(TDVector2(FP(1), FP(0)));
    EXPECT_EQ(p.speedCalculater().speedDataDic.Find(0)->speed, TDVector2(FP(2), FP(0)));
}

TEST_F(CharacterMovement, AnInvincibleCharacterStopsEveryTick) {
    physics->Move(TDVector2(FP(1), FP(0)));
    physics->AddOtherSpeed(TDVector2(FP(3), FP(0)), true);
    // Together with the two calls above this fills three kinds of slots, namely movement, push and
    // skill, so the late update has to deal with all of them.
    physics->AddSpecialSpeed(SpecialSpeedIndex::MoveSkill, TDVector2(FP(0), FP(3)), FP(1));
    holder->isInvincible = true;
    physics->OnSyncedLateUpdate();
    EXPECT_EQ(physics->lastTickSpeed, FP(0));
    EXPECT_EQ(object->GetComponent<sim::TDRigidBody2D>()->velocity(), TDVector2::zero);
    ASSERT_TRUE(physics->speedCalculater().speedDataDic.ContainsKey(0)) << "reserved slot kept, stopped";
    // A decay time of 0 means stopped. Slot 0 stays in the dictionary in that form while the push
    // and the skill speed are removed, which leaves a size of 1.
    EXPECT_EQ(Slot(0).decayTime, FP(0));
    EXPECT_EQ(physics->speedCalculater().speedDataDic.size(), 1u);
}

TEST_F(CharacterMovement, VelocityAngleFallsBackToTheFacing) {
    // The two-direction angle is either side of the vertical: 120 is past 90 and so becomes 180.
    // The full angle of 120 is kept separately and is what the velocity check below falls back to.
    physics->RotateDirection1(FP(120), true, false);
    EXPECT_EQ(physics->direction1RotationZOnlyTwoDirection(), FP(180));
    EXPECT_EQ(Follower("RotateByDirection1OnlyTwoDirection").rotation(), FP(180));
    physics->SetRigidbodyVelocity(TDVector2(FP(3), FP(0)));
    EXPECT_EQ(physics->velocityRotationZ, FP(120)) << "along +x the angle is 0: the facing stands in";
    EXPECT_EQ(physics->lastTickSpeed, FP(3));
    // A downward velocity has a non-zero angle, so it is used itself: -90 in place of the facing
    // of 120.
    physics->SetRigidbodyVelocity(TDVector2(FP(0), FP(-3)));
    EXPECT_EQ(physics->velocityRotationZ.RawValue(), -386547056640);
    EXPECT_EQ(Follower("RotateByVelocity").rotation().RawValue(), -386547056640);
    physics->RotateDirection1(FP::MaxValue, false, false);
    EXPECT_EQ(physics->direction1RotationZ, FP(120)) << "the absence mark turns nothing";
}

// Adds a rebound threshold of 2, a rebound factor of 0.5 and a wall to the character. No physics
// step runs: the tests hand made-up collisions to OnSyncedCollisionEnter.
class Rebound : public CharacterMovement {
protected:
    void SetUp() override {
        CharacterMovement::SetUp();
        holder->minTriggerRebound = FP(2);
        holder->reboundParam = FP(1) / FP(2);
        // Repeated because the base set-up had already initialised the controller before the
        // rebound values were set.
        physics->InitAfterPropertyHolderStart();
        wall = &world.World().CreateObject("Wall", *scene);
        wall->AddComponent<sim::TDTransform2D>();
        collider = &wall->AddComponent<sim::TDBoxCollider2D>();
    }
    // Describes a contact on the right of the character at (1, 0), with the normal (-1, 0)
    // pointing back at it. The collider pointer leads to the wall object, where its layer and an
    // optional wall part can be found; it stays valid as long as the fixture does.
    sim::TDCollision2D Hit(TDVector2 relative) {
        sim::TDCollision2D c;
        c.collider = &collider->Physics();
        c.relativeVelocity = relative;
        c.contacts.push_back({TDVector2(FP(1), FP(0)), TDVector2(FP(-1), FP(0))});
        return c;
    }
    engine::GameObject* wall = nullptr;
    sim::TDBoxCollider2D* collider = nullptr;
};

TEST_F(Rebound, BelowTheThresholdNothingHappensAtItTheCharacterBounces) {
    physics->Move(TDVector2(FP(1), FP(0)));
    // |v|^2 = 4 is the threshold 2^2.
    physics->OnSyncedCollisionEnter(Hit(TDVector2(FP(2) - FP::FromRaw(1), FP(0))));
    // The square of the relative speed 2 - 2^-32 lies a few raw steps under 4. A sign does not
    // matter for the threshold, since the square is compared.
    EXPECT_EQ(Slot(0).speed, TDVector2(FP(4), FP(0))) << "just below: the movement speed stands";
    // Exactly on the threshold counts as a hit, so the comparison is inclusive. The rebound
    // replaces the movement speed in slot 0 instead of adding to it.
    physics->OnSyncedCollisionEnter(Hit(TDVector2(FP(-2), FP(0))));
    // reflect(-(-2, 0), (-1, 0)) = (-2, 0), times 0.5 for a wall without a wall part.
    EXPECT_EQ(Slot(0).speed, TDVector2(FP(-1), FP(0)));
    // A rebound fades in 0.2 s, compared with 1.5 s for a movement speed.
    EXPECT_EQ(Slot(0).decayTime, FP(1) / FP(5));
}

TEST_F(Rebound, AWallAddsItsOwnFactorAndOnlyObstaclesCount) {
    // Supplies the wall's own factor through IReboundWall. It is added to the character's factor
    // and does not replace or multiply it.
    struct WallPart final : engine::Behaviour, IReboundWall {
        FP WallReboundParam() const override { return FP(1); }
    };
    engine::ComponentRegistry::Global().Register<WallPart>("WallPart");
    wall->AddComponent<WallPart>();
    physics->OnSyncedCollisionEnter(Hit(TDVector2(FP(-2), FP(2))));
    // reflect((2, -2), (-1, 0)) = (-2, -2), times 1 + 0.5.
    EXPECT_EQ(Slot(0).speed, TDVector2(FP(-3), FP(-3)));
    // Clears the first rebound. A second one would set the decay time to 0.2 again, so the 0
    // checked below proves that none took place.
    physics->RemoveAllSpeed();
    // The hit that follows is the same as before; the layer alone makes the difference.
    wall->SetLayer(Layer::Camp_5);
    physics->OnSyncedCollisionEnter(Hit(TDVector2(FP(-2), FP(2))));
    EXPECT_EQ(Slot(0).decayTime, FP(0)) << "a character is no obstacle";
}

TEST_F(Rebound, AFlyingCharacterLosesItsSpeedsAndGetsNoRebound) {
    physics->Move(TDVector2(FP(1), FP(0)));
    physics->AddOtherSpeed(TDVector2(FP(1), FP(0)), true);
    ASSERT_TRUE(states->SetFlyY(FP(1)));
    // An end time far ahead makes the shortening visible. The clock reads 0 here, so now plus 0.2
    // is 0.2.
    states->timeToNormalState = FP(5);
    // A relative speed of 3 is above the threshold of 2, so it is the flying state and not a weak
    // hit that prevents the rebound.
    physics->OnSyncedCollisionEnter(Hit(TDVector2(FP(-3), FP(0))));
    EXPECT_EQ(physics->speedCalculater().speedDataDic.size(), 1u);
    EXPECT_EQ(Slot(0).decayTime, FP(0));
    EXPECT_EQ(states->timeToNormalState, FP(1) / FP(5)) << "state end pulled to now + be-hurt decay time";
}

// Builds the velocity payload with the calculator's own serialiser, so the tests follow its format
// without spelling out bytes. The payload holds slot 0 alone, with a decay time of 1.
std::vector<std::uint8_t> SpeedBytes(TDVector2 speed) {
    SpeedCalculater c(nullptr, "");
    c.AddSpeed(speed, 0, FP(1));
    net::StreamBuffer buffer;
    c.SerializeForPrediction(buffer);
    return buffer.ToArray();
}

// The cases run in order on one character, so position, speeds and last tick carry over from case
// to case. Reordering them changes the expected values.
TEST_F(CharacterMovement, PredictedStateReplacesSpeedsAndMovesWithinReach) {
    holder->index = 1;
    auto* transform = object->GetComponent<sim::TDTransform2D>();
    const auto bytes = SpeedBytes(TDVector2(FP(5), FP(0)));
    struct Case {
        const char* name;
        TDVector2 pos;
        std::int32_t tick;
        std::vector<std::uint8_t> bytes;
        std::int64_t x;         // transform x after
        std::int64_t slot0x;    // slot 0 speed x after (-1: slot absent)
        int noMoveTime;
    };
    const auto none = std::numeric_limits<std::int32_t>::max();
    // The position goes from 0 to 0.25 on tick 1 and stays there until the far claim. Repeating
    // tick 1 with x = 9 moves nothing but still takes the speed 6. On tick 2 the mark in the
    // position makes both position and speeds stay. Tick 3 repeats 0.25, so noMoveTime becomes 1
    // even though its bytes are refused. Tick 4 moves again and resets it to 0.
    const Case cases[] = {
        {"absent tick changes nothing", TDVector2(FP(1), FP(0)), none, bytes, 0, -1, 0},
        {"new tick moves and takes the speeds", TDVector2(FP(1) / FP(4), FP(0)), 1, bytes, kOne / 4, 5 * kOne, 0},
        {"same tick keeps the position, renews the speeds", TDVector2(FP(9), FP(0)), 1, SpeedBytes(TDVector2(FP(6), FP(0))),
         kOne / 4, 6 * kOne, 0},
        {"handed-over position leaves the speeds", TDVector2(FP::MaxValue, FP(0)), 2, SpeedBytes(TDVector2(FP(7), FP(0))),
         kOne / 4, 6 * kOne, 0},
        {"truncated bytes are ignored", TDVector2(FP(1) / FP(4), FP(0)), 3, {0, 0, 1}, kOne / 4, 6 * kOne, 1},
        // Without a manager a tick lasts the configured step; the mode cap of 20 per second bounds the jump.
        {"a far claim is cut to the reach", TDVector2(FP(1000), FP(0)), 4, bytes,
         kOne / 4 + (FP(20) * sim::TandemManager::DeltaTime()).RawValue(), 5 * kOne, 0},
    };
    for (const Case& c : cases) {
        physics->SetPredictionPosAndVelocity(c.pos, c.bytes, c.tick);
        EXPECT_EQ(transform->position().x.RawValue(), c.x) << c.name;
        const SpeedData* s = physics->speedCalculater().speedDataDic.Find(0);
        // The raw value -1 stands for a missing slot, which is expected before the first accepted
        // prediction.
        EXPECT_EQ(s ? s->speed.x.RawValue() : -1, c.slot0x) << c.name;
        EXPECT_EQ(physics->noMoveTime(), c.noMoveTime) << c.name;
    }
    EXPECT_TRUE(log.Contains("predicted speed state ignored"));
}

// The character starts at the origin and each prediction names the origin again under a new tick.
// The mark appears with the fourth, not earlier, and a single step of 0.1 clears both the mark and
// the counter.
TEST_F(CharacterMovement, FourRepeatedPredictionsMarkALongStandstill) {
    holder->index = 1;
    const auto bytes = SpeedBytes(TDVector2::zero);
    const TDVector2 p(FP(0), FP(0));
    for (int tick = 1; tick <= 4; ++tick) {
        physics->SetPredictionPosAndVelocity(p, bytes, tick);
        EXPECT_EQ(physics->isLongTimeNoMove(), tick == 4) << tick;
    }
    physics->SetPredictionPosAndVelocity(TDVector2(FP(0), FP(1) / FP(10)), bytes, 5);
    EXPECT_FALSE(physics->isLongTimeNoMove());
    EXPECT_EQ(physics->noMoveTime(), 0);
}

TEST_F(CharacterMovement, ThePredictorSeesEverySpeedChange) {
    // Has a calculator of its own, so the test can see which speed changes the controller passes
    // on. Positions are ignored.
    struct Predictor final : ICharacterPredictor {
        SpeedCalculater calc{nullptr, ""};
        SpeedCalculater& PredictionSpeedCalculater() override { return calc; }
        void SetPosition(const TDVector2& position) override { (void)position; }
    } predictor;
    physics->SetPredictor(&predictor);
    physics->AddOtherSpeed(TDVector2(FP(1), FP(0)), false);
    physics->AddSpecialSpeed(SpecialSpeedIndex::MoveSkill, TDVector2(FP(0), FP(1)), FP(1));
    ASSERT_EQ(predictor.calc.speedDataDic.size(), 2u);
    // The character's own push fades in about 0.016 s, but the predictor receives the full 0.2 s.
    EXPECT_EQ(predictor.calc.speedDataDic.Find(6)->decayTime, FP(1) / FP(5)) << "the predictor's fade is not shortened";
    // Removes the push and leaves the skill speed, on the predictor's side too.
    physics->RemoveOtherSpeed();
    EXPECT_EQ(predictor.calc.speedDataDic.size(), 1u);
    // Detaches the predictor, a local object that is destroyed before the controller in the
    // fixture; the controller would otherwise keep a dangling pointer.
    physics->SetPredictor(nullptr);
}

}  // namespace
}  // namespace battle::test
