/*
 * Plays the battle's rules inside the lockstep callbacks. A pilot's input step writes keys that
 * its update step later reads back as synced input, so movement, dashes and hash trails take the
 * same path for local and remote players. Crates leave in two stages, first marked as gone and
 * then destroyed in a synced update, while the director spawns and pushes them. The crate counter
 * held by the battle links these parts: it rises on a drop, falls on removal and limits further
 * drops.
 */
#include "demo/BattleComponents.h"

#include "demo/DemoBattle.h"
#include "platform/engine/GameObject.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDRandom.h"
#include "sim/physics/Body.h"
#include "sim/physics/World.h"

namespace demo {

using sim::FP;
using sim::TDVector2;

// ---- Pilot -------------------------------------------------------------------------------------

void Pilot::OnSyncedInput() {
    // A bot plays: it keeps a heading for a while, and dashes now and then.
    if (!botSeeded_) {
        // Seeding waits for the first input call because botSeed is assigned after the component
        // has been constructed.
        bot_.seed(botSeed);
        botSeeded_ = true;
    }
    // A count of 10 keeps the heading for the call that chose it and ten more, so a heading lasts
    // 11 to 50 calls.
    if (headingLeft_-- <= 0) {
        heading_ = static_cast<int>(bot_() % 9);
        headingLeft_ = 10 + static_cast<int>(bot_() % 40);
    }
    // The heading numbers a 3 by 3 grid: 5 gives dx 1 and dy 0, and 4 gives no movement.
    const int dx = heading_ % 3 - 1;
    const int dy = heading_ / 3 - 1;
    sim::TandemInput::SetTDVector2(kMoveKey, TDVector2(FP(dx), FP(dy)));
    if (bot_() % 60 == 0) sim::TandemInput::SetBool(kDashKey, true);
    if (battle) {
        battle->Watch().TakeTrail(trail_);
        if (!trail_.empty()) sim::TandemInput::SetByteArray(kTrailKey, trail_);
    }
}

void Pilot::OnSyncedUpdate() {
    sim::TDRigidBody2D* rb = tdRigidBody2D();
    sim::TDTransform2D* t = tdTransform2D();
    if (!rb || !t) return;
    TDVector2 dir = sim::TandemInput::GetTDVector2(kMoveKey);
    // No record this tick (an unset key), or a player who is away: stand still.
    if (dir == TDVector2(FP::MaxValue, FP::MaxValue) || !owner || !owner->isActive) dir = TDVector2::zero;
    if (sim::TandemInput::GetBool(kDashKey) == 2 && !dashing) {
        dashing = true;
        // The dash ends on simulation time after 0.3 seconds, and a dash key that arrives while
        // dashing does not extend it.
        sim::TandemManager::Timer()->SetTimer([this](int) { dashing = false; }, FP(3) / FP(10));
    }
    rb->SetVelocity(dir * (dashing ? FP(8) : FP(4)));

    sim::FastPhysicsManager::BoxCastAllInThread(
        t->position(), TDVector2(FP(2), FP(2)),
        [this](sim::FastPhysicsItems items) { PickUp(items.data(), items.size()); }, 1 << kCrateLayer);

    // A peer's own trail would say nothing new, so just the trails of other players are compared
    // with the local record.
    if (battle && !isLocalPlayer() && owner) {
        if (const std::vector<std::uint8_t>* trail = sim::TandemInput::GetByteArray(kTrailKey)) {
            battle->Watch().Compare(owner->id, *trail);
        }
    }
}

void Pilot::PickUp(sim::FastPhysicsItem* const* items, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // A crate that is gone can still turn up in casts until its synced destroy, so the flag,
        // not its presence in the result, decides whether it scores.
        Crate* crate = items[i] ? items[i]->GetComponent<Crate>() : nullptr;
        // Two pilots may reach one crate in the same pass: the first takes it.
        if (!crate || crate->gone) continue;
        score += crate->value;
        ++pickups;
        crate->Remove();
    }
}

// ---- Crate -------------------------------------------------------------------------------------

void Crate::OnSyncedStart() {
    // The lifetime is drawn as 150 to 399 whole ticks and then scaled by the tick length to get
    // the timer's time.
    const int lifeTicks = sim::TDRandom::Range(150, 400, sim::RandomSeedType::Normal);
    lifeTimer_ = sim::TandemManager::Timer()->SetTimer(
        [this](int) {
            // The handle is cleared first so that Remove does not try to cancel the timer that is
            // firing right now.
            lifeTimer_ = -1;
            Remove();
        },
        FP(lifeTicks) * sim::TandemManager::DeltaTime());
}

void Crate::Remove() {
    // Pickup and expiry both end here; without this guard a second call would lower cratesAlive
    // twice for one crate.
    if (gone) return;
    gone = true;
    destroyPending_ = true;
    if (lifeTimer_ != -1) sim::TandemManager::Timer()->RemoveTimer(lifeTimer_);
    lifeTimer_ = -1;
    if (battle) --battle->cratesAlive;
}

void Crate::OnSyncedUpdate() {
    if (!destroyPending_) return;
    destroyPending_ = false;
    if (sim::TandemManager* m = sim::TandemManager::Instance()) m->SyncedDestroy(GetGameObject());
}

// ---- Director ----------------------------------------------------------------------------------

void Director::OnSyncedStart() {
    if (battle) battle->OnSimulationStart();
    sim::SyncTimer* timer = sim::TandemManager::Timer();
    timer->SetTimer([this](int) { DropCrate(); }, FP::One, 0, FP::Half);
    timer->SetTimer([this](int) { Gust(); }, FP(4), 0, FP(4));
}

void Director::OnPreSyncedUpdate() {
    if (battle) battle->RecordState();
}

void Director::DropCrate() {
    // The limit is tested before any draw, so a refused drop uses no random values. cratesAlive
    // therefore has to agree on every peer, or their streams would drift apart.
    if (!battle || battle->cratesAlive >= DemoBattle::kMaxCrates) return;
    using sim::RandomSeedType;
    // Separate statements fix the order of the draws, which C++ leaves open between function
    // arguments. Positions run from -12 to 12, inside the walls centred at 16.
    const int x = sim::TDRandom::Range(-12, 13, RandomSeedType::Normal);
    const int y = sim::TDRandom::Range(-12, 13, RandomSeedType::Normal);
    const int value = sim::TDRandom::Range(1, 6, RandomSeedType::Normal);
    const int vx = sim::TDRandom::Range(-3, 4, RandomSeedType::Skill);
    const int vy = sim::TDRandom::Range(-3, 4, RandomSeedType::Skill);
    sim::TandemManager* m = sim::TandemManager::Instance();
    const TDVector2 pos{FP(x), FP(y)};
    engine::GameObject* o = m ? m->SyncedInstantiate2D(battle->CrateTemplate(), pos, FP::Zero) : nullptr;
    if (!o) return;
    m->InitializeObject2D(*o, pos, FP::Zero);
    Crate* crate = o->GetComponent<Crate>();
    // Remove lowers the counter through this pointer; if it stayed null, the crate's place under
    // the limit would not be freed.
    crate->battle = battle;
    crate->value = value;
    o->GetComponent<sim::FastPhysicsItem>()->SetSize(TDVector2(FP::One, FP::One));
    if (auto* c = o->GetComponent<sim::TDCollider2D>(); c && c->BodyIfCreated()) {
        c->BodyIfCreated()->SetLinearDamping(FP::Half);
    }
    o->GetComponent<sim::TDRigidBody2D>()->SetVelocity(TDVector2(FP(vx), FP(vy)));
    ++battle->cratesSpawned;
    ++battle->cratesAlive;
}

void Director::Gust() {
    sim::TandemManager* m = sim::TandemManager::Instance();
    sim::World* world = m && m->Physics() ? m->Physics()->GetWorld() : nullptr;
    if (!world) return;
    // One gust is drawn before the loop and shared by the crates, so the number of draws does not
    // depend on how many there are. A gust of (4, -2) turns a velocity of (1, 0) into (5, -2).
    const int gx = sim::TDRandom::Range(-4, 5, sim::RandomSeedType::Skill);
    const int gy = sim::TDRandom::Range(-4, 5, sim::RandomSeedType::Skill);
    for (sim::Body* body : world->GetBodies()) {
        if (body->GetType() != sim::BodyType::Dynamic || body->GetLayer() != kCrateLayer || !body->IsEnabled()) continue;
        body->SetLinearVelocity(body->GetLinearVelocity() + TDVector2(FP(gx), FP(gy)));
    }
}

}  // namespace demo
