/*
 * Shows a long grid with cells for the rows in view only. Refresh turns the scroll offset into a
 * range of item indices, puts cells outside it into free_ and binds cells for indices that came
 * in; the other public calls that change count or position end there. A cell in use sits in
 * visible_ under its index, a spare one inactive in free_.
 */
#include "platform/ui/RecyclingList.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace engine {

ShownBand FitScrolledContent(RectTransform& content, const RectTransform* viewport, float height) {
    content.anchorMin = {0.0f, 1.0f};
    content.anchorMax = {1.0f, 1.0f};
    content.pivot = {0.0f, 1.0f};
    content.sizeDelta.y = height;
    // The height comes from the viewport's last layout; without a viewport the band is empty.
    const float viewH = viewport ? viewport->LocalRect().height : 0.0f;
    // Content scrolled down has moved up by a positive y; pulling it past its start gives a
    // negative one, taken as 0.
    const float top = std::max(0.0f, content.anchoredPosition.y);
    return {top, top + viewH};
}

RectTransform& PlaceCellTopLeft(GameObject& cell, Vector2 position) {
    auto* rt = cell.GetComponent<RectTransform>();
    if (!rt) rt = &cell.AddComponent<RectTransform>();
    rt->anchorMin = {0.0f, 1.0f};
    rt->anchorMax = {0.0f, 1.0f};
    rt->pivot = {0.0f, 1.0f};
    rt->anchoredPosition = position;
    return *rt;
}

float RecyclingList::ContentHeight() const {
    const int cols = std::max(1, columns);
    // Rounds up: 7 items in 3 columns take 3 rows. With cells 100 high and spacing 10 that is 3 *
    // 110 - 10 = 320, no gap after the last row.
    const int rows = (count_ + cols - 1) / cols;
    return rows == 0 ? 0.0f : static_cast<float>(rows) * (cellSize.y + spacing.y) - spacing.y;
}

void RecyclingList::SetItemCount(int count) {
    count_ = std::max(0, count);
    RefreshCells();
}

// Refresh leaves indices already shown as they are, so changed data needs every cell released here
// to be bound again.
void RecyclingList::RefreshCells() {
    for (auto& [index, cell] : visible_) {
        if (cell) {
            cell->SetActive(false);
            free_.push_back(cell);
        }
    }
    visible_.clear();
    Refresh();
}

void RecyclingList::ScrollToItem(int index) {
    if (!content) return;
    const int cols = std::max(1, columns);
    const auto* view = GetComponent<RectTransform>();
    const float viewH = view ? view->LocalRect().height : 0.0f;
    const float maxY = std::max(0.0f, ContentHeight() - viewH);
    const float y = static_cast<float>(std::clamp(index, 0, std::max(0, count_ - 1)) / cols) * (cellSize.y + spacing.y);
    // Stops at the end of the content: item 7 of 7 columns-by-3 rows lies at 220, but content 320
    // in a view of 200 scrolls to 120 at most.
    content->anchoredPosition.y = std::min(y, maxY);
    Refresh();
}

GameObject& RecyclingList::TakeCell() {
    while (!free_.empty()) {
        Ref<GameObject> c = free_.back();
        free_.pop_back();
        // A spare cell may have been destroyed meanwhile; its empty Ref is dropped and the next
        // one tried.
        if (c) {
            c->SetActive(true);
            return *c;
        }
    }
    if (!cellTemplate) throw std::logic_error("RecyclingList " + GetGameObject().Name() + " has no cell template");
    GameObject& cell = GetWorld().Instantiate(*cellTemplate, &content->GetGameObject());
    cell.SetActive(true);
    ++created_;
    return cell;
}

void RecyclingList::Bind(GameObject& cell, int index) {
    const int cols = std::max(1, columns);
    // Rows go down, so y is negative: index 7 in 3 columns with steps of 110 lands at (110, -220).
    PlaceCellTopLeft(cell, {static_cast<float>(index % cols) * (cellSize.x + spacing.x),
                            -static_cast<float>(index / cols) * (cellSize.y + spacing.y)})
        .sizeDelta = cellSize;
    if (onBindCell) onBindCell(cell, index);
}

void RecyclingList::Refresh() {
    if (!content) return;
    const int cols = std::max(1, columns);
    const ShownBand band = FitScrolledContent(*content, GetComponent<RectTransform>(), ContentHeight());
    const float top = band.top;
    const float viewH = band.bottom - band.top;
    const float step = cellSize.y + spacing.y;
    int first = 0;
    // An empty range: with no items or no positive step, all cells are released and none bound.
    int last = -1;
    if (count_ > 0 && step > 0.0f) {
        const int rows = (count_ + cols - 1) / cols;
        // Clamped, so an offset past the end still shows the last row. With top 250, step 110 and
        // view 200 the first row is 2; rows 3 and 4 start before 450, so with 3 columns items 6 to
        // 14 show, if there are that many.
        const int firstRow = std::clamp(static_cast<int>(std::floor(top / step)), 0, rows - 1);
        // A row is visible while any of it is inside [top, top + viewH).
        int lastRow = firstRow;
        while (lastRow + 1 < rows && static_cast<float>(lastRow + 1) * step < top + viewH) ++lastRow;
        first = firstRow * cols;
        last = std::min(count_ - 1, (lastRow + 1) * cols - 1);
    }
    // Releasing comes before taking, so cells that scrolled out serve the rows that scrolled in.
    // An index whose cell was destroyed is erased and gets a new one below.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (it->first < first || it->first > last || !it->second) {
            if (it->second) {
                it->second->SetActive(false);
                free_.push_back(it->second);
            }
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        if (visible_.contains(i)) continue;
        GameObject& cell = TakeCell();
        visible_[i] = &cell;
        Bind(cell, i);
    }
}

}  // namespace engine
