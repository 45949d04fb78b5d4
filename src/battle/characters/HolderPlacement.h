#pragma once
// Free spots around a character, the size of a template about to be placed, the party's area,
// and the path-graph update under a static holder's collider. The searches themselves are the
// lockstep's (sim::LegalPosition); this adds what only a character knows.

#include <cstdint>

#include "sim/lockstep/LegalPosition.h"
#include "sim/math/TDVector2.h"

namespace engine {
class GameObject;
}

namespace battle {

class PropertyHolder;

class HolderPlacement {
public:
    // Default, Camp_1, Camp_2, 11, Camp_3, Camp_4, Camp_7, Camp_5, 17, BrokenBox, WallAir,
    // Trigger and Trap.
    static constexpr int kHolderLayerMask = 93052161;

    // The search around the holder: its position, its collider's box, its facing; the area under
    // it, or for a holder of HolderType 1 the area under player 1.
    static void CalculateLegalPosition(PropertyHolder& holder, const sim::TDVector2& prefabSize, int createNum,
                                       sim::LegalPositionCallBack callBack, bool canCenter);
    // The template's fast-physics size, else its collider's box size, times the holder's scale
    // (one without a holder).
    [[nodiscard]] static sim::TDVector2 GetCalculateLegalPositionPrefabSize(const PropertyHolder* holder,
                                                                            const engine::GameObject& prefab);
    // The first player, in lockstep order, standing on an area (or remembering one); 0 and one
    // log line when none does.
    [[nodiscard]] static std::uint32_t FindRightAreaByPlayer();
    // The cells under a static holder's collider become walkable or blocked; every character's
    // area is refreshed afterwards.
    static void UpdatePathFinderGraph(PropertyHolder& holder, bool walkable);
    // The same under any collider (walls raised or broken).
    static void UpdatePathFinderGraph(const sim::TDCollider2D* collider, bool walkable);
};

}  // namespace battle
