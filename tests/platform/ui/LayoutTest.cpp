/*
 * Checks where RectTransforms and the layout groups place rectangles on the canvas, in canvas
 * units with y pointing up. The tests build objects through the fixture, set anchors, sizes or
 * group settings, call Layout(), and compare CanvasRect() with rectangles worked out by hand.
 * After a setting changes in mid test, Layout() is called again before the rectangles are read.
 * The expected numbers rest on a canvas of 800x600, so whatever hangs from the top left is
 * measured down from y = 600.
 */
#include <gtest/gtest.h>

#include "platform/ui/LayoutGroup.h"
#include "UiFixture.h"

namespace engine::test {
namespace {

class RectLayout : public UiFixture {};

// One row of the anchor table. The five vectors are copied into a fresh child as they stand, and
// the name serves both as the child's object name and as the message of a failing check.
struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // in the 400x200 parent placed at (100, 100)
};

TEST_F(RectLayout, RectTransformsForAnchorAndPivotCases) {
    RectTransform& parent = Add("parent");
    // Anchors and pivot at the bottom left make anchoredPosition the parent's own corner, so its
    // rectangle is simply (100, 100, 400, 200).
    parent.SetAnchorsAndPivot({0, 0}, {0, 0});
    parent.anchoredPosition = {100, 100};
    parent.sizeDelta = {400, 200};
    // The size is the anchor span plus sizeDelta, and the pivot point sits at the anchor point
    // plus anchoredPosition. For the moved centre case the anchor is (100 + 200, 100 + 100) =
    // (300, 200), the pivot lands on (310, 180), and half of 100x50 taken off gives (260, 155).
    // With 10 margins the width is 400 - 20 = 380.
    const AnchorCase cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 175, 100, 50}},
        {"centre point, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {260, 155, 100, 50}},
        {"top-left corner, top-left pivot", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {60, 40}, {105, 255, 60, 40}},
        {"bottom-right, pivot at its centre", {1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {20, 20}, {490, 90, 20, 20}},
        {"stretch all, zero offsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100, 400, 200}},
        {"stretch all, 10 margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 110, 380, 180}},
        {"stretch x, top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {100, 270, 400, 30}},
        {"stretch y, pivot left", {0.25f, 0}, {0.25f, 1}, {0, 0.5f}, {0, 0}, {50, 0}, {200, 100, 50, 200}},
        {"half anchors, pivot off centre", {0.5f, 0}, {1, 0.5f}, {1, 1}, {0, 0}, {0, 0}, {300, 100, 200, 100}},
    };
    for (const AnchorCase& c : cases) {
        RectTransform& rt = Add(c.name, &parent.GetGameObject());
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        Layout();
        EXPECT_EQ(rt.CanvasRect(), c.expected) << c.name;
        // The local rectangle is measured from the pivot, so its left edge lies pivot.x widths to
        // the left: -50 for a centred pivot and a width of 100.
        const Rect local = rt.LocalRect();
        EXPECT_EQ(local.x, -c.pivot.x * c.expected.width) << c.name;
        // The child goes before the next case, so the parent holds one child at a time. The
        // reference rt must not be used after this.
        world.DestroyImmediate(rt.GetGameObject());
    }
}

TEST_F(RectLayout, OffsetsAreTheCornersRelativeToTheAnchors) {
    RectTransform& rt = Add("r");
    // With the anchors on the parent's edges, the offsets act as margins. A positive minimum and a
    // negative maximum both move inwards: 800 - 10 - 30 = 760 wide and 600 - 20 - 40 = 540 high.
    rt.Stretch();
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    Layout();
    EXPECT_EQ(rt.CanvasRect(), (Rect{10, 20, 760, 540}));
    EXPECT_EQ(rt.OffsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(rt.OffsetMax(), (Vector2{-30, -40}));
}

TEST_F(RectLayout, ScaleShrinksAboutThePivotAndChildrenFollow) {
    RectTransform& rt = Box("scaled", {200, 100});
    // The box is centred on (400, 300). Halving 200x100 about that centre leaves 100x50 with its
    // corner at (350, 275); scaling about a corner would have moved the centre.
    rt.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    RectTransform& child = Add("child", &rt.GetGameObject());
    child.Stretch();
    Layout();
    EXPECT_EQ(rt.CanvasRect(), (Rect{350, 275, 100, 50}));
    // The stretched child has no scale of its own, so matching its parent's rectangle shows that
    // the parent's scale reaches it.
    EXPECT_EQ(child.CanvasRect(), rt.CanvasRect());
}

TEST_F(RectLayout, CanvasScalerBlendsWidthAndHeightInLogSpace) {
    auto& scaler = canvasObject.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {400, 600};
    scaler.matchWidthOrHeight = 0.0f;
    // The width ratio is 800 / 400 = 2 and the height ratio 600 / 600 = 1. A match of 0 takes the
    // width's ratio alone, and a match of 1 the height's.
    EXPECT_EQ(scaler.FactorFor(800, 600), 2.0f);
    scaler.matchWidthOrHeight = 1.0f;
    EXPECT_EQ(scaler.FactorFor(800, 600), 1.0f);
    scaler.matchWidthOrHeight = 0.5f;
    // Halfway in log space is the geometric mean, sqrt(2 * 1), where a plain average would give
    // 1.5. The comparison allows for rounding, which the two end points do without.
    EXPECT_FLOAT_EQ(scaler.FactorFor(800, 600), std::sqrt(2.0f));
    scaler.matchWidthOrHeight = 0.0f;
    RectTransform& full = Add("full");
    full.Stretch();
    // Layout() carries the factor over to the canvas. At a factor of 2 the 800x600 screen is
    // 400x300 canvas units, which is what a stretched child then fills.
    Layout();
    EXPECT_EQ(canvas.scaleFactor, 2.0f);
    EXPECT_EQ(full.CanvasRect(), (Rect{0, 0, 400, 300}));
    EXPECT_EQ(canvas.CanvasToScreen({400, 300}), (Vector2{800, 600}));
}

TEST_F(RectLayout, GridPlacesCellsFromTheTopLeftAndSkipsInactiveOrIgnored) {
    RectTransform& grid = Add("grid");
    grid.SetAnchorsAndPivot({0, 1}, {0, 1});
    grid.sizeDelta = {320, 300};
    auto& g = grid.GetGameObject().AddComponent<GridLayoutGroup>();
    g.cellSize = {100, 50};
    g.spacing = {10, 5};
    // The order is left, right, top, bottom. The first cell therefore starts at x = 5, and its
    // bottom is at 600 - 10 - 50 = 540.
    g.padding = {5, 5, 10, 0};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&Add("cell" + std::to_string(i), &grid.GetGameObject()));
    // The hidden cell leaves no gap: cell 2 takes the second place at 5 + 110 = 115, and cells 3
    // and 4 form the next row at 540 - 55 = 485.
    cells[1]->GetGameObject().SetActive(false);
    Add("free", &grid.GetGameObject()).GetGameObject().AddComponent<IgnoreLayout>();
    Layout();
    // 320 - 10 padding + 10 spacing = 320: two columns of 110.
    EXPECT_EQ(g.Columns(310, 4), 2);
    // Ten more units make 330, which is exactly three steps of 110, so a row that fits to the last
    // unit counts as fitting.
    EXPECT_EQ(g.Columns(320, 4), 3);
    EXPECT_EQ(cells[0]->CanvasRect(), (Rect{5, 540, 100, 50}));
    EXPECT_EQ(cells[2]->CanvasRect(), (Rect{115, 540, 100, 50}));
    EXPECT_EQ(cells[3]->CanvasRect(), (Rect{5, 485, 100, 50}));
    EXPECT_EQ(cells[4]->CanvasRect(), (Rect{115, 485, 100, 50}));
    // A fixed count overrides what fits. The third cell goes to 5 + 2 * 110 = 225 although it ends
    // at 325, beyond the group's width of 320.
    g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g.constraintCount = 3;
    Layout();
    EXPECT_EQ(cells[3]->CanvasRect(), (Rect{225, 540, 100, 50}));
    EXPECT_EQ(cells[4]->CanvasRect(), (Rect{5, 485, 100, 50}));
    // From the upper right each row fills leftwards from the right padding (320 - 5 - 100 = 215),
    // and the hidden cell's place is taken by the next one.
    g.startCorner = GridLayoutGroup::Corner::UpperRight;
    Layout();
    EXPECT_EQ(cells[0]->CanvasRect(), (Rect{215, 540, 100, 50}));
    EXPECT_EQ(cells[2]->CanvasRect(), (Rect{105, 540, 100, 50}));
    EXPECT_EQ(cells[3]->CanvasRect(), (Rect{-5, 540, 100, 50}));
    EXPECT_EQ(cells[4]->CanvasRect(), (Rect{215, 485, 100, 50}));
    // Swapping which cell is hidden shows that places follow the order of the active children:
    // cell 1 now gets the second place and cell 3 keeps the third.
    cells[1]->GetGameObject().SetActive(true);
    cells[2]->GetGameObject().SetActive(false);
    Layout();
    EXPECT_EQ(cells[1]->CanvasRect(), (Rect{105, 540, 100, 50}));
    EXPECT_EQ(cells[3]->CanvasRect(), (Rect{-5, 540, 100, 50}));
}

TEST_F(RectLayout, VerticalGroupStacksChildrenAtTheirHeights) {
    RectTransform& column = Add("column");
    column.SetAnchorsAndPivot({0, 1}, {0, 1});
    column.sizeDelta = {200, 400};
    auto& v = column.GetGameObject().AddComponent<VerticalLayoutGroup>();
    v.spacing = 4;
    // The group sets the children's width: 200 less 10 on each side gives 180 in place of their
    // own 50. Their heights stay, so a ends at 600 - 20 = 580 and b at 580 - 4 - 30 = 546.
    v.controlChildSize = true;
    v.padding = {10, 10, 0, 0};
    RectTransform& a = Add("a", &column.GetGameObject());
    a.sizeDelta = {50, 20};
    RectTransform& b = Add("b", &column.GetGameObject());
    b.sizeDelta = {50, 30};
    Layout();
    EXPECT_EQ(a.CanvasRect(), (Rect{10, 580, 180, 20}));
    EXPECT_EQ(b.CanvasRect(), (Rect{10, 546, 180, 30}));
}

// A row's alignment places the row as a whole along the group (the free space split by the
// alignment's column) and each child across it by its own height; a row longer than the group
// starts at the group's start; the default keeps the upper left.
TEST_F(RectLayout, RowsAndColumnsSitWhereTheirAlignmentPutsThem) {
    using A = HorizontalOrVerticalLayoutGroup::Alignment;
    struct Case {
        A alignment;
        int children;
        Rect first, second;  // canvas rects (y up) of the 400x100 group at the top left of the 800x600 canvas
    };
    const Case cases[] = {
        // Two children of 100x40 and 60x20 with 20 between: a row of 180 in the inner 360x95
        // (padding 10 left, 30 right, 5 top).
        {A::UpperLeft, 2, {10, 555, 100, 40}, {130, 575, 60, 20}},
        {A::MiddleCenter, 2, {100, 527.5f, 100, 40}, {220, 537.5f, 60, 20}},
        {A::LowerRight, 2, {190, 500, 100, 40}, {310, 500, 60, 20}},
        {A::UpperCenter, 2, {100, 555, 100, 40}, {220, 575, 60, 20}},
        // Four of them make 380 > 360: from the start edge.
        {A::MiddleCenter, 4, {10, 527.5f, 100, 40}, {130, 537.5f, 60, 20}},
    };
    for (const Case& c : cases) {
        // The number tells the cases apart in a failure message, as two of them share an alignment
        // and differ only in their count of children.
        SCOPED_TRACE(static_cast<int>(c.alignment) * 10 + c.children);
        RectTransform& row = Add("row" + std::to_string(static_cast<int>(c.alignment)) + "_" + std::to_string(c.children));
        row.SetAnchorsAndPivot({0, 1}, {0, 1});
        row.sizeDelta = {400, 100};
        auto& h = row.GetGameObject().AddComponent<HorizontalLayoutGroup>();
        h.spacing = 20;
        h.padding = {10, 30, 5, 0};
        h.childAlignment = c.alignment;
        std::vector<RectTransform*> kids;
        for (int i = 0; i < c.children; ++i) {
            kids.push_back(&Add("kid" + std::to_string(i), &row.GetGameObject()));
            kids.back()->sizeDelta = i % 2 == 0 ? Vector2{100, 40} : Vector2{60, 20};
        }
        // For MiddleCenter with two children the free 360 - 180 = 180 is halved, so the row starts
        // at 10 + 90 = 100. Across, the first child sits at 500 + (95 - 40) / 2 = 527.5.
        Layout();
        EXPECT_EQ(kids[0]->CanvasRect(), c.first);
        EXPECT_EQ(kids[1]->CanvasRect(), c.second);
    }
    // A column centres across: each child by its own width, the column by its height.
    RectTransform& column = Add("column");
    column.SetAnchorsAndPivot({0, 1}, {0, 1});
    column.sizeDelta = {200, 400};
    auto& v = column.GetGameObject().AddComponent<VerticalLayoutGroup>();
    v.childAlignment = A::MiddleCenter;
    RectTransform& a = Add("a", &column.GetGameObject());
    a.sizeDelta = {50, 20};
    RectTransform& b = Add("b", &column.GetGameObject());
    b.sizeDelta = {100, 30};
    // The two heights add up to 50, which leaves 350 free. Half of it above puts the column's top
    // at 425, hence 405 for a and 375 for b.
    Layout();
    EXPECT_EQ(a.CanvasRect(), (Rect{75, 405, 50, 20}));
    EXPECT_EQ(b.CanvasRect(), (Rect{50, 375, 100, 30}));
}

}  // namespace
}  // namespace engine::test
