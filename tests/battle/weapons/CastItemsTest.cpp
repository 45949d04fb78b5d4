/*
 * Sets small named boxes into a broadphase world, casts circle and rectangle queries over them and
 * compares the names that come back. Answers arrive through a callback and are read as soon as the
 * cast call returns, so the tests rely on it running within that call. The same queries are also
 * asked through the static hook that character damage uses, which a test has to install first and
 * clear afterwards.
 */
#include <gtest/gtest.h>

#include "battle/characters/CastDamage.h"
#include "battle/weapons/CastItems.h"
#include "sim/broadphase/BroadphaseWorld.h"

namespace battle::weapons {
namespace {

using sim::FP;
using sim::TDVector2;
using sim::test::Names;
using sim::test::NamesOf;
using sim::test::Q;
using sim::test::V;

constexpr int kLayer = 8;  // in the match's tree keys (256)

class CastItemsTest : public sim::test::BroadphaseWorld {
protected:
    Names All(const BaseFastPhysicsCastItem& item, const ParamData& data) {
        // The placeholder tells a callback that never ran from one that ran with no items, which
        // leaves an empty list.
        Names got{"not called"};
        item.CastAll(data, [&got](sim::FastPhysicsItems items) { got = NamesOf(items); });
        return got;
    }
};

TEST_F(CastItemsTest, CircleTestsItsSquare) {
    // Its centre is about 1.27 from the origin, beyond the radius of 1, yet both coordinates are
    // below 1.
    Item("corner", kLayer, TDVector2(Q(9, 10), Q(9, 10)), TDVector2(Q(1, 10), Q(1, 10)));
    Item("far", kLayer, V(3, 0), TDVector2(Q(1, 10), Q(1, 10)));
    FastPhysicsCastItemParamData1 circle;
    circle.radius = FP(1);
    circle.layerMask = 1 << kLayer;
    const CircleFastPhysicsCastItem item;
    // Outside the circle, inside the square of side 2 x radius.
    EXPECT_EQ(All(item, circle), Names{"corner"});
    circle.center = V(10, 10);
    EXPECT_EQ(All(item, circle), Names{}) << "nothing: an empty answer, still one call";
}

TEST_F(CastItemsTest, AreaHitsOfCharactersQueryThroughTheItems) {
    Item("near", kLayer, V(0, 0), TDVector2(Q(1, 10), Q(1, 10)));
    Item("ahead", kLayer, V(3, 0), TDVector2(Q(1, 10), Q(1, 10)));
    InstallCastDamageItems();
    const auto ask = [](CastKind kind, const CastShape& shape) {
        Names got{"not called"};
        CastDamage::castItems(kind, shape, [&got](CastDamage::Items items) { got = NamesOf(items); });
        return got;
    };
    CastShape shape;
    shape.radius = FP(1);
    // The rectangle reaches forward over x 0 to 4 and so takes in the box at 3; centred, it covers
    // -2 to 2 and misses it.
    shape.size = V(4, 1);
    shape.layerMask = 1 << kLayer;
    EXPECT_EQ(ask(CastKind::Circle, shape), Names{"near"});
    EXPECT_EQ(ask(CastKind::Rect, shape), (Names{"ahead", "near"}));  // the broadphase's query order
    EXPECT_EQ(ask(CastKind::RectCenter, shape), Names{"near"});
    // The hook is static and would otherwise stay installed for whatever test runs next in this
    // process.
    CastDamage::castItems = nullptr;
}

TEST_F(CastItemsTest, RectanglesReachForwardOrStandCentred) {
    struct Case {
        TDVector2 at;
        bool fromPoint;
        bool centred;
    };
    // center (0, 0), size (4, 1), angle 90: from the point x -0.5..0.5, y 0..4; centred y -2..2.
    const std::vector<Case> cases = {
        {TDVector2(FP::Zero, Q(35, 10)), true, false},
        {TDVector2(FP::Zero, Q(-15, 10)), false, true},
        {TDVector2(FP::Zero, Q(1, 2)), true, true},
        {TDVector2(FP(1), FP(1)), false, false},
    };
    int n = 0;
    // Names follow the order of the cases: i0 at y 3.5 is only in the forward reach, i1 at y -1.5
    // only in the centred one, i2 at y 0.5 in both, and i3 at x 1 is past the half width of 0.5.
    for (const Case& c : cases) Item("i" + std::to_string(n++), kLayer, c.at, TDVector2(Q(1, 10), Q(1, 10)));
    FastPhysicsCastItemParamData2 rect;
    rect.size = V(4, 1);
    rect.angle = FP(90);
    rect.layerMask = 1 << kLayer;
    Names fromPoint = All(RectFastPhysicsCastItem{}, rect);
    Names centred = All(RectCenterFastPhysicsCastItem{}, rect);
    // Sorted because this test is about which boxes are found, not the order the query gives them.
    std::sort(fromPoint.begin(), fromPoint.end());
    std::sort(centred.begin(), centred.end());
    EXPECT_EQ(fromPoint, (Names{"i0", "i2"}));
    EXPECT_EQ(centred, (Names{"i1", "i2"}));

    std::string first = "not called";
    RectFastPhysicsCastItem{}.Cast(rect, [&first](sim::FastPhysicsItem* hit) { first = hit ? "hit" : "none"; });
    EXPECT_EQ(first, "hit");
}

// The circle item needs the record with a radius; given the rectangle's it throws, and the zero
// count shows that no cast was left in the queue.
TEST_F(CastItemsTest, RecordOfTheWrongKindThrowsBeforeAnyQuery) {
    FastPhysicsCastItemParamData2 rect;
    EXPECT_THROW(All(CircleFastPhysicsCastItem{}, rect), std::invalid_argument);
    EXPECT_EQ(sim::FastPhysicsManager::QueuedCastCount(), 0);
}

}  // namespace
}  // namespace battle::weapons
