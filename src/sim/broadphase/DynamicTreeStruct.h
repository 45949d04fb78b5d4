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

// One cache line per node: the storage is aligned to 64 so that a visit touches a single line.
struct alignas(64) TreeNodeData {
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

    // visit(leafId, node) -> bool for every leaf whose fat box overlaps aabb; false stops. Same
    // leaves in the same order; QueryUntil is quicker when visit usually stops early (below).
    template <class F>
    void Query(const AABB& aabb, F&& visit) const;
    template <class F>
    void QueryUntil(const AABB& aabb, F&& visit) const;
    // The leaf ids of the same walk, appended to results; stack is the walk's scratch.
    void Query(BlitableList<int>& results, const AABB& aabb, BlitableList<int>& stack) const;

    // Every invariant (parents, heights, boxes, free list, counts); for tests. Empty when sound.
    [[nodiscard]] std::string Validate() const;

private:
    // Resets nodes [from, capacity) and makes them the free list, in index order.
    void ChainFreeNodes(int from);
    int AllocateNode();
    void FreeNode(int nodeId);
    // Points parent (the root when parent is NullNode) at newChild where it held oldChild.
    void ReplaceChild(int parent, int oldChild, int newChild);
    void InsertLeaf(int leaf);
    void RemoveLeaf(int leaf);
    int Balance(int iA);

    BlitableList<TreeNodeData> _nodes;
    TreeNodeData* _elements = nullptr;  // _nodes' storage, kept here to save walks a load
    int _freeList = NullNode;
    int _nodeCapacity = 0;
    int _nodeCount = 0;
    int _root = NullNode;
};

namespace detail {
// The walks keep their stack in locals (so the count stays in a register): a small array on the
// call stack (a walk holds about the tree's height plus one entries, and a balanced tree of a
// million leaves is under 30 high), moved into `spill` when it fills. Gives the new storage.
int* GrowWalkStack(std::vector<int>& spill, int* stack, int count, int& capacity);

// The bounds as raw values, compared directly (touching counts).
struct RawBox {
    std::int64_t lx, ly, ux, uy;
    explicit RawBox(const AABB& b)
        : lx(b.LowerBound.x.RawValue()), ly(b.LowerBound.y.RawValue()), ux(b.UpperBound.x.RawValue()),
          uy(b.UpperBound.y.RawValue()) {}
    // Non-short-circuit: no branch per compare.
    [[nodiscard]] bool Overlaps(const AABB& b) const {
        return (static_cast<int>(b.LowerBound.x.RawValue() <= ux) & static_cast<int>(b.LowerBound.y.RawValue() <= uy) &
                static_cast<int>(lx <= b.UpperBound.x.RawValue()) & static_cast<int>(ly <= b.UpperBound.y.RawValue())) != 0;
    }
    // Short-circuit: stops at the first compare that fails.
    [[nodiscard]] bool OverlapsEarlyOut(const AABB& b) const {
        return b.LowerBound.x.RawValue() <= ux && b.LowerBound.y.RawValue() <= uy && lx <= b.UpperBound.x.RawValue() &&
               ly <= b.UpperBound.y.RawValue();
    }
};

inline constexpr int WalkStackInline = 64;
}  // namespace detail

// Both walks are depth first from the root, second child first, and visit the same leaves in the
// same order; they differ in when a node's box is tested. Query tests an inner node's two children
// together when it visits the node, so their loads overlap and only overlapping children are
// pushed: the faster walk when it runs to the end. QueryUntil tests a node when it pops it, which
// loads nothing beyond the path to the first leaves: the faster walk when visit stops it early.
template <class F>
void DynamicTreeStruct::Query(const AABB& aabb, F&& visit) const {
    if (_root == NullNode) return;
    const TreeNodeData* nodes = _elements;
    const detail::RawBox box(aabb);
    if (!box.Overlaps(nodes[_root].aabb)) return;
    int inlineStack[detail::WalkStackInline];
    std::vector<int> spill;
    int* stack = inlineStack;
    int capacity = detail::WalkStackInline;
    int count = 0;
    stack[count++] = _root;
    while (count > 0) {
        const int id = stack[--count];
        const TreeNodeData& node = nodes[id];
        if (node.IsLeaf()) {
            if (!visit(id, node)) return;
            continue;
        }
        const int c1 = node.Child1;
        const int c2 = node.Child2;
        const bool o1 = box.Overlaps(nodes[c1].aabb);
        const bool o2 = box.Overlaps(nodes[c2].aabb);
        if (count + 2 > capacity) stack = detail::GrowWalkStack(spill, stack, count, capacity);
        if (o1) stack[count++] = c1;
        if (o2) stack[count++] = c2;
    }
}

template <class F>
void DynamicTreeStruct::QueryUntil(const AABB& aabb, F&& visit) const {
    if (_root == NullNode) return;
    const TreeNodeData* nodes = _elements;
    const detail::RawBox box(aabb);
    int inlineStack[detail::WalkStackInline];
    std::vector<int> spill;
    int* stack = inlineStack;
    int capacity = detail::WalkStackInline;
    int count = 0;
    stack[count++] = _root;
    while (count > 0) {
        const int id = stack[--count];
        const TreeNodeData& node = nodes[id];
        if (!box.OverlapsEarlyOut(node.aabb)) continue;
        if (node.IsLeaf()) {
            if (!visit(id, node)) return;
            continue;
        }
        if (count + 2 > capacity) stack = detail::GrowWalkStack(spill, stack, count, capacity);
        stack[count++] = node.Child1;
        stack[count++] = node.Child2;
    }
}

}  // namespace sim
