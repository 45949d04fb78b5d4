/*
 * Each refresh computes all item places anew, fits the content to the tallest column, releases the
 * cells that left the visible band and asks the provider for those that came in. Releasing comes
 * first so that a provider calling DequeueCell can reuse those cells in the same pass. The place
 * table must match the item count before visibility is tested, since it is indexed by item.
 */
#include "platform/ui/StaggeredGridView.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/RecyclingList.h"

namespace engine {

void StaggeredGridView::Init(int columnCount, float width, float defaultSize, int count, CellProvider provider) {
    columns = columnCount;
    itemWidth = width;
    defaultItemSize = defaultSize;
    cellProvider = std::move(provider);
    SetItemCount(count, true);
}

void StaggeredGridView::SetItemCount(int count, bool resetPosition) {
    count_ = std::max(0, count);
    if (resetPosition && content) content->anchoredPosition = {};
    RefreshCells();
}

// With two columns and heights 50, 30 and 40, items 0 and 1 start the columns at top 0, and item 2
// goes under item 1 at top 30. The columns end at 50 and 70, so the content is 70 tall.
void StaggeredGridView::Layout() {
    const int cols = std::max(1, columns);
    std::vector<float> heights(static_cast<std::size_t>(cols), 0.0f);
    places_.assign(static_cast<std::size_t>(count_), Place{});
    for (int i = 0; i < count_; ++i) {
        const auto shortest = std::min_element(heights.begin(), heights.end());
        Place& p = places_[static_cast<std::size_t>(i)];
        p.column = static_cast<int>(shortest - heights.begin());
        p.x = static_cast<float>(p.column) * itemWidth;
        p.top = *shortest;
        p.height = std::max(0.0f, itemSize ? itemSize(i) : defaultItemSize);
        *shortest += p.height;
    }
}

float StaggeredGridView::ContentHeight() const {
    float h = 0.0f;
    for (const Place& p : places_) h = std::max(h, p.top + p.height);
    return h;
}

void StaggeredGridView::Release(GameObject& cell) {
    cell.SetActive(false);
    const auto it = templateOf_.find(&cell);
    // A cell the provider got elsewhere than from DequeueCell has no template on record; it is
    // deactivated but not kept for reuse.
    if (it != templateOf_.end()) free_[it->second].emplace_back(&cell);
}

void StaggeredGridView::RefreshCells() {
    for (auto& [index, cell] : visible_) {
        if (cell) Release(*cell);
    }
    visible_.clear();
    Refresh();
}

GameObject& StaggeredGridView::DequeueCell(const GameObject& cellTemplate) {
    auto& kept = free_[&cellTemplate];
    // Kept cells may have been destroyed meanwhile; such entries are dropped until a live one
    // turns up.
    while (!kept.empty()) {
        Ref<GameObject> c = kept.back();
        kept.pop_back();
        if (c) {
            c->SetActive(true);
            return *c;
        }
    }
    GameObject* parent = content ? &content->GetGameObject() : &GetGameObject();
    GameObject& cell = GetWorld().Instantiate(cellTemplate, parent);
    cell.SetActive(true);
    templateOf_[&cell] = &cellTemplate;
    ++created_;
    return cell;
}

void StaggeredGridView::Refresh() {
    if (!content) return;
    Layout();
    const ShownBand band = FitScrolledContent(*content, GetComponent<RectTransform>(), ContentHeight());
    // An item is visible while any of it is inside the band.
    const auto inView = [&](int i) {
        const Place& p = places_[static_cast<std::size_t>(i)];
        // Touching the edge does not count: for a band from 100 to 300, an item from 60 to 100 is
        // out and one starting at 299 is in. Items of zero height get no cell.
        return p.height > 0.0f && p.top < band.bottom && p.top + p.height > band.top;
    };
    for (auto it = visible_.begin(); it != visible_.end();) {
        // The count test must come first, because inView indexes places_, which holds just count_
        // entries. Cells that stay are neither rebound nor moved.
        if (it->first >= count_ || !it->second || !inView(it->first)) {
            if (it->second) Release(*it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < count_; ++i) {
        if (visible_.contains(i) || !inView(i) || !cellProvider) continue;
        GameObject* cell = cellProvider(*this, i);
        // The index stays out of visible_, so the provider is asked again on the next refresh.
        if (cell == nullptr) continue;
        const Place& p = places_[static_cast<std::size_t>(i)];
        PlaceCellTopLeft(*cell, {p.x, -p.top});
        visible_[i] = cell;
    }
}

}  // namespace engine
