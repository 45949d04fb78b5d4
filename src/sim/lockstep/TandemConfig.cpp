/*
 * Maps unordered layer pairs onto a flat triangular matrix and packs the 2D settings for the
 * physics world.
 */
#include "sim/lockstep/TandemConfig.h"

#include <algorithm>
#include <stdexcept>

namespace sim {

// Row a holds the pairs (a, a) to (a, 31), so each row is one shorter than the last. Layers 3 and
// 1 give a = 1, b = 3 and index 2 + 64 / 2 = 34; the last pair, (31, 31), gives 527.
int TandemConfig::PairIndex(int layerA, int layerB) {
    const int a = std::min(layerA, layerB);
    const int b = std::max(layerA, layerB);
    if (a < 0 || b >= kLayerCount) throw std::out_of_range("layer outside 0 to 31");
    return (b - a) + ((65 - a) * a) / 2;
}

bool TandemConfig::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (physics2DEnabled) return physics2DIgnoreMatrix[static_cast<std::size_t>(PairIndex(layerA, layerB))];
    if (physics3DEnabled) return physics3DIgnoreMatrix[static_cast<std::size_t>(PairIndex(layerA, layerB))];
    return false;
}

void TandemConfig::SetIgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (physics2DEnabled) {
        physics2DIgnoreMatrix[static_cast<std::size_t>(PairIndex(layerA, layerB))] = ignore;
    } else if (physics3DEnabled) {
        physics3DIgnoreMatrix[static_cast<std::size_t>(PairIndex(layerA, layerB))] = ignore;
    }
}

Physics2DConfig TandemConfig::PhysicsConfig() const {
    Physics2DConfig c;
    c.physics2DEnabled = physics2DEnabled;
    c.physics3DEnabled = physics3DEnabled;
    c.gravity2D = gravity2D;
    c.speculativeContacts2D = speculativeContacts2D;
    // A pointer, not a copy: this config must outlive the returned struct's use.
    c.ignoreMatrix = this;
    return c;
}

}  // namespace sim
