/*
 * Checks the math helpers of Utils in both number worlds: fixed-point values, compared exactly
 * because the simulation depends on their raw bits, and engine floats, mostly compared within
 * small tolerances. Most tests run a table of inputs and expected results through one helper. The
 * later ones build a small world with transforms and colliders and read the result back from them.
 * The lockstep config and the sprite hook are shared state, which the tests that change them
 * restore.
 */
#include "core/utils/UtilsMath.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/utils/UtilsHooks.h"
#include "net/core/Protocol16.h"
#include "net/core/StreamBuffer.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemConfig.h"
#include "sim/physics/AABB.h"
#include "sim/lockstep/TandemManager.h"

namespace core {
namespace {
using sim::FP;
using sim::TDVector2;

TEST(UtilsMath, ToMilliFPIsExactInRawUnits) {
    const struct {
        int i;
        std::int64_t raw;
    } cases[] = {{0, 0}, {1, 0x418937}, {500, 2147483500LL}, {1000, 4294967000LL}, {-1000, -4294967000LL}, {1500, 6442450500LL}};
    // One thousandth is cut to 0x418937 = 4294967 raw units and then multiplied, so 500 gives
    // 2147483500. The lost fraction adds up: 1000 ends 296 units short of FP::One, as checked
    // below.
    for (const auto& c : cases) EXPECT_EQ(Utils::ToMilliFP(c.i).RawValue(), c.raw) << c.i;
    EXPECT_EQ(FP::One.RawValue() - Utils::ToMilliFP(1000).RawValue(), 296);
    EXPECT_EQ(Utils::ToMilliFP(0), FP::Zero);
}

TEST(UtilsMath, FixedPointAnglesNormalise) {
    const struct {
        int in, normal, normal360;
    } cases[] = {{540, 180, 180}, {-190, 170, 170}, {180, 180, 180}, {-180, -180, 180},
                 {-30, -30, 330}, {360, 0, 0},      {725, 5, 5},     {-725, -5, 355}};
    // The first form keeps both ends of -180 to 180, so -180 stays as it is. The second maps into
    // 0 up to but not including 360, so -30 becomes 330 and 360 becomes 0.
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::NormalDegree(FP(c.in)), FP(c.normal)) << c.in;
        EXPECT_EQ(Utils::NormalDegree360(FP(c.in)), FP(c.normal360)) << c.in;
    }
    // Fractions keep their raw bits: -190.5 -> 169.5.
    EXPECT_EQ(Utils::NormalDegree(FP(-190) - FP::Half), FP(169) + FP::Half);
    const struct {
        int in, out;
    } tenths[] = {{-450, 3150}, {3600, 0}, {0, 0}, {3599, 3599}, {-3600, 0}, {7201, 1}};
    // The integer overload counts tenths of a degree, with 3600 to a full turn: -450 (-45 degrees)
    // becomes 3150 (315 degrees).
    for (const auto& c : tenths) EXPECT_EQ(Utils::NormalDegree360(c.in), c.out) << c.in;
}

TEST(UtilsMath, FloatAnglesNormaliseAndMirror) {
    const struct {
        float in, normal, mirror;
    } cases[] = {{190, -170, -10}, {-190, -190, 10}, {120, 120, 60}, {-135, -135, -45},
                 {90, 90, 90},     {180, -180, 0},   {0, 0, 0},       {540, -180, 0}};
    // The float overload is not interchangeable with the fixed-point one: 180 becomes -180 and
    // -190 is left alone. Mirroring flips left and right, 180 minus the angle, so 120 becomes 60
    // and -135 becomes -45 after normalising.
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::NormalDegree(c.in), c.normal) << c.in;
        EXPECT_EQ(Utils::MirrorDegree(c.in), c.mirror) << c.in;
    }
}

TEST(UtilsMath, SpeedsDirectionsAndProjections) {
    EXPECT_EQ(Utils::CalculateMoveSpeed(FP(6), FP(3)), FP(4));
    EXPECT_EQ(Utils::CalculateMoveSpeed(FP(6), FP::Zero), FP(-1));  // FP division by zero
    const TDVector2 right = Utils::DegreeToDirection(FP::Zero);
    EXPECT_EQ(right, TDVector2(FP::Cos(FP::Zero), FP::Sin(FP::Zero)));
    EXPECT_EQ(right.x, FP::One);
    const TDVector2 up = Utils::DegreeToDirection(FP(90));
    // The expected value converts degrees to radians with the same product, because another order
    // of steps could change the last raw bits.
    EXPECT_EQ(up, TDVector2(FP::Cos(FP(90) * FP::Deg2Rad), FP::Sin(FP(90) * FP::Deg2Rad)));
    // The normalised direction is a few raw units short of 1, so the projection is too.
    EXPECT_EQ(Utils::NearestPointOnLine(TDVector2(FP(1), FP(2)), TDVector2(FP(5), FP::Zero), TDVector2(FP(4), FP(9))),
              TDVector2(FP::FromRaw(0x3FFFFFFFALL), FP(2)));
}

TEST(UtilsMath, TicksToMillisecondUsesTheLockstepTickLength) {
    auto& config = *sim::TandemManager::ActiveConfig;  // no manager runs: the config's tick length
    // The config is shared with other tests, so its tick length is saved here and put back at the
    // end. The EXPECT checks in between do not leave the function on failure; an ASSERT would skip
    // the restore.
    const FP saved = config.lockedTimeStep;
    config.lockedTimeStep = FP::One / 32;  // 31.25 ms
    EXPECT_EQ(Utils::TicksToMillisecond(5), 157);  // ceiling of 156.25
    EXPECT_EQ(Utils::TicksToMillisecond(32), 1000);
    EXPECT_EQ(Utils::TicksToMillisecond(0), 0);
    config.lockedTimeStep = FP::One / 30;
    // 1/30 is not exact in binary, and rounding up could turn a tiny excess into a whole
    // millisecond. The expected value therefore repeats the calculation instead of naming 100.
    EXPECT_EQ(Utils::TicksToMillisecond(3), FP::Ceiling(FP(3) * (FP::One / 30) * FP(1000)).AsInt());
    config.lockedTimeStep = saved;
}

TEST(UtilsMath, DeserializesRawValuesFromTheCodec) {
    net::StreamBuffer out;
    // The stream carries raw 64-bit values without names, so they must be read in the order
    // written: first Pi, then x and y of the vector.
    net::Protocol16::SerializeLong(out, FP::Pi.RawValue());
    net::Protocol16::SerializeLong(out, (-FP::Half).RawValue());
    net::Protocol16::SerializeLong(out, FP(7).RawValue());
    net::StreamBuffer in(out.ToArray());
    EXPECT_EQ(Utils::DeserializeFP(in), FP::Pi);
    EXPECT_EQ(Utils::DeserializeTDVector2(in), TDVector2(-FP::Half, FP(7)));
}

// A position to measure from and a flag for the filter to test.
struct Item {
    TDVector2 position;
    bool ok = true;
};

TEST(UtilsMath, FindNearestKeepsTheEarlierOfEqualDistances) {
    Item a{TDVector2(FP(2), FP::Zero)};
    Item b{TDVector2(FP(-2), FP::Zero)};
    Item c{TDVector2(FP(1), FP(1)), false};
    const std::vector<Item*> items = {&a, &b, &c};
    auto pos = [](const Item* i) { return i->position; };
    // c lies at a squared distance of 2, while a and b are both at 4.
    EXPECT_EQ(Utils::FindNearest(items, TDVector2::zero, nullptr, pos), &c);
    auto ok = [](const Item* i) { return i->ok; };
    // The filter removes c, which leaves a and b tied. The earlier one wins, so the order of the
    // list decides.
    EXPECT_EQ(Utils::FindNearest(items, TDVector2::zero, ok, pos), &a);
    std::function<bool(Item*)> none;
    EXPECT_EQ(Utils::FindNearest(items, TDVector2::zero, none, pos), &c);  // an empty filter accepts all
    EXPECT_EQ(Utils::FindNearest(items, TDVector2::zero, [](const Item*) { return false; }, pos), nullptr);
    EXPECT_EQ(Utils::FindNearest(std::vector<Item*>{}, TDVector2::zero, nullptr, pos), nullptr);
}

TEST(UtilsMath, FloatRotations) {
    engine::Vector2 r;
    Utils::RotateByOrigin({1, 0}, 90, r);
    EXPECT_NEAR(r.x, 0, 1e-6f);
    EXPECT_NEAR(r.y, 1, 1e-6f);
    // The point comes first and the pivot second: (3, 1) is one to the right of (2, 1) and lands
    // one to its left. Swapped arguments would give (4, 1).
    const engine::Vector2 p = Utils::RotateByPoint({3, 1}, {2, 1}, 180);
    EXPECT_NEAR(p.x, 1, 1e-6f);
    EXPECT_NEAR(p.y, 1, 1e-6f);
    engine::Vector2 same{1, 0};
    Utils::RotateByOrigin(same, 90, same);  // the result may be the input
    EXPECT_NEAR(same.y, 1, 1e-6f);
    // The differences are 3 and 4, so the result is 9 + 16 = 25, with no square root taken.
    EXPECT_EQ(Utils::DistanceSquared({1, 2}, {4, 6}), 25);
}

TEST(UtilsMath, SpritesStayUprightWhileTheObjectTurns) {
    engine::Logger::SetConsoleOutput(false);
    engine::ManualClock clock;
    engine::World world(clock);
    auto& target = world.CreateObject("Gun");
    auto& sprite = world.CreateObject("Sprite");
    sprite.SetParent(&target);
    std::vector<engine::Transform*> sprites = {&sprite.GetTransform()};
    const struct {
        float z;
        engine::Vector3 scale, rotation;
    } cases[] = {
        {135, Utils::RightSideScale, Utils::RightSideUpRotation},
        {-135, Utils::RightSideScale, Utils::RightSideDownRotation},
        {90, Utils::BaseScale, Utils::BaseRotation},
        {-90, Utils::BaseScale, Utils::BaseRotation},
        {200, Utils::RightSideScale, Utils::RightSideDownRotation},  // normalises to -160
    };
    // The same sprite is reused for all the cases, so the step from -135 to 90 also shows that the
    // mirrored scale and rotation are set back. Exactly 90 and -90 still count as the unmirrored
    // side.
    for (const auto& c : cases) {
        Utils::SetTransformRotationZAndAutoSetChildMirrorRotation(c.z, target.GetTransform(), &sprites);
        EXPECT_EQ(sprite.GetTransform().LocalScale(), c.scale) << c.z;
        EXPECT_EQ(sprite.GetTransform().LocalRotation(), engine::Quaternion::Euler(c.rotation)) << c.z;
        EXPECT_TRUE(engine::ApproximatelyEqual(target.GetTransform().Rotation(),
                                               engine::Quaternion::Euler(0, 0, Utils::NormalDegree(c.z))))
            << c.z;
    }
    // Without a list the sprite model names the sprites under the target.
    UtilsHooks::SpriteTransformsUnder = [&](engine::Transform&) { return sprites; };
    Utils::SetTransformRotationZAndAutoSetChildMirrorRotation(135, target.GetTransform());
    EXPECT_EQ(sprite.GetTransform().LocalScale(), Utils::RightSideScale);
    UtilsHooks::ResetForTesting();
}

TEST(UtilsMath, ColliderBoxesOfBoxesAndCircles) {
    engine::Logger::SetConsoleOutput(false);
    engine::ManualClock clock;
    engine::World world(clock);
    auto& boxObject = world.CreateObject("Box");
    boxObject.AddComponent<sim::TDTransform2D>().SetPosition(sim::TDVector2(sim::FP(3), sim::FP(4)));
    boxObject.AddComponent<sim::TDBoxCollider2D>().size = sim::TDVector2(sim::FP(2), sim::FP(1));
    // The box is centred on the transform: size (2, 1) at (3, 4) reaches 1 to each side and 0.5 up
    // and down.
    const sim::AABB box = Utils::GetTDCollider2DAABB(boxObject.GetComponent<sim::TDBoxCollider2D>());
    EXPECT_EQ(box.LowerBound, sim::TDVector2(sim::FP(2), sim::FP(3) + sim::FP::Half));
    EXPECT_EQ(box.UpperBound, sim::TDVector2(sim::FP(4), sim::FP(4) + sim::FP::Half));

    auto& circleObject = world.CreateObject("Circle");
    circleObject.AddComponent<sim::TDTransform2D>().SetPosition(sim::TDVector2(sim::FP(1), sim::FP(1)));
    circleObject.AddComponent<sim::TDCircleCollider2D>().radius = sim::FP::Half;
    // The circle gives the square around it: the centre (1, 1) minus and plus the radius 0.5.
    const sim::AABB circle = Utils::GetTDCollider2DAABB(circleObject.GetComponent<sim::TDCircleCollider2D>());
    EXPECT_EQ(circle.LowerBound, sim::TDVector2(sim::FP::Half, sim::FP::Half));
    EXPECT_EQ(circle.UpperBound, sim::TDVector2(sim::FP(1) + sim::FP::Half, sim::FP(1) + sim::FP::Half));

    try {
        (void)Utils::GetTDCollider2DAABB(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "IsCollide col is null");
    }
}

TEST(UtilsMath, HitPointDirectionFromTheSideOrTheCentre) {
    engine::Logger::SetConsoleOutput(false);
    engine::ManualClock clock;
    engine::World world(clock);
    auto& boxObject = world.CreateObject("Box");
    boxObject.AddComponent<sim::TDBoxCollider2D>().size = sim::TDVector2(sim::FP(2), sim::FP(2));
    const auto* box = boxObject.GetComponent<sim::TDBoxCollider2D>();
    auto& circleObject = world.CreateObject("Circle");
    // For a circle the angle runs from its centre to the hit point: from (5, 5), a hit at (6, 4)
    // is one right and one down, which is -45.
    circleObject.GetTransform().SetPosition({5, 5, 0});
    const auto* circle = &circleObject.AddComponent<sim::TDCircleCollider2D>();
    auto& hit = world.CreateObject("Hit");
    const struct {
        const sim::TDCollider2D* col;
        engine::Vector3 at;
        float offset, z, expected;
    } cases[] = {
        {box, {3, 1, 0}, 0, 0, 0},        // right of the box
        {box, {1, 1, 0}, 0, 0, 0},        // inside: no direction
        {box, {-1, 3, 0}, 0, 0, 135},     // above left
        {box, {-1, -1, 0}, 0, 0, -135},   // below left
        {box, {1, -1, 0}, 0, 0, -90},     // below
        {box, {2.5f, 1, 0}, 1, 0, 0},     // within the offset counts as beside
        {box, {1, 3, 0}, 0, 30, 120},     // the collider's own turn is added
        {circle, {5, 7, 0}, 0, 0, 90},
        {circle, {4, 5, 0}, 0, 0, 180},
        {circle, {6, 4, 0}, 0, 0, -45},
    };
    for (const auto& c : cases) {
        // The turn is set on each pass, so the 30 degrees of one case do not carry over to the
        // next.
        boxObject.GetTransform().SetEulerAngles({0, 0, c.z});
        hit.GetTransform().SetPosition(c.at);
        // The angles go through float conversions, hence the small tolerance. The sign still
        // matters: a hit straight left of the circle must give 180, not -180.
        EXPECT_NEAR(Utils::CalculateHitPointDirection(hit.GetTransform(), c.col, c.offset), c.expected, 1e-3f)
            << c.at.x << "," << c.at.y;
    }
    try {
        (void)Utils::CalculateHitPointDirection(hit.GetTransform(), nullptr, 0);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        // A null collider ends in the same error as an unsupported collider type.
        EXPECT_STREQ(e.what(), "CalculateHitPointDirection 不支持此碰撞类型");
    }
}

}  // namespace
}  // namespace core
