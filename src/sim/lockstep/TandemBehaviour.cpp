#include "sim/lockstep/TandemBehaviour.h"

#include <stdexcept>

#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace sim {

std::shared_ptr<TDPlayerInfo> TandemBehaviour::Placeholder() {
    return std::make_shared<TDPlayerInfo>(0, "", 0, 0, 0);
}

TandemBehaviour::TandemBehaviour() : owner(Placeholder()), localOwner(owner) {}

bool TandemBehaviour::isLocalPlayer() const { return owner && localOwner && owner->id == localOwner->id; }

TDTransform2D* TandemBehaviour::tdTransform2D() {
    if (TDTransform2D* t = transform_.Get()) return t;
    transform_ = GetComponent<TDTransform2D>();
    return transform_.Get();
}

TDRigidBody2D* TandemBehaviour::tdRigidBody2D() {
    if (!rigidBody_) rigidBody_ = GetComponent<TDRigidBody2D>();
    return rigidBody_.Get();
}

TDCollider2D* TandemBehaviour::tdCollider2D() {
    if (!colliderLookedUp_) {
        colliderLookedUp_ = true;
        collider_ = GetComponent<TDCollider2D>();
    }
    return collider_.Get();
}

void TandemBehaviour::SetGameInfo(std::shared_ptr<TDPlayerInfo> localOwner_, int numberOfPlayers_) {
    localOwner = std::move(localOwner_);
    numberOfPlayers = numberOfPlayers_;
}

#if defined(__GNUC__) && !defined(__clang__)
// GCC resolves a virtual member of an object to the function it calls. On the interface's part
// of the object that is the interface's own empty pass unless a class overrides it (then a
// thunk to the override). An empty override folded into it is as good as not called.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
std::uint8_t OverriddenPasses(TandemBehaviour& behaviour) {
    using Fn = void (*)(ITandemBehaviourGamePlay*);
    using I = ITandemBehaviourGamePlay;
    I& passes = behaviour;
    // Only a member constant converts to its function's address (a variable gives its slot).
    std::uint8_t mask = 0;
    if (reinterpret_cast<Fn>(passes.*(&I::OnPreSyncedUpdate)) != reinterpret_cast<Fn>(&I::OnPreSyncedUpdate)) {
        mask |= kPreSyncedUpdate;
    }
    if (reinterpret_cast<Fn>(passes.*(&I::OnSyncedUpdate)) != reinterpret_cast<Fn>(&I::OnSyncedUpdate)) mask |= kSyncedUpdate;
    if (reinterpret_cast<Fn>(passes.*(&I::OnSyncedLateUpdate)) != reinterpret_cast<Fn>(&I::OnSyncedLateUpdate)) {
        mask |= kSyncedLateUpdate;
    }
    return mask;
}
#pragma GCC diagnostic pop
#else
std::uint8_t OverriddenPasses(TandemBehaviour&) { return kAllSyncedPasses; }
#endif

TandemManagedBehaviour::TandemManagedBehaviour(TandemBehaviour& behaviour, TandemManager* manager)
    : localOwner(behaviour.localOwner), owner(behaviour.owner), passes_(OverriddenPasses(behaviour)) {
    tandemBehavior = &behaviour;
    parent = manager;
    StateTracker::AddTracking(this);
}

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
    if (auto* b = Get()) b->SetGameInfo(std::move(localOwner_), numberOfPlayers);
}
void TandemManagedBehaviour::OnSyncedStart() {
    auto* b = Get();
    if (!b) return;
    b->OnSyncedStart();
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
