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
    if (!transform_) transform_ = GetComponent<TDTransform2D>();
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

TandemManagedBehaviour::TandemManagedBehaviour(TandemBehaviour& behaviour, TandemManager* manager)
    : tandemBehavior(&behaviour), localOwner(behaviour.localOwner), owner(behaviour.owner) {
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
