#include "sim/physics/DynamicTree.h"

#include <algorithm>
#include <string>

#include "sim/physics/Settings.h"

namespace sim {

using namespace pm;

DynamicTree::DynamicTree() { nodes_.reserve(16); }

int DynamicTree::AllocateNode() {
  if (freeList_ == NullNode) {
    int oldCount = static_cast<int>(nodes_.size());
    int newCount = oldCount == 0 ? 16 : oldCount * 2;
    nodes_.resize(static_cast<std::size_t>(newCount));
    for (int i = oldCount; i < newCount - 1; ++i) {
      N(i).parentOrNext = i + 1;
      N(i).height = -1;
    }
    N(newCount - 1).parentOrNext = NullNode;
    N(newCount - 1).height = -1;
    freeList_ = oldCount;
  }
  int nodeId = freeList_;
  TreeNode& node = N(nodeId);
  freeList_ = node.parentOrNext;
  node.parentOrNext = NullNode;
  node.child1 = NullNode;
  node.child2 = NullNode;
  node.height = 0;
  node.userData = nullptr;
  node.moved = false;
  return nodeId;
}

void DynamicTree::FreeNode(int nodeId) {
  TreeNode& node = N(nodeId);
  node.parentOrNext = freeList_;
  node.height = -1;
  freeList_ = nodeId;
}

int DynamicTree::CreateProxy(const AABB& aabb, void* userData) {
  int proxyId = AllocateNode();
  FP r = Settings::AABBExtension();
  TreeNode& node = N(proxyId);
  node.aabb = AABB(V(aabb.LowerBound.x - r, aabb.LowerBound.y - r), V(aabb.UpperBound.x + r, aabb.UpperBound.y + r));
  node.userData = userData;
  node.height = 0;
  node.moved = true;
  InsertLeaf(proxyId);
  return proxyId;
}

void DynamicTree::DestroyProxy(int proxyId) {
  RemoveLeaf(proxyId);
  FreeNode(proxyId);
}

void DynamicTree::Reinsert(int proxyId, const AABB& fatAABB) {
  RemoveLeaf(proxyId);
  N(proxyId).aabb = fatAABB;
  InsertLeaf(proxyId);
  N(proxyId).moved = true;
}

void DynamicTree::InsertLeaf(int leaf) {
  if (root_ == NullNode) {
    root_ = leaf;
    N(root_).parentOrNext = NullNode;
    return;
  }
  // Find the best sibling by the surface-area heuristic (perimeter in 2D). The chosen child's
  // own and combined perimeters are the next level's, so they are carried down, not recomputed.
  const AABB leafAABB = N(leaf).aabb;
  int index = root_;
  if (!N(index).IsLeaf()) {
    FP area = N(index).aabb.Perimeter();
    AABB combinedAABB;
    combinedAABB.Combine(N(index).aabb, leafAABB);
    FP combinedArea = combinedAABB.Perimeter();
    for (;;) {
      const TreeNode& node = N(index);
      const TreeNode& node1 = N(node.child1);
      const TreeNode& node2 = N(node.child2);
      FP cost = combinedArea + combinedArea;
      FP inheritanceCost = (combinedArea - area) + (combinedArea - area);
      AABB aabb1;
      aabb1.Combine(leafAABB, node1.aabb);
      AABB aabb2;
      aabb2.Combine(leafAABB, node2.aabb);
      const FP newArea1 = aabb1.Perimeter();
      const FP newArea2 = aabb2.Perimeter();
      // A leaf child costs its combined perimeter alone: subtracting zero leaves the same bits.
      const FP oldArea1 = node1.IsLeaf() ? Zero() : node1.aabb.Perimeter();
      const FP oldArea2 = node2.IsLeaf() ? Zero() : node2.aabb.Perimeter();
      const FP cost1 = (newArea1 - oldArea1) + inheritanceCost;
      const FP cost2 = (newArea2 - oldArea2) + inheritanceCost;
      if (cost < cost1 && cost < cost2) break;
      const bool second = !(cost1 < cost2);
      index = second ? node.child2 : node.child1;
      if (N(index).IsLeaf()) break;
      area = second ? oldArea2 : oldArea1;
      combinedArea = second ? newArea2 : newArea1;
    }
  }
  int sibling = index;

  int oldParent = N(sibling).parentOrNext;
  int newParent = AllocateNode();
  N(newParent).parentOrNext = oldParent;
  N(newParent).userData = nullptr;
  N(newParent).aabb.Combine(leafAABB, N(sibling).aabb);
  N(newParent).height = N(sibling).height + 1;
  if (oldParent != NullNode) {
    if (N(oldParent).child1 == sibling) N(oldParent).child1 = newParent;
    else N(oldParent).child2 = newParent;
  } else {
    root_ = newParent;
  }
  N(newParent).child1 = sibling;
  N(newParent).child2 = leaf;
  N(sibling).parentOrNext = newParent;
  N(leaf).parentOrNext = newParent;

  Refit(newParent, newParent);
}

void DynamicTree::RemoveLeaf(int leaf) {
  if (leaf == root_) {
    root_ = NullNode;
    return;
  }
  int parent = N(leaf).parentOrNext;
  int grandParent = N(parent).parentOrNext;
  int sibling = N(parent).child1 == leaf ? N(parent).child2 : N(parent).child1;
  if (grandParent != NullNode) {
    if (N(grandParent).child1 == parent) N(grandParent).child1 = sibling;
    else N(grandParent).child2 = sibling;
    N(sibling).parentOrNext = grandParent;
    FreeNode(parent);
    Refit(grandParent, NullNode);
  } else {
    root_ = sibling;
    N(sibling).parentOrNext = NullNode;
    FreeNode(parent);
  }
}

// Walks from an inner node to the root, rotating where Balance would and refitting each node's
// height and box from its children. Balance's test is made here, on the node's height before
// this walk refits it, so that a level without a rotation costs no call and no second read of
// the children; a rotation leaves the node in A's place refitted already.
// Every node above the one being refitted still has its box and height from before the walk, and
// those were its children's union. So once a refit changes nothing, nothing above would change
// either, except by a rotation where a node was left unbalanced: from there on only that test
// is made, and a rotation resumes the refitting above it. `fresh` is a node made by this
// operation, whose stored values say nothing about its parent's: it never stops the refitting.
void DynamicTree::Refit(int index, int fresh) {
  while (index != NullNode) {
    const int id = index;
    TreeNode& A = N(index);
    const TreeNode& B = N(A.child1);
    const TreeNode& C = N(A.child2);
    const int balance = C.height - B.height;
    if (A.height >= 2 && (balance > 1 || balance < -1)) {
      index = N(Balance(index)).parentOrNext;
      continue;
    }
    const int height = 1 + std::max(B.height, C.height);
    AABB aabb;
    aabb.Combine(B.aabb, C.aabb);
    const bool same = height == A.height && VEq(aabb.LowerBound, A.aabb.LowerBound) && VEq(aabb.UpperBound, A.aabb.UpperBound);
    A.height = height;
    A.aabb = aabb;
    index = A.parentOrNext;
    if (same && id != fresh) index = FindUnbalanced(index);
  }
}

// The first node from `index` up to the root that Balance would rotate, its rotation made;
// returns the parent of the node now in its place, or NullNode when there is none.
int DynamicTree::FindUnbalanced(int index) {
  while (index != NullNode) {
    const TreeNode& A = N(index);
    const int balance = N(A.child2).height - N(A.child1).height;
    if (A.height >= 2 && (balance > 1 || balance < -1)) return N(Balance(index)).parentOrNext;
    index = A.parentOrNext;
  }
  return NullNode;
}

// Rotates A's taller child up when the children's heights differ by more than one; returns the
// node now in A's place.
int DynamicTree::Balance(int iA) {
  TreeNode& A = N(iA);
  if (A.IsLeaf() || A.height < 2) return iA;
  int iB = A.child1;
  int iC = A.child2;
  TreeNode& B = N(iB);
  TreeNode& C = N(iC);
  int balance = C.height - B.height;

  auto rotateUp = [&](int iUp, TreeNode& up, int iOther, TreeNode& other, bool upIsChild2) {
    int iF = up.child1;
    int iG = up.child2;
    TreeNode& F = N(iF);
    TreeNode& G = N(iG);
    up.child1 = iA;
    up.parentOrNext = A.parentOrNext;
    A.parentOrNext = iUp;
    if (up.parentOrNext != NullNode) {
      if (N(up.parentOrNext).child1 == iA) N(up.parentOrNext).child1 = iUp;
      else N(up.parentOrNext).child2 = iUp;
    } else {
      root_ = iUp;
    }
    auto attach = [&](int iKeep, TreeNode& keep, int iMove, TreeNode& move) {
      up.child2 = iKeep;
      if (upIsChild2) A.child2 = iMove;
      else A.child1 = iMove;
      move.parentOrNext = iA;
      A.aabb.Combine(other.aabb, move.aabb);
      up.aabb.Combine(A.aabb, keep.aabb);
      A.height = 1 + std::max(other.height, move.height);
      up.height = 1 + std::max(A.height, keep.height);
    };
    if (F.height > G.height) attach(iF, F, iG, G);
    else attach(iG, G, iF, F);
    (void)iOther;
    return iUp;
  };

  if (balance > 1) return rotateUp(iC, C, iB, B, true);
  if (balance < -1) return rotateUp(iB, B, iC, C, false);
  return iA;
}

DynamicTree::NodeView DynamicTree::GetNode(int id) const {
  const TreeNode& n = N(id);
  return NodeView{n.aabb, n.userData, n.parentOrNext, n.child1, n.child2, n.height, n.moved};
}

std::string DynamicTree::Validate() const {
  const int capacity = GetNodeCapacity();
  std::vector<char> seen(static_cast<std::size_t>(capacity), 0);
  auto valid = [&](int id) { return id >= 0 && id < capacity; };
  int reached = 0;
  if (root_ != NullNode) {
    if (!valid(root_)) return "root out of range";
    if (N(root_).parentOrNext != NullNode) return "root has a parent";
    std::vector<int> stack{root_};
    while (!stack.empty()) {
      const int id = stack.back();
      stack.pop_back();
      if (seen[static_cast<std::size_t>(id)] != 0) return "node " + std::to_string(id) + " reached twice";
      seen[static_cast<std::size_t>(id)] = 1;
      ++reached;
      const TreeNode& n = N(id);
      if (n.IsLeaf()) {
        if (n.child2 != NullNode) return "leaf " + std::to_string(id) + " has a second child";
        if (n.height != 0) return "leaf " + std::to_string(id) + " height not 0";
        continue;
      }
      if (!valid(n.child1) || !valid(n.child2)) return "node " + std::to_string(id) + " child out of range";
      const TreeNode& c1 = N(n.child1);
      const TreeNode& c2 = N(n.child2);
      if (c1.parentOrNext != id || c2.parentOrNext != id) return "node " + std::to_string(id) + " child's parent wrong";
      if (n.height != 1 + std::max(c1.height, c2.height)) return "node " + std::to_string(id) + " height wrong";
      AABB u;
      u.Combine(c1.aabb, c2.aabb);
      if (!VEq(u.LowerBound, n.aabb.LowerBound) || !VEq(u.UpperBound, n.aabb.UpperBound)) {
        return "node " + std::to_string(id) + " box not its children's union";
      }
      stack.push_back(n.child1);
      stack.push_back(n.child2);
    }
  }
  int freeCount = 0;
  for (int id = freeList_; id != NullNode; id = N(id).parentOrNext) {
    if (!valid(id)) return "free list out of range";
    if (seen[static_cast<std::size_t>(id)] != 0) return "node " + std::to_string(id) + " both used and free";
    seen[static_cast<std::size_t>(id)] = 1;
    if (N(id).height != -1) return "free node " + std::to_string(id) + " height not -1";
    ++freeCount;
  }
  if (reached + freeCount != capacity) return "nodes lost: neither in the tree nor free";
  return {};
}

}  // namespace sim
