/*
 * Implements the component base and the wrapper the manager keeps for each registered component.
 * When a wrapper is built or rebound, it resolves one function for each tick pass and a mask of
 * the passes to run, and keeps both so that RunPass needs no look-up. The remaining callbacks go
 * through forwarding methods that fetch the component through its linked reference and do nothing
 * once it is gone. The wrapper holds its own pointers to the owner and local owner, separate from
 * the component's.
 */
#include "sim/lockstep/TandemBehaviour.h"

#include <stdexcept>

#include "platform/engine/BlockPool.h"

#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace sim {

std::shared_ptr<TDPlayerInfo> TandemBehaviour::Placeholder() {
    // One per component made: from the engine's recycled blocks.
    return std::allocate_shared<TDPlayerInfo>(engine::pool::Allocator<TDPlayerInfo>{}, 0, "", 0, 0, 0);
}

// Both pointers start on one shared placeholder, so isLocalPlayer() is true for a new component
// until one of them is replaced by a player with another id. owner must stay declared before
// localOwner, which is initialised from it.
TandemBehaviour::TandemBehaviour() : owner(Placeholder()), localOwner(owner) {}

// Compares ids, not pointers: two separate TDPlayerInfo objects with the same id count as one
// player. A null on either side gives false.
bool TandemBehaviour::isLocalPlayer() const { return owner && localOwner && owner->id == localOwner->id; }

TDTransform2D* TandemBehaviour::FindTransform() {
    transform_ = GetComponent<TDTransform2D>();
    return transform_.Get();
}

TDRigidBody2D* TandemBehaviour::FindRigidBody() {
    rigidBody_ = GetComponent<TDRigidBody2D>();
    return rigidBody_.Get();
}

TDCollider2D* TandemBehaviour::FindCollider() {
    // Set whether or not a collider is found, so a miss is remembered and tdCollider2D() does not
    // search again.
    colliderLookedUp_ = true;
    collider_ = GetComponent<TDCollider2D>();
    return collider_.Get();
}

void TandemBehaviour::SetGameInfo(std::shared_ptr<TDPlayerInfo> localOwner_, int numberOfPlayers_) {
    localOwner = std::move(localOwner_);
    numberOfPlayers = numberOfPlayers_;
}

void ITandemBehaviourGamePlay::OnPreSyncedUpdate() {}
void ITandemBehaviourGamePlay::OnSyncedUpdate() {}
void ITandemBehaviourGamePlay::OnSyncedLateUpdate() {}

#if defined(__GNUC__) && !defined(__clang__)
// GCC resolves a virtual member of an object to the function it calls. On the interface's part
// of the object that is the interface's own empty pass unless a class overrides it (then a
// thunk to the override). An empty override folded into it is as good as not called.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
SyncedPassFn ResolvePass(ITandemBehaviourGamePlay& behaviour, std::uint8_t pass) {
    using I = ITandemBehaviourGamePlay;
    switch (pass) {
        case kPreSyncedUpdate: return reinterpret_cast<SyncedPassFn>(behaviour.*(&I::OnPreSyncedUpdate));
        case kSyncedUpdate: return reinterpret_cast<SyncedPassFn>(behaviour.*(&I::OnSyncedUpdate));
        default: return reinterpret_cast<SyncedPassFn>(behaviour.*(&I::OnSyncedLateUpdate));
    }
}

std::uint8_t OverriddenPasses(TandemBehaviour& behaviour) {
    using I = ITandemBehaviourGamePlay;
    I& passes = behaviour;
    // Only a member constant converts to its function's address (a variable gives its slot).
    std::uint8_t mask = 0;
    // Example: a class that overrides only OnSyncedUpdate resolves the other two passes to the
    // interface's own functions and ends with mask 2.
    if (ResolvePass(passes, kPreSyncedUpdate) != reinterpret_cast<SyncedPassFn>(&I::OnPreSyncedUpdate)) {
        mask |= kPreSyncedUpdate;
    }
    if (ResolvePass(passes, kSyncedUpdate) != reinterpret_cast<SyncedPassFn>(&I::OnSyncedUpdate)) mask |= kSyncedUpdate;
    if (ResolvePass(passes, kSyncedLateUpdate) != reinterpret_cast<SyncedPassFn>(&I::OnSyncedLateUpdate)) {
        mask |= kSyncedLateUpdate;
    }
    return mask;
}
#pragma GCC diagnostic pop
#else
namespace {
// The portable form of a pass as a plain call: the virtual call itself.
template <void (ITandemBehaviourGamePlay::*Pass)()>
void CallPass(ITandemBehaviourGamePlay* behaviour) {
    (behaviour->*Pass)();
}
// The order must match SyncedPassIndex: kSyncedLateUpdate, bit 4, maps to index 2, the last entry.
constexpr SyncedPassFn kVirtualCalls[3] = {&CallPass<&ITandemBehaviourGamePlay::OnPreSyncedUpdate>,
                                           &CallPass<&ITandemBehaviourGamePlay::OnSyncedUpdate>,
                                           &CallPass<&ITandemBehaviourGamePlay::OnSyncedLateUpdate>};
}  // namespace

SyncedPassFn ResolvePass(ITandemBehaviourGamePlay&, std::uint8_t pass) { return kVirtualCalls[SyncedPassIndex(pass)]; }
std::uint8_t OverriddenPasses(TandemBehaviour&) { return kAllSyncedPasses; }
#endif

void* TandemManagedBehaviour::operator new(std::size_t size) { return engine::pool::Allocate(size); }

void TandemManagedBehaviour::operator delete(void* block, std::size_t size) noexcept { engine::pool::Free(block, size); }

// The behaviour must be fully constructed: its passes resolve by dynamic type, which during a base
// constructor is still the base, so overrides further down would be missed.
TandemManagedBehaviour::TandemManagedBehaviour(TandemBehaviour& behaviour, TandemManager* manager)
    : localOwner(behaviour.localOwner),
      owner(behaviour.owner),
      gamePlay_(&behaviour),
      passFns_{ResolvePass(behaviour, kPreSyncedUpdate), ResolvePass(behaviour, kSyncedUpdate),
               ResolvePass(behaviour, kSyncedLateUpdate)},
      passes_(OverriddenPasses(behaviour)) {
    tandemBehavior = &behaviour;
    parent = manager;
    StateTracker::AddTracking(this);
}

void TandemManagedBehaviour::Rebind(TandemBehaviour& behaviour, TandemManager* manager) {
    // A flag left true from the previous component would make RunPass skip the new one.
    disabled.store(false);
    localOwner = behaviour.localOwner;
    owner = behaviour.owner;
    gamePlay_ = &behaviour;
    // The new component may be of another class, so functions and mask are both resolved again; an
    // old function would run on an object it was not written for.
    passFns_ = {ResolvePass(behaviour, kPreSyncedUpdate), ResolvePass(behaviour, kSyncedUpdate),
                ResolvePass(behaviour, kSyncedLateUpdate)};
    passes_ = OverriddenPasses(behaviour);
    tandemBehavior = &behaviour;
    parent = manager;
    StateTracker::AddTracking(this);
}

// Unlike RunPass, the forwarding methods check neither the disabled flag nor the pass mask, only
// that the component still exists.
void TandemManagedBehaviour::OnPreSyncedUpdate() {
    if (auto* b = Get()) b->OnPreSyncedUpdate();
}
void TandemManagedBehaviour::OnSyncedInput() {
    if (auto* b = Get()) b->OnSyncedInput();
}
void TandemManagedBehaviour::OnSyncedUpdate() {
    if (auto* b = Get()) b->OnSyncedUpdate();
}
void TandemManagedBehaviour::OnSyncedLateUpdate() {
    if (auto* b = Get()) b->OnSyncedLateUpdate();
}
void TandemManagedBehaviour::SetGameInfo(std::shared_ptr<TDPlayerInfo> localOwner_, int numberOfPlayers) {
    // Updates the component only; the wrapper's own localOwner, which OnSyncedStart compares,
    // keeps its value.
    if (auto* b = Get()) b->SetGameInfo(std::move(localOwner_), numberOfPlayers);
}
void TandemManagedBehaviour::OnSyncedStart() {
    auto* b = Get();
    if (!b) return;
    b->OnSyncedStart();
    // Decided from the wrapper's pointers, not from b->isLocalPlayer(), so these must be current
    // before the start callback is sent.
    if (localOwner && owner && localOwner->id == owner->id) b->OnSyncedStartLocalPlayer();
}
void TandemManagedBehaviour::OnSyncedStartLocalPlayer() {
    throw std::logic_error("TandemManagedBehaviour.OnSyncedStartLocalPlayer is not implemented");
}
void TandemManagedBehaviour::OnGamePaused() {
    if (auto* b = Get()) b->OnGamePaused();
}
void TandemManagedBehaviour::OnGameUnPaused() {
    if (auto* b = Get()) b->OnGameUnPaused();
}
void TandemManagedBehaviour::OnGameEnded() {
    if (auto* b = Get()) b->OnGameEnded();
}
void TandemManagedBehaviour::OnPlayerDisconnection(int playerId) {
    if (auto* b = Get()) b->OnPlayerDisconnection(playerId);
}

}  // namespace sim
