/*
 * Builds the arena, connects it to the lockstep manager and takes a snapshot of the simulation on
 * every recorded tick. The constructor sets up the manager, walls, director and crate template;
 * pilots are made later, when the manager calls the player factory. Once the simulation starts,
 * the director calls back in to attach the checksum handlers and then to record state. Each
 * snapshot is hashed and handed to the desync watch, so recording must read the simulation without
 * changing it. Teardown runs in the opposite direction, with the manager last.
 */
#include "demo/DemoBattle.h"

#include <algorithm>

#include "demo/BattleComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDPlayer.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/physics/Body.h"
#include "sim/physics/Collider2D.h"
#include "sim/physics/World.h"

namespace demo {

using sim::FP;
using sim::TDVector2;

// The watch reads its path from options_, not from the options parameter, which has already been
// moved from. This relies on options_ being declared before watch_, since members are initialized
// in declaration order.
DemoBattle::DemoBattle(engine::World& world, engine::Scene& scene, sim::LockstepServices services,
                       BattleOptions options)
    : world_(world), scene_(scene), options_(std::move(options)), watch_(options_.reportPath) {
    // Objects instantiated in the simulation land in the active scene: make it this one.
    world_.SetActiveScene(scene_);
    config_ = std::make_shared<sim::TandemConfig>();
    config_->gravity2D = TDVector2(FP::Zero, FP::Zero);
    sim::TandemManager::ActiveConfig = config_;

    engine::GameObject& managerObject = world_.CreateObject("Manager", scene_);
    manager_ = &managerObject.AddComponent<sim::MyTandemManager>();
    services.getInstantiatePlayerObject = [this](sim::TDPlayer& player) { return MakePilot(player); };
    // The broadphase, made and destroyed by the manager: a tree for the pilots' layer and one
    // for the crates'.
    sim::FastPhysicsManager::LockstepHooks& broadphase = sim::FastPhysicsManager::Hooks();
    // Tree keys are layer masks, not layer numbers: layers 8 and 9 become 256 and 512. The pilots'
    // cast passes the same mask for crates, so both places must change together.
    broadphase.treeKeys = {1 << kPilotLayer, 1 << kCrateLayer};
    services.broadphase = &broadphase;
    // The factory and broadphase are filled in before this move, because afterwards the manager
    // owns the services. A factory supplied by the caller has been replaced by then.
    manager_->services = std::move(services);

    const int h = kArenaHalf;
    // With a half size of 16, the horizontal walls are 34 long and the vertical ones 32, so they
    // overlap at the corners and leave no gap.
    MakeWall(0, h, 2 * h + 2, 1);
    MakeWall(0, -h, 2 * h + 2, 1);
    MakeWall(h, 0, 1, 2 * h);
    MakeWall(-h, 0, 1, 2 * h);

    engine::GameObject& directorObject = world_.CreateObject("Director", scene_);
    directorObject.AddComponent<Director>().battle = this;

    // The template holds what crates have in common. Its battle pointer stays null and its value
    // stays at the default, so DropCrate has to set both on every copy.
    engine::GameObject& crate = world_.CreateTemplate("Crate");
    crate.SetLayer(kCrateLayer);
    crate.AddComponent<sim::TDTransform2D>();
    crate.AddComponent<sim::TDBoxCollider2D>();
    crate.AddComponent<sim::TDRigidBody2D>();
    crate.AddComponent<sim::FastPhysicsItem>();
    crate.AddComponent<Crate>();
    crateTemplate_ = &crate;
}

DemoBattle::~DemoBattle() {
    sim::FastPhysicsManager::SetLockstep(nullptr);
    // Physics work still under way has to finish before the objects it uses are destroyed.
    sim::MyDefaultLockstep::WaitAllPhysics();
    // Everything but the manager first, so that the colliders take their bodies out of the
    // manager's world while it still exists; then the manager (its send task and physics go).
    engine::GameObject* managerObject = &manager_->GetGameObject();
    std::vector<engine::GameObject*> roots;
    // The roots are gathered first because destroying one changes the scene's root list, which
    // would upset a loop that indexes it directly.
    for (std::size_t i = 0; i < scene_.RootCount(); ++i) roots.push_back(&scene_.Root(i));
    for (engine::GameObject* root : roots) {
        if (root != managerObject) world_.DestroyImmediate(*root);
    }
    world_.DestroyImmediate(*managerObject);
}

void DemoBattle::MakeWall(int cx, int cy, int w, int h) {
    engine::GameObject& o = world_.CreateObject("Wall", scene_);
    // The centre goes into the name, as in Wall_0_-16, because snapshots identify a body by its
    // owner's name and four plain "Wall" entries could not be told apart.
    o.SetName("Wall_" + std::to_string(cx) + "_" + std::to_string(cy));
    o.AddComponent<sim::TDTransform2D>().SetPosition(TDVector2(FP(cx), FP(cy)));
    o.AddComponent<sim::TDBoxCollider2D>().size = TDVector2(FP(w), FP(h));
}

engine::GameObject* DemoBattle::MakePilot(sim::TDPlayer& player) {
    engine::GameObject& o = world_.CreateObject("Pilot", scene_);
    o.SetLayer(kPilotLayer);
    // Seats spread along the x axis in trueIndex order (whole units: exact as floats).
    const int seat = static_cast<int>(player.playerInfo->trueIndex);
    // Seat 0 starts at x = -9 and seat 3 at x = 3, four units apart.
    o.GetTransform().SetPosition({static_cast<float>(-9 + 4 * seat), 0.0f, 0.0f});
    o.AddComponent<sim::TDTransform2D>();
    o.AddComponent<sim::TDCircleCollider2D>().radius = FP::Half;
    o.AddComponent<sim::TDRigidBody2D>();
    o.AddComponent<sim::FastPhysicsItem>().SetSize(TDVector2(FP::One, FP::One));
    Pilot& pilot = o.AddComponent<Pilot>();
    pilot.battle = this;
    // Adding the player id gives pilots built from the same botSeed different input sequences; the
    // unsigned product may wrap without harm.
    pilot.botSeed = options_.botSeed * 2654435761U + player.Id();
    return &o;
}

// Called from the director's synced start. The checksum lambda looks up onChecksum when it fires,
// so the caller may set or replace that callback after this point.
void DemoBattle::OnSimulationStart() {
    sim::MyDefaultLockstep* lockstep = manager_->Lockstep();
    if (!lockstep) return;
    lockstep->onChecksumSent = [this](int tick, const std::string& hex) {
        if (onChecksum) onChecksum(tick, hex);
    };
    lockstep->onChecksumMismatch = [this](int tick, const std::string& own, const std::string& theirs) {
        watch_.OnChecksumMismatch(tick, 0, own, theirs);
    };
}

void DemoBattle::RecordState() {
    sim::MyDefaultLockstep* lockstep = manager_->Lockstep();
    if (!lockstep) return;
    BattleState& s = state_;
    s.tick = lockstep->Ticks();
    s.time = manager_->GetTime().RawValue();
    s.managerTicks = manager_->GetTicks();
    for (int i = 0; i < sim::kRandomSeedTypeCount; ++i) {
        // Peeking at the next value advances a generator, so it is done on a copy. Drawing from
        // the stream itself would make recording alter the match. The index is read before the
        // peek for the same reason.
        sim::TDRandom copy = sim::TDRandom::Stream(static_cast<sim::RandomSeedType>(i));
        s.randomIndex[static_cast<std::size_t>(i)] = copy.StateIndex();
        s.randomNext[static_cast<std::size_t>(i)] = copy.genrand_int32();
    }
    const sim::SyncTimer* timer = manager_->GetTimer();
    s.timerNext = timer ? timer->NextIndex() : 0;
    s.timersLive = 0;
    if (timer) {
        for (const auto& t : timer->Timers()) s.timersLive += t && t->index != 0 ? 1 : 0;
    }
    s.cratesSpawned = cratesSpawned;
    s.cratesAlive = cratesAlive;

    const sim::World* w = manager_->Physics() ? manager_->Physics()->GetWorld() : nullptr;
    const std::size_t bodyCount = w ? w->GetBodies().size() : 0;
    // state_ is reused from tick to tick, and resizing keeps old entries. The loop must therefore
    // assign every field it reports, or a body would show values left from the previous tick.
    s.bodies.resize(bodyCount);
    for (std::size_t i = 0; i < bodyCount; ++i) {
        const sim::Body* body = w->GetBodies()[i];
        BodyState& b = s.bodies[i];
        const sim::Collider2D* c = body->GetCollider();
        if (c && c->Owner()) {
            b.name = c->Owner()->GetObjectName();
        } else {
            b.name = "body " + std::to_string(body->Id());
        }
        b.type = static_cast<int>(body->GetType());
        b.enabled = body->IsEnabled();
        // Raw fixed-point values are stored, so peers compare exact bits with no rounding from a
        // conversion to float.
        b.x = body->GetPosition().x.RawValue();
        b.y = body->GetPosition().y.RawValue();
        b.angle = body->GetAngle().RawValue();
        b.vx = body->GetLinearVelocity().x.RawValue();
        b.vy = body->GetLinearVelocity().y.RawValue();
    }
    s.pilots.clear();
    for (const auto& player : lockstep->Players()) {
        PilotState p;
        p.id = player->Id();
        // The warm-up ticks' pre-filled records carry no mask of their own.
        p.active = s.tick >= sim::TandemManager::RunInFirstTick && player->playerInfo->isActive;
        // A player with no pilot among its behaviours still gets an entry, with the default score,
        // pickups and dash state.
        if (const auto* list = manager_->BehavioursOf(player->Id())) {
            for (const sim::TandemManagedBehaviour* wrapper : *list) {
                if (const auto* pilot = dynamic_cast<const Pilot*>(wrapper->Get())) {
                    p.score = pilot->score;
                    p.pickups = pilot->pickups;
                    p.dashing = pilot->dashing;
                }
            }
        }
        s.pilots.push_back(p);
    }

    const std::uint64_t hash = s.Hash();
    watch_.Record(s, hash);
    // The last state and hash are stored before onTick runs, so a callback that asks for LastState
    // or LastHash sees this tick.
    last_ = s;
    lastHash_ = hash;
    if (onTick) onTick(s, hash);

    // The nudge comes after this tick has been hashed and reported, which is why the first
    // differing hash belongs to the next tick.
    if (s.tick == options_.perturbTick) {
        // Outside the rules, on this peer only: the first pilot is nudged half a unit.
        for (const auto& player : lockstep->Players()) {
            const auto* list = manager_->BehavioursOf(player->Id());
            if (!list) continue;
            for (const sim::TandemManagedBehaviour* wrapper : *list) {
                auto* pilot = dynamic_cast<Pilot*>(wrapper->Get());
                if (!pilot || !pilot->tdTransform2D()) continue;
                sim::TDTransform2D* t = pilot->tdTransform2D();
                t->SetPosition(t->position() + TDVector2(FP::Half, FP::Zero));
                // Leaves the whole method, so one pilot at most is moved.
                return;
            }
        }
    }
}

}  // namespace demo
