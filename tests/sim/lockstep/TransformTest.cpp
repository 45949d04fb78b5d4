// Simulated transforms: the map-area rule, follow transforms, the layer matrix.

#include <gtest/gtest.h>

#include "LockstepTestWorld.h"
#include "platform/engine/Transform.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemConfig.h"
#include "sim/lockstep/Drawing.h"
#include "sim/lockstep/TandemExtensions.h"

namespace sim::test {

// Area 1 everywhere; walkable where x < 10.
class StripGrid final : public IMapAreaGrid {
public:
    // The area changes too: it is 1 below x = 100 and -1 from there on. With the walkable limit
    // this gives three bands, and the rectify test picks a point from each: x = 5 is walkable, x =
    // 20 is unwalkable inside area 1, x = 200 is unwalkable with area -1.
    int GetPosArea(const TDVector2& p) const override { return p.x < FP(100) ? 1 : -1; }
    bool GetPosCanWalk(const TDVector2& p) const override { return p.x < FP(10); }
};

// Each test gets a fresh world with one scene. The grid and RightPostion are static members of
// TDTransform2D, so they outlive that world and have to be reset by hand.
class Transforms : public ::testing::Test {
protected:
    void SetUp() override { scene = &world.AddScene("Level"); }
    void TearDown() override {
        // An installed grid is a local of the test body and is already destroyed when TearDown
        // runs; without this reset the next test would start with a dangling pointer.
        TDTransform2D::grid = nullptr;
        TDTransform2D::RightPostion.clear();
    }
    // Links only the engine objects. The simulated parent link is made separately, by FindParent
    // or SetParent on the follow transform. Names need not be unique: the rotation test creates
    // "P" and "F" once per case.
    engine::GameObject& Object(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject& o = world.World().CreateObject(name, *scene);
        if (parent) o.SetParent(parent, false);
        return o;
    }
    static TDVector2 V(int x, int y) { return {FP(x), FP(y)}; }

    TestWorld world;
    engine::Scene* scene = nullptr;
};

// The first move happens before the rule is set, which gives LastRightPosition a walkable point,
// (5, 0), to hold on to when the later moves are refused as right positions.
TEST_F(Transforms, OnlyAtMovingAblePlaceRectifiesUnwalkableMoves) {
    StripGrid grid;
    TDTransform2D::grid = &grid;
    // Two different entries, so the check on the reported point shows which one was picked: the
    // first, (1, 2), and not the last walkable position (5, 0).
    TDTransform2D::RightPostion = {V(1, 2), V(3, 4)};
    TDTransform2D& t = Object("T").AddComponent<TDTransform2D>();
    std::vector<TDVector2> rectified;
    // The listener only records the point. Nothing moves the transform back, so position() still
    // reads the unwalkable (20, 0) below.
    t.onPositionRectify = [&](const TDVector2& p) { rectified.push_back(p); };
    t.SetPosition(V(5, 0));
    t.SetMapLogicPositionPower(MapLogicPositionPower::IsOnlyAtMovingAblePlace);
    t.SetPosition(V(20, 0));  // unwalkable, area 1
    EXPECT_EQ(t.position(), V(20, 0));
    EXPECT_EQ(t.LastRightPosition(), V(5, 0));
    EXPECT_EQ(rectified, std::vector<TDVector2>{V(1, 2)});
    t.SetPosition(V(200, 0));  // area -1, unwalkable too
    // Only the number of reports is checked for this move, not which point was reported.
    EXPECT_EQ(rectified.size(), 2u);

    TDTransform2D& free = Object("F").AddComponent<TDTransform2D>();
    free.onPositionRectify = [&](const TDVector2& p) { rectified.push_back(p); };
    free.SetPosition(V(20, 0));  // rule None: both positions follow
    EXPECT_EQ(free.position(), V(20, 0));
    EXPECT_EQ(free.LastRightPosition(), V(20, 0));
    // The grid is still installed here, so the unchanged count shows that the rule on the
    // transform, not the grid alone, triggers the callback.
    EXPECT_EQ(rectified.size(), 2u);
}

TEST_F(Transforms, WithoutAColliderThePositionIsExactlyTheLastSet) {
    TDTransform2D& t = Object("T").AddComponent<TDTransform2D>();
    // 0x123456789 needs 33 significant bits and a float holds 24, so a detour through a
    // single-precision position would change the value and fail the exact comparison.
    const TDVector2 p(FP::FromRaw(0x123456789), FP::FromRaw(-42));
    t.SetPosition(p);
    t.SetRotation(FP::FromRaw(777));
    EXPECT_EQ(t.position(), p);
    EXPECT_EQ(t.rotation().RawValue(), 777);
}

TEST_F(Transforms, FollowTransformWithoutParentReportsItsLocalPose) {
    TDFollowTransform2D& f = Object("F").AddComponent<TDFollowTransform2D>();
    f.SetLocalPosition(V(2, 3));
    f.SetLocalRotation(FP(725));
    EXPECT_EQ(f.position(), V(2, 3));
    // 725 - 2 * 360 = 5: the rotation is reduced when read, even without a parent to add.
    EXPECT_EQ(f.rotation(), FP(5));
    EXPECT_EQ(f.GetTransform().LocalPosition(), (engine::Vector3{2.0f, 3.0f, 0.0f}));
}

TEST_F(Transforms, RotationsReduceByATruncatingRemainder) {
    struct Case {
        int parent;
        int local;
        int expected;
    };
    // The sum keeps its sign and is not folded into 0 to 360: 350 + 20 = 370 gives 10, -350 - 20 =
    // -370 gives -10, 180 + 180 gives 0, and -10 + 5 = -5 stays as it is.
    for (const Case& c : {Case{350, 20, 10}, Case{-350, -20, -10}, Case{180, 180, 0}, Case{-10, 5, -5}}) {
        engine::GameObject& p = Object("P");
        TDTransform2D& pt = p.AddComponent<TDTransform2D>();
        pt.SetRotation(FP(c.parent));
        TDFollowTransform2D& f = Object("F", &p).AddComponent<TDFollowTransform2D>();
        // Called after the parent object has its TDTransform2D, so that the lookup has a simulated
        // parent to find.
        f.FindParent();
        f.SetLocalRotation(FP(c.local));
        EXPECT_EQ(f.rotation(), FP(c.expected)) << c.parent << " + " << c.local;
    }
}

TEST_F(Transforms, WorldPositionScalesThenRotatesAboutTheParent) {
    engine::GameObject& p = Object("P");
    TDTransform2D& pt = p.AddComponent<TDTransform2D>();
    pt.SetPosition(V(1, 1));
    pt.SetScale(V(2, 2));
    TDFollowTransform2D& f = Object("F", &p).AddComponent<TDFollowTransform2D>();
    f.FindParent();
    f.SetLocalPosition(V(1, 0));
    // Scale first: (1, 0) * 2 = (2, 0), then the parent position (1, 1) is added.
    EXPECT_EQ(f.position(), V(3, 1));
    pt.SetRotation(FP(90));
    const TDVector2 rotated = f.position();
    // The first check ties the result to RotateByPoint, the literal below to a known answer, so an
    // error shared by both routes would still show. The offset (2, 0) turns into (0, 2), which
    // lands on (1, 3).
    EXPECT_EQ(rotated, TDVector2::RotateByPoint(V(3, 1), V(1, 1), FP(90)));
    EXPECT_EQ(rotated, V(1, 3));  // 90 degrees lands exactly: sine One, cosine 0
    // The setter only subtracts the parent position, so under a rotated parent it does not round-trip.
    f.SetPosition(V(5, 5));
    // The setter stores (5, 5) - (1, 1) = (4, 4). Reading scales that to (8, 8), turns it to (-8,
    // 8) and adds the parent, giving (-7, 9).
    EXPECT_NE(f.position(), V(5, 5));
    EXPECT_EQ(f.localPosition(), V(4, 4));
}

TEST_F(Transforms, ChainsComposeAtEveryStep) {
    engine::GameObject& root = Object("Root");
    TDTransform2D& rt = root.AddComponent<TDTransform2D>();
    rt.SetPosition(V(10, 0));
    engine::GameObject& a = Object("A", &root);
    TDFollowTransform2D& fa = a.AddComponent<TDFollowTransform2D>();
    engine::GameObject& b = Object("B", &a);
    TDFollowTransform2D& fb = b.AddComponent<TDFollowTransform2D>();
    engine::GameObject& c = Object("C", &b);
    TDFollowTransform2D& fc = c.AddComponent<TDFollowTransform2D>();
    // Run only once the whole chain has its components, since each link looks for a simulated part
    // on the object above it.
    for (auto* f : {&fa, &fb, &fc}) f->FindParent();
    fa.SetLocalPosition(V(1, 0));
    fa.SetLocalScale(V(2, 2));
    fb.SetLocalPosition(V(1, 0));
    fb.SetLocalRotation(FP(90));
    fc.SetLocalPosition(V(1, 0));
    EXPECT_EQ(fa.position(), V(11, 0));
    // The scale of A acts on its child: 11 + 1 * 2 = 13. The 90 degrees set on B do not move B
    // itself, only what hangs below it.
    EXPECT_EQ(fb.position(), V(13, 0));
    EXPECT_EQ(fb.scale(), V(2, 2));
    EXPECT_EQ(fc.rotation(), FP(90));
    // C inherits scale 2 and rotation 90 through B: (1, 0) becomes (2, 0), then (0, 2), and is
    // added to (13, 0).
    EXPECT_EQ(fc.position(), V(13, 2));
}

TEST_F(Transforms, SetParentToAnObjectWithoutSimulatedPartsLeavesNoParent) {
    engine::GameObject& p = Object("P");
    p.AddComponent<TDTransform2D>().SetPosition(V(4, 4));
    TDFollowTransform2D& f = Object("F", &p).AddComponent<TDFollowTransform2D>();
    f.FindParent();
    f.SetLocalPosition(V(1, 1));
    EXPECT_EQ(f.position(), V(5, 5));
    engine::GameObject& plain = Object("Plain");
    f.SetParent(&plain, false);
    EXPECT_FALSE(f.tdTra2D);
    EXPECT_FALSE(f.tdFollowTra2D);
    // With no simulated parent left, the unchanged local position (1, 1) is also the world
    // position.
    EXPECT_EQ(f.position(), V(1, 1));
    // posStay keeps the world pose through the setters.
    f.SetParent(&p, true);
    EXPECT_EQ(f.position(), V(1, 1));
    // (1, 1) - (4, 4) = (-3, -3). The parent is neither rotated nor scaled, so here the
    // subtracting setter does round-trip.
    EXPECT_EQ(f.localPosition(), V(-3, -3));
}

// The matrix stores each unordered pair of 32 layers once, row by row from the diagonal. Row a
// starts at 32a - a(a - 1)/2, so (31, 31) is 992 - 465 = 527, the last of 528 entries, and (3, 5)
// is 93 + 2 = 95.
TEST(TandemConfigMatrix, PairIndexAndWhichMatrix) {
    EXPECT_EQ(TandemConfig::PairIndex(0, 0), 0);
    EXPECT_EQ(TandemConfig::PairIndex(0, 31), 31);
    EXPECT_EQ(TandemConfig::PairIndex(1, 1), 32);
    EXPECT_EQ(TandemConfig::PairIndex(31, 31), 527);
    EXPECT_EQ(TandemConfig::PairIndex(5, 3), TandemConfig::PairIndex(3, 5));
    TandemConfig c;
    // With the default switches the write goes to the 2D matrix, which the direct look into
    // physics2DIgnoreMatrix confirms.
    c.SetIgnoreLayerCollision(3, 5, true);
    EXPECT_TRUE(c.GetIgnoreLayerCollision(5, 3));
    EXPECT_TRUE(c.physics2DIgnoreMatrix[static_cast<std::size_t>(TandemConfig::PairIndex(3, 5))]);
    c.physics2DEnabled = false;
    EXPECT_FALSE(c.GetIgnoreLayerCollision(3, 5));  // the 3D matrix now
    c.physics3DEnabled = false;
    // With both physics switches off, a pair that was just set still reads back as not ignored.
    c.SetIgnoreLayerCollision(1, 2, true);
    EXPECT_FALSE(c.GetIgnoreLayerCollision(1, 2));
    // The expected value goes through the same float conversion, because 0.02f is not exactly one
    // fiftieth.
    EXPECT_EQ(c.lockedTimeStep, FP::FromFloat(0.02f));
}

TEST(TandemExtensionsConversions, FloatsEnterTruncatedAtSinglePrecision) {
    const TDVector2 v = TandemExtensions::ToTDVector2(engine::Vector3{0.5f, -1.25f, 9.0f});
    // Both inputs are exact in binary, -1.25 * 2^32 being -0x140000000, so the way back can be
    // compared with ==. The z of 9 is dropped, and ToVector takes a new one from its caller.
    EXPECT_EQ(v, TDVector2(FP::Half, FP::FromRaw(-0x140000000LL)));
    EXPECT_EQ(TandemExtensions::ToVector(v, 3.0f), (engine::Vector3{0.5f, -1.25f, 3.0f}));
    EXPECT_EQ(TandemExtensions::ToVector2(v), (engine::Vector2{0.5f, -1.25f}));
}

// A tracked class as the state tracker would see it.
struct TrackedCounter {
    int hits = 0;
    std::string label;
    // Left out of DescribeFields, so that the test has a real member whose name the accessors
    // cannot find.
    int untracked = 0;
    static void DescribeFields(engine::FieldList<TrackedCounter>& f) {
        f.Add("hits", &TrackedCounter::hits).Add("label", &TrackedCounter::label);
    }
};

TEST(TandemExtensionsCore, MembersAreReadAndWrittenByTheirDescribedNames) {
    TrackedCounter c;
    c.hits = 4;
    EXPECT_EQ(TandemExtensionsCore::GetValue("hits", c), nlohmann::json(4));
    TandemExtensionsCore::SetValue("label", c, nlohmann::json("boss"));
    EXPECT_EQ(c.label, "boss");
    EXPECT_EQ(TandemExtensionsCore::GetValue("untracked", c), std::nullopt);
    TandemExtensionsCore::SetValue("untracked", c, nlohmann::json(9));
    EXPECT_EQ(c.untracked, 0) << "a member without a description is left alone";
    // An unknown name is ignored, but a described member given a value of the wrong type throws.
    EXPECT_THROW(TandemExtensionsCore::SetValue("hits", c, nlohmann::json("many")), engine::FieldError);
}

// What the client's renderer would receive.
class RecordingDraw final : public IDebugDraw {
public:
    struct Line {
        engine::Vector2 a, b;
        DrawColor color;
        float width;
    };
    // Kept by value, so the calls can still be checked after the drawer has been uninstalled.
    std::vector<Line> lines;
    void DrawSegment(const engine::Vector2& a, const engine::Vector2& b, const DrawColor& color, float width) override {
        lines.push_back({a, b, color, width});
    }
};

TEST(Drawing, LinesGoToTheInstalledDrawerWithTheContentColourAndWidthOneByDefault) {
    using V = engine::Vector2;
    Drawing::DrawLine(V{0, 0}, V{1, 1});  // no drawer: dropped
    RecordingDraw draw;
    Drawing::drawer = &draw;
    Drawing::contentColor = {0.5f, 0.5f, 0.5f, 1.0f};
    const DrawColor red{1, 0, 0, 1};
    Drawing::DrawLine(V{0, 0}, V{3, 4});
    Drawing::DrawLine(V{1, 2}, V{5, 2}, red, 2.5f);
    Drawing::DrawLine(DrawRect{10, 20, 30, -5}, red);
    // The statics are restored before the first ASSERT: a failing ASSERT returns from the test at
    // once and would leave the drawer pointing at a destroyed local.
    Drawing::drawer = nullptr;
    Drawing::contentColor = {};
    // Three lines from four calls confirm that the one made without a drawer was not queued for
    // later.
    ASSERT_EQ(draw.lines.size(), 3u);
    EXPECT_EQ(draw.lines[0].color, (DrawColor{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(draw.lines[0].width, 1.0f);
    EXPECT_EQ(draw.lines[1].b, (engine::Vector2{5, 2}));
    EXPECT_EQ(draw.lines[1].width, 2.5f);
    EXPECT_EQ(draw.lines[2].a, (engine::Vector2{10, 20}));
    EXPECT_EQ(draw.lines[2].b, (engine::Vector2{40, 15})) << "from (x, y) to (x + width, y + height)";
    EXPECT_EQ(draw.lines[2].color, red);
}

}  // namespace sim::test
