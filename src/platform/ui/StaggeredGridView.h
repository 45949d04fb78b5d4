#pragma once
// The recycling staggered grid view: items of varying height in `columns` columns `itemWidth`
// apart, each item placed in the column that is shortest so far (the leftmost of equal ones), so
// rows need not line up. An item's height (spacing included) is itemSize(index), else
// defaultItemSize. It sits on the viewport object (a ScrollRect's, usually) and only the items
// inside the viewport have cells: the cell provider gives the cell of an index (null: none),
// filled for that item, usually a recycled one of a template taken with DequeueCell. Cells that
// leave the viewport are deactivated and kept for their template. Content height follows the
// tallest column. Disabled, it places nothing (its LateUpdate does not run).

#include <functional>
#include <map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class StaggeredGridView : public Behaviour {
public:
    using CellProvider = std::function<GameObject*(StaggeredGridView& grid, int index)>;

    Ref<RectTransform> content;
    int columns = 1;
    float itemWidth = 100.0f;
    float defaultItemSize = 100.0f;
    std::function<float(int index)> itemSize;
    CellProvider cellProvider;

    void Init(int columnCount, float width, float defaultSize, int count, CellProvider provider);
    // Scrolls back to the top when resetPosition; rebinds every shown cell.
    void SetItemCount(int count, bool resetPosition);
    [[nodiscard]] int ItemCount() const { return count_; }
    // Asks the provider again for every shown cell (the items changed).
    void RefreshCells();
    // Places cells for the current scroll position.
    void Refresh();
    // A kept cell of that template, active again, or a new copy of it under the content.
    GameObject& DequeueCell(const GameObject& cellTemplate);

    struct Place {
        int column = 0;
        float x = 0.0f;
        float top = 0.0f;  // distance from the content's top
        float height = 0.0f;
    };
    [[nodiscard]] Place PlaceOf(int index) const { return places_.at(static_cast<std::size_t>(index)); }
    [[nodiscard]] float ContentHeight() const;
    [[nodiscard]] const std::map<int, Ref<GameObject>>& VisibleCells() const { return visible_; }
    [[nodiscard]] int CellsCreated() const { return created_; }

protected:
    void LateUpdate() override { Refresh(); }

private:
    void Layout();
    void Release(GameObject& cell);
    int count_ = 0;
    int created_ = 0;
    std::vector<Place> places_;
    std::map<int, Ref<GameObject>> visible_;
    // Kept cells by template, and the template of every cell made here.
    std::map<const GameObject*, std::vector<Ref<GameObject>>> free_;
    std::map<const GameObject*, const GameObject*> templateOf_;
};

}  // namespace engine
