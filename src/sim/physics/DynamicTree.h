#pragma once
// Bounding-volume tree of fattened boxes, the broadphase of the world. Leaves are proxies; inner
// nodes are balanced by rotations as in Box2D. Node ids are reused last-freed first, so the tree
// and the order of its queries depend only on the sequence of operations.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/physics/AABB.h"
#include "sim/physics/Settings.h"
#include "sim/physics/Shape.h"

namespace sim {

inline constexpr int NullNode = -1;

// A stack that stays on the call stack for ordinary depths.
class GrowableStack {
 public:
  GrowableStack() {}  // NOLINT: keeps inline_ uninitialised
  void Push(int v) {
    if (count_ < static_cast<int>(inline_.size())) {
      inline_[static_cast<std::size_t>(count_)] = v;
    } else {
      overflow_.push_back(v);
    }
    ++count_;
  }
  int Pop() {
    --count_;
    if (count_ < static_cast<int>(inline_.size())) return inline_[static_cast<std::size_t>(count_)];
    int v = overflow_.back();
    overflow_.pop_back();
    return v;
  }
  bool Empty() const { return count_ == 0; }

 private:
  // Left uninitialised on purpose: only pushed slots are read, and this is made per query.
  std::array<int, 256> inline_;
  std::vector<int> overflow_;
  int count_ = 0;
};

// Overlap of two boxes by direct comparison (touching counts); inside the tree only. All four
// comparisons are made and joined without branches: a walk's outcomes are too mixed to predict.
inline bool TreeOverlap(const AABB& a, const AABB& b) {
  const bool apart = static_cast<int>(b.LowerBound.x > a.UpperBound.x) | static_cast<int>(b.LowerBound.y > a.UpperBound.y) |
                     static_cast<int>(a.LowerBound.x > b.UpperBound.x) | static_cast<int>(a.LowerBound.y > b.UpperBound.y);
  return !apart;
}

// One cache line per node: a walk down the tree touches one line per level.
struct alignas(64) TreeNode {
  AABB aabb;
  void* userData = nullptr;
  int parentOrNext = NullNode;
  int child1 = NullNode;
  int child2 = NullNode;
  int height = -1;  // leaf 0, free node -1
  bool moved = false;
  bool IsLeaf() const { return child1 == NullNode; }
};

class DynamicTree {
 public:
  DynamicTree();

  int CreateProxy(const AABB& aabb, void* userData);
  void DestroyProxy(int proxyId);
  // Re-inserts the proxy when its box left the fat box (or the fat box grew far too large);
  // returns whether it was re-inserted.
  bool MoveProxy(int proxyId, const AABB& aabb, const TDVector2& displacement);

  void* GetUserData(int proxyId) const { return nodes_[static_cast<std::size_t>(proxyId)].userData; }
  bool WasMoved(int proxyId) const { return nodes_[static_cast<std::size_t>(proxyId)].moved; }
  void ClearMoved(int proxyId) { nodes_[static_cast<std::size_t>(proxyId)].moved = false; }
  const AABB& GetFatAABB(int proxyId) const { return nodes_[static_cast<std::size_t>(proxyId)].aabb; }
  int GetHeight() const { return root_ == NullNode ? 0 : nodes_[static_cast<std::size_t>(root_)].height; }

  // Read-only view of the tree's structure for tests and tools. A free node has height -1 and
  // `parent` holds the next free node.
  struct NodeView {
    AABB aabb;
    void* userData;
    int parent;
    int child1;
    int child2;
    int height;
    bool moved;
  };
  int GetRoot() const { return root_; }
  int GetFreeList() const { return freeList_; }
  int GetNodeCapacity() const { return static_cast<int>(nodes_.size()); }
  NodeView GetNode(int id) const;
  // Checks links, heights, boxes (each inner box exactly its children's union) and that every
  // node is either in the tree or on the free list; returns what failed, empty when all hold.
  std::string Validate() const;

  // callback(proxyId) -> bool, false stops the query. Leaves are visited depth first, second
  // child first.
  template <typename F>
  void Query(const AABB& aabb, F&& callback) const;

  // callback(const RayCastInput&, proxyId) -> FP: 0 ends the cast, a positive value clips the
  // segment to that fraction, a negative value ignores the proxy.
  template <typename F>
  void RayCast(const RayCastInput& input, F&& callback) const;

 private:
  int AllocateNode();
  void FreeNode(int nodeId);
  void InsertLeaf(int leaf);
  void RemoveLeaf(int leaf);
  void Reinsert(int proxyId, const AABB& fatAABB);
  void Refit(int index, int fresh);
  int FindUnbalanced(int index);
  int Balance(int index);
  TreeNode& N(int id) { return nodes_[static_cast<std::size_t>(id)]; }
  const TreeNode& N(int id) const { return nodes_[static_cast<std::size_t>(id)]; }

  std::vector<TreeNode> nodes_;
  int root_ = NullNode;
  int freeList_ = NullNode;
};

// Inline: most moves stay inside the fat box, and that test is all they cost.
inline bool DynamicTree::MoveProxy(int proxyId, const AABB& aabb, const TDVector2& displacement) {
  using namespace pm;
  const FP r = Settings::AABBExtension();
  AABB fatAABB(V(aabb.LowerBound.x - r, aabb.LowerBound.y - r), V(aabb.UpperBound.x + r, aabb.UpperBound.y + r));
  // Stretch the fat box in the direction of motion. Times two is a doubling: the same bits as
  // the FP product, without its 128-bit multiply.
  static_assert(Settings::AABBMultiplier == 2);
  const TDVector2 d = V(displacement.x + displacement.x, displacement.y + displacement.y);
  if (d.x < Zero()) fatAABB.LowerBound.x = fatAABB.LowerBound.x + d.x;
  else fatAABB.UpperBound.x = fatAABB.UpperBound.x + d.x;
  if (d.y < Zero()) fatAABB.LowerBound.y = fatAABB.LowerBound.y + d.y;
  else fatAABB.UpperBound.y = fatAABB.UpperBound.y + d.y;

  const AABB& treeAABB = N(proxyId).aabb;
  if (treeAABB.Contains(aabb)) {
    // Still inside; keep it unless the stored box has become much larger than needed.
    const FP r4 = Int(4) * r;
    const AABB hugeAABB(V(fatAABB.LowerBound.x - r4, fatAABB.LowerBound.y - r4),
                        V(fatAABB.UpperBound.x + r4, fatAABB.UpperBound.y + r4));
    if (hugeAABB.Contains(treeAABB)) return false;
  }
  Reinsert(proxyId, fatAABB);
  return true;
}

template <typename F>
void DynamicTree::Query(const AABB& aabb, F&& callback) const {
  // Only the root can be null: an inner node always has two children. A node's box is tested
  // before it is pushed, both children together, so that their loads overlap; the leaves come in
  // the same order as when each node is tested after it is popped.
  if (root_ == NullNode || !TreeOverlap(N(root_).aabb, aabb)) return;
  // Below the top pair of siblings, the nodes on the stack are of strictly increasing depth, so
  // the walk never holds more than height + 1 of them. For every ordinary tree that fits a fixed
  // array, pushed without a branch: both children are written and the count moves by the tests.
  constexpr int FixedStack = 256;
  if (N(root_).height <= FixedStack - 2) {
    std::array<int, FixedStack> stack;  // only pushed slots are read
    stack[0] = root_;
    int count = 1;
    const TreeNode* nodes = nodes_.data();
    while (count > 0) {
      const int nodeId = stack[static_cast<std::size_t>(--count)];
      const TreeNode& node = nodes[nodeId];
      if (node.IsLeaf()) {
        if (!callback(nodeId)) return;
        nodes = nodes_.data();  // as robust as the id-based walk, should a callback grow the tree
      } else {
        const int in1 = static_cast<int>(TreeOverlap(nodes[node.child1].aabb, aabb));
        const int in2 = static_cast<int>(TreeOverlap(nodes[node.child2].aabb, aabb));
        stack[static_cast<std::size_t>(count)] = node.child1;
        count += in1;
        stack[static_cast<std::size_t>(count)] = node.child2;
        count += in2;
      }
    }
    return;
  }
  GrowableStack stack;
  stack.Push(root_);
  while (!stack.Empty()) {
    const int nodeId = stack.Pop();
    const TreeNode& node = N(nodeId);
    if (node.IsLeaf()) {
      if (!callback(nodeId)) return;
    } else {
      const bool in1 = TreeOverlap(N(node.child1).aabb, aabb);
      const bool in2 = TreeOverlap(N(node.child2).aabb, aabb);
      if (in1) stack.Push(node.child1);
      if (in2) stack.Push(node.child2);
    }
  }
}

template <typename F>
void DynamicTree::RayCast(const RayCastInput& input, F&& callback) const {
  using namespace pm;
  TDVector2 p1 = input.p1;
  TDVector2 p2 = input.p2;
  TDVector2 r = Sub(p2, p1);
  Normalize(r);
  // The separating axis of the segment: perpendicular to it.
  TDVector2 v = Cross(One(), r);
  TDVector2 absV = VAbs(v);
  const TDVector2 p1twice = Add(p1, p1);
  FP maxFraction = input.maxFraction;

  AABB segmentAABB;
  {
    TDVector2 t = Add(p1, Scale(maxFraction, Sub(p2, p1)));
    segmentAABB = AABB(VMin(p1, t), VMax(p1, t));
  }

  if (root_ == NullNode) return;
  GrowableStack stack;
  stack.Push(root_);
  while (!stack.Empty()) {
    const int nodeId = stack.Pop();
    const TreeNode& node = N(nodeId);
    if (!TreeOverlap(node.aabb, segmentAABB)) continue;
    // Separating axis test at twice the scale: |v . (2 p1 - (lower + upper))| against
    // |v| . (upper - lower), which saves the halving of centre and extents.
    TDVector2 c2 = Add(node.aabb.LowerBound, node.aabb.UpperBound);
    TDVector2 h2 = Sub(node.aabb.UpperBound, node.aabb.LowerBound);
    FP separation = Abs(Dot(v, Sub(p1twice, c2))) - Dot(absV, h2);
    if (separation > Zero()) continue;
    if (node.IsLeaf()) {
      RayCastInput subInput{input.p1, input.p2, maxFraction};
      FP value = callback(subInput, nodeId);
      if (value == Zero()) return;
      if (value > Zero()) {
        maxFraction = value;
        TDVector2 t = Add(p1, Scale(maxFraction, Sub(p2, p1)));
        segmentAABB = AABB(VMin(p1, t), VMax(p1, t));
      }
    } else {
      stack.Push(node.child1);
      stack.Push(node.child2);
    }
  }
}

}  // namespace sim
