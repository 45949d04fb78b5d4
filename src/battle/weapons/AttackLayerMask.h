#pragma once
// What a spawned object hits with: the layer masks of whoever fired it and the target kinds of
// damage and heal records. Characters, traps and bullets provide it; a bullet copies the masks
// of its provider when it is spawned.
//
// Target kinds: -1 nothing, 0 enemies, 1 the provider itself, 2 allies without the provider,
// 3 allies and the provider, 4 everything, 5 enemy followers, 6 the provider's own followers,
// 7 allied followers (a follower is a character whose behaviour tree follows someone).

#include "battle/characters/PropertyHolder.h"
#include "platform/engine/GameObject.h"

namespace sim {
class TDCollider2D;
}

namespace battle {

class IAttackLayerMask {
public:
    virtual ~IAttackLayerMask() = default;
    [[nodiscard]] virtual int GetAttackLayerMask() const = 0;
    [[nodiscard]] virtual int GetAimLayerMask() const = 0;
    [[nodiscard]] virtual int GetFriendAttackLayerMask() const = 0;
    [[nodiscard]] virtual int GetFriendFindLayerMask() const = 0;
    // Whether an object (and its character, which may be missing) is of a target kind.
    [[nodiscard]] virtual bool IsTarget(int target, const engine::GameObject& go, const PropertyHolder* holder) const = 0;
    [[nodiscard]] virtual int GetLayerMask(int target) const = 0;
    virtual void RefreshLayerMask() = 0;
    // The provider's scene object (a bullet never hits it) and its simulated collider, if any.
    [[nodiscard]] virtual engine::GameObject* MaskObject() const = 0;
    [[nodiscard]] virtual sim::TDCollider2D* MaskCollider() const = 0;
};

}  // namespace battle

namespace battle::weapons {

// The kind table over four masks, shared by every provider. holderIndex: the provider's holder
// (for kind 6); owner: its object.
[[nodiscard]] bool IsTargetByMasks(int target, int attackMask, int friendFindMask, const engine::GameObject* owner,
                                   int ownerHolderIndex, const engine::GameObject& go, const PropertyHolder* holder);
// -1 for kind 4, 0 (after an error line naming the object) for an unknown kind.
[[nodiscard]] int LayerMaskByMasks(int target, int attackMask, int friendFindMask, const std::string& objectName);

// A character as a mask provider (the launcher and the spawn skill hand one to their bullets).
class HolderAttackLayerMask final : public IAttackLayerMask {
public:
    engine::Ref<PropertyHolder> holder;
    [[nodiscard]] int GetAttackLayerMask() const override;
    [[nodiscard]] int GetAimLayerMask() const override;
    [[nodiscard]] int GetFriendAttackLayerMask() const override;
    [[nodiscard]] int GetFriendFindLayerMask() const override;
    [[nodiscard]] bool IsTarget(int target, const engine::GameObject& go, const PropertyHolder* candidate) const override;
    [[nodiscard]] int GetLayerMask(int target) const override;
    void RefreshLayerMask() override;
    [[nodiscard]] engine::GameObject* MaskObject() const override;
    [[nodiscard]] sim::TDCollider2D* MaskCollider() const override;
};

}  // namespace battle::weapons
