#pragma once
// Layout groups place the active children of their object during the layout pass, before the
// children lay out their own children. Children are anchored and pivoted at the group's top
// left and placed from the top left, left to right and top to bottom (a grid may start at
// the upper right). A child with an
// IgnoreLayout component keeps its own placement.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class IgnoreLayout final : public Component {};

class LayoutGroup : public Behaviour {
public:
    Padding padding;
    virtual void PlaceChildren(RectTransform& self) = 0;

protected:
    // Children taking part, in sibling order, into out (emptied first): the layout pass runs every
    // frame, so its callers walk them in a kept list.
    void LaidOutChildren(RectTransform& self, std::vector<RectTransform*>& out) const;
    // Puts child's top-left corner at (x, y) measured from the group's top left (y down) with
    // the given size.
    static void Place(RectTransform& child, float x, float y, float width, float height);
};

// Cells in rows from the top; with startCorner UpperRight each row fills from the right edge
// leftwards. Inactive children take no cell, so hiding one closes its gap.
class GridLayoutGroup final : public LayoutGroup {
public:
    static void DescribeFields(FieldList<GridLayoutGroup>& f) {
        f.Add("cellSize", &GridLayoutGroup::cellSize).Add("spacing", &GridLayoutGroup::spacing)
            .Add("constraint", &GridLayoutGroup::constraint).Add("constraintCount", &GridLayoutGroup::constraintCount)
            .Add("startCorner", &GridLayoutGroup::startCorner);
    }
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    enum class Corner { UpperLeft, UpperRight };
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    Corner startCorner = Corner::UpperLeft;

    // Columns for n children in a group of that inner width.
    int Columns(float innerWidth, int n) const;
    void PlaceChildren(RectTransform& self) override;
    // How far right and down the laid-out cells reach from the group's top left, with the
    // padding past them (what a scroll view's content needs to show them all).
    Vector2 PreferredSize(RectTransform& self) const;
};

// One row (horizontal) or column (vertical) of children at their own sizes; with
// controlChildSize on the other axis, children take the group's inner width (or height).
// childAlignment places the row inside the group: the row as a whole along its axis, each child
// across it (a row longer than the group starts at its start edge, so a scrolled content keeps
// its first child in reach).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    // Written in a template as its integer value (0 upper left ... 4 middle centre ... 8 lower right).
    enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
    float spacing = 0.0f;
    bool controlChildSize = false;
    Alignment childAlignment = Alignment::UpperLeft;
    void PlaceChildren(RectTransform& self) override;
    // The length along the group's axis its children take: padding, their sizes and the spacing
    // between them (what a scroll view's content needs to show them all).
    float PreferredLength(RectTransform& self) const;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    static void DescribeFields(FieldList<HorizontalLayoutGroup>& f) {
        f.Add("spacing", &HorizontalLayoutGroup::spacing).Add("controlChildSize", &HorizontalLayoutGroup::controlChildSize)
            .Add("childAlignment", &HorizontalLayoutGroup::childAlignment);
    }
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    static void DescribeFields(FieldList<VerticalLayoutGroup>& f) {
        f.Add("spacing", &VerticalLayoutGroup::spacing).Add("controlChildSize", &VerticalLayoutGroup::controlChildSize)
            .Add("childAlignment", &VerticalLayoutGroup::childAlignment);
    }
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace engine
