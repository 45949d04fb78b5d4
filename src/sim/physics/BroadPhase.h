#pragma once
// Finds the proxy pairs whose fat boxes newly overlap. Proxies created or re-inserted since the
// last update are in the move buffer; each one queries the tree, and a pair of two moved proxies
// is reported once, by the proxy with the smaller id. Pairs reach the caller in move-buffer order,
// then tree-query order.

#include <vector>

#include "sim/physics/DynamicTree.h"

namespace sim {

class BroadPhase {
 public:
  // Room for a crowd's moves and pairs from the start: a new peak mid-battle took a block.
  BroadPhase() {
    moveBuffer_.reserve(kBufferRoom);
    pairBuffer_.reserve(kBufferRoom);
  }

  int CreateProxy(const AABB& aabb, void* userData);
  void DestroyProxy(int proxyId);
  void MoveProxy(int proxyId, const AABB& aabb, const TDVector2& displacement) {
    if (tree_.MoveProxy(proxyId, aabb, displacement)) BufferMove(proxyId);
  }
  // Makes the proxy look for pairs again at the next update.
  void TouchProxy(int proxyId) { BufferMove(proxyId); }

  const AABB& GetFatAABB(int proxyId) const { return tree_.GetFatAABB(proxyId); }
  void* GetUserData(int proxyId) const { return tree_.GetUserData(proxyId); }
  bool TestOverlap(int proxyIdA, int proxyIdB) const {
    return TreeOverlap(tree_.GetFatAABB(proxyIdA), tree_.GetFatAABB(proxyIdB));
  }
  bool HasMoves() const { return !moveBuffer_.empty(); }
  int GetProxyCount() const { return proxyCount_; }
  const DynamicTree& Tree() const { return tree_; }

  // addPair(userDataA, userDataB) for every new pair.
  template <typename F>
  void UpdatePairs(F&& addPair);

 private:
  void BufferMove(int proxyId) { moveBuffer_.push_back(proxyId); }
  void UnBufferMove(int proxyId);

  static constexpr std::size_t kBufferRoom = 1024;

  struct Pair {
    int proxyIdA;
    int proxyIdB;
  };

  DynamicTree tree_;
  int proxyCount_ = 0;
  std::vector<int> moveBuffer_;
  std::vector<Pair> pairBuffer_;
};

template <typename F>
void BroadPhase::UpdatePairs(F&& addPair) {
  pairBuffer_.clear();
  for (int queryProxyId : moveBuffer_) {
    if (queryProxyId == NullNode) continue;
    const AABB fatAABB = tree_.GetFatAABB(queryProxyId);
    tree_.Query(fatAABB, [&](int proxyId) {
      if (proxyId == queryProxyId) return true;
      // Both moved: the pair is reported when the smaller id queries.
      if (tree_.WasMoved(proxyId) && proxyId > queryProxyId) return true;
      pairBuffer_.push_back(Pair{proxyId < queryProxyId ? proxyId : queryProxyId,
                                 proxyId < queryProxyId ? queryProxyId : proxyId});
      return true;
    });
  }
  for (const Pair& pair : pairBuffer_) {
    addPair(tree_.GetUserData(pair.proxyIdA), tree_.GetUserData(pair.proxyIdB));
  }
  for (int proxyId : moveBuffer_) {
    if (proxyId != NullNode) tree_.ClearMoved(proxyId);
  }
  moveBuffer_.clear();
}

}  // namespace sim
