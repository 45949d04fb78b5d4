/*
 * Adds and removes tree proxies, keeping the count and move buffer matching.
 */
#include "sim/physics/BroadPhase.h"

namespace sim {

int BroadPhase::CreateProxy(const AABB& aabb, void* userData) {
  int proxyId = tree_.CreateProxy(aabb, userData);
  ++proxyCount_;
  BufferMove(proxyId);
  return proxyId;
}

void BroadPhase::DestroyProxy(int proxyId) {
  UnBufferMove(proxyId);
  --proxyCount_;
  tree_.DestroyProxy(proxyId);
}

// Blanks every match, as TouchProxy can buffer an id twice.
void BroadPhase::UnBufferMove(int proxyId) {
  for (int& id : moveBuffer_) {
    if (id == proxyId) id = NullNode;
  }
}

}  // namespace sim
