#pragma once
// The lockstep settings asset ("TandemConfig" in the global scene data) and its layer matrix.

#include <array>

#include "sim/math/FP.h"
#include "sim/math/TDVector.h"
#include "sim/math/TDVector2.h"
#include "sim/physics/IPhysicsManager.h"

namespace sim {

class TandemConfig final : public ILayerCollisionMatrix {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kLayerPairs = kLayerCount * (kLayerCount + 1) / 2;  // 528

    int syncWindow = 10;
    int rollbackWindow = 0;
    int panicWindow = 100;
    bool physics2DEnabled = true;
    std::array<bool, kLayerPairs> physics2DIgnoreMatrix{};
    TDVector2 gravity2D{FP::Zero, FP(-10)};
    bool speculativeContacts2D = false;
    bool physics3DEnabled = true;
    std::array<bool, kLayerPairs> physics3DIgnoreMatrix{};
    TDVector gravity3D{0, -10, 0};
    bool speculativeContacts3D = false;
    bool showStats = false;
    FP lockedTimeStep = FP::FromFloat(0.02f);

    // Pair index (b - a) + ((65 - a) * a) / 2 with a = min, b = max. The 2D matrix when 2D
    // physics is on, else the 3D one when that is on; with neither, false and no change.
    [[nodiscard]] bool GetIgnoreLayerCollision(int layerA, int layerB) const override;
    void SetIgnoreLayerCollision(int layerA, int layerB, bool ignore);
    [[nodiscard]] static int PairIndex(int layerA, int layerB);

    [[nodiscard]] Physics2DConfig PhysicsConfig() const;
};

}  // namespace sim
