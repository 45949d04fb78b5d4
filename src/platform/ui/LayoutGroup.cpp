#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

std::vector<RectTransform*> LayoutGroup::LaidOutChildren(RectTransform& self) const {
    std::vector<RectTransform*> out;
    GameObject& g = self.GetGameObject();
    for (std::size_t i = 0; i < g.ChildCount(); ++i) {
        GameObject& c = g.Child(i);
        if (!c.ActiveSelf() || c.GetComponent<IgnoreLayout>()) continue;
        if (auto* rt = c.GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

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
            return std::max(1, (n + rows - 1) / rows);
        }
        case Constraint::Flexible: break;
    }
    const float step = cellSize.x + spacing.x;
    if (step <= 0.0f) return 1;
    return std::max(1, static_cast<int>(std::floor((innerWidth + spacing.x) / step + 0.001f)));
}

void GridLayoutGroup::PlaceChildren(RectTransform& self) {
    const auto children = LaidOutChildren(self);
    const float width = self.LocalRect().width;
    const int cols = Columns(width - padding.left - padding.right, static_cast<int>(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int col = static_cast<int>(i) % cols;
        const int row = static_cast<int>(i) / cols;
        const float along = static_cast<float>(col) * (cellSize.x + spacing.x);
        const float x = startCorner == Corner::UpperRight ? width - padding.right - along - cellSize.x : padding.left + along;
        Place(*children[i], x, padding.top + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
}

void HorizontalOrVerticalLayoutGroup::PlaceChildren(RectTransform& self) {
    const Rect r = self.LocalRect();
    float at = vertical_ ? padding.top : padding.left;
    for (RectTransform* c : LaidOutChildren(self)) {
        float w = c->sizeDelta.x;
        float h = c->sizeDelta.y;
        if (controlChildSize) {
            if (vertical_) w = r.width - padding.left - padding.right;
            else h = r.height - padding.top - padding.bottom;
        }
        if (vertical_) {
            Place(*c, padding.left, at, w, h);
            at += h + spacing;
        } else {
            Place(*c, at, padding.top, w, h);
            at += w + spacing;
        }
    }
}

float HorizontalOrVerticalLayoutGroup::PreferredLength(RectTransform& self) const {
    const auto children = LaidOutChildren(self);
    float length = vertical_ ? padding.top + padding.bottom : padding.left + padding.right;
    for (const RectTransform* c : children) length += vertical_ ? c->sizeDelta.y : c->sizeDelta.x;
    if (children.size() > 1) length += spacing * static_cast<float>(children.size() - 1);
    return length;
}

}  // namespace engine
