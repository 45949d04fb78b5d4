/*
 * Checks that a list of many rows keeps cells only for the rows touching its viewport and reuses
 * them as it scrolls. The tests set a count or a scroll position, and the list then calls
 * onBindCell for the indices that need a cell. The fixture records those indices and reads the
 * visible ones back.
 */
#include <gtest/gtest.h>

#include "platform/ui/RecyclingList.h"
#include "platform/ui/Text.h"
#include "UiFixture.h"

namespace engine::test {
namespace {

class Recycling : public UiFixture {
protected:
    Recycling() {
        RectTransform& view = Box("view", {200, 100});
        view.GetGameObject().AddComponent<RectMask>();
        RectTransform& content = Add("content", &view.GetGameObject());
        GameObject& cell = world.CreateTemplate("cell");
        cell.AddComponent<RectTransform>();
        list = &view.GetGameObject().AddComponent<RecyclingList>();
        list->content = &content;
        list->cellTemplate = &cell;
        list->cellSize = {200, 30};
        list->spacing = {0, 5};
        // Renames the cell on each bind, so a reused cell shows the item it holds now and not the
        // one it held before.
        list->onBindCell = [this](GameObject& c, int index) {
            c.SetName("item " + std::to_string(index));
            binds.push_back(index);
        };
        Layout();
    }
    std::vector<int> Visible() const {
        std::vector<int> out;
        for (const auto& [i, cell] : list->VisibleCells()) out.push_back(i);
        return out;
    }
    // Moves the content directly and refreshes at once, so no frame has to run.
    void ScrollTo(float y) {
        list->content->anchoredPosition.y = y;
        list->Refresh();
    }
    RecyclingList* list = nullptr;
    std::vector<int> binds;
};

TEST_F(Recycling, OnlyVisibleRowsHaveCellsAndScrollingReusesThem) {
    list->SetItemCount(100);
    // 100 high, rows every 35: rows 0..2 touch the viewport.
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2}));
    // The gap lies between rows only, hence one spacing less than 100 steps: 3495.
    EXPECT_EQ(list->ContentHeight(), 100 * 35 - 5.0f);
    ScrollTo(40);  // rows 1..3
    EXPECT_EQ(Visible(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list->CellsCreated(), 3);  // row 0's cell went to row 3
    // Four rows touch when the top one is nearly gone. At y = 28 the view covers 28 to 128, which
    // meets row 0 (0 to 30) up to row 3 (105 to 135).
    for (float y = 0; y <= 3000; y += 7) ScrollTo(y);
    EXPECT_EQ(list->CellsCreated(), 4);  // at most four rows touch a 100 high view
    EXPECT_EQ(binds.back(), Visible().back());
    const GameObject& cell = *list->VisibleCells().begin()->second;
    EXPECT_EQ(cell.Name(), "item " + std::to_string(Visible().front()));
    Layout();
    // A bound cell sits at its row from the content's top.
    const int first = Visible().front();
    const float top = list->GetComponent<RectTransform>()->CanvasRect().yMax();
    const Rect r = list->VisibleCells().begin()->second->GetComponent<RectTransform>()->CanvasRect();
    // The last scroll position is 2996 and the first visible row is 85, at 85 * 35 = 2975, so that
    // row's top stands 21 above the viewport's.
    EXPECT_EQ(r.yMax(), top + 3000.0f - 3000.0f + (list->content->anchoredPosition.y - static_cast<float>(first) * 35.0f));
}

TEST_F(Recycling, ShrinkingTheCountDropsCellsAndGridRowsHoldColumns) {
    list->SetItemCount(2);
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1}));
    list->SetItemCount(0);
    EXPECT_TRUE(Visible().empty());
    // The count is of cells ever made, so it stays at 2 after the list is emptied.
    EXPECT_EQ(list->CellsCreated(), 2);
    list->columns = 3;
    list->cellSize = {60, 30};
    list->SetItemCount(10);  // rows of 3: 0..2 touch the viewport -> items 0..8
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    list->ScrollToItem(9);  // last row at the top as far as the content allows
    // Item 9 is in the fourth row, at 105. The content is 135 high, so it can scroll by 35 at
    // most, and the request is held to that.
    EXPECT_EQ(list->content->anchoredPosition.y, 4 * 35 - 5 - 100.0f);
    EXPECT_EQ(Visible().back(), 9);
}

}  // namespace
}  // namespace engine::test
