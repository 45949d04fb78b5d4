/*
 * Positions child rectangles in a grid or in a single row or column. Each pass first collects the
 * children that take part, in child order, then computes positions as distances from the group's
 * top left corner, and Place turns these into anchors and offsets. The preferred-size methods use
 * the same child list and the same column count, so the reported size matches what the placing
 * produces.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ScratchList.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void LayoutGroup::LaidOutChildren(RectTransform& self, std::vector<RectTransform*>& out) const {
    out.clear();
    GameObject& g = self.GetGameObject();
    for (std::size_t i = 0; i < g.ChildCount(); ++i) {
        GameObject& c = g.Child(i);
        // A hidden child leaves no gap: the ones after it move up. Children without a
        // RectTransform are skipped as well, so out holds no null.
        if (!c.ActiveSelf() || c.GetComponent<IgnoreLayout>()) continue;
        if (auto* rt = c.GetComponent<RectTransform>()) out.push_back(rt);
    }
}

// x and y run right and down from the parent's top left corner, while anchoredPosition runs
// upwards and refers to the pivot. Example: x 10, y 20, size 100 by 40 and a centred pivot give
// (60, -40). The child's former anchors and size are overwritten.
void LayoutGroup::Place(RectTransform& child, float x, float y, float width, float height) {
    child.anchorMin = {0.0f, 1.0f};
    child.anchorMax = {0.0f, 1.0f};
    child.sizeDelta = {width, height};
    child.anchoredPosition = {x + child.pivot.x * width, -y - (1.0f - child.pivot.y) * height};
}

int GridLayoutGroup::Columns(float innerWidth, int n) const {
    switch (constraint) {
        case Constraint::FixedColumnCount: return std::max(1, constraintCount);
        case Constraint::FixedRowCount: {
            const int rows = std::max(1, constraintCount);
            // Division rounded up: 7 children in 3 rows need 3 columns. The outer max covers n =
            // 0, since callers divide by the result and it must be at least 1.
            return std::max(1, (n + rows - 1) / rows);
        }
        case Constraint::Flexible: break;
    }
    const float step = cellSize.x + spacing.x;
    if (step <= 0.0f) return 1;
    // The last column needs no spacing after it, so one spacing is added to the width: 320 wide
    // with cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The small addend keeps a
    // rounding error just below a whole number from costing a column.
    return std::max(1, static_cast<int>(std::floor((innerWidth + spacing.x) / step + 0.001f)));
}

void GridLayoutGroup::PlaceChildren(RectTransform& self) {
    ScratchList<RectTransform*> laidOut;
    LaidOutChildren(self, laidOut.list);
    const std::vector<RectTransform*>& children = laidOut.list;
    const float width = self.LocalRect().width;
    const int cols = Columns(width - padding.left - padding.right, static_cast<int>(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int col = static_cast<int>(i) % cols;
        const int row = static_cast<int>(i) / cols;
        const float along = static_cast<float>(col) * (cellSize.x + spacing.x);
        // From the right end, column 0 touches the right padding and later ones go left: width
        // 300, padding 10, cells of 80 and spacing 10 put them at 210 and 120.
        const float x = startCorner == Corner::UpperRight ? width - padding.right - along - cellSize.x : padding.left + along;
        Place(*children[i], x, padding.top + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
}

Vector2 GridLayoutGroup::PreferredSize(RectTransform& self) const {
    ScratchList<RectTransform*> laidOut;
    LaidOutChildren(self, laidOut.list);
    const int n = static_cast<int>(laidOut.list.size());
    const float width = self.LocalRect().width;
    // Without children there are no gaps either; the formulas below would subtract a spacing for
    // rows - 1 = -1.
    if (n == 0) return {padding.left + padding.right, padding.top + padding.bottom};
    const int cols = Columns(width - padding.left - padding.right, n);
    // Fewer children than columns leave the row short, and only the cells in use count towards the
    // width.
    const int used = std::min(cols, n);
    const int rows = (n + cols - 1) / cols;
    const float down = padding.top + static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y + padding.bottom;
    // Rows filled from the right end at the group's right padding, so they reach no further.
    const float across = startCorner == Corner::UpperRight
                             ? width
                             : padding.left + static_cast<float>(used) * cellSize.x + static_cast<float>(used - 1) * spacing.x + padding.right;
    return {across, down};
}

void HorizontalOrVerticalLayoutGroup::PlaceChildren(RectTransform& self) {
    const Rect r = self.LocalRect();
    ScratchList<RectTransform*> laidOut;
    LaidOutChildren(self, laidOut.list);
    const std::vector<RectTransform*>& children = laidOut.list;
    const float innerWidth = r.width - padding.left - padding.right;
    const float innerHeight = r.height - padding.top - padding.bottom;
    // Fractions of the free space before the row: columns of the alignment left to right, rows top down.
    const int a = static_cast<int>(childAlignment);
    // The alignment's number is read as a cell of a 3 by 3 table: 5 is column 2 and row 1, so
    // fromLeft is 1 and fromTop 0.5.
    const float fromLeft = static_cast<float>(a % 3) * 0.5f;
    const float fromTop = static_cast<float>(a / 3) * 0.5f;
    const auto sizeOf = [&](const RectTransform& c) {
        Vector2 size = c.sizeDelta;
        // Only the size across the row is replaced. The size along it stays the child's own, so
        // PreferredLength, which reads sizeDelta, gives the same result after Place has written it
        // back.
        if (controlChildSize) {
            if (vertical_) size.x = innerWidth;
            else size.y = innerHeight;
        }
        return size;
    };
    const float rowLength = PreferredLength(self) - (vertical_ ? padding.top + padding.bottom : padding.left + padding.right);
    // PreferredLength includes the padding, which innerWidth and innerHeight already leave out,
    // hence the subtraction above. When the children are longer than the group, free is 0: they
    // start at the padding and run past the far end, whatever the alignment.
    const float free = std::max(0.0f, (vertical_ ? innerHeight : innerWidth) - rowLength);
    float at = vertical_ ? padding.top + free * fromTop : padding.left + free * fromLeft;
    for (RectTransform* c : children) {
        const Vector2 size = sizeOf(*c);
        if (vertical_) {
            Place(*c, padding.left + std::max(0.0f, innerWidth - size.x) * fromLeft, at, size.x, size.y);
            at += size.y + spacing;
        } else {
            Place(*c, at, padding.top + std::max(0.0f, innerHeight - size.y) * fromTop, size.x, size.y);
            at += size.x + spacing;
        }
    }
}

float HorizontalOrVerticalLayoutGroup::PreferredLength(RectTransform& self) const {
    ScratchList<RectTransform*> laidOut;
    LaidOutChildren(self, laidOut.list);
    const std::vector<RectTransform*>& children = laidOut.list;
    float length = vertical_ ? padding.top + padding.bottom : padding.left + padding.right;
    for (const RectTransform* c : children) length += vertical_ ? c->sizeDelta.y : c->sizeDelta.x;
    // Spacing lies between children only, so 3 children add 2 gaps. The guard also keeps the
    // unsigned size() - 1 from wrapping round on an empty list.
    if (children.size() > 1) length += spacing * static_cast<float>(children.size() - 1);
    return length;
}

}  // namespace engine
