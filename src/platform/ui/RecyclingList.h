#pragma once
// The recycling list and grid view: only the cells that can be seen exist. It sits on the
// viewport object (a ScrollRect's, usually) and fills `content` with copies of
// `cellTemplate`, `columns` per row, each row cellSize.y + spacing.y apart from the top. As the
// content scrolls (its anchoredPosition.y, read every LateUpdate or on Refresh), cells that
// leave the viewport are deactivated and kept; cells coming in reuse them (or a new copy when
// none is free) and are bound to their item through onBindCell(cell, index). Content height
// follows the item count.

#include <functional>
#include <map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace engine {

// The scrolled content of a cell view, anchored at the viewport's top and `height` tall; the band
// [top, bottom) of the content the viewport shows.
struct ShownBand {
    float top = 0.0f;
    float bottom = 0.0f;
};
ShownBand FitScrolledContent(RectTransform& content, const RectTransform* viewport, float height);
// Anchors a cell at the content's top left and puts its top left corner at `position`.
RectTransform& PlaceCellTopLeft(GameObject& cell, Vector2 position);

class RecyclingList : public Behaviour {
public:
    Ref<RectTransform> content;
    Ref<GameObject> cellTemplate;
    Vector2 cellSize{100.0f, 40.0f};
    Vector2 spacing{};
    int columns = 1;
    std::function<void(GameObject& cell, int index)> onBindCell;

    void SetItemCount(int count);  // rebinds every visible cell
    int ItemCount() const { return count_; }
    // Rebinds every visible cell (the items changed).
    void RefreshCells();
    // Scrolls so that the row of that item is at the top (as far as the content allows).
    void ScrollToItem(int index);
    // Places cells for the current scroll position.
    void Refresh();

    // Cells made so far (visible and kept), and the visible ones by item.
    int CellsCreated() const { return created_; }
    const std::map<int, Ref<GameObject>>& VisibleCells() const { return visible_; }
    float ContentHeight() const;

protected:
    void LateUpdate() override { Refresh(); }

private:
    GameObject& TakeCell();
    void Bind(GameObject& cell, int index);
    int count_ = 0;
    int created_ = 0;
    std::map<int, Ref<GameObject>> visible_;
    std::vector<Ref<GameObject>> free_;
};

}  // namespace engine
