/*
 * Checks a grid whose items have different heights and are stacked in columns, with cells only for
 * the items in view. Start() hands the grid a provider that takes a cell from the grid's pool,
 * names it and logs the index. The tests then compare places, visible indices and the number of
 * cells made. Heights and the skipped index are set before Start(), so they apply from the first
 * placement.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/ui/StaggeredGridView.h"
#include "UiFixture.h"

namespace engine::test {
namespace {

// Three columns 60 apart in a 180 x 100 viewport; item heights from a table, 50 by default.
class Staggered : public UiFixture {
protected:
    Staggered() {
        RectTransform& view = Box("view", {180, 100});
        RectTransform& content = Add("content", &view.GetGameObject());
        cell = &world.CreateTemplate("card");
        cell->AddComponent<RectTransform>();
        grid = &view.GetGameObject().AddComponent<StaggeredGridView>();
        grid->content = &content;
        // The grid asks for a height by index; one that is missing from the table gets the grid's
        // default size.
        grid->itemSize = [this](int i) {
            const auto it = heights.find(i);
            return it == heights.end() ? grid->defaultItemSize : it->second;
        };
        Layout();
    }
    void Start(int count) {
        grid->Init(3, 60.0f, 50.0f, count, [this](StaggeredGridView& g, int index) -> GameObject* {
            // Returns before a cell is dequeued, so a skipped index takes none from the pool and
            // is not logged.
            if (index == skipped) return nullptr;
            GameObject& c = g.DequeueCell(*cell);
            c.SetName("card " + std::to_string(index));
            provided.push_back(index);
            return &c;
        });
    }
    std::vector<int> Visible() const {
        std::vector<int> out;
        for (const auto& [i, c] : grid->VisibleCells()) out.push_back(i);
        return out;
    }
    StaggeredGridView* grid = nullptr;
    GameObject* cell = nullptr;
    std::map<int, float> heights{{0, 120.0f}, {1, 40.0f}, {2, 60.0f}};
    std::vector<int> provided;
    // No index is -1, so nothing is skipped unless a test says so.
    int skipped = -1;
};

TEST_F(Staggered, EachItemGoesToTheShortestColumnSoRowsDoNotLineUp) {
    Start(6);
    struct Expected {
        int index, column;
        float top;
    };
    // Heights 120, 40, 60, then 50 each: 3 under the 40 of column 1, 4 under the 60 of column 2
    // (60 < 90), 5 under 3 in column 1 again (90 < 110 < 120).
    for (const Expected& e : {Expected{0, 0, 0}, Expected{1, 1, 0}, Expected{2, 2, 0}, Expected{3, 1, 40},
                              Expected{4, 2, 60}, Expected{5, 1, 90}}) {
        // Equal columns are filled from the left, which is why items 0, 1 and 2 take columns 0, 1
        // and 2.
        const StaggeredGridView::Place p = grid->PlaceOf(e.index);
        EXPECT_EQ(p.column, e.column) << e.index;
        EXPECT_EQ(p.x, 60.0f * static_cast<float>(e.column)) << e.index;
        EXPECT_EQ(p.top, e.top) << e.index;
    }
    // The tallest column sets the height: column 1 ends at 90 + 50 = 140, against 120 and 110.
    EXPECT_EQ(grid->ContentHeight(), 140.0f);
    EXPECT_EQ(grid->content->sizeDelta.y, 140.0f);
    // 0..100 of 140 shows every item starting above 100.
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    auto* rt = grid->VisibleCells().at(5)->GetComponent<RectTransform>();
    // The top is counted downwards but y points up, hence the minus sign.
    EXPECT_EQ(rt->anchoredPosition, (Vector2{60.0f, -90.0f}));
}

TEST_F(Staggered, ScrollingRecyclesCellsAndAResetCountGoesBackToTheTop) {
    heights.clear();  // all 50: rows of three
    Start(30);        // ten rows, 500 high
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(grid->CellsCreated(), 6);
    // The view now covers 300 to 400, exactly rows 6 and 7. Row 5 ends at 300 and row 8 starts at
    // 400, and an edge that only touches does not count.
    grid->content->anchoredPosition.y = 300.0f;
    grid->Refresh();
    EXPECT_EQ(Visible(), (std::vector<int>{18, 19, 20, 21, 22, 23}));
    EXPECT_EQ(grid->CellsCreated(), 6) << "the cells that left were reused";
    // Cleared so that the log holds only the calls made by the reset.
    provided.clear();
    // The second argument also returns the scroll position to the top. Indices 0 to 5 are asked
    // for again, and the six existing cells are enough for them.
    grid->SetItemCount(12, true);
    EXPECT_EQ(grid->content->anchoredPosition.y, 0.0f);
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(provided, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "every shown cell refilled";
    EXPECT_EQ(grid->CellsCreated(), 6);
}

TEST_F(Staggered, AnIndexWithoutCellIsLeftEmptyAndADisabledGridPlacesNothing) {
    skipped = 1;
    Start(3);
    EXPECT_EQ(Visible(), (std::vector<int>{0, 2}));
    grid->SetEnabled(false);
    grid->content->anchoredPosition.y = 60.0f;
    // A frame is run here in place of a direct Refresh(), because the test is about the grid's own
    // per-frame update.
    world.RunFrame();
    EXPECT_EQ(Visible(), (std::vector<int>{0, 2})) << "no LateUpdate while disabled";
    grid->SetEnabled(true);
    world.RunFrame();
    // Item 0 is 120 high and reaches past 60, while item 2 ends exactly at 60 and drops out.
    EXPECT_EQ(Visible(), (std::vector<int>{0})) << "only the tall first item reaches below 60";
}

}  // namespace
}  // namespace engine::test
