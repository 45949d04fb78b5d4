#pragma once
// Simulated components and the manager's wrapper of each registered one.
//
// A TandemBehaviour never acts in the engine's frame callbacks; it acts only in the synced
// callbacks the lockstep manager calls once per tick in a fixed order. OnSyncedInput is the
// exception to the main thread: it runs on the send task, for the local player's components,
// and may only read the platform input and write through TandemInput's setters (anything it
// shares with the synced callbacks must be atomic).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "sim/collections/StateTracker.h"
#include "sim/lockstep/TDPlayerInfo.h"

namespace sim {

class TDTransform2D;
class TDRigidBody2D;
class TDCollider2D;

class ITandemBehaviour {
public:
    virtual ~ITandemBehaviour() = default;
    virtual void SetGameInfo(std::shared_ptr<TDPlayerInfo> localOwner, int numberOfPlayers) = 0;
};

// The tick's passes are empty here, and the tick does not call a pass a class leaves empty: a
// pass defined anywhere else is told apart from these by the function it resolves to. They are
// defined out of line so that each has one address whichever library's class leaves it.
class ITandemBehaviourGamePlay {
public:
    virtual ~ITandemBehaviourGamePlay() = default;
    virtual void OnPreSyncedUpdate();
    virtual void OnSyncedInput() = 0;
    virtual void OnSyncedUpdate();
    virtual void OnSyncedLateUpdate();
};

class ITandemBehaviourCallbacks {
public:
    virtual ~ITandemBehaviourCallbacks() = default;
    virtual void OnSyncedStart() = 0;
    virtual void OnSyncedStartLocalPlayer() = 0;
    virtual void OnGamePaused() = 0;
    virtual void OnGameUnPaused() = 0;
    virtual void OnGameEnded() = 0;
    virtual void OnPlayerDisconnection(int playerId) = 0;
};

class TandemBehaviour : public engine::Behaviour,
                        public ITandemBehaviour,
                        public ITandemBehaviourGamePlay,
                        public ITandemBehaviourCallbacks {
public:
    static constexpr int kNoOwner = -10;

    TandemBehaviour();

    int numberOfPlayers = 0;
    // Before registration a 0-based position in the lockstep's player list; after, the owner's
    // player id; -1 at creation; -10 no owner.
    int ownerIndex = -1;
    std::shared_ptr<TDPlayerInfo> owner;
    std::shared_ptr<TDPlayerInfo> localOwner;

    [[nodiscard]] bool isLocalPlayer() const;
    // Sibling parts of the object: looked up again while missing (the collider only once). Read
    // by components every tick: the found part is a load here, the look-up a call.
    TDTransform2D* tdTransform2D() {
        if (TDTransform2D* t = transform_.Get()) return t;
        return FindTransform();
    }
    TDRigidBody2D* tdRigidBody2D() {
        if (TDRigidBody2D* r = rigidBody_.Get()) return r;
        return FindRigidBody();
    }
    TDCollider2D* tdCollider2D() { return colliderLookedUp_ ? collider_.Get() : FindCollider(); }

    void SetGameInfo(std::shared_ptr<TDPlayerInfo> localOwner_, int numberOfPlayers_) final;

    void OnSyncedStart() override {}
    void OnSyncedStartLocalPlayer() override {}
    void OnGamePaused() override {}
    void OnGameUnPaused() override {}
    void OnGameEnded() override {}
    void OnSyncedInput() override {}
    void OnPlayerDisconnection(int /*playerId*/) override {}

    // The placeholder owner of a new component: TDPlayerInfo(0, "", 0, 0, 0).
    static std::shared_ptr<TDPlayerInfo> Placeholder();

private:
    TDTransform2D* FindTransform();
    TDRigidBody2D* FindRigidBody();
    TDCollider2D* FindCollider();

    engine::LinkedRef<TDTransform2D> transform_;
    engine::LinkedRef<TDRigidBody2D> rigidBody_;
    engine::LinkedRef<TDCollider2D> collider_;
    bool colliderLookedUp_ = false;
};

class TandemManager;

// The tick's passes, as bits of a mask.
enum SyncedPass : std::uint8_t {
    kPreSyncedUpdate = 1,
    kSyncedUpdate = 2,
    kSyncedLateUpdate = 4,
    kAllSyncedPasses = 7,
};

// The passes the component's class gives a body of its own (the empty defaults need no call).
// Where the compiler cannot tell, every pass.
std::uint8_t OverriddenPasses(TandemBehaviour& behaviour);

// A pass of one component as a plain call: fn(object) does what (object->*pass)() does.
using SyncedPassFn = void (*)(ITandemBehaviourGamePlay*);
// The index of a pass bit in per-pass tables (pre 0, update 1, late 2).
constexpr std::size_t SyncedPassIndex(std::uint8_t pass) { return pass == kPreSyncedUpdate ? 0 : pass == kSyncedUpdate ? 1 : 2; }
constexpr const char* SyncedPassName(std::uint8_t pass) {
    return pass == kPreSyncedUpdate ? "OnPreSyncedUpdate" : pass == kSyncedUpdate ? "OnSyncedUpdate" : "OnSyncedLateUpdate";
}
// The function the pass resolves to for this component: with GCC the override itself (or the
// thunk that adjusts to it), found once, so a tick's call loads no table and decodes no member
// pointer; elsewhere a function that makes the virtual call.
SyncedPassFn ResolvePass(ITandemBehaviourGamePlay& behaviour, std::uint8_t pass);

// The manager's record of one registered component. Disabled wrappers are skipped by every
// tick loop; the flag is atomic because the send task reads it.
class TandemManagedBehaviour final : public IAddTrackingObj {
public:
    TandemManagedBehaviour(TandemBehaviour& behaviour, TandemManager* manager);
    // Made for each registered component: from the engine's recycled blocks.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // A wrapper of a gone component made over for another one, as if constructed for it.
    void Rebind(TandemBehaviour& behaviour, TandemManager* manager);

    // Read by every pass of every tick, next to each other: the flag, then the reference (one
    // load from the wrapper itself, null from the moment the component is destroyed, as a Ref
    // would read).
    std::atomic<bool> disabled{false};
    engine::LinkedRef<TandemBehaviour> tandemBehavior;
    std::shared_ptr<TDPlayerInfo> localOwner;
    std::shared_ptr<TDPlayerInfo> owner;

    [[nodiscard]] TandemBehaviour* Get() const { return tandemBehavior.Get(); }
    [[nodiscard]] bool Enabled() const { return !disabled.load(std::memory_order_relaxed); }
    // Whether the component is still there (Get() is not null).
    [[nodiscard]] bool Alive() const { return static_cast<bool>(tandemBehavior); }
    // Whether the tick calls this pass of the component (SyncedPass bits).
    [[nodiscard]] bool Runs(std::uint8_t pass) const { return (passes_ & pass) != 0; }
    // The pass as a plain call on GamePlay(): valid while Alive().
    [[nodiscard]] SyncedPassFn PassFn(std::uint8_t pass) const { return passFns_[SyncedPassIndex(pass)]; }
    [[nodiscard]] ITandemBehaviourGamePlay* GamePlay() const { return gamePlay_; }
    // The tick's call of one pass: skipped while disabled or once the component is gone.
    void RunPass(std::uint8_t pass) {
        if (Runs(pass) && Enabled() && Alive()) PassFn(pass)(gamePlay_);
    }

    void OnPreSyncedUpdate();
    void OnSyncedInput();
    void OnSyncedUpdate();
    void OnSyncedLateUpdate();
    void SetGameInfo(std::shared_ptr<TDPlayerInfo> localOwner_, int numberOfPlayers);
    // OnSyncedStart, then OnSyncedStartLocalPlayer when the local player owns it.
    void OnSyncedStart();
    // Not implemented: throws std::logic_error.
    [[noreturn]] void OnSyncedStartLocalPlayer();
    void OnGamePaused();
    void OnGameUnPaused();
    void OnGameEnded();
    void OnPlayerDisconnection(int playerId);

private:
    ITandemBehaviourGamePlay* gamePlay_;
    std::array<SyncedPassFn, 3> passFns_;
    std::uint8_t passes_ = kAllSyncedPasses;
};

}  // namespace sim
