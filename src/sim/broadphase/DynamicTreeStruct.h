#pragma once
// Dynamic AABB tree of the rectangle broadphase, in raw memory (a BlitableList of 64-byte
// nodes) so that the change and cast jobs can work on it off the main thread.
//
// It is Box2D's dynamic tree: leaves hold fat boxes (the rectangle's box widened by 0.1 on every
// side), insertion picks the sibling by the perimeter cost heuristic, Balance does AVL-style
// rotations, free nodes form a list through ParentOrNext. Node ids depend only on the sequence of
// operations: a new tree has 16 free nodes 0..15 in order, the capacity doubles when they run
// out, and the most recently freed node is reused first. Queries walk depth first with an
// explicit stack, second child first, so every peer of a build gets hits in the same order.
//
// Not locked: one writer (the change job or the main thread) or any number of readers (casts).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/blitable/BlitableList.h"
#include "sim/broadphase/RectStruct.h"
#include "sim/physics/AABB.h"

namespace sim {

struct TreeNodeData {
    AABB aabb;
    int Child1;
    int Child2;
    int Height;        // leaf 0; free nodes 1 when made, -1 once freed
    int ParentOrNext;  // parent, or the next free node
    int UserDataIndex;
    ColliderType colliderType;
    RectStruct* colliderStructPtr;

    [[nodiscard]] bool IsLeaf() const { return Child1 == -1; }
};
static_assert(sizeof(TreeNodeData) == 64, "tree nodes are 64-byte slots");

// Touching boxes overlap. Compares bounds directly (no subtraction that could wrap).
inline bool TreeBoxesOverlap(const AABB& a, const AABB& b) {
    return !(b.LowerBound.x > a.UpperBound.x || b.LowerBound.y > a.UpperBound.y || a.LowerBound.x > b.UpperBound.x ||
             a.LowerBound.y > b.UpperBound.y);
}

class DynamicTreeStruct {
public:
    static constexpr int NullNode = -1;
    static constexpr int InitialCapacity = 16;

    DynamicTreeStruct() = default;  // not created: Create() before use
    void Create();
    void Dispose();
    [[nodiscard]] bool IsCreated() const { return _nodes.IsCreated(); }

    // The new leaf id; its box is aabb widened by the AABB extension.
    int AddProxy(const AABB& aabb);
    void RemoveProxy(int proxyId);
    // False when the fat box still contains aabb. Otherwise the leaf is re-inserted with aabb
    // widened by the extension and stretched by twice the displacement in its direction.
    bool MoveProxy(int proxyId, const AABB& aabb, const TDVector2& displacement);

    [[nodiscard]] TreeNodeData& Node(int id) const { return _nodes[id]; }
    [[nodiscard]] const AABB& GetFatAABB(int proxyId) const { return _nodes[proxyId].aabb; }
    [[nodiscard]] int Root() const { return _root; }
    [[nodiscard]] int NodeCount() const { return _nodeCount; }
    [[nodiscard]] int NodeCapacity() const { return _nodeCapacity; }
    [[nodiscard]] int FreeList() const { return _freeList; }
    [[nodiscard]] int GetHeight() const { return _root == NullNode ? 0 : _nodes[_root].Height; }
    [[nodiscard]] int ProxyCount() const { return (_nodeCount + 1) / 2; }

    // visit(leafId, node) -> bool for every leaf whose fat box overlaps aabb; false stops.
    template <class F>
    void Query(const AABB& aabb, F&& visit) const;
    // The leaf ids of the same walk, appended to results; stack is the walk's scratch.
    void Query(BlitableList<int>& results, const AABB& aabb, BlitableList<int>& stack) const;

    // Every invariant (parents, heights, boxes, free list, counts); for tests. Empty when sound.
    [[nodiscard]] std::string Validate() const;

private:
    int AllocateNode();
    void FreeNode(int nodeId);
    void InsertLeaf(int leaf);
    void RemoveLeaf(int leaf);
    int Balance(int iA);

    BlitableList<TreeNodeData> _nodes;
    int _freeList = NullNode;
    int _nodeCapacity = 0;
    int _nodeCount = 0;
    int _root = NullNode;
};

namespace detail {
// A walk stack that lives on the call stack for ordinary depths (a balanced tree of a million
// leaves needs fewer than 64 slots) and spills to the heap beyond.
class TreeWalkStack {
public:
    TreeWalkStack() {}  // NOLINT: slots stay uninitialised until pushed
    void Push(int v) {
        if (count_ < static_cast<int>(inline_.size())) {
            inline_[static_cast<std::size_t>(count_)] = v;
        } else {
            spill_.push_back(v);
        }
        ++count_;
    }
    int Pop() {
        --count_;
        if (count_ < static_cast<int>(inline_.size())) return inline_[static_cast<std::size_t>(count_)];
        const int v = spill_.back();
        spill_.pop_back();
        return v;
    }
    [[nodiscard]] bool Empty() const { return count_ == 0; }

private:
    std::array<int, 128> inline_;
    std::vector<int> spill_;
    int count_ = 0;
};
}  // namespace detail

template <class F>
void DynamicTreeStruct::Query(const AABB& aabb, F&& visit) const {
    if (_root == NullNode) return;
    const TreeNodeData* nodes = _nodes.Elements();
    detail::TreeWalkStack stack;
    stack.Push(_root);
    while (!stack.Empty()) {
        const int id = stack.Pop();
        const TreeNodeData& node = nodes[id];
        if (!TreeBoxesOverlap(node.aabb, aabb)) continue;
        if (node.IsLeaf()) {
            if (!visit(id, node)) return;
        } else {
            stack.Push(node.Child1);
            stack.Push(node.Child2);
        }
    }
}

}  // namespace sim
