/*
 * Gives the target numbers of skills their meaning in two forms: a test of one object, and a layer
 * mask for a search. The mask is the coarser of the two, so what a search finds still has to pass
 * the test. HolderAttackLayerMask answers both from its PropertyHolder's current masks.
 */
#include "battle/weapons/AttackLayerMask.h"

#include "core/text/StringFormat.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/TDCollider2D.h"

namespace battle::weapons {

namespace {
// The layer number is a bit position: layer 3 is tested against 8.
bool OnMask(int mask, const engine::GameObject& go) { return (mask & (1 << go.Layer())) != 0; }
// An index of 0 means following nobody, and an object without a holder is no follower.
bool IsFollower(const PropertyHolder* h) { return h != nullptr && h->followTargetIndex != 0; }
}  // namespace

bool IsTargetByMasks(int target, int attackMask, int friendFindMask, const engine::GameObject* owner, int ownerHolderIndex,
                     const engine::GameObject& go, const PropertyHolder* holder) {
    const bool isOwner = owner == &go;
    switch (target) {
        case 0: return OnMask(attackMask, go);
        case 1: return isOwner;
        case 2: return OnMask(friendFindMask, go) && !isOwner;
        // The owner counts even if its layer is not in the friend mask; kind 2 above leaves it out
        // even if it is.
        case 3: return OnMask(friendFindMask, go) || isOwner;
        case 4: return true;
        case 5: return OnMask(attackMask, go) && IsFollower(holder);
        case 6: return IsFollower(holder) && holder->followTargetIndex == ownerHolderIndex;
        case 7: return OnMask(friendFindMask, go) && IsFollower(holder);
        default: return false;
    }
}

int LayerMaskByMasks(int target, int attackMask, int friendFindMask, const std::string& objectName) {
    switch (target) {
        // -1 yields an empty mask quietly, whereas other unknown numbers are logged as well.
        // IsTargetByMasks answers false for both.
        case -1: return 0;
        case 0:
        case 5: return attackMask;
        case 1:
        // Wider than the test: kind 2 excludes the owner and kind 7 wants followers, which a layer
        // mask cannot express.
        case 2:
        case 3:
        case 6:
        case 7: return friendFindMask;
        // All bits set, so every layer matches.
        case 4: return -1;
        default:
            engine::Logger::Error(core::Format("{0}没有此Target {1}", objectName, target));
            return 0;
    }
}

// Without a holder these masks are 0 and match no layer.
int HolderAttackLayerMask::GetAttackLayerMask() const { return holder ? holder->GetAttackLayerMask() : 0; }
int HolderAttackLayerMask::GetAimLayerMask() const { return holder ? holder->GetAimLayerMask() : 0; }
int HolderAttackLayerMask::GetFriendAttackLayerMask() const { return holder ? holder->GetFriendAttackLayerMask() : 0; }
int HolderAttackLayerMask::GetFriendFindLayerMask() const { return holder ? holder->GetFriendFindLayerMask() : 0; }

bool HolderAttackLayerMask::IsTarget(int target, const engine::GameObject& go, const PropertyHolder* candidate) const {
    const PropertyHolder* h = holder.Get();
    if (h == nullptr) return false;
    // Passes the holder's own index, by which kind 6 recognizes the followers of this very holder.
    return IsTargetByMasks(target, h->attackLayerMask, h->friendFindLayerMask, &h->GetGameObject(), h->index, go, candidate);
}

int HolderAttackLayerMask::GetLayerMask(int target) const {
    const PropertyHolder* h = holder.Get();
    if (h == nullptr) return 0;
    return LayerMaskByMasks(target, h->attackLayerMask, h->friendFindLayerMask, h->GetGameObject().Name());
}

void HolderAttackLayerMask::RefreshLayerMask() {
    // Recalculated on the holder itself; the getters read from it on each call and so see the new
    // masks at once.
    if (PropertyHolder* h = holder.Get()) h->RefreshLayerMask();
}

engine::GameObject* HolderAttackLayerMask::MaskObject() const {
    return holder ? &holder->GetGameObject() : nullptr;
}

sim::TDCollider2D* HolderAttackLayerMask::MaskCollider() const {
    return holder ? holder->GetComponent<sim::TDCollider2D>() : nullptr;
}

}  // namespace battle::weapons
