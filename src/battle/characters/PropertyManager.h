#pragma once
// The registry of the live holders of one simulation: by index and by collider, the scene's
// counter of automatic indices and the local player's holder.
//
// There is one registry per lockstep manager (it lives on the manager's object and goes with
// its scene), so two simulations in one process never see each other's holders. Without a
// running manager a process-wide registry serves (tools and tests of single holders).

#include <map>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace battle {

class PropertyHolder;

class PropertyManager {
public:
    static constexpr int kFirstIndex = 100;

    // The registry of the active lockstep manager, made on first use.
    static PropertyManager& Instance();
    // Empties the process-wide registry (tests).
    static void ResetFallbackForTesting();

    int index = kFirstIndex;  // next automatic holder index
    engine::Ref<PropertyHolder> localPlayer;

    // The live holder under the index, or null.
    [[nodiscard]] PropertyHolder* GetHolder(int holderIndex) const;
    // The holder whose registered collider this is, or null.
    [[nodiscard]] PropertyHolder* GetHolderByCollider(const engine::Component* collider) const;
    // Every holder refreshes its path-finding area, in index order.
    void UpdateArea();

    // Written by the holders' start-up and final removal only.
    void Register(int holderIndex, PropertyHolder& holder);
    void Unregister(int holderIndex, const PropertyHolder& holder);
    // Throws std::invalid_argument when the collider is registered already.
    void RegisterCollider(const engine::Component& collider, PropertyHolder& holder);
    void UnregisterCollider(const engine::Component* collider);

    // In index order (ascending), the order of every walk over all holders.
    [[nodiscard]] const std::map<int, engine::Ref<PropertyHolder>>& propertyDic() const { return propertyDic_; }

private:
    std::map<int, engine::Ref<PropertyHolder>> propertyDic_;
    // Looked up only, never iterated: the order of pointers never reaches the game.
    std::map<const engine::Component*, engine::Ref<PropertyHolder>> colliderHolderDic_;
};

// Holds the registry on the lockstep manager's object.
class PropertyManagerHost final : public engine::Component {
public:
    PropertyManager registry;
};

}  // namespace battle
