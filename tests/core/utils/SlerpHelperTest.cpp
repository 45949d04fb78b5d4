#include "core/utils/SlerpHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace core {
namespace {
using engine::Vector3;

float Distance(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

TEST(SlerpHelper, WaitsRunsAlongTheArcAndFinishesOnceAtTheEnd) {
    SlerpHelper slerp;
    std::vector<Vector3> points;
    int finished = 0;
    const Vector3 start{0, 0, 0};
    const Vector3 end{10, 0, 0};
    slerp.Init(start, end, 1.0f, 5.0f, 0.5f, [&](const Vector3& p) { points.push_back(p); }, [&] { ++finished; });
    EXPECT_EQ(slerp.center(), (Vector3{5, 5, 0}));  // the centre lies left of travel along +x
    EXPECT_EQ(slerp.curValue, start);

    std::vector<SlerpHelper::State> states;
    for (int i = 0; i < 20; ++i) states.push_back(slerp.Update(0.1f));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(states[i], SlerpHelper::State::Waiting) << i;
    EXPECT_EQ(states[5], SlerpHelper::State::Running);
    EXPECT_EQ(states.back(), SlerpHelper::State::Finish);
    EXPECT_EQ(finished, 1);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.back(), end);  // the last update is the exact end point
    for (const Vector3& p : points) EXPECT_NEAR(Distance(p, slerp.center()), std::sqrt(50.0f), 1e-4f);
    // The shorter way round the centre: halfway, the point lies opposite the centre.
    const Vector3 half = SlerpHelper::Slerp(slerp.start(), slerp.end(), 0.5f) + slerp.center();
    EXPECT_NEAR(half.x, 5, 1e-5f);
    EXPECT_NEAR(half.y, 5 - std::sqrt(50.0f), 1e-5f);
}

TEST(SlerpHelper, CentreOnTheMidpointTurnsCounterClockwise) {
    const Vector3 p = SlerpHelper::Slerp({-2, 0, 0}, {2, 0, 0}, 0.5f);
    EXPECT_NEAR(p.x, 0, 1e-5f);
    EXPECT_NEAR(p.y, -2, 1e-5f);  // from -x toward +x counter-clockwise passes -y
    const Vector3 q = SlerpHelper::Slerp({1, 0, 0}, {0, 3, 0}, 0.5f);  // length changes linearly
    EXPECT_NEAR(Distance(q, Vector3{}), 2, 1e-5f);
    EXPECT_NEAR(q.x, q.y, 1e-5f);
}

}  // namespace
}  // namespace core
