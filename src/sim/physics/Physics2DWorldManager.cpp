/*
 * Binds scene colliders to bodies of a 2D world, steps that world and passes its contact events
 * and body removals back to the scene. New makes the manager without a world; Init builds the
 * world and hooks the manager in as its filter and listener, and until then stepping, adding and
 * removing bodies do nothing. AddBody fills registered_, keyed by body id, which contact delivery
 * and removal look up. The three contact callbacks meet in CollisionDetected, which either calls
 * listeners at once or fills parallel queues that LateUpdateInMainThread empties. Removed bodies
 * leave only their ids behind, and ExecuteRemovedBody later ends their registrations.
 */
#include "sim/physics/Physics2DWorldManager.h"

#include "sim/math/TextForm.h"
#include "sim/physics/Collider2D.h"
#include "sim/physics/Settings.h"

namespace sim {

using namespace pm;

namespace {
// 0.02 s, the configuration's default tick, from its single-precision value.
constexpr std::int64_t DefaultLockedTimeStepRaw = 0x51EB850;
}  // namespace

std::shared_ptr<IPhysicsManager> PhysicsManager::New(const Physics2DConfig& config, IPhysicsSceneHost* host,
                                                     IPhysicsLockstep* lockstep) {
  // The result may be null here, when no manager has been made yet or the last one was dropped.
  if (!config.physics2DEnabled) return instance;
  auto manager = std::make_shared<Physics2DWorldManager>(config, host, lockstep);
  manager->SetGravity(TDVector(config.gravity2D.x, config.gravity2D.y, Zero()));
  manager->SetSpeculativeContacts(config.speculativeContacts2D);
  instance = manager;
  return manager;
}

Physics2DWorldManager::Physics2DWorldManager(const Physics2DConfig& config, IPhysicsSceneHost* host,
                                             IPhysicsLockstep* lockstep)
    : config_(config),
      host_(host),
      lockstep_(lockstep),
      physics2D_(*this),
      gravity_(config.gravity2D.x, config.gravity2D.y, Zero()),
      speculativeContacts_(config.speculativeContacts2D),
      lockedTimeStep_(FromRaw(DefaultLockedTimeStepRaw)) {}

Physics2DWorldManager::~Physics2DWorldManager() {
  // A newer manager may already have taken the pointer in its own Init, so it is cleared only
  // while it still names this one.
  if (instance == this) instance = nullptr;
  // The world goes first: its colliders forget their bodies.
  world_.reset();
}

// Before Init the value is only stored, and Init hands it to the new world. The world gets x and
// y; z is kept for Gravity() alone.
void Physics2DWorldManager::SetGravity(const TDVector& gravity) {
  gravity_ = gravity;
  if (world_) world_->SetGravity(V(gravity.x, gravity.y));
}

void Physics2DWorldManager::Init(std::function<void(Body&)> onRemoveBody) {
  // The flag is read at this point only, so SetSpeculativeContacts has to come before Init to have
  // an effect on the setting.
  Settings::ContinuousPhysics = speculativeContacts_;
  if (speculativeContacts_ && host_ != nullptr) {
    host_->LogError("speculative contacts are not supported: the world steps without time of impact");
  }
  world_ = std::make_unique<World>(V(gravity_.x, gravity_.y));
  world_->SetContactFilter(this);
  world_->SetContactListener(this);
  if (onRemoveBody) world_->AddBodyRemovedHandler(std::move(onRemoveBody));
  world_->AddBodyRemovedHandler([this](Body& body) { OnRemovedRigidBody(body); });
  // Set before the colliders are added, so code reached from AddBody already finds this manager
  // and its world.
  instance = this;
  // Room for a crowd's step of reports and removals, so that a new peak takes no block.
  constexpr std::size_t kQueued = 512;
  removedBody_.reserve(kQueued);
  // Each event takes two ids and two reports but one method, so 512 events need 1024 entries here
  // and 512 in callActionList_.
  bodySendMessageList_.reserve(2 * kQueued);
  collisionInfoList_.reserve(2 * kQueued);
  callActionList_.reserve(kQueued);
  collisionPool_.Reserve(2 * kQueued);
  AddRigidBodies();
}

void Physics2DWorldManager::AddRigidBodies() {
  if (host_ == nullptr) return;
  std::vector<Collider2D*> colliders;
  host_->CollectSceneColliders(colliders);
  for (Collider2D* collider : colliders) {
    if (collider != nullptr) AddBody(*collider);
  }
}

void Physics2DWorldManager::AddBody(Collider2D& collider) {
  // Adding the same collider twice is harmless: the second call stops here and keeps the first
  // registration.
  if (collider.IsBodyInitialized() || !world_) return;
  collider.CreateBody(*world_);
  Body* body = collider.BodyIfCreated();
  IColliderOwner* owner = collider.Owner();

  // The entry is created on first use. Its listener list is emptied before the owner fills it, so
  // listeners left under the same id cannot be called as well.
  Registration& reg = registered_[body->Id()];
  reg.object = owner != nullptr ? owner->GetObjectHandle() : 0;
  reg.collider = &collider;
  reg.processes.clear();
  if (owner != nullptr) owner->GetCollideProcesses(reg.processes);
  body->SetRegistered(true);

  // A hookLayer other than -1 wins over the owner's layer: 8 over an owner's 3 gives 8, -1 gives
  // 3, and -1 without an owner gives 0.
  int layer = collider.hookLayer != -1 ? collider.hookLayer : (owner != nullptr ? owner->GetObjectLayer() : 0);
  body->SetLayer(layer);

  if (owner != nullptr) {
    if (Collider2D* parent = owner->FindAncestorCollider()) {
      Body* parentBody = parent->GetBody();
      // The ancestor's collider may lead to this very body, which must not be constrained to
      // itself. For a body at (5, 2) and a parent at (3, 2) the offset passed is (2, 0).
      if (parentBody != nullptr && parentBody != body) {
        // (own position + own centre) - (parent position + parent centre): the two body origins.
        body->AddHierarchyConstraint(parentBody, Sub(body->GetPosition(), parentBody->GetPosition()));
      }
    }
  }
}

void Physics2DWorldManager::UpdateStep() {
  if (world_) world_->Step(lockedTimeStep_);
}

// The registration outlives this call: the removal handler queues the id, and ExecuteRemovedBody
// erases the entry.
void Physics2DWorldManager::RemoveBody(Body* body) {
  if (world_ && body != nullptr) world_->DestroyBody(body);
}

// The id is stored rather than the pointer, because the queue is read after the world has removed
// the body.
void Physics2DWorldManager::OnRemovedRigidBody(Body& body) { removedBody_.push_back(body.Id()); }

void Physics2DWorldManager::ExecuteRemovedBody() {
  // Removals that destroying an object causes wait for the next call.
  std::size_t count = removedBody_.size();
  // Indexing stays valid when DestroyObject causes further removals and the vector grows. With 3
  // ids queued and a fourth added meanwhile, the loop handles 3 and the erase below moves the
  // fourth to the front.
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t id = removedBody_[i];
    auto it = registered_.find(id);
    if (it != registered_.end()) {
      std::uint64_t object = it->second.object;
      if (host_ != nullptr && host_->IsObjectAlive(object)) host_->DestroyObject(object);
      // Erased by id, not through the iterator, since destroying the object may have changed the
      // map in the meantime.
      registered_.erase(id);
    }
    collisionInfo_.erase(id);
  }
  removedBody_.erase(removedBody_.begin(), removedBody_.begin() + static_cast<std::ptrdiff_t>(count));
}

// Gives 0 for an unregistered body, the same value a body registered without an owner has.
std::uint64_t Physics2DWorldManager::GetObject(const Body* body) const {
  auto it = registered_.find(body->Id());
  return it != registered_.end() ? it->second.object : 0;
}

bool Physics2DWorldManager::IsCollisionEnabled(const Body* body1, const Body* body2) const {
  return IsCollisionEnabled(*body1, *body2);
}

bool Physics2DWorldManager::IsCollisionEnabled(const Body& bodyA, const Body& bodyB) const {
  // The layer matrix applies only between two registered bodies; a pair with an unregistered one
  // is let through.
  if (!bodyA.IsRegistered() || !bodyB.IsRegistered()) return true;
  if (config_.ignoreMatrix == nullptr) return true;
  return !config_.ignoreMatrix->GetIgnoreLayerCollision(bodyA.GetLayer(), bodyB.GetLayer());
}

void Physics2DWorldManager::BeginContact(Contact& contact) {
  CollisionDetected(*contact.GetFixtureA()->GetBody(), *contact.GetFixtureB()->GetBody(), contact,
                    contact.IsSensorPair() ? Method::TriggerEnter : Method::CollisionEnter);
}

void Physics2DWorldManager::StayContact(Contact& contact) {
  CollisionDetected(*contact.GetFixtureA()->GetBody(), *contact.GetFixtureB()->GetBody(), contact,
                    contact.IsSensorPair() ? Method::TriggerStay : Method::CollisionStay);
}

void Physics2DWorldManager::EndContact(Contact& contact) {
  CollisionDetected(*contact.GetFixtureA()->GetBody(), *contact.GetFixtureB()->GetBody(), contact,
                    contact.IsSensorPair() ? Method::TriggerExit : Method::CollisionExit);
}

void Physics2DWorldManager::FillObjectPart(TDCollision2D& report, std::uint32_t otherBodyId) const {
  // The object part is filled once per report and then kept. If the body is not registered,
  // hasObject stays false and a later call tries again.
  if (report.hasObject) return;
  auto it = registered_.find(otherBodyId);
  if (it == registered_.end()) return;
  report.gameObject = it->second.object;
  report.collider = it->second.collider;
  const IColliderOwner* owner = report.collider != nullptr ? report.collider->Owner() : nullptr;
  report.rigidbody = owner != nullptr ? owner->GetRigidBodyComponent() : nullptr;
  report.transform = owner != nullptr ? owner->GetSimulatedTransform() : nullptr;
  report.hasObject = true;
}

// Only the manifold's first point is reported. The velocity is fixture A's body minus fixture B's,
// whichever side receives the report: with A at (3, 0) and B at (1, 0), both sides read (2, 0).
void Physics2DWorldManager::FillContactPart(TDCollision2D& report, const Contact& contact) {
  WorldManifold wm;
  contact.GetWorldManifold(wm);
  report.contacts.resize(1);
  report.contacts[0] = TDContactPoint2D{wm.points[0], wm.normal};
  report.relativeVelocity = Sub(contact.GetFixtureA()->GetBody()->GetLinearVelocity(),
                                contact.GetFixtureB()->GetBody()->GetLinearVelocity());
}

TDCollision2D* Physics2DWorldManager::TakeReport() {
  TDCollision2D* r = collisionPool_.Take();
  // A pooled report may still hold an earlier event's data.
  r->Clear();
  return r;
}

// The report describes bodyId itself, so it is meant for the listeners of the body it touched. The
// reference points into the registration and ends with it.
const TDCollision2D& Physics2DWorldManager::CachedReport(std::uint32_t bodyId) {
  auto it = registered_.find(bodyId);
  if (it == registered_.end()) return unregisteredReport_;
  TDCollision2D& report = it->second.report;
  FillObjectPart(report, bodyId);
  return report;
}

Physics2DWorldManager::DeliveryScope::DeliveryScope(Physics2DWorldManager& manager)
    : manager_(manager),
      delivery_([&manager]() -> Delivery& {
        // A level's buffers are made the first time that depth is reached and reused afterwards.
        // The outermost delivery uses index 0; one started by a listener inside it finds the depth
        // at 1 and uses index 1.
        if (manager.deliveryDepth_ == manager.deliveries_.size()) {
          manager.deliveries_.push_back(std::make_unique<Delivery>());
        }
        return *manager.deliveries_[manager.deliveryDepth_++];
      }()) {}

void Physics2DWorldManager::Call(ITandemCollideProcess* listener, Method method, const TDCollision2D& report) {
  switch (method) {
    case Method::CollisionEnter: listener->OnSyncedCollisionEnter(report); break;
    case Method::CollisionStay: listener->OnSyncedCollisionStay(report); break;
    case Method::CollisionExit: listener->OnSyncedCollisionExit(report); break;
    case Method::TriggerEnter: listener->OnSyncedTriggerEnter(report); break;
    case Method::TriggerStay: listener->OnSyncedTriggerStay(report); break;
    case Method::TriggerExit: listener->OnSyncedTriggerExit(report); break;
  }
}

void Physics2DWorldManager::CollisionDetected(Body& body1, Body& body2, Contact& contact, Method method) {
  auto it1 = registered_.find(body1.Id());
  auto it2 = registered_.find(body2.Id());
  if (it1 == registered_.end() || it2 == registered_.end()) return;
  // With no listener on either side, the manifold and report work is skipped.
  if (it1->second.processes.empty() && it2->second.processes.empty()) return;

  if (IsAsync()) {
    // Physics task: only the queues and the pool are touched here.
    TDCollision2D* r1 = TakeReport();
    TDCollision2D* r2 = TakeReport();
    // The object parts stay empty until LateUpdateInMainThread, which may read the colliders'
    // owners.
    FillContactPart(*r1, contact);
    FillContactPart(*r2, contact);
    // The queues must grow in step: event i has its ids and reports at 2i and 2i + 1 and its
    // method at i.
    bodySendMessageList_.push_back(body1.Id());
    bodySendMessageList_.push_back(body2.Id());
    collisionInfoList_.push_back(r1);
    collisionInfoList_.push_back(r2);
    callActionList_.push_back(method);
    return;
  }

  // Copies of both lists before any listener runs; listeners get a copy of the cached report.
  DeliveryScope delivery(*this);
  delivery->first = it1->second.processes;
  // Neither iterator is used after this line, because a listener of the first body may change the
  // registrations.
  delivery->second = it2->second.processes;
  {
    // Keyed by receiver, then by the other body, so each direction of a pair keeps its own report.
    TDCollision2D& report = collisionInfo_[body1.Id()][body2.Id()];
    FillObjectPart(report, body2.Id());
    FillContactPart(report, contact);
    delivery->report = report;
    for (ITandemCollideProcess* listener : delivery->first) Call(listener, method, delivery->report);
  }
  {
    TDCollision2D& report = collisionInfo_[body2.Id()][body1.Id()];
    FillObjectPart(report, body1.Id());
    FillContactPart(report, contact);
    delivery->report = report;
    for (ITandemCollideProcess* listener : delivery->second) Call(listener, method, delivery->report);
  }
}

void Physics2DWorldManager::LateUpdateInMainThread() {
  bool wasAsync = IsAsync();
  // With the flag off, an event raised by a listener is delivered at once. Otherwise it would join
  // the queues being walked here and be lost when they are cleared.
  if (lockstep_ != nullptr) lockstep_->SetAsyncUpdate(false);

  std::size_t count = callActionList_.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t b1 = bodySendMessageList_[2 * i];
    std::uint32_t b2 = bodySendMessageList_[2 * i + 1];
    TDCollision2D* r1 = collisionInfoList_[2 * i];
    TDCollision2D* r2 = collisionInfoList_[2 * i + 1];
    Method method = callActionList_[i];

    // The ids cross over: the first body's listeners are told about the second body, and the
    // reverse.
    r1->Set(CachedReport(b2));
    r2->Set(CachedReport(b1));

    DeliveryScope delivery(*this);
    auto it1 = registered_.find(b1);
    if (it1 != registered_.end()) {
      delivery->first = it1->second.processes;
      for (ITandemCollideProcess* listener : delivery->first) Call(listener, method, *r1);
    }
    // Looked up only after the first body's listeners have run, so a registration they ended gets
    // no call.
    auto it2 = registered_.find(b2);
    if (it2 != registered_.end()) {
      delivery->second = it2->second.processes;
      for (ITandemCollideProcess* listener : delivery->second) Call(listener, method, *r2);
    }
    // The reports return to the pool for reuse, so a listener must copy what it needs beyond its
    // callback.
    GiveBack(r1);
    GiveBack(r2);
  }
  bodySendMessageList_.clear();
  collisionInfoList_.clear();
  callActionList_.clear();

  if (lockstep_ != nullptr) lockstep_->SetAsyncUpdate(wasAsync);
}

std::string Physics2DWorldManager::GetChecksumText() const {
  std::string text;
  AppendChecksumText(text);
  return text;
}

void Physics2DWorldManager::AppendChecksumText(std::string& into) const {
  // Without a world nothing is added and the caller's text stays as it was.
  if (!world_) return;
  // The world's body order shapes the text, so equal states give equal texts only if their bodies
  // are listed in the same order.
  for (const Body* body : world_->GetBodies()) {
    AppendText(into, body->GetPosition());
    into += '|';
    AppendText(into, body->GetAngle());
    into += '\n';
  }
}

}  // namespace sim
